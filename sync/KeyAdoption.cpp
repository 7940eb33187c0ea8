/*
 * Carries out this machine's part of taking up a key that another machine put on the library. A
 * file in the sync state folder records the key id being adopted and the note files left
 * unchanged. switchKey rewrites the index to the server's wrapped key and keeps the old key as the
 * retiring one. renamedBase then renames the sync base under the new key. saveUnchanged writes
 * that file while the bytes still match the base; underWay and loadUnchanged read it back, and
 * forget removes it.
 */
#include "sync/KeyAdoption.h"

#include "platform/DurableFile.h"
#include "store/DataKeyWrap.h"
#include "store/LibraryPassword.h"
#include "store/StoreBackups.h"

#include <QFile>

namespace zk::sync::adoption {

namespace {

QString unchangedPath(const SyncState& state) {
    return state.folder() + QStringLiteral("/unchanged.txt");
}

} // namespace

// The first line holds the target key id and each following line holds one note file name.
Status saveUnchanged(const SyncState& state, const QString& toKeyId, const QSet<QString>& names) {
    QByteArray text = toKeyId.toLatin1() + '\n';
    for (const QString& name : names) {
        text += name.toUtf8() + '\n';
    }
    return DurableFile::write(unchangedPath(state), text);
}

// Only the trimmed first line is compared. A missing or unreadable file means no adoption is under
// way.
bool underWay(const SyncState& state, const QString& keyId) {
    QFile file(unchangedPath(state));
    return file.open(QIODevice::ReadOnly) && file.readLine().trimmed() == keyId.toLatin1();
}

Result<QSet<QString>> loadUnchanged(const SyncState& state) {
    QFile file(unchangedPath(state));
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QSet<QString>>::fail(
            QStringLiteral("The list of notes unchanged here cannot be read: %1.").arg(file.errorString()),
            file.fileName());
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    QSet<QString> names;
    // Starting at 1 skips the key-id line. Empty lines, such as the one after the final line
    // break, are dropped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty()) {
            names.insert(QString::fromUtf8(lines.at(i)));
        }
    }
    return names;
}

void forget(const SyncState& state) {
    QFile::remove(unchangedPath(state));
}

Status switchKey(const LibraryArchive& library, const QString& serverWrapped,
                 const std::shared_ptr<const DataKey>& serverKey, const QString& password) {
    Result<IniDocument> index = library.readIndex();
    if (!index) {
        return index.status();
    }
    const QString set = LibraryArchive::setSection();
    // A retiring key still set means an earlier re-key has not finished. Switching now would
    // overwrite the only retiring-key entry, so the switch refuses.
    if (!index->value(set, LibraryArchive::retiringKeyKey()).isEmpty()) {
        return Status::fail(
            QStringLiteral("An earlier re-key here could not re-seal every note file (`zelkor "
                           "check` names them): repair or delete them first, then sync again."),
            library.path());
    }
    // The current key must be unlocked in memory, because it is wrapped with the password to
    // become the retiring key.
    const Result<std::shared_ptr<const DataKey>> current = library.dataKeys()->key(false);
    if (!current || !current.value()) {
        return Status::fail(QStringLiteral("The library is locked: its password must be given to sync."),
                            library.path());
    }
    const Result<QString> retiring = DataKeyWrap::wrapWithPassword(*current.value(), password);
    if (!retiring) {
        return retiring.status();
    }
    const Result<QString> check = LibraryPassword::checkValue(password);
    if (!check) {
        return check.status();
    }
    // All four changes go into one index write. A cut before the write leaves the old key in
    // force; a cut after it leaves the new key with the old one retiring. The all-sealed mark is
    // dropped because the notes are still sealed under the previous key.
    index->setValue(set, LibraryArchive::checkValueKey(), check.value());
    index->setValue(set, LibraryArchive::dataKeyKey(), serverWrapped);
    index->setValue(set, LibraryArchive::retiringKeyKey(), retiring.value());
    index->removeKey(set, LibraryArchive::allSealedKey());
    if (Status written = library.writeIndex(index.value()); !written) {
        return written;
    }
    // The in-memory keys change only after the index is on disk, so they never run ahead of it.
    library.dataKeys()->set(serverKey);
    library.dataKeys()->setRetiring(current.value());
    // A backup of the archive still holds the previous key wrapped by the password it had then.
    return StoreBackups(library).renewAfterKeyChange();
}

Result<Snapshot> renamedBase(const Snapshot& base, const SyncKeys& keys, const QSet<QString>& unchanged,
                             const QString& dataDir) {
    // The contents map is rebuilt under the new names and holds only the entries found in
    // base.contents.
    Snapshot renamed{base.manifest, {}};
    renamed.manifest.keyId = keys.keyId();
    for (auto& [name, file] : renamed.manifest.files) {
        if (const auto kept = base.contents.find(file.hash); kept != base.contents.end()) {
            file.hash = keys.nameOf(kept->second);
            renamed.contents[file.hash] = kept->second;
        } else if (unchanged.contains(name)) {
            // `dataDir` is joined to the name with no separator, so it must end with one.
            QFile local(dataDir + name);
            if (!local.open(QIODevice::ReadOnly)) {
                return Result<Snapshot>::fail(
                    QStringLiteral("The file cannot be read for syncing: %1.").arg(local.errorString()),
                    local.fileName());
            }
            file.hash = keys.nameOf(local.readAll());
        }
    }
    return renamed;
}

} // namespace zk::sync::adoption
