/*
 * Copies the library's store files into timestamped folders of a backup area, lists and checks
 * those copies, and removes old ones. take() runs prepare() and then write(). prepare() reads the
 * index once, drops archive copies made under another key, then reads, checks and hashes each
 * store file. write() holds the process-wide writing_ mutex while it stages the copies in a
 * ".partial" folder, writes the list of names, sizes and SHA-256 sums last, renames the folder
 * into place and prunes. list(), readCopy() and newestGoodCopy() read back through that list,
 * checking size and hash before a copy is used.
 */
#include "store/StoreBackups.h"

#include "platform/DurableFile.h"
#include "platform/FileSync.h"
#include "store/LibraryArchive.h"
#include "store/ListContainer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace zk {

namespace {

// The first line of every list; readList() refuses a list that does not start with it.
const QString kListHeader = QStringLiteral("ZelkorStoreBackup 1");
const QString kPartial = QStringLiteral(".partial");
const QString kGone = QStringLiteral(".gone");
// A list larger than this is refused before it is read, so a damaged file is never loaded whole.
constexpr qint64 kMaxListBytes = 1024 * 1024;

// The inverse of storeKindName() over the four kinds; a name it does not know makes the list line
// damaged.
std::optional<StoreKind> kindNamed(const QString& name) {
    for (StoreKind kind : {StoreKind::Library, StoreKind::Notebook, StoreKind::Diary, StoreKind::Bookmarks}) {
        if (storeKindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// Always 64 lowercase hex characters, the length readList() demands of the hash field.
QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

Result<QByteArray> readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QByteArray>::fail(
            QStringLiteral("The file could not be read (%1).").arg(file.errorString()), path);
    }
    QByteArray bytes = file.readAll();
    // readAll() can stop part-way, so the error is checked and a short read is not taken for the
    // whole file.
    if (file.error() != QFileDevice::NoError) {
        return Result<QByteArray>::fail(
            QStringLiteral("The file could not be read (%1).").arg(file.errorString()), path);
    }
    return bytes;
}

Status writeFlushed(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure, and the file is closed and passed to syncFile before
    // success is returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        return Status::fail(
            QStringLiteral("The backup copy could not be written (%1).").arg(file.errorString()), path);
    }
    file.close();
    return syncFile(path);
}

// The lines are the header, "taken" with the UTC time in ISO form with milliseconds, then one
// tab-separated line per copy: kind, file name, size, hash and key print. A copy other than the
// archive ends in an empty field after its last tab.
QString listText(const StoreBackup& backup) {
    QString text = kListHeader + QLatin1Char('\n') + QStringLiteral("taken\t") +
                   backup.taken.toString(Qt::ISODateWithMs) + QLatin1Char('\n');
    for (const BackupCopy& copy : backup.copies) {
        text += QStringList{storeKindName(copy.kind), copy.fileName, QString::number(copy.size),
                            QString::fromLatin1(copy.sha256), QString::fromLatin1(copy.keyPrint)}
                    .join(QLatin1Char('\t')) +
                QLatin1Char('\n');
    }
    return text;
}

Result<StoreBackup> readList(const QString& folder) {
    const QString path = folder + StoreBackups::listName();
    const auto damaged = [&path](const QString& why) -> Result<StoreBackup> {
        return Result<StoreBackup>::fail(
            QStringLiteral("The backup's list of copies is damaged: %1.").arg(why), path);
    };
    if (QFileInfo(path).size() > kMaxListBytes) {
        return damaged(QStringLiteral("it is too large"));
    }
    Result<QByteArray> bytes = readWhole(path);
    if (!bytes) {
        return damaged(QStringLiteral("it does not read"));
    }
    // Blank lines are skipped, so "line %1" counts only the lines that are not blank. The tab
    // split below keeps empty fields, so a trailing empty key print still makes five fields.
    const QStringList lines = QString::fromUtf8(bytes.value()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 2 || lines.at(0) != kListHeader ||
        !lines.at(1).startsWith(QStringLiteral("taken\t"))) {
        return damaged(QStringLiteral("its header is missing"));
    }
    StoreBackup backup;
    backup.folder = folder;
    // mid(6) skips the six characters of "taken\t".
    backup.taken = QDateTime::fromString(lines.at(1).mid(6), Qt::ISODateWithMs);
    if (!backup.taken.isValid()) {
        return damaged(QStringLiteral("its time does not read"));
    }
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        bool sized = false;
        // kind is empty whenever there are not five fields, so the checks after it never index a
        // short line.
        const std::optional<StoreKind> kind = fields.size() == 5 ? kindNamed(fields.at(0)) : std::nullopt;
        const qint64 size = fields.size() == 5 ? fields.at(2).toLongLong(&sized) : 0;
        // A name is a plain file name, so a changed list cannot point a restore outside the backup.
        if (!kind || !sized || fields.at(1).isEmpty() || fields.at(1).contains(QLatin1Char('/')) ||
            fields.at(1).startsWith(QLatin1Char('.')) || fields.at(3).size() != 64) {
            return damaged(QStringLiteral("line %1 does not read").arg(i + 1));
        }
        // The key print field is taken as it stands; only the hash field's length is checked.
        backup.copies.append({*kind, fields.at(1), size, fields.at(3).toLatin1(), fields.at(4).toLatin1()});
    }
    return backup;
}

