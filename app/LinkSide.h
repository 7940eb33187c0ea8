#pragma once

#include "app/ActionName.h"

#include <QObject>
#include <functional>

class QAction;

namespace zk {

class ActionSet;
class Dialogs;
class EditorArea;
class LanguageText;
class LinkFollow;
class NoteEditorWindow;
class Platform;
class SearchPanel;
class TypedHistories;
enum class LinkMode;

// What find and replace and the links work with. Every pointer must outlive the side.
struct LinkSideSetup {
    const ActionSet* actions = nullptr;
    EditorArea* editors = nullptr;
    SearchPanel* searchPanel = nullptr;  // its third column opens the find box on a hit
    TypedHistories* histories = nullptr; // the find box's
    Dialogs* dialogs = nullptr;
    Platform* platform = nullptr;
    const LanguageText* language = nullptr;
    // Optional: keeps an editor's text as a version before a replace-all; false stops the replacement.
    std::function<bool(NoteEditorWindow& editor)> beforeReplaceAll;
};

// Find and replace, anchors and links as the main window holds them: the find command and the three link
// commands act on the active editor window, the search page's third column opens the find box on its hit,
// and links clicked in any editor window are followed.
class LinkSide : public QObject {
    Q_OBJECT

public:
    LinkSide(LinkSideSetup setup, QObject* parent);

    void openFindReplace();
    void insertNoteLink();
    void showLinkList();
    void editHyperlink();

    // Opens a find box on `editor` with `findText` in it.
    void openFindDialog(NoteEditorWindow& editor, const QString& findText);

private:
    NoteEditorWindow* activeEditor() const;
    QAction* action(ActionName name) const;
    void connectAction(ActionName name, void (LinkSide::*handler)());
    void showLinkDialog(LinkMode mode);

    LinkSideSetup setup_;
    LinkFollow* follow_ = nullptr;
};

} // namespace zk
