/*
 * Connects the main window's formatting actions and its font and size boxes to whichever editor
 * window is active, and keeps those controls showing the style at that editor's caret. Each
 * command first asks writable() or writableWithSelection() for the active, editable editor.
 * Without one it does nothing, or it puts the controls back. Character changes go through
 * applyTextChange, which converts the styles in the selection or, with no selection, the format of
 * the text typed next; paragraph changes go through applyParagraphChange. follow() rewires the
 * caret signals whenever another editor becomes active. The show...InToolbar methods raise the
 * window's syncingToolbar flag so that the boxes' own signals do not feed the caret's style back
 * as a change.
 */
#include "editor/window/FormatCommands.h"

#include "editor/TextFormats.h"
#include "editor/window/EditorArea.h"
#include "editor/window/ListEdits.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <utility>

namespace zk {

namespace {

// Each indent or outdent moves leftIndent by 20 and keeps it within 0..200, so one indent from 190
// gives 200, not 210.
constexpr int kIndentStep = 20;
constexpr int kMaxIndent = 200;
// A typed size is clamped into 1..1638 before it becomes a style: "0" becomes 1 and "5000" becomes
// 1638.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1638; // the largest point size a text format takes

// Finds the sheet's text style that matches the character format at the caret. When `number` is
// given it also receives that style's index, which showTextStyleInToolbar compares with the fixed
// subscript and superscript numbers.
TextStyle styleAtCaret(NoteTextEdit& editor, int* number = nullptr) {
    StyleSheet& sheet = editor.styles();
    const int found = textStyleNumber(editor.textCursor().charFormat(), sheet);
    if (number) {
        *number = found;
    }
    return sheet.text.at(found);
}

// The sheet's paragraph style that matches the caret's block format; used to read its alignment
// and line colour.
ParagraphStyle paragraphAtCaret(NoteTextEdit& editor) {
    StyleSheet& sheet = editor.styles();
    return sheet.paragraph.at(paragraphStyleNumber(editor.textCursor().blockFormat(), sheet));
}

// The default font chooser is Qt's font dialog; a cancel leaves `ok` false and yields nothing.
std::optional<QFont> askFont(const QFont& initial) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial);
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

// QColorDialog returns an invalid colour on cancel, which becomes nullopt here.
std::optional<QColor> askColor(const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

} // namespace

// Only the actions and boxes that are set are enabled and connected, and null ones are skipped.
// Empty dialog callbacks are filled with the Qt defaults, so chooseFont and setLineColor call them
// without checking.
FormatCommands::FormatCommands(EditorArea& area, const FormatActions& actions, FormatToolbar toolbar,
                               QObject* parent)
    : QObject(parent), area_(area), actions_(actions), toolbar_(std::move(toolbar)) {
    if (!toolbar_.chooseFont) {
        toolbar_.chooseFont = askFont;
    }
    if (!toolbar_.chooseColor) {
        toolbar_.chooseColor = askColor;
    }
    // The three emphasis actions share toggleCharacterStyle, and the lambda hands over the action
    // that fired so the handler can read that action's checked state.
    for (QAction* emphasis : {actions_.bold, actions_.italic, actions_.underline}) {
        if (emphasis) {
            emphasis->setEnabled(true);
            connect(emphasis, &QAction::triggered, this,
                    [this, emphasis]() -> void { toggleCharacterStyle(emphasis); });
        }
    }
    // The four alignment actions share alignParagraph in the same way.
    for (QAction* alignment :
         {actions_.alignLeft, actions_.alignCenter, actions_.alignRight, actions_.justify}) {
        if (alignment) {
            alignment->setEnabled(true);
            connect(alignment, &QAction::triggered, this,
                    [this, alignment]() -> void { alignParagraph(alignment); });
        }
    }
    connectAction(actions_.indent, &FormatCommands::indentParagraph);
    connectAction(actions_.outdent, &FormatCommands::outdentParagraph);
    connectAction(actions_.superscript, &FormatCommands::toggleSuperscript);
    connectAction(actions_.subscript, &FormatCommands::toggleSubscript);
    connectAction(actions_.normalStyle, &FormatCommands::resetToNormalStyle);
    connectAction(actions_.unlink, &FormatCommands::removeHyperlink);
    connectAction(actions_.font, &FormatCommands::chooseFont);
    connectAction(actions_.lineColor, &FormatCommands::setLineColor);
    connectAction(actions_.removeLineColor, &FormatCommands::removeLineColor);
    connectAction(actions_.horizontalLine, &FormatCommands::insertHorizontalLine);
    connectAction(actions_.pageBreak, &FormatCommands::insertPageBreak);
    connectAction(actions_.removePageBreak, &FormatCommands::removePageBreak);
    // currentIndexChanged also fires when showTextStyleInToolbar selects the caret's family;
    // applyToolbarFont drops those calls through syncingToolbar.
    if (toolbar_.font) {
        connect(toolbar_.font, &QComboBox::currentIndexChanged, this, &FormatCommands::applyToolbarFont);
    }
    if (toolbar_.size) {
        // Applied when a size is picked or typed and confirmed, not at every keystroke: "1" on the way to
        // "12" would otherwise add a style of its own.
        connect(toolbar_.size, &QComboBox::activated, this, &FormatCommands::applyToolbarFontSize);
        // With an editable size box, Enter in its line edit confirms a typed size as well.
        if (QLineEdit* edit = toolbar_.size->lineEdit()) {
            connect(edit, &QLineEdit::returnPressed, this, &FormatCommands::applyToolbarFontSize);
        }
    }
    // Each time another editor becomes active the toolbar follows it; a null window only drops the
    // old connections.
    connect(&area_, &EditorArea::editorActivated, this, &FormatCommands::follow);
}

// For the commands that take no argument: the action is enabled and bound to `handler`, or left
// alone when it is absent.
void FormatCommands::connectAction(QAction* action, void (FormatCommands::*handler)()) {
    if (action) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
}

// The emphasis and alignment commands share one handler each, which tells them apart by the action that ran.
int FormatCommands::emphasisCode(const QAction& action) const {
    // Any action that is neither italic nor underline, bold included, yields 1, which
    // toggleCharacterStyle treats as bold.
    if (&action == actions_.italic) {
        return 2;
    }
    if (&action == actions_.underline) {
        return 3;
    }
    return 1;
}

// alignLeft, and any action that matches none of the other three, maps to Left.
ParagraphAlignment FormatCommands::alignmentOf(const QAction& action) const {
    if (&action == actions_.alignCenter) {
        return ParagraphAlignment::Center;
    }
    if (&action == actions_.alignRight) {
        return ParagraphAlignment::Right;
    }
    if (&action == actions_.justify) {
        return ParagraphAlignment::Justify;
    }
    return ParagraphAlignment::Left;
}

// The inverse of alignmentOf. It returns null when the matching action is absent, and
// showParagraphStyleInToolbar checks for that.
QAction* FormatCommands::alignmentAction(ParagraphAlignment alignment) const {
    switch (alignment) {
    case ParagraphAlignment::Center:
        return actions_.alignCenter;
    case ParagraphAlignment::Right:
        return actions_.alignRight;
    case ParagraphAlignment::Justify:
        return actions_.justify;
    // Left breaks out to the shared return below, so every enumerator gets an action pointer.
    case ParagraphAlignment::Left:
        break;
    }
    return actions_.alignLeft;
}

// The active editor window, or null when there is none or its text is read-only; every editing
// command passes through this gate.
NoteEditorWindow* FormatCommands::writable() const {
    NoteEditorWindow* window = area_.activeEditor();
    return window && !window->editor()->isReadOnly() ? window : nullptr;
}

// Also requires a non-empty selection. Emphasis, alignment, indentation outside lists and the
// fixed styles act only on selected text.
NoteEditorWindow* FormatCommands::writableWithSelection() const {
    NoteEditorWindow* window = writable();
    return window && window->editor()->textCursor().hasSelection() ? window : nullptr;
}

// The old connections are dropped first so that only the newest active editor drives the toolbar;
// otherwise caret moves in earlier editors would keep overwriting it.
void FormatCommands::follow(NoteEditorWindow* window) {
    for (const QMetaObject::Connection& connection : std::as_const(followConnections_)) {
        disconnect(connection);
    }
    followConnections_.clear();
    if (!window) {
        return;
    }
    NoteTextEdit* editor = window->editor();
    const auto refresh = [this, window]() -> void {
        showTextStyleInToolbar(*window);
        showParagraphStyleInToolbar(*window);
    };
    // `window` is the context object, so these connections also end when that window is destroyed.
    followConnections_.append(connect(editor, &QTextEdit::cursorPositionChanged, window, refresh));
    followConnections_.append(connect(editor, &QTextEdit::currentCharFormatChanged, window, refresh));
    // Refreshed at once so the toolbar shows the new editor's caret style before its first caret
    // move.
    refresh();
}

void FormatCommands::applyTextChange(NoteEditorWindow& window, const TextChange& change) {
    NoteTextEdit& editor = *window.editor();
    QTextCursor cursor = editor.textCursor();
    // With a selection, every style found in it is converted. Without one, only the current
    // character format changes, so the change reaches the text typed next.
    if (cursor.hasSelection()) {
        convertTextStyles(cursor, editor.styles(), change);
    } else {
        editor.setCurrentCharFormat(convertedFormat(cursor.charFormat(), editor.styles(), change));
    }
    // Reads the toolbar back from the caret so its checks and boxes show the result rather than
    // the click.
    showTextStyleInToolbar(window);
}

void FormatCommands::applyParagraphChange(NoteEditorWindow& window, const ParagraphChange& change) {
    // The cursor is passed as it is; convertParagraphStyles decides which blocks it covers.
    convertParagraphStyles(window.editor()->textCursor(), window.editor()->styles(), change);
    showParagraphStyleInToolbar(window);
}

void FormatCommands::toggleCharacterStyle(QAction* source) {
    NoteEditorWindow* window = writableWithSelection();
    if (!window) {
        // The action toggled its check on its own; nothing was formatted, so it goes back.
        source->setChecked(!source->isChecked());
        return;
    }
    // The action's new checked state is the target: checking bold sets bold on every style in the
    // selection, and unchecking clears it.
    const bool on = source->isChecked();
    switch (emphasisCode(*source)) {
    case 2:
        applyTextChange(*window, [on](TextStyle& style) -> void { style.italic = on; });
        break;
    case 3:
        applyTextChange(*window, [on](TextStyle& style) -> void { style.underline = on; });
        break;
    default:
        applyTextChange(*window, [on](TextStyle& style) -> void { style.bold = on; });
        break;
    }
}

void FormatCommands::alignParagraph(QAction* source) {
    NoteEditorWindow* window = writableWithSelection();
    const ParagraphAlignment alignment = alignmentOf(*source);
    // Without a writable selection, or when the caret's paragraph already has this alignment,
    // nothing is formatted. The toolbar is then re-read so the checked alignment matches the caret
    // again instead of the click.
    if (!window || paragraphAtCaret(*window->editor()).alignment == alignment) {
        if (NoteEditorWindow* active = area_.activeEditor()) {
            showParagraphStyleInToolbar(*active);
        }
        return;
    }
    applyParagraphChange(*window,
                         [alignment](ParagraphStyle& style) -> void { style.alignment = alignment; });
}

// In a list the commands move items between levels, as Tab and Shift+Tab do; elsewhere they indent.
void FormatCommands::indentParagraph() {
    // shiftListLevel reports whether it moved list items. Only when it did not is ordinary
    // indentation tried, and that needs a selection.
    if (NoteEditorWindow* window = writable();
        window && shiftListLevel(window->editor()->textCursor(), window->editor()->styles(), 1)) {
        return;
    }
    if (NoteEditorWindow* window = writableWithSelection()) {
        applyParagraphChange(*window, [](ParagraphStyle& style) -> void {
            // For example, leftIndent 0 becomes 20, and 190 becomes 200 because of the cap.
            style.leftIndent = qMin(kMaxIndent, style.leftIndent + kIndentStep);
        });
    }
}

void FormatCommands::outdentParagraph() {
    if (NoteEditorWindow* window = writable();
        window && shiftListLevel(window->editor()->textCursor(), window->editor()->styles(), -1)) {
        return;
    }
    if (NoteEditorWindow* window = writableWithSelection()) {
        applyParagraphChange(*window, [](ParagraphStyle& style) -> void {
            // For example, leftIndent 15 becomes 0 instead of -5.
            style.leftIndent = qMax(0, style.leftIndent - kIndentStep);
        });
    }
}

// Gives the selection one of the sheet's fixed text styles by number. Without a selection the
// toolbar is re-read from the active editor, which also resets a sub- or superscript check that
// the click set.
void FormatCommands::applyFixedStyle(int number) {
    if (NoteEditorWindow* window = writableWithSelection()) {
        applyTextStyle(window->editor()->textCursor(), window->editor()->styles(), number);
        showTextStyleInToolbar(*window);
    } else if (NoteEditorWindow* active = area_.activeEditor()) {
        showTextStyleInToolbar(*active);
    }
}

void FormatCommands::toggleSuperscript() {
    // The style is applied without reading the action's checked state; the refresh inside
    // applyFixedStyle sets the check from the resulting style number.
    applyFixedStyle(StyleSheet::kSuperscript);
}

void FormatCommands::toggleSubscript() {
    applyFixedStyle(StyleSheet::kSubscript);
}

void FormatCommands::resetToNormalStyle() {
    applyFixedStyle(StyleSheet::kNormal);
}

void FormatCommands::removeHyperlink() {
    // Applies the same normal style as resetToNormalStyle.
    applyFixedStyle(StyleSheet::kNormal);
}

void FormatCommands::chooseFont() {
    // Needs no selection: the dialog opens on the caret's font, and the result goes to the
    // selection or to the text typed next.
    NoteEditorWindow* window = writable();
    if (!window) {
        return;
    }
    const TextStyle current = styleAtCaret(*window->editor());
    // The dialog starts from the caret style's family, size, bold, italic, underline and
    // strike-out.
    QFont initial(current.fontFamily, current.pointSize);
    initial.setBold(current.bold);
    initial.setItalic(current.italic);
    initial.setUnderline(current.underline);
    initial.setStrikeOut(current.strikeOut);
    const std::optional<QFont> chosen = toolbar_.chooseFont(initial);
    if (!chosen || !window) {
        return;
    }
    const QFont font = *chosen;
    applyTextChange(*window, [font](TextStyle& style) -> void {
        style.fontFamily = font.family();
        // A font given in pixels reports a point size of -1, so the style then keeps its own size.
        if (font.pointSize() > 0) {
            style.pointSize = font.pointSize();
        }
        style.bold = font.bold();
        style.italic = font.italic();
        style.underline = font.underline();
        style.strikeOut = font.strikeOut();
    });
}

void FormatCommands::setLineColor() {
    NoteEditorWindow* window = writable();
    if (!window) {
        return;
    }
    // The dialog starts on the paragraph's background, or on white when the paragraph has none;
    // cancelling leaves the paragraph as it was.
    const QColor current = paragraphAtCaret(*window->editor()).background;
    const std::optional<QColor> chosen =
        toolbar_.chooseColor(current.isValid() ? current : QColor(Qt::white));
    if (chosen) {
        const QColor color = *chosen;
        applyParagraphChange(*window, [color](ParagraphStyle& style) -> void { style.background = color; });
    }
}

void FormatCommands::removeLineColor() {
    if (NoteEditorWindow* window = writable()) {
        // An invalid QColor in the style stands for no background.
        applyParagraphChange(*window, [](ParagraphStyle& style) -> void { style.background = QColor(); });
    }
}

void FormatCommands::insertHorizontalLine() {
    NoteEditorWindow* window = writable();
    if (!window) {
        return;
    }
    NoteTextEdit& editor = *window->editor();
    QTextCursor cursor = editor.textCursor();
    const QTextCharFormat chars = editor.typingFormat();
    QTextBlockFormat paragraph = cursor.blockFormat();
    // The new blocks copy the caret paragraph's format without its rule or page break, so neither
    // is repeated on the split-off text.
    paragraph.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    paragraph.clearProperty(QTextFormat::PageBreakPolicy);
    // One edit block, so a single undo removes the line together with the splits.
    cursor.beginEditBlock();
    cursor.clearSelection();
    // For "ab|c" the first split gives "ab" and "|c", and the second adds an empty paragraph
    // between them. At the start of a block only the second split happens, and the empty paragraph
    // goes before the text.
    if (cursor.positionInBlock() > 0) {
        cursor.insertBlock(paragraph, chars);
    }
    // The line is a paragraph of its own; the text after the caret follows it in a paragraph of its own.
    cursor.insertBlock(paragraph, chars);
    // The line paragraph takes paragraph style 0 plus a full-width trailing rule, one unit wide
    // and black.
    QTextBlockFormat line = blockFormatOf(editor.styles(), 0);
    line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    line.setProperty(BodyProperty::LineWidth, 1);
    line.setProperty(BodyProperty::LineColor, QColor(Qt::black));
    // The caret sits at the start of the text after the line, so the block before it is the empty
    // paragraph just made.
    QTextCursor(cursor.block().previous()).setBlockFormat(line);
    cursor.endEditBlock();
    // Hands the moved cursor back to the editor, so the caret ends after the line.
    editor.setTextCursor(cursor);
}

void FormatCommands::insertPageBreak() {
    if (NoteEditorWindow* window = writable()) {
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // Merging adds the break policy and keeps the block's other properties.
        window->editor()->textCursor().mergeBlockFormat(format);
    }
}

// Only the caret's block is examined. When its policy includes AlwaysBefore, the whole policy
// property is cleared.
void FormatCommands::removePageBreak() {
    NoteEditorWindow* window = writable();
    if (!window) {
        return;
    }
    QTextCursor cursor = window->editor()->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
        format.clearProperty(QTextFormat::PageBreakPolicy);
        cursor.setBlockFormat(format);
    }
}