// Records which data key the archive was under as a hash of the stored value, so lists can be
// compared without holding the value itself.
QByteArray keyPrintIn(const IniDocument& index) {
    return sha256Hex(index.value(LibraryArchive::setSection(), LibraryArchive::dataKeyKey()).toUtf8());
}

QByteArray keyPrintOf(const LibraryArchive& library) {
    const Result<IniDocument> index = library.readIndex();
    // Empty when the index cannot be read.
    return index ? keyPrintIn(index.value()) : QByteArray();
}

// Folders of the area by name, newest first: names are UTC stamps, so they sort by time.
QStringList folderNames(const QString& area) {
    // Reversed name order is newest first because the names are fixed-width digits of the time.
    QStringList names = QDir(area).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    names.removeIf(
        [](const QString& name) -> bool { return name.endsWith(kPartial) || name.endsWith(kGone); });
    return names;
}

Status removeFolder(const QString& folder) {
    QString path = folder;
    // Without the chop, the new name of a path ending in "/" would fall inside the folder itself.
    if (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    const QString gone = path + kGone;
    // Renamed first, so a kill half-way through the deletion never leaves something that looks like a backup.
    if (!QDir().rename(path, gone) || !QDir(gone).removeRecursively()) {
        return Status::fail(QStringLiteral("The backup could not be removed."), path);
    }
    return {};
}

} // namespace

// These names are written into every list and read back by kindNamed(), so changing one makes
// older lists unreadable.
QString storeKindName(StoreKind kind) {
    switch (kind) {
    case StoreKind::Library:
        return QStringLiteral("library");
    case StoreKind::Notebook:
        return QStringLiteral("notebook");
    case StoreKind::Diary:
        return QStringLiteral("diary");
    case StoreKind::Bookmarks:
        return QStringLiteral("bookmarks");
    }
    return {};
}

QString StoreFile::fileName() const {
    return QFileInfo(path).fileName();
}

// The pointer points into `copies` and holds only while the backup lives and its copies are not
// changed.
const BackupCopy* StoreBackup::copyOf(const QString& fileName) const {
    for (const BackupCopy& copy : copies) {
        if (copy.fileName == fileName) {
            return &copy;
        }
    }
    return nullptr;
}

// The library is held by reference and must outlive this object; the clock gives the time stamped
// on each backup.
StoreBackups::StoreBackups(const LibraryArchive& library, Clock clock)
    : library_(library), clock_(std::move(clock)) {}

QString StoreBackups::area() const {
    return folder(library_.paths().dataDir());
}

QList<StoreFile> StoreBackups::storeFiles() const {
    const Result<IniDocument> index = library_.readIndex();
    // With an unreadable index, only the archive, diary and bookmark files that exist are offered.
    return storeFilesOf(index ? &index.value() : nullptr);
}

QList<StoreFile> StoreBackups::storeFilesOf(const IniDocument* index, QStringList* missing) const {
    const AppPaths& paths = library_.paths();
    QList<StoreFile> stores;
    // Only a missing archive or notebook file is reported; a missing diary or bookmark store is
    // left out of `missing`.
    const auto add = [&stores, missing](StoreKind kind, const QString& path) -> void {
        if (QFileInfo::exists(path)) {
            stores.append({kind, path});
        } else if (missing && (kind == StoreKind::Library || kind == StoreKind::Notebook)) {
            missing->append(path);
        }
    };
    // The order is archive, notebooks in index section order, diary, bookmarks; prepare() copies
    // in this order and write() writes in it.
    add(StoreKind::Library, library_.path());
    for (const QString& id : index ? index->sections() : QStringList()) {
        // Only what has the form of an id: a changed index never points a backup or a restore outside the
        // data folder.
        if (LibraryArchive::isValidId(id) && !index->value(id, QStringLiteral("cap")).isEmpty()) {
            add(StoreKind::Notebook, paths.storeFile(id));
        }
    }
    add(StoreKind::Diary, paths.diaryPath());
    add(StoreKind::Bookmarks, paths.bookmarkPath());
    return stores;
}

