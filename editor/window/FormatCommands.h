#pragma once

#include "editor/window/StyleConversion.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QComboBox;

namespace zk {

class EditorArea;
class NoteEditorWindow;

// The main window's commands that the formatting commands answer and check; missing ones are left alone.
struct FormatActions {
    QAction* bold = nullptr;            // `IBOLD`, checkable
    QAction* italic = nullptr;          // `IITALIC`, checkable
    QAction* underline = nullptr;       // `IUNDERLINE`, checkable
    QAction* alignLeft = nullptr;       // `ILEFT`, checkable, one of the four alignments
    QAction* alignCenter = nullptr;     // `ICENTER`
    QAction* alignRight = nullptr;      // `IRIGHT`
    QAction* justify = nullptr;         // `IJustify`
    QAction* indent = nullptr;          // `IINDENT`
    QAction* outdent = nullptr;         // `IOUTDENT`
    QAction* superscript = nullptr;     // `IUPB`, checkable
    QAction* subscript = nullptr;       // `IDowB`, checkable
    QAction* normalStyle = nullptr;     // `IDLEeter`
    QAction* unlink = nullptr;          // `IUNLINK`
    QAction* font = nullptr;            // `IFONT`
    QAction* lineColor = nullptr;       // `ILineColor`
    QAction* removeLineColor = nullptr; // `ILineColorMov`
    QAction* horizontalLine = nullptr;  // `IILINE`
    QAction* pageBreak = nullptr;       // `IPageBreak`
    QAction* removePageBreak = nullptr; // `IOutPageBreak`
};

// The formatting row of the main window's tool bar that the commands read and keep in step with the caret.
// The two colour pickers are not widgets of this layer: they report a choice through textColorChosen() and
// backColorChosen() and follow the caret through toolbarColorsChanged().
struct FormatToolbar {
    QComboBox* font = nullptr; // `cb_Font`
    QComboBox* size = nullptr; // `cb_FontSize`
    // The font dialog and the colour dialog; both give nothing when cancelled. Defaults: Qt's dialogs.
    std::function<std::optional<QFont>(const QFont& initial)> chooseFont;
    std::function<std::optional<QColor>(const QColor& initial)> chooseColor;
};

// Character and paragraph formatting of the active editor: every change maps the styles of the selection to
// styles that differ only in the requested way, so the sheet grows by one style per new combination.
class FormatCommands : public QObject {
    Q_OBJECT

public:
    FormatCommands(EditorArea& area, const FormatActions& actions, FormatToolbar toolbar,
                   QObject* parent = nullptr);

    QColor chosenTextColor = Qt::black;
    QColor chosenBackColor = Qt::black;

    void toggleCharacterStyle(QAction* action);
    void alignParagraph(QAction* action);
    void indentParagraph();
    void outdentParagraph();
    void toggleSuperscript();
    void toggleSubscript();
    void resetToNormalStyle();
    void removeHyperlink();
    void chooseFont();
    void setLineColor();
    void removeLineColor();
    void insertHorizontalLine();
    void insertPageBreak();
    void removePageBreak();
    void applyToolbarFont();
    void applyToolbarFontSize();
    // A colour picked in `CS_Color` / `CS_BkColor` (an invalid colour: no highlight).
    void textColorChosen(const QColor& color);
    void backColorChosen(const QColor& color);

    // Applies a text conversion to the selection of `window`, or with no selection to the text typed next.
    void applyTextChange(NoteEditorWindow& window, const TextChange& change);
    // Copies the style at the caret into the tool bar without the tool bar acting on it.
    void showTextStyleInToolbar(NoteEditorWindow& window);
    void showParagraphStyleInToolbar(NoteEditorWindow& window);

Q_SIGNALS:
    // The colours of the text at the caret, for the two colour pickers (an invalid background: none).
    void toolbarColorsChanged(const QColor& text, const QColor& background);

private:
    int emphasisCode(const QAction& action) const;
    ParagraphAlignment alignmentOf(const QAction& action) const;
    QAction* alignmentAction(ParagraphAlignment alignment) const;
    void connectAction(QAction* action, void (FormatCommands::*handler)());
    NoteEditorWindow* writableWithSelection() const;
    NoteEditorWindow* writable() const;
    void applyFixedStyle(int number);
    void applyParagraphChange(NoteEditorWindow& window, const ParagraphChange& change);
    void follow(NoteEditorWindow* window);

    EditorArea& area_;
    FormatActions actions_;
    FormatToolbar toolbar_;
    QList<QMetaObject::Connection> followConnections_;
};

} // namespace zk
