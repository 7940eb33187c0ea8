#pragma once

#include "store/NoteTrash.h"

namespace zk {

class AppPaths;
class LibraryArchive;
class Notebook;

// The trash work of a writer that holds the library's lock, beyond moving and restoring: it alone may drop
// records and delete files, and it settles the background setting of a notebook that goes for good.

// At the start of the note program: drops the records of moves and restores cut short, then deletes what
// has waited longer than the setting "Trash"/"Days".
TrashRemoval tidyTrashAtStart(const AppPaths& paths);

// Empties the trash (only `topIds` when given). `openNotes` and `openDiary` are the stores the caller has
// open, so that a branch listed in them again keeps its notes.
TrashRemoval emptyTrash(const LibraryArchive& library, const QStringList& topIds = {},
                        const Notebook* openNotes = nullptr, const Notebook* openDiary = nullptr);

} // namespace zk
