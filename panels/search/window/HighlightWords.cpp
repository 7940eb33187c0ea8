#include "panels/search/window/HighlightWords.h"

#include "editor/window/StyleConversion.h"
#include "panels/search/SearchWords.h"

#include <QTextCursor>
#include <QTextDocument>

namespace zk {

int highlightWords(QTextDocument& document, StyleSheet& sheet, const QString& text,
                   const QColor& background) {
    int marked = 0;
    const TextChange mark = [&background](TextStyle& style) {
        style.background = background;
    };
    for (const QString& word : parseSearchWords(text).words) {
        QTextCursor found = document.find(word, 0);
        while (!found.isNull()) {
            convertTextStyles(found, sheet, mark);
            ++marked;
            found = document.find(word, found.selectionEnd());
        }
    }
    document.setModified(false);
    return marked;
}

} // namespace zk
