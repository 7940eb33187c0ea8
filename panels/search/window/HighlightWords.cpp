/*
 * Parses the text as the search box does and hands only its words, not its mode, to SearchMarks.
 */
#include "panels/search/window/HighlightWords.h"

#include "editor/window/SearchMarks.h"
#include "panels/search/SearchWords.h"

namespace zk {

int highlightWords(QTextDocument& document, const QString& text, const QTextCharFormat& mark) {
    return SearchMarks::of(document).mark(parseSearchWords(text).words, mark);
}

} // namespace zk