Status StoreBackups::verifyStore(const StoreFile& store) const {
    if (store.kind == StoreKind::Library) {
        // The archive is checked by reading its index, the other stores by parsing them as list
        // containers.
        return library_.readIndex().status();
    }
    return ListContainer::load(store.path).status();
}

// One mutex for every instance in the process, held by write(), dropStaleLibraryCopies() and the
// leftover cleanup in takeDaily(). It is not recursive, so dropStaleLibraryCopies() must not be
// called while it is held.
std::mutex StoreBackups::writing_;

// Reading and checking the stores happens outside the lock; only writing the folder takes it.
Result<StoreBackup> StoreBackups::take(QList<Error>* leftOut) const {
    const Result<PreparedBackup> prepared = prepare(leftOut);
    if (!prepared) {
        return prepared.error();
    }
    return write(prepared.value());
}

Result<PreparedBackup> StoreBackups::prepare(QList<Error>* leftOut) const {
    // The index is read once: each read derives the archive's key anew, which is most of a backup's cost.
    const Result<IniDocument> index = library_.readIndex();
    // Empty when the index does not read. No stale copies are then dropped, and the archive copy
    // is left out below.
    const QByteArray keyPrint = index ? keyPrintIn(index.value()) : QByteArray();
    if (!keyPrint.isEmpty()) {
        // Dropped before copying, so stale archive copies go even if this backup later fails.
        if (Status dropped = dropStaleLibraryCopies(keyPrint); !dropped) {
            return dropped.error();
        }
    }
    PreparedBackup prepared;
    prepared.backup.taken = clock_().toUTC();
    for (const StoreFile& store : storeFilesOf(index ? &index.value() : nullptr, &prepared.missing)) {
        // Recorded before the read check, so a store that stopped reading still counts as live and
        // prune() keeps its older copies.
        prepared.liveStores.append(store.fileName());
        Result<QByteArray> bytes = readWhole(store.path);
        Status reads = bytes.status();
        // The bytes copied are the bytes checked: a list container is parsed from them; the archive is read
        // from its file, which no one else writes while this writer holds the library.
        if (reads) {
            // The archive's check is the index read above, so an unreadable index leaves the
            // archive out of this backup.
            reads = store.kind == StoreKind::Library
                        ? index.status()
                        : ListContainer::parse(bytes.value(), store.path).status();
        }
        if (!reads) {
            if (leftOut) {
                leftOut->append(reads.error());
            }
            continue;
        }
        // Only the archive copy carries the key print; the other copies carry an empty one.
        prepared.backup.copies.append({store.kind, store.fileName(), bytes->size(), sha256Hex(bytes.value()),
                                       store.kind == StoreKind::Library ? keyPrint : QByteArray()});
        prepared.bytes.append(std::move(bytes).value());
    }
    return prepared;
}

