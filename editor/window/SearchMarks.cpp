/*
 * Marks search words over a document's text without editing it. Each document has at most one of
 * these highlighters, found or made through `of`, and it holds the word list and the mark format.
 * `mark` replaces the words, rehighlights every block, then counts occurrences with the same
 * search the highlighter uses, so the count always matches the marks shown.
 */
#include "editor/window/SearchMarks.h"

#include "editor/window/DarkPageColours.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace zk {

// The family is set only when a default font is named; an empty name leaves the family to the
// document.
QTextCharFormat searchMarkFormat(const QString& defaultFont, const QColor& textColor) {
    QTextCharFormat format;
    if (!defaultFont.isEmpty()) {
        format.setFontFamilies({defaultFont});
    }
    format.setFontPointSize(18);
    format.setFontWeight(QFont::Bold);
    format.setForeground(textColor);
    format.setBackground(QColor(255, 255, 0));
    return format;
}

SearchMarks::SearchMarks(QTextDocument* document) : QSyntaxHighlighter(document) {}

SearchMarks& SearchMarks::of(QTextDocument& document) {
    // The new highlighter is a child of the document, so a later call finds it here instead of
    // stacking a second one.
    if (auto* marks = document.findChild<SearchMarks*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *marks;
    }
    return *new SearchMarks(&document);
}

void SearchMarks::clearOf(QTextDocument& document) {
    if (auto* marks = document.findChild<SearchMarks*>(QString(), Qt::FindDirectChildrenOnly)) {
        marks->clear();
    }
}

template <class Found> void SearchMarks::findWords(const QString& text, Found&& found) const {
    for (const QString& word : words_) {
        // The next search starts after the end of a match, so overlapping occurrences count once:
        // "aa" in "aaa" is found only at 0. Each word is searched on its own, so "not" and "note"
        // both mark the text "note".
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive)) {
            found(int(at), int(word.size()));
        }
    }
}

int SearchMarks::mark(const QStringList& words, const QTextCharFormat& format) {
    words_.clear();
    for (const QString& word : words) {
        // An empty word would be found again at the same place forever, because its length adds
        // nothing to the next start.
        if (!word.isEmpty()) {
            words_.append(word);
        }
    }
    format_ = format;
    rehighlight();
    int marked = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        findWords(block.text(), [&marked](int, int) { ++marked; });
    }
    return marked;
}

void SearchMarks::highlightBlock(const QString& text) {
    // A highlighter replaces every format of the layout: the dark page's shifted colours are laid again
    // under the marks.
    for (const QTextLayout::FormatRange& range : shiftedColours(currentBlock())) {
        setFormat(range.start, range.length, range.format);
    }
    findWords(text, [this](int start, int length) { setFormat(start, length, format_); });
}

} // namespace zk
