#pragma once

#include <QStringList>

namespace zk {

class NoteTreeView;

// Brings notes just taken in into sight: their branches opened, the first one current and all of them
// selected, so the user sees where an import put them. Ids no longer in the tree are passed over.
void showNewNotes(NoteTreeView& view, const QStringList& noteIds);

} // namespace zk
