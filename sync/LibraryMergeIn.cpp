/*
 * Merges this machine's library into a joined folder that already holds the server's library, and
 * swaps two folders in place. mergeLibraryInto first collects every id that the local notebooks
 * and diary name, and gives a fresh id to each one the joined folder already uses. It then copies
 * note files and their full histories under the joined keys. Next it writes the renamed notebook
 * stores, their index entries and any changed captions. Last, it appends the diary and bookmark
 * stores to the server's. Note files are written before the stores and the index that refer to
 * them. exchangeFolders trades two directories in one rename.
 */
#include "sync/LibraryMergeIn.h"

#include "platform/DurableFile.h"
#include "store/BundleNoteFile.h"
#include "store/ListContainer.h"
#include "store/NoteHistoryFile.h"
#include "store/NoteIds.h"
#include "store/NoteLine.h"
#include "sync/TreeMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>

namespace zk::sync {

namespace {

// The list index of the bookmark store's targets; a store with this many lists or fewer does not
// reach it.
constexpr int kTreeList = LibraryArchive::kNoteIndexList;
constexpr int kBookmarkTargets = 12;

using Renames = QHash<QString, QString>;

// Ids are 18 digits and appear in the stores only as themselves: replacing the text is replacing the id.
QStringList renamed(QStringList lines, const Renames& renames) {
    // Each rename is a plain text replacement applied to every line. An empty map returns the
    // lines untouched.
    if (renames.isEmpty()) {
        return lines;
    }
    for (QString& line : lines) {
        for (auto it = renames.constBegin(); it != renames.constEnd(); ++it) {
            line.replace(it.key(), it.value());
        }
    }
    return lines;
}

ListContainer renamed(const ListContainer& container, const Renames& renames) {
    ListContainer copy = container;
    for (int i = 0; i < copy.count(); ++i) {
        copy.setList(i, renamed(copy.list(i), renames));
    }
    return copy;
}

// Keeps only the lines parseNoteLine accepts, so other lines in a tree list do not count as notes.
QStringList noteLinesOf(const QStringList& lines) {
    QStringList notes;
    for (const QString& line : lines) {
        NodeRecord record;
        int level = 0;
        if (parseNoteLine(line, record, level) == NoteLineStatus::Ok) {
            notes.append(line);
        }
    }
    return notes;
}

// A missing store counts as one with empty lists, so a library with no diary or bookmarks still
// merges.
Result<ListContainer> loadStore(const QString& path) {
    if (!QFile::exists(path)) {
        return ListContainer::withLists();
    }
    return ListContainer::load(path);
}

Status saveStore(const ListContainer& container, const QString& path) {
    const Result<QByteArray> bytes = container.toBytes(path);
    if (!bytes) {
        return bytes.status();
    }
    return DurableFile::write(path, bytes.value());
}

// The local tree appended to the server's: its note lines after the server's, or all of it where the
// server's tree is still empty. Bookmark targets are joined by section.
Status appendStore(const QString& localPath, const QString& joinedPath, const Renames& renames,
                   bool bookmarks) {
    // With no local store there is nothing to append. With no joined store yet, the renamed local
    // one is written as it is.
    if (!QFile::exists(localPath)) {
        return {};
    }
    const Result<ListContainer> local = ListContainer::load(localPath);
    if (!local) {
        return local.status();
    }
    const ListContainer mine = renamed(local.value(), renames);
    if (!QFile::exists(joinedPath)) {
        return saveStore(mine, joinedPath);
    }
    Result<ListContainer> theirs = ListContainer::load(joinedPath);
    if (!theirs) {
        return theirs.status();
    }
    // Both stores must reach the bookmark-target list; otherwise the join fails instead of
    // indexing past the end.
    if (theirs->count() <= kBookmarkTargets || mine.count() <= kBookmarkTargets) {
        return Status::fail(QStringLiteral("The store has too few lists to be joined."), localPath);
    }
    const QStringList theirTree = theirs->list(kTreeList);
    // If the server's tree has no note lines, the whole local tree replaces it. Otherwise only the
    // local note lines go after the server's full tree: a server tree of [header, A] and a local
    // one of [header, B] give [header, A, B].
    theirs->setList(kTreeList, noteLinesOf(theirTree).isEmpty()
                                   ? mine.list(kTreeList)
                                   : theirTree + noteLinesOf(mine.list(kTreeList)));
    if (bookmarks) {
        IniDocument targets =
            IniDocument::fromText(theirs->list(kBookmarkTargets).join(QLatin1Char('\n')).toUtf8());
        const IniDocument added =
            IniDocument::fromText(mine.list(kBookmarkTargets).join(QLatin1Char('\n')).toUtf8());
        // A local section is added only when the server's targets have no keys under it. A section
        // present on both sides keeps the server's values entirely.
        for (const QString& section : added.sections()) {
            if (targets.keys(section).isEmpty()) {
                for (const QString& key : added.keys(section)) {
                    targets.setValue(section, key, added.value(section, key));
                }
            }
        }
        theirs->setList(kBookmarkTargets,
                        QString::fromUtf8(targets.toText()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    return saveStore(theirs.value(), joinedPath);
}

// Every version of a note's history, oldest first, written again under the joined key and the new id.
Status copyHistory(const QString& localDir, const QString& id, const KeyRing& localKeys,
                   const QString& joinedDir, const QString& newId, const KeyRing& joinedKeys) {
    const NoteHistoryFile from(localDir, id, localKeys);
    if (!from.exists()) {
        return {};
    }
    const Result<QList<NoteVersion>> versions = from.list();
    if (!versions) {
        return versions.status();
    }
    // The limits are so high that adding a version prunes nothing, so every old version survives
    // the copy.
    RetentionRules keepAll;
    keepAll.allForSeconds = std::numeric_limits<qint64>::max() / 4;
    keepAll.keepLast = std::numeric_limits<int>::max();
    keepAll.capBytes = std::numeric_limits<qint64>::max() / 4;
    const NoteHistoryFile to(joinedDir, newId, joinedKeys);
    // Walking list() in reverse adds the oldest version first, so each one is added after those
    // already copied.
    for (auto it = versions->crbegin(); it != versions->crend(); ++it) {
        const Result<VersionContent> content = from.read(it->number);
        if (!content) {
            return content.status();
        }
        const QMap<QString, QByteArray>& pictures = content->pictures;
        NewVersion version;
        version.body = content->body;
        version.pictureKeys = it->pictureKeys;
        version.reason = it->reason;
        version.summary = it->summary;
        version.time = it->time;
        // `pictures` refers into `content`, which lives through this iteration's add call.
        version.fetchPicture = [&pictures](const QString& key) -> Result<QByteArray> {
            return pictures.value(key);
        };
        if (const Result<int> added = to.add(version, keepAll); !added) {
            return added.status();
        }
    }
    return {};
}

} // namespace

Result<MergeInReport> mergeLibraryInto(const LibraryArchive& local, JoinedFolder& joined,
                                       const QString& machine) {
    using R = Result<MergeInReport>;
    const AppPaths& paths = local.paths();
    const QString localDir = paths.dataDir();
    const Result<QList<NotebookEntry>> notebooks = local.notebooks();
    if (!notebooks) {
        return notebooks.error();
    }
    // The ids the local library names, and which of them the server's library already uses.
    QMap<QString, ListContainer> notebookFiles;
    QStringList noteIds;
    for (const NotebookEntry& notebook : notebooks.value()) {
        const Result<ListContainer> file = loadStore(paths.storeFile(notebook.id));
        if (!file) {
            return file.error();
        }
        notebookFiles.insert(notebook.id, file.value());
        // Each notebook store is kept in memory to be written later under its new id, and the ids
        // in its tree join noteIds.
        noteIds += QStringList(idsOfTree(file->list(kTreeList)).values());
    }
    // The bookmark store is loaded only so that a broken file stops the merge before anything is
    // written; its ids are not collected.
    for (const QString& store : {paths.diaryPath(), paths.bookmarkPath()}) {
        const Result<ListContainer> file = loadStore(store);
        if (!file) {
            return file.error();
        }
        if (store == paths.diaryPath()) {
            noteIds += QStringList(idsOfTree(file->list(kTreeList)).values());
        }
    }
    // Notebook ids are checked for clashes but are left out of noteIds, because their stores are
    // written later from notebookFiles.
    QSet<QString> localIds(noteIds.begin(), noteIds.end());
    for (const NotebookEntry& notebook : notebooks.value()) {
        localIds.insert(notebook.id);
    }
    MergeInReport report;
    Renames renames;
    IdIssuer ids(joined.dataDir);
    for (const QString& id : localIds) {
        // An id clashes when the joined folder has a note file by that name or an index section
        // for it. Every other id keeps its value.
        if (!QFile::exists(joined.dataDir + id + QStringLiteral(".SKK")) && joined.index.keys(id).isEmpty()) {
            continue;
        }
        QString fresh;
        // When an issued id is one the local library already uses, its file (named by fileOf) is
        // removed and another id is issued.
        while (fresh.isEmpty()) {
            const Result<QString> issued = ids.issue(true);
            if (!issued) {
                return issued.error();
            }
            fresh = issued.value();
            // An id the local library uses itself would clash again once its note arrives.
            if (localIds.contains(fresh)) {
                QFile::remove(ids.fileOf(fresh));
                fresh.clear();
            }
        }
        renames.insert(id, fresh);
        ++report.newIds;
    }

    // Note files and their histories first; the stores and the index that name them last.
    const KeyRing localKeys = local.keyRing();
    for (const QString& id : noteIds) {
        const QString from = localDir + id + QStringLiteral(".SKK");
        const QString newId = renames.value(id, id);
        const QString to = joined.dataDir + newId + QStringLiteral(".SKK");
        const QFileInfo info(from);
        // A missing or empty note file is written empty in the joined folder under its id and is
        // not counted in report.notes.
        if (!info.exists() || info.size() == 0) {
            if (Status written = DurableFile::write(to, QByteArray()); !written) {
                return written.error();
            }
            continue;
        }
        // The note's password is read with the local keys and passed to placeImportedNoteFile
        // together with the joined keys and the new id.
        const Result<QString> password = noteFilePassword(from, localKeys);
        if (!password) {
            return password.error();
        }
        QFile file(from);
        if (!file.open(QIODevice::ReadOnly)) {
            return R::fail(QStringLiteral("The note file cannot be read: %1.").arg(file.errorString()), from);
        }
        if (Status placed =
                placeImportedNoteFile(file.readAll(), id, newId, to, password.value(), joined.keys);
            !placed) {
            return placed.error();
        }
        if (Status copied = copyHistory(localDir, id, localKeys, joined.dataDir, newId, joined.keys);
            !copied) {
            return copied.error();
        }
        ++report.notes;
    }
    // These are the captions the server's notebooks already use. Each local caption is checked
    // against them and against the captions given to earlier local notebooks.
    QSet<QString> captions;
    for (const QString& section : joined.index.sections()) {
        captions.insert(joined.index.value(section, QStringLiteral("cap")));
    }
    const Result<IniDocument> localIndex = local.readIndex();
    if (!localIndex) {
        return localIndex.error();
    }
    for (const NotebookEntry& notebook : notebooks.value()) {
        const QString newId = renames.value(notebook.id, notebook.id);
        if (Status saved = saveStore(renamed(notebookFiles.value(notebook.id), renames),
                                     joined.dataDir + newId + QStringLiteral(".SKK"));
            !saved) {
            return saved.error();
        }
        // Index keys are copied under the new id; an empty key name is skipped.
        for (const QString& key : localIndex->keys(notebook.id)) {
            if (!key.isEmpty()) {
                joined.index.setValue(newId, key, localIndex->value(notebook.id, key));
            }
        }
        QString caption = notebook.caption;
        // A clashing caption first gets the machine name, then also a counter starting at 3. On
        // machine pc, Work becomes Work (pc), and if that is taken too, Work (pc 3).
        for (int n = 2; captions.contains(caption); ++n) {
            caption = n == 2 ? QStringLiteral("%1 (%2)").arg(notebook.caption, machine)
                             : QStringLiteral("%1 (%2 %3)").arg(notebook.caption, machine).arg(n);
        }
        if (caption != notebook.caption) {
            joined.index.setValue(newId, QStringLiteral("cap"), caption);
            report.renamedNotebooks.append(caption);
        }
        captions.insert(caption);
    }
    const QString diaryName = QFileInfo(paths.diaryPath()).fileName();
    const QString bookmarksName = QFileInfo(paths.bookmarkPath()).fileName();
    // The diary joins only its tree; the bookmark store also merges its target sections.
    if (Status joinedDiary = appendStore(paths.diaryPath(), joined.dataDir + diaryName, renames, false);
        !joinedDiary) {
        return joinedDiary.error();
    }
    if (Status joinedBookmarks =
            appendStore(paths.bookmarkPath(), joined.dataDir + bookmarksName, renames, true);
        !joinedBookmarks) {
        return joinedBookmarks.error();
    }
    return report;
}

Status exchangeFolders(const QString& first, const QString& second) {
    const QByteArray a = QFile::encodeName(QDir::cleanPath(first));
    const QByteArray b = QFile::encodeName(QDir::cleanPath(second));
    // renameat2 with RENAME_EXCHANGE swaps both paths in one step, so either the two folders trade
    // places or neither moves. Both paths must exist.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0) {
        return {};
    }
    return Status::fail(QStringLiteral("The joined library could not be put in place of this one (%1); this "
                                       "library is left as it was.")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))),
                        first);
}

} // namespace zk::sync
