#pragma once

#include "app/ActionName.h"
#include "ui/notebooks/NotebookCommands.h"

#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QTabBar;

namespace zk {

class ActionSet;
class EditorArea;
class LibraryCommands;
class NoteTreeCommands;
class TextSlots;
struct ClientArea;

// What the notebook commands work with in the window. Every pointer must outlive the side.
struct NotebookSideSetup {
    const ActionSet* actions = nullptr;
    QMenu* notebookPopup = nullptr; // `PopupMenuGK`, which the commands lead
    QTabBar* notebookTabs = nullptr;
    const ClientArea* client = nullptr; // the side panel that the enlarged notebook page widens
    const TextSlots* textSlots = nullptr;
    LibraryCommands* libraryCommands = nullptr;
    const NoteTreeCommands* trees = nullptr; // a note opened from the enlarged page makes it give way
    const EditorArea* editors = nullptr;     // the editors of a deleted notebook's notes close first
    // What the commands themselves need; the window's part is filled in by the side.
    NotebookCommandSetup commands;
};

// The notebook commands in the main window: new, rename and delete (`GKnew`, `GKChMM`, `GKdel`), the order of
// the notebook tabs (`Gpx1` to `Gpx3`, also by Shift+dragging a tab), and the enlarged notebook page
// (`GKMax`). They lead the tab bar's pop-up menu `PopupMenuGK`. Built before the library starts, so the tabs
// are listed in the stored order from the first.
class NotebookSide : public QObject {
    Q_OBJECT

public:
    NotebookSide(NotebookSideSetup setup, QObject* parent);

    void setLibraryEnlarged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* action(ActionName name) const;
    QString commandText(ActionName name) const;
    // Saves and closes the editor windows of these notes; false when one of them stayed open.
    bool closeEditorsOf(const QStringList& noteIds) const;
    void checkOrderItem(int mode) const;
    void reorderFromTabs();
    void applyEnlarged();

    const ActionSet& actions_;
    QTabBar& tabs_;
    const ClientArea& client_;
    const EditorArea& editors_;
    std::unique_ptr<NotebookCommands> commands_;
    bool tabMoved_ = false;
    bool enlarged_ = false;
    int normalWidth_ = 0; // the side panel's width before it was enlarged
};

} // namespace zk
