/*
 * Splits a search text into words and a mode, folds their case, and tests texts against them. The
 * QString and UTF-8 overloads of matchFoldedWords share one template, so both follow the same
 * any/all rule.
 */
#include "panels/search/SearchWords.h"

namespace zk {

namespace {

constexpr QChar kIdeographicSpace(0x3000);

// Turns every separator into a newline, then splits once on newlines, so any number of separators
// needs a single split. A newline already in the text splits too. With '|', "a| b ||c" gives "a",
// "b", "c" after trimming and dropping empty pieces; with no separators the whole trimmed text is
// one piece.
QStringList splitPieces(const QString& text, const QList<QChar>& separators) {
    QString split = text;
    for (const QChar separator : separators) {
        split.replace(separator, QLatin1Char('\n'));
    }
    QStringList words;
    for (const QString& piece : split.split(QLatin1Char('\n'))) {
        const QString word = piece.trimmed();
        if (!word.isEmpty()) {
            words.append(word);
        }
    }
    return words;
}

// AnyWord stops at the first word found and is false for an empty list. Every other mode, OneTerm
// included, needs each word, so an empty list matches.
template <typename Text, typename Words>
bool matchIn(SearchMode mode, const Text& foldedText, const Words& foldedWords) {
    if (mode == SearchMode::AnyWord) {
        for (const auto& word : foldedWords) {
            if (foldedText.contains(word)) {
                return true;
            }
        }
        return false;
    }
    for (const auto& word : foldedWords) {
        if (!foldedText.contains(word)) {
            return false;
        }
    }
    return true;
}

} // namespace

QString foldCase(const QString& text) {
    return text.toCaseFolded();
}

// A bar wins over blanks: "red car|blue" gives AnyWord with the words "red car" and "blue". folded
// is filled in step with words, so both lists have the same length and order.
SearchWords parseSearchWords(const QString& text) {
    const QString trimmed = text.trimmed();
    SearchWords parsed;
    if (trimmed.contains(QLatin1Char('|'))) {
        parsed.mode = SearchMode::AnyWord;
        parsed.words = splitPieces(trimmed, {QLatin1Char('|')});
    } else if (trimmed.contains(QLatin1Char(' ')) || trimmed.contains(kIdeographicSpace)) {
        parsed.mode = SearchMode::AllWords;
        parsed.words = splitPieces(trimmed, {QLatin1Char(' '), kIdeographicSpace});
    } else {
        parsed.words = splitPieces(trimmed, {});
    }
    for (const QString& word : parsed.words) {
        parsed.folded.append(foldCase(word));
    }
    return parsed;
}

bool matchFoldedWords(SearchMode mode, const QString& foldedText, const QStringList& foldedWords) {
    return matchIn(mode, foldedText, foldedWords);
}

bool matchFoldedWords(SearchMode mode, const QByteArray& foldedText, const QByteArrayList& foldedWords) {
    return matchIn(mode, foldedText, foldedWords);
}

bool matchWords(SearchMode mode, const QString& text, const QStringList& foldedWords) {
    return matchFoldedWords(mode, foldCase(text), foldedWords);
}

} // namespace zk
