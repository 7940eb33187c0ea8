#pragma once

class QMainWindow;
class QMenu;

namespace zk {

class ActionSet;
class TextSlots;

// The pop-up menus of the main window that its parts show or fill.
struct MenuSet {
    QMenu* notesPopup = nullptr;    // `PopupMenuLis`, on the note tree
    QMenu* diaryPopup = nullptr;    // `PopupMenuRJ`, on the diary tree
    QMenu* bookmarkPopup = nullptr; // `PopupMenuSQ`, on the bookmark tree
    QMenu* notebookPopup = nullptr; // `PopupMenuGK`, on the notebook tabs, with the order menu `Gop`
    QMenu* trayPopup = nullptr;     // `PopupMenuTR`, on the tray icon
};

// Builds the main menu `MainMenu` and the pop-up menus of the main window from their designed layouts. Menus
// are children of the window named as designed, for the language walk; the text slots of the layouts go to
// `textSlots`.
MenuSet buildMenus(QMainWindow& window, const ActionSet& actionSet, TextSlots& textSlots);

} // namespace zk
