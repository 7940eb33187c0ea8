#pragma once

#include <QColor>
#include <QString>

class QTextDocument;

namespace zk {

class StyleSheet;

// Marks every occurrence of the words of `text` (split as the search box splits them) in `document`,
// case-insensitively, by converting the text style of each occurrence to one with a `background` of yellow;
// the marks are kept only when the user later changes and saves the note, so the document counts as
// unmodified afterwards. Returns the number of occurrences marked.
int highlightWords(QTextDocument& document, StyleSheet& sheet, const QString& text,
                   const QColor& background = QColor(255, 255, 0));

} // namespace zk
