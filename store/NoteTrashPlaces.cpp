/*
 * Answers NoteTrash's PlaceCheck: whether a trashed top is still listed in the library index or in
 * its notebook or diary tree. It prefers the notebook and diary already open; any other store is
 * opened once and kept in read_ for later checks. The index's notebook ids are likewise read once,
 * so answers reflect each store as this object first read it.
 */
#include "store/NoteTrashPlaces.h"

#include "store/DiaryStore.h"
#include "store/Notebook.h"

namespace zk {

NoteTrashPlaces::NoteTrashPlaces(const LibraryArchive& library, const Notebook* openNotes,
                                 const Notebook* openDiary)
    : library_(library), openNotes_(openNotes), openDiary_(openDiary) {}

// Defaulted here, after DiaryStore.h and Notebook.h are included, so the stores owned by read_ are
// destroyed with their full types.
NoteTrashPlaces::~NoteTrashPlaces() = default;

NoteTrash::PlaceCheck NoteTrashPlaces::check() {
    // The function calls back into this object, so it must not be used after the object is
    // destroyed.
    return [this](const TrashedBranch& branch) -> Result<bool> {
        return inPlace(branch);
    };
}

Result<bool> NoteTrashPlaces::inPlace(const TrashedBranch& branch) {
    if (branch.isNotebook()) {
        // The index is read at the first notebook check; a failed read is not cached, so the next
        // check tries again.
        if (!notebookIds_) {
            const Result<QList<NotebookEntry>> notebooks = library_.notebooks();
            if (!notebooks) {
                return notebooks.error();
            }
            notebookIds_.emplace();
            for (const NotebookEntry& entry : notebooks.value()) {
                notebookIds_->append(entry.id);
            }
        }
        return notebookIds_->contains(branch.notebookId);
    }
    const Result<const Notebook*> store = storeOf(branch);
    if (!store) {
        return store.error();
    }
    return store.value()->tree().findById(branch.topId).isValid();
}

Result<const Notebook*> NoteTrashPlaces::storeOf(const TrashedBranch& branch) {
    const bool diary = branch.kind == TrashedBranch::kDiaryBranch;
    // An open diary is used whenever it has a path; an open notebook is used only when its id is
    // the one the record names.
    if (diary && openDiary_ != nullptr && !openDiary_->path().isEmpty()) {
        return openDiary_;
    }
    if (!diary && openNotes_ != nullptr && !openNotes_->path().isEmpty() &&
        openNotes_->notebookId() == branch.notebookId) {
        return openNotes_;
    }
    // Other stores are keyed by "diary" or by notebook id, so each is opened at most once per
    // object.
    const QString key = diary ? QStringLiteral("diary") : branch.notebookId;
    auto found = read_.find(key);
    if (found == read_.end()) {
        std::unique_ptr<Notebook> store;
        Status opened;
        if (diary) {
            auto diaryStore = std::make_unique<DiaryStore>();
            opened = diaryStore->open(library_.paths().diaryPath());
            store = std::move(diaryStore);
        } else if (!LibraryArchive::isValidId(branch.notebookId)) {
            return Result<const Notebook*>::fail(
                QStringLiteral("The trash record names no notebook it came from."));
        } else {
            // A missing notebook file (its notebook emptied out of the trash) opens as an empty tree.
            store = std::make_unique<Notebook>();
            opened = store->open(library_.paths().storeFile(branch.notebookId), branch.notebookId);
        }
        // A store that fails to open is not cached, so the next check opens it again.
        if (!opened) {
            return opened.error();
        }
        found = read_.emplace(key, std::move(store)).first;
    }
    // The pointer stays valid for as long as this object owns the store in read_.
    return static_cast<const Notebook*>(found->second.get());
}

} // namespace zk
