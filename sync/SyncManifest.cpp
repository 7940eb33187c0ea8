/*
 * Converts a sync manifest to and from compact JSON, and seals it under the sync keys after
 * compressing it, with a context built from the library name. seal runs toJson, then qCompress,
 * then keys.seal. open reverses these steps: it checks the size header before inflating, parses
 * through fromJson, and refuses a manifest whose library or key id differs from the ones expected.
 * successor builds the next manifest in a chain: it gets a fresh random id, a generation one
 * higher, and the previous id at the front of a bounded ancestor list that descendsFrom consults.
 */
#include "sync/SyncManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <sodium.h>

namespace zk::sync {

namespace {

// Seal and open both build the context from the library name, so a manifest opens only when both
// calls are given the same name.
QByteArray contextOf(const QString& library) {
    return QByteArrayLiteral("zelkor sync manifest ") + library.toLatin1();
}

// Far beyond a manifest of a million notes; a larger one is refused before it is inflated.
constexpr qsizetype kMaxManifestBytes = 512LL * 1024 * 1024;

} // namespace

// 16 bytes from libsodium's random source, written as a 32-character lowercase hex id.
QString randomHexId() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

// An empty manifestId never counts as an ancestor, even for a manifest whose own id is empty.
bool SyncManifest::descendsFrom(const QString& manifestId) const {
    return !manifestId.isEmpty() && (id == manifestId || ancestors.contains(manifestId));
}

// Example: for a manifest with id c and ancestors [b, a], the successor gets a new id, ancestors
// [c, b, a] and generation + 1. Trimming drops the oldest ids from the end until at most
// kAncestors remain. A manifest with no id adds nothing to the list.
SyncManifest SyncManifest::successor() const {
    SyncManifest next = *this;
    next.id = randomHexId();
    next.generation = generation + 1;
    if (!id.isEmpty()) {
        next.ancestors.prepend(id);
    }
    while (next.ancestors.size() > kAncestors) {
        next.ancestors.removeLast();
    }
    return next;
}

QByteArray SyncManifest::toJson() const {
    QJsonObject filesObject;
    for (const auto& [name, file] : files) {
        filesObject.insert(name, QJsonObject{{QStringLiteral("hash"), file.hash},
                                             {QStringLiteral("size"), file.size},
                                             {QStringLiteral("machine"), file.machine},
                                             {QStringLiteral("changed"), file.changed}});
    }
    const QJsonObject root{{QStringLiteral("library"), library},
                           {QStringLiteral("keyid"), keyId},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("generation"), qint64(generation)},
                           {QStringLiteral("ancestors"), QJsonArray::fromStringList(ancestors)},
                           {QStringLiteral("files"), filesObject}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

Result<SyncManifest> SyncManifest::fromJson(const QByteArray& json, const QString& what) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        return Result<SyncManifest>::fail(
            QStringLiteral("The sync manifest does not read: %1.").arg(error.errorString()), what);
    }
    const QJsonObject root = document.object();
    SyncManifest manifest;
    manifest.library = root.value(QStringLiteral("library")).toString();
    manifest.keyId = root.value(QStringLiteral("keyid")).toString();
    manifest.id = root.value(QStringLiteral("id")).toString();
    // A missing or non-numeric generation reads as 0. The same goes for a file's size and changed
    // fields below.
    manifest.generation = quint64(root.value(QStringLiteral("generation")).toInteger());
    for (const QJsonValue& ancestor : root.value(QStringLiteral("ancestors")).toArray()) {
        manifest.ancestors.append(ancestor.toString());
    }
    const QJsonObject filesObject = root.value(QStringLiteral("files")).toObject();
    for (auto it = filesObject.begin(); it != filesObject.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        ManifestFile file;
        file.hash = entry.value(QStringLiteral("hash")).toString();
        file.size = entry.value(QStringLiteral("size")).toInteger();
        file.machine = entry.value(QStringLiteral("machine")).toString();
        file.changed = entry.value(QStringLiteral("changed")).toInteger();
        // A name with a folder part or a hash that is no blob name would lead a download elsewhere.
        if (it.key().contains(QLatin1Char('/')) || it.key().startsWith(QLatin1Char('.')) ||
            file.hash.size() != 64) {
            return Result<SyncManifest>::fail(
                QStringLiteral("The sync manifest lists an impossible file %1.").arg(it.key()), what);
        }
        // JSON object keys are unique, so each name is emplaced at most once.
        manifest.files.emplace(it.key(), file);
    }
    return manifest;
}

QByteArray SyncManifest::seal(const SyncKeys& keys) const {
    return keys.seal(qCompress(toJson()), contextOf(library));
}

Result<SyncManifest> SyncManifest::open(const QByteArray& sealed, const SyncKeys& keys,
                                        const QString& library, const QString& what) {
    const Result<QByteArray> plain = keys.open(sealed, contextOf(library), what);
    if (!plain) {
        return plain.error();
    }
    // qCompress prefixes its output with the uncompressed length as a 4-byte big-endian number.
    // Reading that prefix first refuses a manifest that claims more than 512 MiB before
    // qUncompress allocates room for it.
    if (plain->size() < 4 || qFromBigEndian<quint32>(plain->constData()) > quint32(kMaxManifestBytes)) {
        return Result<SyncManifest>::fail(QStringLiteral("The sync manifest is too large to read."), what);
    }
    const QByteArray json = qUncompress(plain.value());
    // qUncompress gives an empty array when the compressed data is damaged.
    if (json.isEmpty()) {
        return Result<SyncManifest>::fail(QStringLiteral("The sync manifest does not unpack."), what);
    }
    Result<SyncManifest> manifest = fromJson(json, what);
    // Only a manifest that parsed is checked here. A parse failure is passed through with its own
    // message.
    if (manifest && (manifest->library != library || manifest->keyId != keys.keyId())) {
        return Result<SyncManifest>::fail(
            QStringLiteral("The sync manifest belongs to another library or key."), what);
    }
    return manifest;
}

} // namespace zk::sync
