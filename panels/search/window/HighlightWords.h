#pragma once

#include <QString>
#include <QTextCharFormat>

class QTextDocument;

namespace zk {

// Marks every occurrence of the words of `text` (split as the search box splits them) in `document`,
// case-insensitively, with `mark`, replacing the marks of an earlier search. The marks lie over the text and
// are no edit: the document's modified flag and undo history stay as they were. Returns the number of
// occurrences marked.
int highlightWords(QTextDocument& document, const QString& text, const QTextCharFormat& mark);

} // namespace zk
