/*
 * Copies the editor preferences into a style sheet and a document: the line spacing into each
 * paragraph style, the size into Normal and, when one is set, the font into each text style; the
 * margins go into the root frame.
 */
#include "editor/window/EditorSettings.h"

#include "editor/StyleSheet.h"

#include <QTextDocument>
#include <QTextFrame>

namespace zk {

void applyEditorSettings(StyleSheet& sheet, const EditorSettings& settings) {
    for (ParagraphStyle& style : sheet.paragraph) {
        style.lineSpacing = settings.lineSpacing;
    }
    sheet.text[StyleSheet::kNormal].pointSize = settings.defaultFontSize;
    if (settings.defaultFont.isEmpty()) {
        return;
    }
    for (TextStyle& style : sheet.text) {
        style.fontFamily = settings.defaultFont;
    }
}

void applyEditorMargins(QTextDocument& document, const QMargins& margins) {
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(margins.left());
    frame.setRightMargin(margins.right());
    frame.setTopMargin(margins.top());
    frame.setBottomMargin(margins.bottom());
    // The frame format is a copy, so the changed margins only take effect once it is set back.
    document.rootFrame()->setFrameFormat(frame);
}

} // namespace zk
