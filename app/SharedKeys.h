#pragma once

class QWidget;

namespace zk {

class ActionSet;

// Delete and Ctrl+A belong to several commands at once (the trees' delete and select-all, the editor's, the
// bookmarks'). Qt fires none of several window-wide shortcuts that share a key, so these commands answer
// their keys only inside the controls they are given to; every other control, edit boxes included, keeps the
// keys for itself.
void scopeSharedKeys(const ActionSet& actionSet);

// Gives the main window the keys of commands that no menu of the window holds (Ctrl+Q adds a bookmark), so
// they work whichever control has the focus.
void giveWindowKeys(QWidget& window, const ActionSet& actionSet);

// Gives a note or diary tree the keys of the tree commands: Delete deletes the selected notes, Ctrl+A selects
// every note.
void giveTreeKeys(QWidget& tree, const ActionSet& actionSet);

} // namespace zk
