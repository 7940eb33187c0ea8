/*
 * Connects the table and list actions to the active editor and keeps their enabled and checked
 * states in step with its caret. The constructor binds each action that is present, then follows
 * the area's active editor. `follow` drops the connections to the previous editor and ties the new
 * one's caret and text changes to `showCaretPlace`. Each command acts only through `writable`, so
 * a missing or read-only editor is left unchanged, and most commands refresh the action states
 * afterwards.
 */
#include "editor/window/StructureCommands.h"

#include "editor/window/EditorArea.h"
#include "editor/window/ListEdits.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/TableEdits.h"
#include "editor/window/TableSizeDialog.h"

#include <QAction>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>

namespace zk {

StructureCommands::StructureCommands(EditorArea& area, const StructureActions& actions,
                                     std::function<std::optional<QSize>()> askTableSize, QObject* parent)
    : QObject(parent), area_(area), actions_(actions), askTableSize_(std::move(askTableSize)) {
    if (!askTableSize_) {
        // The default dialog is parented to the active editor and uses the setup's language;
        // Cancel gives nothing.
        askTableSize_ = [this]() -> std::optional<QSize> {
            TableSizeDialog dialog(area_.setup().language, area_.activeEditor());
            return dialog.exec() == QDialog::Accepted ? std::optional<QSize>(dialog.tableSize())
                                                      : std::nullopt;
        };
    }
    // Null actions are skipped, so a main window without some commands still works.
    const auto bind = [this](QAction* action, void (StructureCommands::*handler)()) -> void {
        if (action) {
            connect(action, &QAction::triggered, this, handler);
        }
    };
    bind(actions_.bulletList, &StructureCommands::toggleBulletList);
    bind(actions_.numberedList, &StructureCommands::toggleNumberedList);
    bind(actions_.insertTable, &StructureCommands::insertTable);
    bind(actions_.addRow, &StructureCommands::addRow);
    bind(actions_.removeRow, &StructureCommands::removeRow);
    bind(actions_.addColumn, &StructureCommands::addColumn);
    bind(actions_.removeColumn, &StructureCommands::removeColumn);
    connect(&area_, &EditorArea::editorActivated, this, &StructureCommands::follow);
    // The first follow sets the states before any activation signal arrives.
    follow(area_.activeEditor());
}

NoteEditorWindow* StructureCommands::writable() const {
    NoteEditorWindow* window = area_.activeEditor();
    // A read-only editor counts as no editor, so no command changes it.
    return window && !window->editor()->isReadOnly() ? window : nullptr;
}

void StructureCommands::toggleBulletList() {
    toggleList(false);
}

void StructureCommands::toggleNumberedList() {
    toggleList(true);
}

void StructureCommands::toggleList(bool numbered) {
    if (NoteEditorWindow* window = writable()) {
        NoteTextEdit& editor = *window->editor();
        zk::toggleList(editor.textCursor(), editor.styles(), numbered);
    }
    // The states are refreshed even when nothing changed, so the checks match the caret again.
    showCaretPlace();
}

void StructureCommands::insertTable() {
    NoteEditorWindow* window = writable();
    if (!window) {
        return;
    }
    const std::optional<QSize> size = askTableSize_();
    // The dialog may have outlived the window, closed meanwhile by a save elsewhere.
    if (!size || window != writable()) {
        return;
    }
    NoteTextEdit& editor = *window->editor();
    QTextCursor cursor = editor.textCursor();
    const QTextCharFormat chars = editor.typingFormat();
    // The table gets the document's width less a margin on each side: a width of 700 with a margin
    // of 4 gives 692.
    const int textWidth = qRound(editor.document()->textWidth() - 2 * editor.document()->documentMargin());
    zk::insertTable(cursor, size->height(), size->width(), textWidth, chars);
    editor.setTextCursor(cursor);
    editor.setFocus();
}

// The editor takes the moved cursor only when the edit reports a change; false leaves its caret
// where it was.
void StructureCommands::editTable(bool (*edit)(QTextCursor&)) {
    if (NoteEditorWindow* window = writable()) {
        QTextCursor cursor = window->editor()->textCursor();
        if (edit(cursor)) {
            window->editor()->setTextCursor(cursor);
        }
    }
    showCaretPlace();
}

void StructureCommands::addRow() {
    editTable(&addTableRow);
}

void StructureCommands::removeRow() {
    editTable(&removeTableRows);
}

void StructureCommands::addColumn() {
    editTable(&addTableColumn);
}

void StructureCommands::removeColumn() {
    editTable(&removeTableColumns);
}

void StructureCommands::follow(NoteEditorWindow* window) {
    // Every old connection is dropped first, so an editor that is no longer active stops driving
    // the states.
    for (const QMetaObject::Connection& connection : std::as_const(followConnections_)) {
        disconnect(connection);
    }
    followConnections_.clear();
    if (window) {
        // Text changes are followed too, since an edit can put a table or list under a caret that
        // did not move.
        followConnections_.append(connect(window->editor(), &QTextEdit::cursorPositionChanged, this,
                                          &StructureCommands::showCaretPlace));
        followConnections_.append(
            connect(window->editor(), &QTextEdit::textChanged, this, &StructureCommands::showCaretPlace));
    }
    showCaretPlace();
}

void StructureCommands::showCaretPlace() {
    NoteEditorWindow* window = area_.activeEditor();
    const QTextCursor cursor = window ? window->editor()->textCursor() : QTextCursor();
    const bool editable = window && !window->editor()->isReadOnly();
    // The row and column commands stay disabled in a read-only editor even when the caret is in a
    // table.
    const bool inTable = editable && cursor.currentTable();
    for (QAction* action : {actions_.addRow, actions_.removeRow, actions_.addColumn, actions_.removeColumn}) {
        if (action) {
            action->setEnabled(inTable);
        }
    }
    for (QAction* action : {actions_.bulletList, actions_.numberedList, actions_.insertTable}) {
        if (action) {
            action->setEnabled(editable);
        }
    }
    const auto check = [&cursor, window](QAction* action, bool numbered) -> void {
        if (action) {
            // The checks still follow the caret in a read-only editor; only the absence of any
            // editor clears them.
            action->setChecked(window && isListItemOf(cursor.block(), numbered));
        }
    };
    check(actions_.bulletList, false);
    check(actions_.numberedList, true);
}

} // namespace zk