Result<StoreBackup> StoreBackups::write(const PreparedBackup& prepared) const {
    const std::lock_guard lock(writing_);
    // mkpath also succeeds when the area already exists.
    if (!QDir().mkpath(area())) {
        return Result<StoreBackup>::fail(QStringLiteral("The backup folder could not be made."), area());
    }
    // Clears the ".partial" and ".gone" folders of a run that was cut short. This runs under the
    // lock, so no write() in this process is still filling one of them.
    removeLeftovers();
    StoreBackup backup = prepared.backup;
    QList<QByteArray> bytes = prepared.bytes;
    // A key change since prepare() has dropped the archive copies under the earlier key; this one must not
    // bring such a copy back.
    for (qsizetype i = backup.copies.size() - 1; i >= 0; --i) {
        // Only the archive copy has a key print, so normally one index read happens here. A
        // mismatch removes that copy and its bytes together, keeping both lists aligned by index.
        if (!backup.copies.at(i).keyPrint.isEmpty() && backup.copies.at(i).keyPrint != keyPrintOf(library_)) {
            backup.copies.removeAt(i);
            bytes.removeAt(i);
        }
    }
    // A second backup in the same millisecond gets a suffix: if "…-123Z" exists, the next name
    // tried is "…-123Z-1", then "…-123Z-2".
    QString name = backup.taken.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz'Z'"));
    for (int n = 1; QFileInfo::exists(area() + name); ++n) {
        name = backup.taken.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz'Z-'")) + QString::number(n);
    }
    const QString partial = area() + name + kPartial + QLatin1Char('/');
    if (!QDir().mkpath(partial)) {
        return Result<StoreBackup>::fail(QStringLiteral("The backup folder could not be made."), partial);
    }
    // Copies are written before the list, and any failure removes the whole staging folder.
    for (qsizetype i = 0; i < backup.copies.size(); ++i) {
        if (Status written = writeFlushed(partial + backup.copies.at(i).fileName, bytes.at(i)); !written) {
            QDir(partial).removeRecursively();
            return written.error();
        }
    }
    const QString finalFolder = area() + name;
    // The list is written last, and only then is the folder renamed from its ".partial" name, so a
    // folder under a backup name has its list.
    Status done = writeFlushed(partial + listName(), listText(backup).toUtf8());
    if (done) {
        done = syncFolderOf(partial + listName());
    }
    if (done && !QDir().rename(partial, finalFolder)) {
        done = Status::fail(QStringLiteral("The backup could not be put in place."), finalFolder);
    }
    if (done) {
        done = syncFolderOf(finalFolder);
    }
    if (!done) {
        QDir(partial).removeRecursively();
        return done.error();
    }
    backup.folder = finalFolder + QLatin1Char('/');
    // Pruning follows only a backup that succeeded, so old backups are never removed for one that
    // failed.
    prune(prepared.liveStores);
    return backup;
}

Result<bool> StoreBackups::takeDaily(QList<Error>* leftOut) const {
    // Leftover cleanup runs only when the area exists, and under the lock.
    if (QFileInfo::exists(area())) {
        const std::lock_guard lock(writing_);
        removeLeftovers();
    }
    const QList<StoreBackup> backups = list();
    const QDate today = clock_().toLocalTime().date();
    // Compared by local date, so a backup taken before local midnight does not count for the next
    // day. false means none was needed; true means one was taken.
    if (!backups.isEmpty() && backups.first().taken.toLocalTime().date() == today) {
        return false;
    }
    Result<StoreBackup> taken = take(leftOut);
    if (!taken) {
        return taken.error();
    }
    return true;
}

QList<StoreBackup> StoreBackups::list(QList<Error>* problems) const {
    QList<StoreBackup> backups;
    // Folders whose list does not read are left out, and are reported in `problems` when it is
    // given.
    for (const QString& name : folderNames(area())) {
        Result<StoreBackup> backup = readList(area() + name + QLatin1Char('/'));
        if (backup) {
            backups.append(std::move(backup).value());
        } else if (problems) {
            problems->append(backup.error());
        }
    }
    // Sorted by the time in the list, not by the folder name; stable_sort keeps name order for
    // equal times.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const StoreBackup& a, const StoreBackup& b) -> bool { return a.taken > b.taken; });
    return backups;
}

Result<QByteArray> StoreBackups::readCopy(const StoreBackup& backup, const QString& fileName) const {
    const BackupCopy* copy = backup.copyOf(fileName);
    const QString path = backup.folder + fileName;
    if (copy == nullptr) {
        return Result<QByteArray>::fail(QStringLiteral("The backup holds no copy of this file."), path);
    }
    // The size is compared before reading, so a truncated or enlarged file fails without being
    // read whole.
    if (QFileInfo(path).size() != copy->size) {
        return Result<QByteArray>::fail(
            QStringLiteral(
                "The backup copy is damaged or missing: its size is not the one the backup lists."),
            path);
    }
    Result<QByteArray> bytes = readWhole(path);
    // A read error passes through as the result; only bytes that were read are hashed.
    if (bytes && sha256Hex(bytes.value()) != copy->sha256) {
        return Result<QByteArray>::fail(
            QStringLiteral("The backup copy is damaged: its bytes are not the ones the backup lists."), path);
    }
    return bytes;
}

