#include "cli/StoreCheck.h"

#include "editor/NoteFile.h"
#include "store/BookmarkStore.h"
#include "store/DiaryStore.h"
#include "store/NoteComment.h"
#include "store/NoteHistoryFile.h"
#include "store/NoteTrash.h"
#include "store/Notebook.h"
#include "store/SaveLeftovers.h"
#include "store/StoreBackups.h"
#include "store/ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

namespace zk::cli {

namespace {

// What the whole library says about its note files.
struct LibraryState {
    // Every note file of the library is sealed with its data key: one still scrambled was copied in.
    bool allSealed = false;
};

// A note file still scrambled the old way, in a library whose notes are all sealed with its data key, came
// from elsewhere: anyone with the program can open it, whatever the library password.
void checkSealOf(const QString& file, const QString& caption, QList<Error>& problems) {
    const Result<ZipArchive> archive = ZipArchive::open(file, ZipArchive::Mode::Read);
    if (archive && isScrambledNoteComment(archive->comment())) {
        problems.append(
            Error{QStringLiteral("The note file of \"%1\" is not sealed with this library's key: it "
                                 "was copied in from another library or an older copy. Saving the "
                                 "note seals it.")
                      .arg(caption),
                  file});
    }
}

// Checks the note files of every node of a loaded tree; returns the number of nodes.
int checkNotesOf(const Notebook& store, const AppPaths& paths, const KeyRing& keys, const LibraryState& state,
                 QList<Error>& problems) {
    const NoteTreeModel& tree = store.tree();
    const QModelIndexList nodes = tree.preOrder();
    QSet<QString> seen;
    for (const QModelIndex& index : nodes) {
        const QString& id = tree.record(index).id;
        const QString file = paths.storeFile(id);
        // Two notes on one note file share their body, and deleting either deletes the other's.
        if (seen.contains(id)) {
            problems.append(Error{QStringLiteral("The id %1 of \"%2\" is listed more than once.")
                                      .arg(id, tree.record(index).caption),
                                  store.path()});
            continue;
        }
        seen.insert(id);
        if (!QFileInfo::exists(file)) {
            problems.append(Error{QStringLiteral("The note file of \"%1\" (%2) listed in %3 is missing.")
                                      .arg(tree.record(index).caption, id, store.path()),
                                  file});
            continue;
        }
        if (Status checked = checkNoteFile(file, id, keys); !checked) {
            problems.append(checked.error());
        } else if (state.allSealed && QFileInfo(file).size() > 0) {
            checkSealOf(file, tree.record(index).caption, problems);
        }
    }
    return static_cast<int>(nodes.size());
}

void checkTreeStore(Notebook& store, const Status& opened, const AppPaths& paths, const KeyRing& keys,
                    const LibraryState& state, QList<Error>& problems, int& count) {
    if (!opened) {
        problems.append(opened.error());
        return;
    }
    problems.append(store.warnings());
    count += checkNotesOf(store, paths, keys, state, problems);
}

// Every history reads whole and belongs to its note; every trash record reads, and the note files of its
// branch with it. A damaged version is never shown as a body, but it is a way back that no longer works.
void checkHistoriesAndTrash(const AppPaths& paths, const KeyRing& keys, CheckSummary& summary) {
    const QDir histories(NoteHistoryFile::folder(paths.dataDir()));
    for (const QFileInfo& file :
         histories.entryInfoList({QStringLiteral("*.SKV")}, QDir::Files, QDir::Name)) {
        if (Status checked = NoteHistoryFile(paths.dataDir(), file.completeBaseName(), keys).verify();
            !checked) {
            summary.problems.append(checked.error());
        }
    }
    const NoteTrash trash(paths.dataDir());
    QList<Error> damaged;
    for (const TrashedBranch& branch : trash.list({}, &damaged)) {
        ++summary.trashedBranches;
        for (const QString& id : branch.noteIds()) {
            const QString file = paths.storeFile(id);
            if (!QFileInfo::exists(file)) {
                summary.problems.append(
                    Error{QStringLiteral("The note file of %1 in the trash is missing.").arg(id), file});
            } else if (Status checked = checkNoteFile(file, id, keys); !checked) {
                summary.problems.append(checked.error());
            }
        }
        const QString notebookFile = paths.storeFile(branch.notebookId);
        if (branch.isNotebook() && !QFileInfo::exists(notebookFile)) {
            summary.problems.append(Error{
                QStringLiteral("The file of the notebook %1 in the trash is missing.").arg(branch.topId),
                notebookFile});
        }
    }
    summary.problems.append(damaged);
}

} // namespace

Status checkNoteFile(const QString& path, const QString& noteId, const KeyRing& keys) {
    return NoteFile(path, noteId, keys).verify();
}

CheckSummary checkLibrary(const AppPaths& paths, const LibraryArchive& library, const KeyRing& keys) {
    CheckSummary summary;
    summary.writer = LibraryLock::currentHolder(paths.dataDir());
    // check --repair holds the lock itself, which is no other writer.
    if (summary.writer && summary.writer->pid == QCoreApplication::applicationPid() &&
        summary.writer->host == QSysInfo::machineHostName()) {
        summary.writer.reset();
    }
    if (!summary.writer) {
        summary.leftovers = saveLeftovers(paths.dataDir());
    }
    const Result<QList<NotebookEntry>> notebooks = library.notebooks();
    if (!notebooks) {
        summary.problems.append(notebooks.error());
        return summary;
    }
    LibraryState state;
    if (const Result<IniDocument> index = library.readIndex(); index) {
        state.allSealed =
            !index->value(LibraryArchive::setSection(), LibraryArchive::allSealedKey()).isEmpty();
        summary.rekeyPending =
            !index->value(LibraryArchive::setSection(), LibraryArchive::retiringKeyKey()).isEmpty();
    }
    // A data key that does not open (a changed index, another word list) leaves every sealed note unreadable:
    // said once here rather than only through each note.
    if (const Result<std::shared_ptr<const DataKey>> key = library.dataKeys()->key(false); !key) {
        summary.problems.append(key.error());
    }
    for (const NotebookEntry& entry : notebooks.value()) {
        ++summary.notebooks;
        const QString file = paths.storeFile(entry.id);
        if (!QFileInfo::exists(file)) {
            summary.problems.append(
                Error{QStringLiteral("The notebook file of \"%1\" is missing.").arg(entry.caption), file});
            continue;
        }
        Notebook notebook;
        const Status opened = notebook.open(file, entry.id);
        checkTreeStore(notebook, opened, paths, keys, state, summary.problems, summary.notes);
    }
    if (QFileInfo::exists(paths.diaryPath())) {
        DiaryStore diary;
        const Status opened = diary.open(paths.diaryPath());
        checkTreeStore(diary, opened, paths, keys, state, summary.problems, summary.diaryEntries);
    }
    // Loading creates a missing bookmark store, and a check writes nothing.
    if (QFileInfo::exists(paths.bookmarkPath())) {
        BookmarkStore bookmarks;
        if (Status loaded = bookmarks.load(paths.bookmarkPath()); !loaded) {
            summary.problems.append(loaded.error());
        } else {
            summary.problems.append(bookmarks.warnings());
            summary.bookmarks = bookmarks.tree().nodeCount();
        }
    }
    checkHistoriesAndTrash(paths, keys, summary);
    // A damaged backup is passed over by a repair, but it is a way back that no longer works.
    const StoreBackups backups(library);
    summary.problems.append(backups.verifyAll());
    if (!summary.writer) {
        summary.backupLeftovers = backups.leftovers();
    }
    return summary;
}

} // namespace zk::cli