void FormatCommands::applyToolbarFont() {
    NoteEditorWindow* window = writable();
    // Skipped while the toolbar is being filled from the caret, and when the box has no current
    // entry (index -1).
    if (!window || window->syncingToolbar || !toolbar_.font || toolbar_.font->currentIndex() < 0) {
        return;
    }
    // The family is also recorded in the window's pendingFontName.
    window->pendingFontName = toolbar_.font->currentText();
    const QString family = window->pendingFontName;
    applyTextChange(*window, [family](TextStyle& style) -> void { style.fontFamily = family; });
    // Focus returns to the editor so typing goes on there.
    window->editor()->setFocus();
}

void FormatCommands::applyToolbarFontSize() {
    NoteEditorWindow* window = writable();
    if (!window || window->syncingToolbar || !toolbar_.size || toolbar_.size->currentText().isEmpty()) {
        return;
    }
    bool isNumber = false;
    const int size = toolbar_.size->currentText().trimmed().toInt(&isNumber);
    // For example, " 14 " gives 14, "0" gives 1, and text that is no number gives 10.
    window->pendingFontSize = isNumber ? qBound(kMinFontSize, size, kMaxFontSize) : 10;
    const int points = window->pendingFontSize;
    applyTextChange(*window, [points](TextStyle& style) -> void { style.pointSize = points; });
    window->editor()->setFocus();
}

