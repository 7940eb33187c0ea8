/*
 * Keeps this machine's sync memory in one folder: lowercased settings in an ini file, a confirmed
 * snapshot (base.json) and an unconfirmed one (pending.json) as manifest JSON, plain contents
 * under contents/ named by hash, and a hash cache tied to one key id. savePending stores contents
 * before the manifest. Once the server shows that manifest, confirmPending copies it over
 * base.json; saveConfirmed instead replaces base.json directly. Both then drop pending.json and
 * prune every content file that neither snapshot names.
 */
#include "sync/SyncState.h"

#include "common/IniDocument.h"
#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace zk::sync {

namespace {

// Every setting lives in this one ini section; keys in any other section are not read.
const QString kSection = QStringLiteral("Sync");

QString settingsFile(const QString& folder) {
    return folder + QStringLiteral("/sync.ini");
}

Result<QByteArray> readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QByteArray>::fail(
            QStringLiteral("The sync state cannot be read: %1.").arg(file.errorString()), path);
    }
    return file.readAll();
}

} // namespace

SyncState::SyncState(const QString& dataDir) : folder_(dataDir + QLatin1Char('/') + folderName()) {}

Status SyncState::load() {
    values_.clear();
    // A missing file counts as changed, so the first saveSettings writes the file and creates the
    // folder even when no value was set.
    changed_ = !QFile::exists(settingsFile(folder_));
    const Result<IniDocument> settings = IniDocument::load(settingsFile(folder_));
    if (!settings) {
        return settings.status();
    }
    for (const QString& key : settings->keys(kSection)) {
        if (!key.isEmpty()) {
            // Keys are stored lowercased so value() and setValue() match regardless of case; two
            // keys differing only in case collapse into one, the later in keys() order winning.
            values_[key.toLower()] = settings->value(kSection, key);
        }
    }
    return {};
}

QString SyncState::value(const QString& key) const {
    const auto it = values_.find(key.toLower());
    return it == values_.end() ? QString() : it->second;
}

void SyncState::setValue(const QString& key, const QString& value) {
    // operator[] creates the entry when absent, so a new key set to an empty string does not mark
    // the settings changed, matching value() returning empty for an absent key.
    QString& kept = values_[key.toLower()];
    changed_ = changed_ || kept != value;
    kept = value;
}

Status SyncState::saveSettings() const {
    if (!changed_) {
        return {};
    }
    if (!QDir().mkpath(folder_ + QStringLiteral("/contents"))) {
        return Status::fail(QStringLiteral("The sync state folder cannot be made."), folder_);
    }
    IniDocument settings;
    for (const auto& [key, value] : values_) {
        settings.setValue(kSection, key, value);
    }
    Status saved = settings.save(settingsFile(folder_));
    // Cleared only on success, so a failed write is attempted again by the next call.
    changed_ = !saved.ok();
    return saved;
}

Result<std::optional<Snapshot>> SyncState::loadSnapshot(const QString& file) const {
    const QString path = folder_ + QLatin1Char('/') + file;
    if (!QFile::exists(path)) {
        // A missing snapshot file is no error: the result is an empty optional, which baseFor
        // passes over.
        return std::optional<Snapshot>();
    }
    const Result<QByteArray> json = readWhole(path);
    if (!json) {
        return json.error();
    }
    Result<SyncManifest> manifest = SyncManifest::fromJson(json.value(), path);
    if (!manifest) {
        return manifest.error();
    }
    Snapshot snapshot{std::move(manifest.value()), {}};
    // Only the index and the stores have contents kept: one listing instead of a look per file.
    const QStringList kept = QDir(folder_ + QStringLiteral("/contents")).entryList(QDir::Files);
    const QSet<QString> keptHashes(kept.begin(), kept.end());
    for (const auto& [name, entry] : snapshot.manifest.files) {
        const QString content = folder_ + QStringLiteral("/contents/") + entry.hash;
        // Hashes named by the manifest but absent from the folder are left out of contents rather
        // than failing the load.
        if (keptHashes.contains(entry.hash)) {
            const Result<QByteArray> bytes = readWhole(content);
            if (!bytes) {
                return bytes.error();
            }
            snapshot.contents[entry.hash] = bytes.value();
        }
    }
    return std::optional<Snapshot>(std::move(snapshot));
}

Status SyncState::saveSnapshot(const QString& file, const Snapshot& snapshot) const {
    if (!QDir().mkpath(folder_ + QStringLiteral("/contents"))) {
        return Status::fail(QStringLiteral("The sync state folder cannot be made."), folder_);
    }
    // Contents first, named by hash, so a snapshot is never read with contents it does not name.
    for (const auto& [hash, bytes] : snapshot.contents) {
        const QString path = folder_ + QStringLiteral("/contents/") + hash;
        // A content file is named by its hash, so one already there holds the same bytes and is
        // not rewritten.
        if (!QFile::exists(path)) {
            if (Status written = DurableFile::write(path, bytes); !written) {
                return written;
            }
        }
    }
    return DurableFile::write(folder_ + QLatin1Char('/') + file, snapshot.manifest.toJson());
}

