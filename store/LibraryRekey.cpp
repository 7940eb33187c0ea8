/*
 * Re-keys a library in two steps that can be resumed after a kill. begin() puts a fresh data key
 * into the index, keeps the previous key beside it as the retiring key, and drops the all-sealed
 * mark, all in one index write. finish() lists the note files and re-seals each one on a few
 * worker threads, while the calling thread reports progress; it then re-seals the histories. Only
 * when no note file is left over does finish() drop the retiring key and set the mark again.
 * retiringKey() and rewrapRetiring() keep the retiring key usable across later unlocks and
 * password changes.
 */
#include "store/LibraryRekey.h"

#include "store/DataKeyWrap.h"
#include "store/LibraryArchive.h"
#include "store/NoteComment.h"
#include "store/NoteFileLimits.h"
#include "store/NoteHistoryFile.h"
#include "store/NoteIds.h"
#include "store/StoreBackups.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zk::rekey {

namespace {

// Upper bound on re-seal threads: an ideal count of 8 gives 4 workers, 2 gives 2, and any count
// below 1 still gives 1.
constexpr qsizetype kMaxWorkers = 4;

QString setSection() {
    return LibraryArchive::setSection();
}

// AlreadyCurrent lets a finish() resumed after a kill skip the files an earlier run already
// replaced; NotANote marks files that are skipped without error.
enum class Outcome { Resealed, AlreadyCurrent, NotANote };

// The decrypted content of one entry, kept with its attributes and modification time so the new
// archive carries them over.
struct Entry {
    QString name;
    QByteArray data;
    ZipEntryInfo info;
};

// Tests for the two-byte zip signature; a file that does not open, or is shorter than two bytes,
// counts as not an archive.
bool startsAsArchive(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == QByteArrayLiteral("PK");
}

using EntryLimit = std::function<qint64(const QString& name)>;

// Every entry of a note file, each read (and so authenticated) within its limit and all within the note's.
Result<QList<Entry>> readEntries(const ZipArchive& archive, const EntryLimit& limitOf) {
    QList<Entry> entries;
    qint64 total = 0;
    for (const QString& name : archive.names()) {
        Result<ZipEntryInfo> info = archive.info(name);
        if (!info) {
            return info.error();
        }
        Result<QByteArray> data = archive.read(name, limitOf(name));
        if (!data) {
            return data.error();
        }
        // The running total is checked after each entry, so reading stops at the first entry that
        // takes the note over kMaxTotalBytes.
        total += data->size();
        if (total > notefile::kMaxTotalBytes) {
            return Result<QList<Entry>>::fail(
                QStringLiteral("The note file holds more than a note may; it was not re-sealed."),
                archive.path());
        }
        entries.append({name, std::move(data).value(), std::move(info).value()});
    }
    return entries;
}

// Encrypts one note file anew under a fresh password sealed with the current key. The new archive is written
// whole beside the old one and renamed over it, so a kill leaves one or the other.
Result<Outcome> resealNote(const QString& path, const KeyRing& keys, const EntryLimit& limitOf) {
    Result<ZipArchive> source = ZipArchive::open(path, ZipArchive::Mode::Read);
    if (!source) {
        // Notebook files lie beside the notes; an archive that does not open is a damaged note.
        if (!startsAsArchive(path)) {
            return Outcome::NotANote;
        }
        return Result<Outcome>::fail(
            QStringLiteral("The note file could not be re-sealed: %1").arg(source.error().message), path);
    }
    const QString comment = source->comment();
    if (!isNoteComment(comment)) {
        return Outcome::NotANote;
    }
    const QString sealed = sealedPartOfNoteComment(comment);
    // Comparing only the sealed part of the comment decides this without decrypting any entry.
    if (keys.sealedWithCurrentKey(sealed)) {
        return Outcome::AlreadyCurrent;
    }
    const Result<QString> password = keys.openPassword(sealed);
    // An empty password opens nothing useful, so it is reported like a failure; the message says
    // "empty" in place of an error text.
    if (!password || password->isEmpty()) {
        return Result<Outcome>::fail(
            QStringLiteral("The note file could not be re-sealed: its password does not open (%1).")
                .arg(password ? QStringLiteral("empty") : password.error().message),
            path);
    }
    source->setPassword(password.value());
    const Result<QList<Entry>> entries = readEntries(source.value(), limitOf);
    if (!entries) {
        return Result<Outcome>::fail(
            QStringLiteral("The note file could not be re-sealed: %1").arg(entries.error().message), path);
    }
    // Each note gets its own new random password, so one note's password says nothing about
    // another's.
    const QString fresh = randomPassword();
    const Result<QString> freshSealed = keys.sealPassword(fresh);
    if (!freshSealed) {
        return freshSealed.error();
    }
    // Every entry was read fully into memory above, so the target may be created at the same path
    // while the source is still open.
    Result<ZipArchive> target = ZipArchive::open(path, ZipArchive::Mode::Create);
    if (!target) {
        return target.error();
    }
    target->setPassword(fresh);
    target->setCipher(ZipCipher::Aes128);
    target->setLevel(ZipLevel::Fastest);
    // The comment keeps its header and swaps only the sealed password; the status is chained, so
    // the first failed write stops the loop and commit runs only when all writes succeeded.
    Status written = target->setComment(headerOfNoteComment(comment) + freshSealed.value());
    for (const Entry& entry : entries.value()) {
        if (!written) {
            break;
        }
        written = target->write(entry.name, entry.data, entry.info.attributes, entry.info.modified);
    }
    if (written) {
        written = target->commit();
    }
    if (!written) {
        return Result<Outcome>::fail(
            QStringLiteral("The note file could not be re-sealed; it is left as it was (%1).")
                .arg(written.error().message),
            path);
    }
    return Outcome::Resealed;
}

// The note files of the library: every non-empty .SKK file of the data folder but its stores and notebooks.
QStringList noteFiles(const LibraryArchive& library) {
    const AppPaths& paths = library.paths();
    // Excluded files are matched by file name only, because the listing below is of a single
    // folder.
    QSet<QString> stores{QFileInfo(library.path()).fileName(), QFileInfo(paths.diaryPath()).fileName(),
                         QFileInfo(paths.bookmarkPath()).fileName()};
    // If the notebook list cannot be read, only the three fixed stores are excluded.
    if (const Result<QList<NotebookEntry>> notebooks = library.notebooks(); notebooks) {
        for (const NotebookEntry& notebook : notebooks.value()) {
            stores.insert(QFileInfo(paths.storeFile(notebook.id)).fileName());
        }
    }
    QStringList files;
    for (const QFileInfo& file :
         QDir(paths.dataDir()).entryInfoList({QStringLiteral("*.SKK")}, QDir::Files, QDir::Name)) {
        // Empty files are skipped, as they hold no entries to re-seal.
        if (file.size() > 0 && !stores.contains(file.fileName())) {
            files.append(file.filePath());
        }
    }
    return files;
}

// The versions of the notes are encrypted anew like the notes. A history that cannot be (damaged, or from
// another library) is deleted instead: it is only a way back, and keeping it would keep a retired key useful.
void resealHistories(const LibraryArchive& library, const KeyRing& keys) {
    const QDir folder(NoteHistoryFile::folder(library.paths().dataDir()));
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.SKV")}, QDir::Files, QDir::Name)) {
        // Histories have their own per-entry limit; those already under the current key are kept,
        // and the result of the removal is not checked.
        const Result<Outcome> outcome = resealNote(file.filePath(), keys, &NoteHistoryFile::entryLimit);
        if (!outcome || outcome.value() == Outcome::NotANote) {
            QFile::remove(file.filePath());
        }
    }
}

} // namespace

