#include "editor/window/ClipboardCommands.h"

#include "editor/window/EditorArea.h"
#include "editor/window/TTXT.h"
#include "editor/window/TxtEdit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace zk {

namespace {

bool editorFocused(const TxtEdit& editor) {
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &editor || editor.isAncestorOf(focused));
}

// Line edits, text edits and combo boxes share these slot names, so one request serves them all.
void askFocused(const char* slot) {
    if (QWidget* focused = QApplication::focusWidget()) {
        QMetaObject::invokeMethod(focused, slot);
    }
}

} // namespace

ClipboardCommands::ClipboardCommands(EditorArea& area, QObject* parent) : QObject(parent), area_(area) {
    const struct {
        const char* name;
        void (ClipboardCommands::*handler)();
    } commands[] = {
        {"ICOPY", &ClipboardCommands::ICOPYExecute},
        {"ICUT", &ClipboardCommands::ICUTExecute},
        {"IPASTE", &ClipboardCommands::IPASTEExecute},
        {"IPASTEtxt", &ClipboardCommands::IPASTEtxtExecute},
        {"IDELETE", &ClipboardCommands::IDELETEExecute},
        {"ISELECTALL", &ClipboardCommands::ISELECTALLExecute},
        {"IUNDO", &ClipboardCommands::IUNDOExecute},
        {"IREDO", &ClipboardCommands::IREDOExecute},
    };
    for (const auto& command : commands) {
        QAction* action = area_.setup().action ? area_.setup().action(QLatin1String(command.name)) : nullptr;
        if (action) {
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, command.handler);
        }
    }
}

void ClipboardCommands::ICOPYExecute() {
    TTXT* window = area_.activeEditor();
    if (!window) {
        return;
    }
    if (editorFocused(*window->editor())) {
        window->editor()->copy();
    } else {
        askFocused("copy");
    }
}

void ClipboardCommands::ICUTExecute() {
    TTXT* window = area_.activeEditor();
    if (!window) {
        return;
    }
    if (editorFocused(*window->editor())) {
        window->editor()->cut();
    } else {
        askFocused("cut");
    }
}

void ClipboardCommands::IPASTEExecute() {
    TTXT* window = area_.activeEditor();
    if (!window) {
        return;
    }
    TxtEdit& editor = *window->editor();
    if (!editorFocused(editor) || editor.isReadOnly()) {
        askFocused("paste");
        return;
    }
    editor.pasteWithoutFormatting();
}

void ClipboardCommands::IPASTEtxtExecute() {
    if (TTXT* window = area_.activeEditor()) {
        window->editor()->pasteAsPlainText();
    }
}

void ClipboardCommands::IDELETEExecute() {
    QWidget* focused = QApplication::focusWidget();
    if (!area_.activeEditor() || !focused) {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(focused, &press);
    QApplication::sendEvent(focused, &release);
}

void ClipboardCommands::ISELECTALLExecute() {
    TTXT* window = area_.activeEditor();
    if (!window) {
        return;
    }
    TxtEdit& editor = *window->editor();
    if (!editorFocused(editor)) {
        askFocused("selectAll");
        return;
    }
    editor.selectAll();
    editor.setFocus();
    editor.viewport()->update();
}

void ClipboardCommands::IUNDOExecute() {
    TTXT* window = area_.activeEditor();
    if (!window) {
        return;
    }
    if (editorFocused(*window->editor())) {
        window->editor()->undo();
    } else {
        askFocused("undo");
    }
}

void ClipboardCommands::IREDOExecute() {
    TTXT* window = area_.activeEditor();
    if (window && editorFocused(*window->editor())) {
        window->editor()->redo();
    }
}

} // namespace zk
