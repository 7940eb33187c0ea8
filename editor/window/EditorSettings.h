#pragma once

#include <QMargins>
#include <QString>

class QTextDocument;

namespace zk {

class StyleSheet;

// The preferences every editor follows: margins, line spacing and, when it is installed, the default font.
struct EditorSettings {
    QMargins margins{24, 16, 24, 16}; // pixels
    int lineSpacing = 130;            // percent, for every paragraph style
    QString defaultFont;              // empty: the styles keep their own fonts
    int defaultFontSize = 12;         // points, for the "Normal" style
};

// Sets the line spacing of every paragraph style and, with a default font, the font of every text style and
// the size of "Normal".
void applyEditorSettings(StyleSheet& sheet, const EditorSettings& settings);
// Sets the editor margins of `document`.
void applyEditorMargins(QTextDocument& document, const QMargins& margins);

} // namespace zk