void FormatCommands::textColorChosen(const QColor& color) {
    NoteEditorWindow* window = writable();
    if (!window) {
        return;
    }
    // An invalid colour falls back to black, and the result is kept in chosenTextColor.
    chosenTextColor = color.isValid() ? color : QColor(Qt::black);
    const QColor chosen = chosenTextColor;
    applyTextChange(*window, [chosen](TextStyle& style) -> void { style.color = chosen; });
}

void FormatCommands::backColorChosen(const QColor& color) {
    NoteEditorWindow* window = writable();
    if (!window) {
        return;
    }
    // An invalid or fully transparent colour is stored as an invalid QColor, which means no
    // highlight.
    chosenBackColor = color.isValid() && color.alpha() > 0 ? color : QColor();
    const QColor chosen = chosenBackColor;
    applyTextChange(*window, [chosen](TextStyle& style) -> void { style.background = chosen; });
}

void FormatCommands::showTextStyleInToolbar(NoteEditorWindow& window) {
    // syncingToolbar stays true until every box and check is set, so that the boxes' signals do
    // not apply the caret's own style as a change.
    window.syncingToolbar = true;
    int number = 0;
    const TextStyle style = styleAtCaret(*window.editor(), &number);
    if (toolbar_.font) {
        // A family this computer lacks is drawn in a substitute; the box names that one rather than nothing.
        int index = toolbar_.font->findText(style.fontFamily, Qt::MatchFixedString);
        if (index < 0) {
            index =
                toolbar_.font->findText(QFontInfo(QFont(style.fontFamily)).family(), Qt::MatchFixedString);
        }
        // Index -1 when neither name is found, which leaves the box with no entry.
        toolbar_.font->setCurrentIndex(index);
    }
    if (toolbar_.size) {
        // setCurrentText does not emit `activated` or `returnPressed`, so this does not reach
        // applyToolbarFontSize.
        toolbar_.size->setCurrentText(QString::number(style.pointSize));
    }
    const auto check = [](QAction* action, bool on) -> void {
        if (action) {
            action->setChecked(on);
        }
    };
    check(actions_.bold, style.bold);
    check(actions_.italic, style.italic);
    check(actions_.underline, style.underline);
    // The colour pickers are not held here, so they learn the caret's colours through this signal.
    Q_EMIT toolbarColorsChanged(style.color, style.background);
    // Subscript and superscript are read from the matched style's number rather than from a format
    // property.
    check(actions_.subscript, number == StyleSheet::kSubscript);
    check(actions_.superscript, number == StyleSheet::kSuperscript);
    window.syncingToolbar = false;
}

void FormatCommands::showParagraphStyleInToolbar(NoteEditorWindow& window) {
    // Only checks the action of the caret's alignment; this method unchecks nothing itself.
    if (QAction* found = alignmentAction(paragraphAtCaret(*window.editor()).alignment)) {
        found->setChecked(true);
    }
}

} // namespace zk
