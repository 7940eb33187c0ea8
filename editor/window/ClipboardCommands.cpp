/*
 * Connects the window's edit actions to handlers that act on the note editor of the active window.
 * When that editor or a widget inside it has focus, the handler calls the editor directly.
 * Otherwise copy, cut, paste, select-all and undo go to whichever widget has focus, by slot name,
 * and delete is sent to it as a key press. Every handler does nothing without an active editor;
 * plain-text paste always goes to the editor, and redo acts only when the editor has focus.
 */
#include "editor/window/ClipboardCommands.h"

#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace zk {

namespace {

// Focus on a widget inside the editor counts as the editor's own.
bool editorFocused(const NoteTextEdit& editor) {
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &editor || editor.isAncestorOf(focused));
}

// Line edits, text edits and combo boxes share these slot names, so one request serves them all.
void askFocused(const char* slot) {
    if (QWidget* focused = QApplication::focusWidget()) {
        // invokeMethod returns false and does nothing when the focused widget has no slot of that
        // name.
        QMetaObject::invokeMethod(focused, slot);
    }
}

} // namespace

ClipboardCommands::ClipboardCommands(EditorArea& area, const ClipboardActions& actions, QObject* parent)
    : QObject(parent), area_(area) {
    // Pairs each action with its handler so one loop connects them all.
    const struct {
        QAction* action;
        void (ClipboardCommands::*handler)();
    } commands[] = {
        {actions.copy, &ClipboardCommands::copySelection},
        {actions.cut, &ClipboardCommands::cutSelection},
        {actions.paste, &ClipboardCommands::pasteRich},
        {actions.pastePlainText, &ClipboardCommands::pastePlainText},
        {actions.remove, &ClipboardCommands::deleteSelection},
        {actions.selectAll, &ClipboardCommands::selectAllText},
        {actions.undo, &ClipboardCommands::undoEdit},
        {actions.redo, &ClipboardCommands::redoEdit},
    };
    for (const auto& command : commands) {
        // Actions left null in ClipboardActions are skipped.
        if (command.action) {
            // Enabled once here; the handlers check for an active editor on every trigger.
            command.action->setEnabled(true);
            connect(command.action, &QAction::triggered, this, command.handler);
        }
    }
}

void ClipboardCommands::copySelection() {
    NoteEditorWindow* window = area_.activeEditor();
    if (!window) {
        return;
    }
    if (editorFocused(*window->editor())) {
        window->editor()->copy();
    } else {
        askFocused("copy");
    }
}

void ClipboardCommands::cutSelection() {
    NoteEditorWindow* window = area_.activeEditor();
    if (!window) {
        return;
    }
    if (editorFocused(*window->editor())) {
        window->editor()->cut();
    } else {
        askFocused("cut");
    }
}

void ClipboardCommands::pasteRich() {
    NoteEditorWindow* window = area_.activeEditor();
    if (!window) {
        return;
    }
    NoteTextEdit& editor = *window->editor();
    // A read-only editor does not take the paste itself; the request goes to the focused widget
    // instead.
    if (!editorFocused(editor) || editor.isReadOnly()) {
        askFocused("paste");
        return;
    }
    editor.pasteWithoutFormatting();
}

void ClipboardCommands::pastePlainText() {
    if (NoteEditorWindow* window = area_.activeEditor()) {
        // Ignores focus: the text always goes into the active note's editor.
        window->editor()->pasteAsPlainText();
    }
}

void ClipboardCommands::deleteSelection() {
    QWidget* focused = QApplication::focusWidget();
    if (!area_.activeEditor() || !focused) {
        return;
    }
    // A synthetic press and release lets the focused widget act as it would for the Delete key,
    // whatever kind of widget it is.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(focused, &press);
    QApplication::sendEvent(focused, &release);
}

void ClipboardCommands::selectAllText() {
    NoteEditorWindow* window = area_.activeEditor();
    if (!window) {
        return;
    }
    NoteTextEdit& editor = *window->editor();
    if (!editorFocused(editor)) {
        askFocused("selectAll");
        return;
    }
    editor.selectAll();
    // Focus returns to the editor and the viewport is repainted so the new selection shows at
    // once.
    editor.setFocus();
    editor.viewport()->update();
}

void ClipboardCommands::undoEdit() {
    NoteEditorWindow* window = area_.activeEditor();
    if (!window) {
        return;
    }
    if (editorFocused(*window->editor())) {
        window->editor()->undo();
    } else {
        askFocused("undo");
    }
}

void ClipboardCommands::redoEdit() {
    NoteEditorWindow* window = area_.activeEditor();
    // There is no fallback to the focused widget here: redo acts only in a focused editor.
    if (window && editorFocused(*window->editor())) {
        window->editor()->redo();
    }
}

} // namespace zk
