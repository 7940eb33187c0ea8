#pragma once

#include "app/ActionName.h"

#include <span>

namespace zk {

// One command or plain menu item of the main window as designed: its object name (the key of its texts in
// the language files), the designed caption that shows when no language file replaces it, and its shortcut.
struct DesignedAction {
    enum Flag : unsigned {
        Checkable = 1,
        Checked = 2,
        Hidden = 4,
        Working = 8, // its behaviour exists in this build; every other command starts disabled
    };

    ActionName name;
    const char* caption;  // UTF-8
    const char* shortcut; // portable key text, empty for none
    unsigned flags;
    const char* group; // radio group, empty for none
};

// The commands of the main window's action list, in the order of the language file's "AT" section.
std::span<const DesignedAction> actionTable();

// The menu items that are not bound to a command (top-level menus are not in here: they are QMenus).
std::span<const DesignedAction> menuItemTable();

} // namespace zk
