#include "app/LinkSide.h"

#include "app/EditorSide.h"
#include "app/SearchSide.h"
#include "app/ZelkorNoteM.h"
#include "editor/window/EditorArea.h"
#include "editor/window/LinkFollow.h"
#include "editor/window/TFLinkBox.h"
#include "editor/window/TFfindbox.h"
#include "editor/window/TTXT.h"
#include "editor/window/TxtEdit.h"
#include "panels/search/window/SearchPanel.h"

#include <QAction>
#include <QTextCursor>

namespace zk {

LinkSide::LinkSide(TZelkorNoteM& window, const LanguageText& language)
    : QObject(&window), window_(window), language_(language),
      follow_(new LinkFollow(window.dialogs(), window.platform(), &language, this)) {
    connect(&window.editorSide().area(), &EditorArea::editorActivated, follow_, [this](TTXT* editor) -> void {
        if (editor)
            follow_->watch(*editor->editor());
    });
    connectAction("IFIND", &LinkSide::IFINDExecute);
    connectAction("BJLink", &LinkSide::BJLinkExecute);
    connectAction("BJLinkList", &LinkSide::BJLinkListExecute);
    connectAction("IHYPERLINK", &LinkSide::IHYPERLINKExecute);
    // The search page opens the hit's note first, from its own connection made before this one; the find
    // box then goes to the editor that shows it.
    connect(&window.searchSide().panel(), &SearchPanel::findRequested, this,
            [this](const QString&, const QString& noteId, const QString& findText) -> void {
                TTXT* editor = activeEditor();
                if (editor && editor->noteId() == noteId)
                    OpenFindDialog(*editor, findText);
            });
}

void LinkSide::connectAction(const char* name, void (LinkSide::*handler)()) {
    QAction* action = window_.action(QLatin1String(name));
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, handler);
}

TTXT* LinkSide::activeEditor() const {
    return window_.editorSide().area().activeEditor();
}

void LinkSide::OpenFindDialog(TTXT& editor, const QString& findText) {
    const QAction* find = window_.action(QStringLiteral("IFIND"));
    const FindBoxSetup setup{&window_.settingsFile(), &window_.dialogs(), &language_, find->text(),
                             find->icon()};
    zk::OpenFindDialog(editor, setup, findText);
}

void LinkSide::IFINDExecute() {
    if (TTXT* editor = activeEditor())
        OpenFindDialog(*editor, editor->editor()->textCursor().selectedText());
}

void LinkSide::showLinkDialog(LinkMode mode) {
    TTXT* editor = activeEditor();
    if (!editor)
        return;
    const LinkBoxSetup setup{&language_, window_.action(QStringLiteral("IHYPERLINK"))->text(),
                             window_.action(QStringLiteral("BJLinkList"))->icon(),
                             window_.action(QStringLiteral("BJLink"))->icon(),
                             window_.action(QStringLiteral("IHYPERLINK"))->icon()};
    ShowLinkDialog(*editor, mode, setup);
}

void LinkSide::BJLinkExecute() {
    showLinkDialog(LinkMode::Anchor);
}

void LinkSide::BJLinkListExecute() {
    showLinkDialog(LinkMode::List);
}

void LinkSide::IHYPERLINKExecute() {
    const TTXT* editor = activeEditor();
    if (editor && !editor->editor()->isReadOnly() && !editor->editor()->textCursor().selectedText().isEmpty())
        showLinkDialog(LinkMode::Hyperlink);
}

} // namespace zk
