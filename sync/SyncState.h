#pragma once

#include "base/Result.h"
#include "sync/SyncManifest.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

namespace zk::sync {

// A manifest this machine confirmed or wrote, with the plain bytes of the index and stores it names: the base
// of the next three-way merge.
struct Snapshot {
    SyncManifest manifest;
    // By content hash; only the files that are merged rather than replaced.
    std::map<QString, QByteArray> contents;
};

// What this machine remembers between syncs, in the data folder's "ZelkorSync" folder (see docs/sync.md). A
// missing folder is a machine that never synced. Every file is replaced atomically.
class SyncState {
public:
    explicit SyncState(const QString& dataDir);

    static QString folderName() { return QStringLiteral("ZelkorSync"); }
    QString folder() const { return folder_; }

    Status load();

    QString value(const QString& key) const;
    void setValue(const QString& key, const QString& value);
    // Writes the settings when a value changed since they were loaded or saved.
    Status saveSettings() const;

    // The base for a merge against `remote`: the pending snapshot once the server shows it, else the
    // confirmed one, else nothing.
    Result<Snapshot> baseFor(const SyncManifest& remote) const;
    // Whether a manifest this machine wrote is still unconfirmed.
    bool hasPending() const;
    // Keeps what this machine is about to write to the server; confirm() makes it the base once it is there.
    Status savePending(const Snapshot& snapshot);
    Status confirmPending();
    // Makes `snapshot` the base at once (a manifest read from the server that needed no write).
    Status saveConfirmed(const Snapshot& snapshot);

    // The hash cache: file name -> size, modification time and hash, valid for one key id.
    struct Hashed {
        qint64 size = 0;
        qint64 modified = 0;
        QString hash;
        bool operator==(const Hashed&) const = default;
    };
    std::map<QString, Hashed> loadHashes(const QString& keyId) const;
    Status saveHashes(const QString& keyId, const std::map<QString, Hashed>& hashes) const;

private:
    Result<std::optional<Snapshot>> loadSnapshot(const QString& file) const;
    Status saveSnapshot(const QString& file, const Snapshot& snapshot) const;
    Status pruneContents() const;

    QString folder_;
    std::map<QString, QString> values_;
    mutable bool changed_ = false;
};

} // namespace zk::sync
