/*
 * Wires the find command and the three link commands to whichever editor window is active when
 * they are clicked, and lets the search page open a find box on a hit. The constructor enables
 * each command and connects it to a member handler. Each handler looks up the active editor at
 * click time and does nothing when there is none. One LinkFollow is made for the whole side and is
 * pointed at each editor window as it becomes active, so links are followed in any window. The
 * find and link boxes are built from setup structs carrying the commands' own text and icons.
 */
#include "app/LinkSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "editor/window/EditorArea.h"
#include "editor/window/FindReplaceDialog.h"
#include "editor/window/LinkDialog.h"
#include "editor/window/LinkFollow.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "panels/search/window/SearchPanel.h"

#include <QAction>
#include <QTextCursor>

namespace zk {

LinkSide::LinkSide(LinkSideSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)),
      follow_(new LinkFollow(*setup_.dialogs, *setup_.platform, setup_.language, this)) {
    // The handlers below dereference these setup pointers without further checks.
    Q_ASSERT(setup_.actions && setup_.editors && setup_.searchPanel && setup_.histories && setup_.language);
    // editorActivated can carry a null window, so only a real one is watched. The connection is
    // made with follow_ as its context, so it ends when follow_ does.
    connect(setup_.editors, &EditorArea::editorActivated, follow_, [this](NoteEditorWindow* editor) -> void {
        if (editor)
            follow_->watch(*editor->editor());
    });
    connectAction(actions::IFIND, &LinkSide::openFindReplace);
    connectAction(actions::BJLink, &LinkSide::insertNoteLink);
    connectAction(actions::BJLinkList, &LinkSide::showLinkList);
    connectAction(actions::IHYPERLINK, &LinkSide::editHyperlink);
    // The search page opens the hit's note first, from its own connection made before this one; the find
    // box then goes to the editor that shows it.
    connect(setup_.searchPanel, &SearchPanel::findRequested, this,
            [this](const QString&, const QString& noteId, const QString& findText) -> void {
                NoteEditorWindow* editor = activeEditor();
                // The box opens only when the active window shows the hit's note. If another
                // window is in front, nothing happens.
                if (editor && editor->noteId() == noteId)
                    openFindDialog(*editor, findText);
            });
}

QAction* LinkSide::action(ActionName name) const {
    return (*setup_.actions)[name];
}

// Every command handled here is enabled at the moment its handler is connected.
void LinkSide::connectAction(ActionName name, void (LinkSide::*handler)()) {
    QAction* command = action(name);
    command->setEnabled(true);
    connect(command, &QAction::triggered, this, handler);
}

NoteEditorWindow* LinkSide::activeEditor() const {
    return setup_.editors->activeEditor();
}

void LinkSide::openFindDialog(NoteEditorWindow& editor, const QString& findText) {
    const QAction* find = action(actions::IFIND);
    // The find box takes its title and icon from the IFIND command, plus the optional
    // beforeReplaceAll hook.
    const FindBoxSetup setup{setup_.histories, setup_.dialogs, setup_.language,
                             find->text(),     find->icon(),   setup_.beforeReplaceAll};
    zk::openFindDialog(editor, setup, findText);
}

void LinkSide::openFindReplace() {
    if (NoteEditorWindow* editor = activeEditor())
        openFindDialog(*editor, editor->editor()->textCursor().selectedText());
}

void LinkSide::showLinkDialog(LinkMode mode) {
    NoteEditorWindow* editor = activeEditor();
    if (!editor)
        return;
    // All three link modes share one setup. Its title is always the IHYPERLINK text, and it
    // carries the icons of BJLinkList, BJLink and IHYPERLINK.
    const LinkBoxSetup setup{setup_.language, action(actions::IHYPERLINK)->text(),
                             action(actions::BJLinkList)->icon(), action(actions::BJLink)->icon(),
                             action(actions::IHYPERLINK)->icon()};
    zk::showLinkDialog(*editor, mode, setup);
}

void LinkSide::insertNoteLink() {
    showLinkDialog(LinkMode::Anchor);
}

void LinkSide::showLinkList() {
    showLinkDialog(LinkMode::List);
}

void LinkSide::editHyperlink() {
    const NoteEditorWindow* editor = activeEditor();
    // The hyperlink box needs a writable editor and a non-empty selection. Otherwise the command
    // does nothing and says nothing.
    if (editor && !editor->editor()->isReadOnly() && !editor->editor()->textCursor().selectedText().isEmpty())
        showLinkDialog(LinkMode::Hyperlink);
}

} // namespace zk