// An empty or missing mark means pending; finish() writes "1" only after every note file has been
// re-sealed.
bool pending(const IniDocument& index) {
    return index.value(setSection(), LibraryArchive::allSealedKey()).isEmpty();
}

// Failures are turned into null and never reported here, so an unlock still succeeds; the notes
// that need the key then fail in finish().
std::shared_ptr<const DataKey> retiringKey(const IniDocument& index, const QString& password) {
    const QString stored = index.value(setSection(), LibraryArchive::retiringKeyKey());
    if (DataKeyWrap::kindOf(stored) != DataKeyWrap::Kind::Password) {
        return nullptr;
    }
    const Result<std::shared_ptr<const DataKey>> key = DataKeyWrap::unwrapWithPassword(stored, password);
    return key ? key.value() : nullptr;
}

Status rewrapRetiring(const LibraryArchive& library, IniDocument& index, const QString& password) {
    const std::shared_ptr<const DataKey> retiring = library.dataKeys()->retiring();
    // With no retiring key in memory, any stale copy in the index is dropped so that it never
    // outlives the notes that needed it.
    if (retiring == nullptr) {
        index.removeKey(setSection(), LibraryArchive::retiringKeyKey());
        return {};
    }
    // The retiring key is only ever kept wrapped by a password, so with an empty password it would
    // have nothing to be wrapped by.
    if (password.isEmpty()) {
        return Status::fail(
            QStringLiteral("An earlier re-key could not re-seal every note file (`zelkor check` "
                           "names them), and only the password opens them now: repair or "
                           "delete them before the password is removed."),
            library.path());
    }
    Result<QString> wrapped = DataKeyWrap::wrapWithPassword(*retiring, password);
    if (!wrapped) {
        return wrapped.status();
    }
    index.setValue(setSection(), LibraryArchive::retiringKeyKey(), wrapped.value());
    return {};
}

