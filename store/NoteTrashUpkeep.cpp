/*
 * Runs the trash upkeep that may delete for good: at start it settles cut-short records and then
 * expires old ones, and on request it empties the trash. Each path builds one NoteTrashPlaces for
 * its pass, hands its check to NoteTrash, and then drops the background setting of each notebook
 * the removal reports.
 */
#include "store/NoteTrashUpkeep.h"

#include "common/AppPaths.h"
#include "common/AppSettings.h"
#include "common/SettingsFile.h"
#include "store/LibraryArchive.h"
#include "store/NoteTrashPlaces.h"

namespace zk {

namespace {

// A notebook that went for good leaves no background setting behind.
void forgetNotebooks(const AppPaths& paths, TrashRemoval& removal) {
    // With no notebook removed, the settings file is not opened at all.
    if (removal.notebookIds.isEmpty()) {
        return;
    }
    const SettingsFile settings(paths.settingsPath());
    for (const QString& id : std::as_const(removal.notebookIds)) {
        // One failed removal does not stop the loop; its error is added to leftBehind for the
        // caller.
        if (Status removed = AppSettings::removeNoteBackground(settings, id); !removed) {
            removal.leftBehind.append(removed.error());
        }
    }
}

} // namespace

TrashRemoval tidyTrashAtStart(const AppPaths& paths) {
    const LibraryArchive library = LibraryArchive::forProgram(paths);
    const NoteTrash trash(paths.dataDir());
    NoteTrashPlaces places(library);
    // Settling runs before expiry, and both take their checks from the same places object, so the
    // stores are read only once for the pass.
    trash.settle(places.check());
    TrashRemoval removal =
        trash.expire(places.check(), NoteTrash::expiryDays(SettingsFile(paths.settingsPath())));
    forgetNotebooks(paths, removal);
    return removal;
}

TrashRemoval emptyTrash(const LibraryArchive& library, const QStringList& topIds, const Notebook* openNotes,
                        const Notebook* openDiary) {
    const NoteTrash trash(library.paths().dataDir());
    NoteTrashPlaces places(library, openNotes, openDiary);
    TrashRemoval removal = trash.empty(places.check(), topIds);
    forgetNotebooks(library.paths(), removal);
    return removal;
}

} // namespace zk