Result<Snapshot> SyncState::baseFor(const SyncManifest& remote) const {
    for (const QString& file : {QStringLiteral("pending.json"), QStringLiteral("base.json")}) {
        Result<std::optional<Snapshot>> loaded = loadSnapshot(file);
        if (!loaded) {
            return loaded.error();
        }
        std::optional<Snapshot>& snapshot = loaded.value();
        // The pending snapshot is taken only when the remote manifest is it or lists its id among
        // its ancestors; base.json is taken unconditionally. A read or parse error ends the search
        // instead of falling through.
        if (snapshot && (file == QLatin1String("base.json") || remote.descendsFrom(snapshot->manifest.id))) {
            return std::move(*snapshot);
        }
    }
    // Neither file usable: a default Snapshot, an empty manifest with no contents.
    return Snapshot{};
}

bool SyncState::hasPending() const {
    return QFile::exists(folder_ + QStringLiteral("/pending.json"));
}

Status SyncState::savePending(const Snapshot& snapshot) {
    return saveSnapshot(QStringLiteral("pending.json"), snapshot);
}

Status SyncState::confirmPending() {
    const QString pending = folder_ + QStringLiteral("/pending.json");
    const Result<QByteArray> json = readWhole(pending);
    if (!json) {
        return json.status();
    }
    // The pending bytes are copied as they are, not parsed again; pending.json is removed only
    // after base.json is written, so an interruption leaves pending in place and hasPending()
    // still true.
    if (Status written = DurableFile::write(folder_ + QStringLiteral("/base.json"), json.value()); !written) {
        return written;
    }
    QFile::remove(pending);
    return pruneContents();
}

Status SyncState::saveConfirmed(const Snapshot& snapshot) {
    if (Status saved = saveSnapshot(QStringLiteral("base.json"), snapshot); !saved) {
        return saved;
    }
    // Once this snapshot is the base, the older pending one is dropped so baseFor no longer
    // considers it.
    QFile::remove(folder_ + QStringLiteral("/pending.json"));
    return pruneContents();
}

Status SyncState::pruneContents() const {
    QSet<QString> kept;
    // Every hash either snapshot names is kept, whether or not its content was stored; both
    // callers remove pending.json first, so normally only the base's hashes survive.
    for (const QString& file : {QStringLiteral("pending.json"), QStringLiteral("base.json")}) {
        const QString path = folder_ + QLatin1Char('/') + file;
        if (!QFile::exists(path)) {
            continue;
        }
        const Result<QByteArray> json = readWhole(path);
        if (!json) {
            return json.status();
        }
        const Result<SyncManifest> manifest = SyncManifest::fromJson(json.value(), path);
        // A snapshot that cannot be read or parsed stops pruning before anything is deleted, so no
        // content a snapshot may still need is lost.
        if (!manifest) {
            return manifest.status();
        }
        for (const auto& [name, entry] : manifest->files) {
            kept.insert(entry.hash);
        }
    }
    QDir contents(folder_ + QStringLiteral("/contents"));
    for (const QString& name : contents.entryList(QDir::Files)) {
        if (!kept.contains(name)) {
            contents.remove(name);
        }
    }
    return {};
}

std::map<QString, SyncState::Hashed> SyncState::loadHashes(const QString& keyId) const {
    std::map<QString, Hashed> hashes;
    QFile file(folder_ + QStringLiteral("/hashes.json"));
    // The cache is disposable: an unreadable file, or one written under another key id, yields an
    // empty map rather than an error.
    if (!file.open(QIODevice::ReadOnly)) {
        return hashes;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QStringLiteral("keyid")).toString() != keyId) {
        return hashes;
    }
    const QJsonObject files = root.value(QStringLiteral("files")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // Missing fields read as 0 or an empty string.
        hashes[it.key()] = Hashed{entry.value(QStringLiteral("size")).toInteger(),
                                  entry.value(QStringLiteral("modified")).toInteger(),
                                  entry.value(QStringLiteral("hash")).toString()};
    }
    return hashes;
}

Status SyncState::saveHashes(const QString& keyId, const std::map<QString, Hashed>& hashes) const {
    QJsonObject files;
    for (const auto& [name, hashed] : hashes) {
        files.insert(name, QJsonObject{{QStringLiteral("size"), hashed.size},
                                       {QStringLiteral("modified"), hashed.modified},
                                       {QStringLiteral("hash"), hashed.hash}});
    }
    if (!QDir().mkpath(folder_)) {
        return Status::fail(QStringLiteral("The sync state folder cannot be made."), folder_);
    }
    return DurableFile::write(
        folder_ + QStringLiteral("/hashes.json"),
        QJsonDocument(QJsonObject{{QStringLiteral("keyid"), keyId}, {QStringLiteral("files"), files}})
            .toJson(QJsonDocument::Compact));
}

} // namespace zk::sync
