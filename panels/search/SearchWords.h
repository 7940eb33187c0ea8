#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace zk {

// How the words of a search text combine: one term, all words, or any word.
enum class SearchMode { OneTerm = 0, AllWords = 1, AnyWord = 2 };

// The words of a search text, as typed (trimmed) and case-folded for matching.
struct SearchWords {
    SearchMode mode = SearchMode::OneTerm;
    QStringList words;
    QStringList folded;

    bool isEmpty() const { return words.isEmpty(); }
    QString first() const { return words.isEmpty() ? QString() : words.first(); }
};

// The form texts are compared in: case-folded, so "Apple", "APPLE" and "apple" compare equal; Chinese text,
// which has no case, is unchanged.
QString foldCase(const QString& text);

// Splits a search text: with a "|" the pieces between bars are the words and any one of them suffices (blanks
// inside a piece stay part of its word); otherwise with a blank the blank-separated words must all occur;
// otherwise the whole text is one term. Pieces are trimmed and empty pieces dropped, so a text made only of
// separators gives no words. The ideographic space that Chinese input methods type counts as a blank.
SearchWords parseSearchWords(const QString& text);

// True when `text` holds the words as `mode` asks, by case-insensitive substring search (a Chinese word is
// found anywhere inside a run of Chinese). All words: an empty list matches. Any word: an empty list does
// not.
bool matchWords(SearchMode mode, const QString& text, const QStringList& foldedWords);
// The same test on a text that is already case-folded.
bool matchFoldedWords(SearchMode mode, const QString& foldedText, const QStringList& foldedWords);
// The same over UTF-8 text and words.
bool matchFoldedWords(SearchMode mode, const QByteArray& foldedText, const QByteArrayList& foldedWords);

} // namespace zk
