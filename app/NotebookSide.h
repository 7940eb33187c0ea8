#pragma once

#include "app/ActionName.h"
#include "common/Result.h"

#include <QObject>

class QAction;
class QMenu;
class QTabBar;

namespace zk {

class ActionSet;
class Dialogs;
class EditorArea;
class LanguageText;
class LibraryCommands;
class LibraryWorkspace;
class NoteTreeCommands;
class SettingsFile;
class TextSlots;
struct ClientArea;

// What the notebook commands work with. Every pointer must outlive the side.
struct NotebookSideSetup {
    const ActionSet* actions = nullptr;
    QMenu* notebookPopup = nullptr; // `PopupMenuGK`, which the commands lead
    QTabBar* notebookTabs = nullptr;
    const ClientArea* client = nullptr; // the side panel that the enlarged notebook page widens
    const TextSlots* textSlots = nullptr;
    LibraryCommands* libraryCommands = nullptr;
    LibraryWorkspace* library = nullptr;
    const NoteTreeCommands* trees = nullptr; // a note opened from the enlarged page makes it give way
    const EditorArea* editors = nullptr;     // the editors of a deleted notebook's notes close first
    const SettingsFile* settings = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// The notebook commands of the main window: new, rename and delete (`GKnew`, `GKChMM`, `GKdel`), the order of
// the notebook tabs (`Gpx1` to `Gpx3`, also by Shift+dragging a tab), and the enlarged notebook page
// (`GKMax`). They lead the tab bar's pop-up menu `PopupMenuGK`. Built before the library starts, so the tabs
// are listed in the stored order from the first.
class NotebookSide : public QObject {
    Q_OBJECT

public:
    NotebookSide(NotebookSideSetup setup, QObject* parent);

    void addNotebook();
    void renameNotebook();
    void deleteNotebook();
    // `mode` 1 index order, 2 by caption, 3 by order number; stored in "SET"/"Gpx".
    void setNotebookOrder(int mode);
    void setLibraryEnlarged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* action(ActionName name) const;
    QString commandText(ActionName name) const;
    // Asks for a notebook caption; false when the prompt was cancelled.
    bool askCaption(ActionName command, const QString& current, QString& typed) const;
    // Saves and closes the editor windows of these notes; false when one of them stayed open.
    bool closeEditorsOf(const QStringList& noteIds) const;
    void checkOrderItem(int mode) const;
    void reorderFromTabs();
    void applyEnlarged();
    void report(const Status& status) const;

    NotebookSideSetup setup_;
    bool tabMoved_ = false;
    bool enlarged_ = false;
    int normalWidth_ = 0; // the side panel's width before it was enlarged
};

} // namespace zk
