#include "app/LinkSide.h"

#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "app/SearchSide.h"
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

LinkSide::LinkSide(MainWindow& window, const LanguageText& language)
    : QObject(&window), window_(window), language_(language),
      follow_(new LinkFollow(window.dialogs(), window.platform(), &language, this)) {
    connect(&window.editorSide().area(), &EditorArea::editorActivated, follow_,
            [this](NoteEditorWindow* editor) -> void {
                if (editor)
                    follow_->watch(*editor->editor());
            });
    connectAction("IFIND", &LinkSide::openFindReplace);
    connectAction("BJLink", &LinkSide::insertNoteLink);
    connectAction("BJLinkList", &LinkSide::showLinkList);
    connectAction("IHYPERLINK", &LinkSide::editHyperlink);
    // The search page opens the hit's note first, from its own connection made before this one; the find
    // box then goes to the editor that shows it.
    connect(&window.searchSide().panel(), &SearchPanel::findRequested, this,
            [this](const QString&, const QString& noteId, const QString& findText) -> void {
                NoteEditorWindow* editor = activeEditor();
                if (editor && editor->noteId() == noteId)
                    openFindDialog(*editor, findText);
            });
}

void LinkSide::connectAction(const char* name, void (LinkSide::*handler)()) {
    QAction* action = window_.action(QLatin1String(name));
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, handler);
}

NoteEditorWindow* LinkSide::activeEditor() const {
    return window_.editorSide().area().activeEditor();
}

void LinkSide::openFindDialog(NoteEditorWindow& editor, const QString& findText) {
    const QAction* find = window_.action(QStringLiteral("IFIND"));
    const FindBoxSetup setup{&window_.settingsFile(), &window_.dialogs(), &language_, find->text(),
                             find->icon()};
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
    const LinkBoxSetup setup{&language_, window_.action(QStringLiteral("IHYPERLINK"))->text(),
                             window_.action(QStringLiteral("BJLinkList"))->icon(),
                             window_.action(QStringLiteral("BJLink"))->icon(),
                             window_.action(QStringLiteral("IHYPERLINK"))->icon()};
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
    if (editor && !editor->editor()->isReadOnly() && !editor->editor()->textCursor().selectedText().isEmpty())
        showLinkDialog(LinkMode::Hyperlink);
}

} // namespace zk