Status begin(const LibraryArchive& library, IniDocument& index, const QString& password) {
    // A second begin() would overwrite the only key that opens the notes left over from the first.
    if (!index.value(setSection(), LibraryArchive::retiringKeyKey()).isEmpty()) {
        return Status::fail(
            QStringLiteral("An earlier re-key could not re-seal every note file (`zelkor check` "
                           "names them): repair or delete them first, then re-key again."),
            library.path());
    }
    Result<std::shared_ptr<const DataKey>> current = library.dataKeys()->key(false);
    if (!current) {
        return current.status();
    }
    Result<std::shared_ptr<const DataKey>> fresh = DataKey::generate();
    if (!fresh) {
        return fresh.status();
    }
    Result<QString> wrapped = DataKeyWrap::wrapWithPassword(*fresh.value(), password);
    if (!wrapped) {
        return wrapped.status();
    }
    index.setValue(setSection(), LibraryArchive::dataKeyKey(), wrapped.value());
    // A null current key belongs to a library older than the data key; its notes open without one,
    // so no retiring key is stored.
    if (current.value() != nullptr) {
        Result<QString> retiring = DataKeyWrap::wrapWithPassword(*current.value(), password);
        if (!retiring) {
            return retiring.status();
        }
        index.setValue(setSection(), LibraryArchive::retiringKeyKey(), retiring.value());
    }
    // Dropped in the same write as the new key, so the index never shows a new key alongside a set
    // mark.
    index.removeKey(setSection(), LibraryArchive::allSealedKey());
    if (Status written = library.writeIndex(index); !written) {
        return written;
    }
    // The in-memory keys change only after the index write succeeds, so a failed write leaves
    // memory and disk in agreement.
    library.dataKeys()->set(std::move(fresh).value());
    library.dataKeys()->setRetiring(current.value());
    // A backup of the archive still holds the previous key wrapped by the password it had then.
    return StoreBackups(library).renewAfterKeyChange();
}

Result<QList<Error>> finish(const LibraryArchive& library, IniDocument& index,
                            const RekeyProgress& progress) {
    // Taken once and only read by the workers, which all share it.
    const KeyRing keys = library.keyRing();
    const QStringList files = noteFiles(library);
    // Each note file costs a key derivation per entry, read and written, which keeps a core busy: the files
    // are re-sealed side by side. A few workers at most, since each holds a whole note in memory.
    const int workerCount = int(std::clamp<qsizetype>(QThread::idealThreadCount(), 1, kMaxWorkers));
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype done = 0;
    QList<Error> left;
    std::vector<std::thread> workers;
    // No more threads start than there are files: with 3 files and 4 allowed workers, 3 start;
    // with no files, none start and the wait loop below is skipped.
    for (int w = 0; w < workerCount && w < files.size(); ++w) {
        workers.emplace_back([&] {
            // The atomic post-increment hands each index to exactly one worker, and a worker stops
            // once an index reaches files.size().
            for (qsizetype i = next++; i < files.size(); i = next++) {
                const QString noteId = QFileInfo(files.at(i)).completeBaseName();
                const Result<Outcome> outcome =
                    resealNote(files.at(i), keys, [&noteId](const QString& name) -> qint64 {
                        return notefile::entryLimit(noteId, name);
                    });
                // The mutex guards both left and done, which the waiting thread reads.
                const std::lock_guard lock(mutex);
                if (!outcome) {
                    left.append(outcome.error());
                }
                ++done;
                changed.notify_one();
            }
        });
    }
    // Progress is told on the calling thread, which may be a window's.
    qsizetype told = 0;
    if (progress) {
        progress(0, int(files.size()));
    }
    while (told < files.size()) {
        {
            std::unique_lock lock(mutex);
            // Several files may finish between wake-ups, so progress can jump, for example from 2
            // straight to 5.
            changed.wait(lock, [&] { return done > told; });
            told = done;
        }
        if (progress) {
            progress(int(told), int(files.size()));
        }
    }
    // Joined only after every file has been counted, so no worker still touches the locals
    // captured by reference.
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Histories are re-sealed even when some note files were left, before the outcome is decided.
    resealHistories(library, keys);
    if (!left.isEmpty()) {
        // Workers finish in no fixed order, so the errors are sorted by path to give a stable
        // report.
        std::sort(left.begin(), left.end(), [](const Error& a, const Error& b) { return a.path < b.path; });
        return left;
    }
    index.removeKey(setSection(), LibraryArchive::retiringKeyKey());
    index.setValue(setSection(), LibraryArchive::allSealedKey(), QStringLiteral("1"));
    if (Status written = library.writeIndex(index); !written) {
        return written.error();
    }
    // The in-memory retiring key is cleared only once the index without it has been written.
    library.dataKeys()->setRetiring(nullptr);
    return left;
}

} // namespace zk::rekey
