#pragma once

#include "base/Result.h"
#include "sync/SyncCrypto.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

namespace zk::sync {

// One synced file as a manifest lists it.
struct ManifestFile {
    QString hash; // the blob's name: keyed hash of the plain bytes
    qint64 size = 0;
    QString machine; // who last changed it (for conflict captions only)
    qint64 changed =
        0; // when, in milliseconds since the epoch, by that machine's clock (shown, never compared)

    bool sameContent(const ManifestFile& other) const { return hash == other.hash; }
};

// The list of every synced file with its content hash; encrypted on the server (see docs/sync.md).
struct SyncManifest {
    QString library;
    QString keyId;
    QString id; // random for every manifest written
    quint64 generation = 0;
    QStringList ancestors; // ids of the manifests before it, newest first
    std::map<QString, ManifestFile> files;

    static constexpr int kAncestors = 64;

    // Whether `manifestId` is this manifest or one before it.
    bool descendsFrom(const QString& manifestId) const;
    // The manifest that follows this one: a new id, this one's id first among its ancestors.
    SyncManifest successor() const;

    QByteArray toJson() const;
    static Result<SyncManifest> fromJson(const QByteArray& json, const QString& what);

    // Sealed and opened with the sync keys; the library id is bound into the authentication.
    QByteArray seal(const SyncKeys& keys) const;
    static Result<SyncManifest> open(const QByteArray& sealed, const SyncKeys& keys, const QString& library,
                                     const QString& what);
};

QString randomHexId();

} // namespace zk::sync
