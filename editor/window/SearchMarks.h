#pragma once

#include <QColor>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

namespace zk {

// The look of the words a search found: the default font (when one is in force), 18 points, bold, in the
// chosen text colour on yellow.
QTextCharFormat searchMarkFormat(const QString& defaultFont, const QColor& textColor);

// The search words marked in a document. The marks lie over the text as the editor lays it out, not in it:
// they are no edit, so they neither enter the undo history nor make the note modified, and they are never
// saved with the note. Text typed later is marked too.
class SearchMarks : public QSyntaxHighlighter {
    Q_OBJECT

public:
    // The marks of `document`, made on first use; they live as long as the document.
    static SearchMarks& of(QTextDocument& document);
    // Removes the marks of `document`, if it has any.
    static void clearOf(QTextDocument& document);

    // Marks every occurrence of each word, in any letter case, with `format`, replacing the marks before.
    // Returns the number of occurrences marked.
    int mark(const QStringList& words, const QTextCharFormat& format);
    void clear() { mark({}, {}); }
    const QStringList& words() const { return words_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    explicit SearchMarks(QTextDocument* document);
    // Calls `found` with the start and length of every occurrence in `text`.
    template <class Found> void findWords(const QString& text, Found&& found) const;

    QStringList words_;
    QTextCharFormat format_;
};

} // namespace zk