QList<Error> StoreBackups::verifyAll() const {
    QList<Error> problems;
    // Problems from lists that do not read come first, then one for each copy that fails its size
    // or hash check.
    for (const StoreBackup& backup : list(&problems)) {
        for (const BackupCopy& copy : backup.copies) {
            if (Result<QByteArray> bytes = readCopy(backup, copy.fileName); !bytes) {
                problems.append(bytes.error());
            }
        }
    }
    return problems;
}

QStringList StoreBackups::leftovers() const {
    QStringList left;
    // Full paths, without trailing slash, of the staging and deletion folders of runs that did not
    // finish.
    for (const QString& name : QDir(area()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.endsWith(kPartial) || name.endsWith(kGone)) {
            left.append(area() + name);
        }
    }
    return left;
}

Status StoreBackups::renewAfterKeyChange() const {
    if (Status dropped = dropStaleLibraryCopies(keyPrintOf(library_)); !dropped) {
        return dropped;
    }
    (void)take();
    return {};
}

std::optional<StoreBackup> StoreBackups::newestGoodCopy(const QString& fileName) const {
    // Newest first, so the first backup whose copy passes size and hash is the newest good one;
    // damaged copies are passed over.
    for (const StoreBackup& backup : list()) {
        if (backup.copyOf(fileName) != nullptr && readCopy(backup, fileName)) {
            return backup;
        }
    }
    return std::nullopt;
}

void StoreBackups::removeLeftovers() const {
    for (const QString& left : leftovers()) {
        // Errors are ignored; a folder that stays is found again on the next run.
        QDir(left).removeRecursively();
    }
}

Status StoreBackups::dropStaleLibraryCopies(const QByteArray& keyPrint) const {
    const std::lock_guard lock(writing_);
    const QString archiveName = QFileInfo(library_.path()).fileName();
    // A folder is left untouched only when its list reads and it has either no archive copy or one
    // under `keyPrint`.
    for (const QString& name : folderNames(area())) {
        const QString folder = area() + name + QLatin1Char('/');
        Result<StoreBackup> backup = readList(folder);
        const BackupCopy* copy = backup ? backup->copyOf(archiveName) : nullptr;
        // A copy under a list that does not read cannot be told apart, so it goes too.
        if (backup && (copy == nullptr || copy->keyPrint == keyPrint)) {
            continue;
        }
        Status dropped;
        if (backup) {
            backup->copies.removeIf(
                [&archiveName](const BackupCopy& held) -> bool { return held.fileName == archiveName; });
            // The list goes first: a copy it no longer names is never offered, even if a kill keeps it on
            // disk a moment longer (the next backup deletes it then).
            if (!backup->copies.isEmpty()) {
                // When the archive was the only copy, no list is rewritten, since the whole folder
                // goes below.
                dropped = DurableFile::write(folder + listName(), listText(backup.value()).toUtf8());
            }
        }
        // For a list that does not read, only the archive file is deleted here; that folder is not
        // removed.
        if (dropped && QFileInfo::exists(folder + archiveName) && !QFile::remove(folder + archiveName)) {
            dropped = Status::fail(QStringLiteral("A backup of the library archive under an earlier password "
                                                  "could not be deleted."),
                                   folder + archiveName);
        }
        if (dropped && backup && backup->copies.isEmpty()) {
            // removeFolder() renames the folder to ".gone" before deleting it.
            dropped = removeFolder(folder);
        }
        if (!dropped) {
            return dropped;
        }
    }
    return {};
}

void StoreBackups::prune(const QStringList& liveStores) const {
    const QSet<QString> live(liveStores.begin(), liveStores.end());
    const QStringList names = folderNames(area());
    QSet<QString> held;
    // `held` collects the file names seen in newer backups while the loop walks from newest to
    // oldest. For example, if no backup among the newest kKept holds notebook N's file because N
    // stopped reading, the first older one holding it is kept and the older ones after it go.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Result<StoreBackup> backup = readList(area() + names.at(i) + QLatin1Char('/'));
        // A list that does not read keeps its folder only within the newest kKept.
        bool keep = i < kKept;
        if (backup) {
            for (const BackupCopy& copy : backup->copies) {
                // Past the newest ten, a backup stays while it holds the last copy of a store of the library,
                // so that a store that stopped reading keeps its way back however often the program starts.
                keep = keep || (live.contains(copy.fileName) && !held.contains(copy.fileName));
                held.insert(copy.fileName);
            }
        }
        // Removal failures are ignored; a folder left over is pruned again after the next backup.
        if (!keep) {
            (void)removeFolder(area() + names.at(i));
        }
    }
}

} // namespace zk
