#pragma once

#include "store/LibraryArchive.h"
#include "store/NoteTrash.h"

#include <map>
#include <memory>
#include <optional>

namespace zk {

class Notebook;

// Tells for the records of a library's trash whether their top is still where it was deleted from: a note in
// its notebook's or the diary's tree, a notebook in the library index. Stores a program has open are asked
// as they stand in memory; the others are read from their files once each. Keep one for a single pass over
// the trash: it does not see changes made after it read a store.
class NoteTrashPlaces {
public:
    // `openNotes` and `openDiary`, when given, are the stores the caller has open (and may be saving).
    explicit NoteTrashPlaces(const LibraryArchive& library, const Notebook* openNotes = nullptr,
                             const Notebook* openDiary = nullptr);
    NoteTrashPlaces(const NoteTrashPlaces&) = delete;
    NoteTrashPlaces& operator=(const NoteTrashPlaces&) = delete;
    ~NoteTrashPlaces();

    Result<bool> inPlace(const TrashedBranch& branch);
    // A check for NoteTrash that asks this object; it must outlive the check.
    NoteTrash::PlaceCheck check();

private:
    Result<const Notebook*> storeOf(const TrashedBranch& branch);

    const LibraryArchive& library_;
    const Notebook* openNotes_;
    const Notebook* openDiary_;
    std::optional<QStringList> notebookIds_;
    std::map<QString, std::unique_ptr<Notebook>> read_;
};

} // namespace zk
