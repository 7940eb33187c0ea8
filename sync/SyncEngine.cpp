/*
 * Syncs the local library with a WebDAV folder that holds a key file with the library id, key id
 * and wrapped data key, a sealed manifest of file names and keyed hashes, and blobs named by those
 * hashes. run() repeats syncRound when the manifest changed meanwhile or a blob vanished, and
 * joins instead when no library exists here. A round hashes the local files and decides each file
 * three ways against the base snapshot in SyncState. It merges the index, then the stores, makes
 * conflict copies, downloads everything it needs before changing a local file, and writes locally.
 * It then saves a pending snapshot, uploads new blobs, commits the manifest by If-Match, lock or
 * write-then-verify, and confirms the state. Key changes go through adoptServerKey and
 * finishAdoption, and the re-key branch in syncRound; mergeLocalIn builds a joined library in a
 * staging folder and swaps it in.
 */
#include "sync/SyncEngine.h"

#include "common/IniDocument.h"
#include "common/SettingsFile.h"
#include "platform/DurableFile.h"
#include "platform/FileStamp.h"
#include "store/DataKeyWrap.h"
#include "store/LibraryPassword.h"
#include "store/LibraryRekey.h"
#include "store/ListContainer.h"
#include "store/NoteHistory.h"
#include "store/NoteIds.h"
#include "store/NoteLine.h"
#include "sync/ConflictCopy.h"
#include "sync/KeyAdoption.h"
#include "sync/LibraryMergeIn.h"
#include "sync/StoreMerge.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace zk::sync {

namespace {

// The key file is written as plain INI, unsealed; the manifest and blobs are sealed.
const QString kKeyFile = QStringLiteral("zelkor-sync.key");
const QString kManifestFile = QStringLiteral("zelkor-sync.manifest");
const QString kProbeFile = QStringLiteral("zelkor-sync.probe");
const QString kBlobFolder = QStringLiteral("blobs/");
// The most rounds a run makes before giving up on machines that keep committing.
constexpr int kMaxRounds = 5;
// Short, so a lock left by a sync cut off frees itself soon; long enough for the manifest's write under it.
constexpr int kLockSeconds = 30;
// The tree list of a container, as in StoreMerge.
constexpr int kTreeList = 11;

using Hash = std::optional<QString>;

// Only names of exactly 18 digits followed by ".SKK" are carried; any other file in the data
// folder stays local. The match is case-sensitive.
bool isSyncedName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{18}\\.SKK$"));
    return pattern.match(name).hasMatch();
}

QString idOf(const QString& name) {
    // Drops the four characters of ".SKK", leaving the 18-digit id.
    return name.left(name.size() - 4);
}

QByteArray withoutSettings(const IniDocument& index) {
    // The SET section stays on each machine; the server's copy of the index is the notebooks only,
    // and writeIndex puts the local SET back.
    IniDocument copy = index;
    copy.removeSection(LibraryArchive::setSection());
    return copy.toText();
}

QSet<QString> notebookIdsOf(const QByteArray& indexText) {
    QSet<QString> ids;
    const IniDocument index = IniDocument::fromText(indexText);
    for (const QString& section : index.sections()) {
        // Sections whose names are valid ids are notebooks; each has a store file named id plus
        // ".SKK".
        if (LibraryArchive::isValidId(section)) {
            ids.insert(section);
        }
    }
    return ids;
}

// The size and modification time (in milliseconds, as the hash cache keeps them) of a file.
std::optional<SyncState::Hashed> stampOf(const QString& path) {
    const std::optional<FileStamp> stamp = fileStamp(path);
    if (!stamp) {
        return std::nullopt;
    }
    // Nanoseconds become milliseconds by integer division, so 2,500,000 ns gives 2 ms. The hash is
    // left empty for the caller to fill.
    return SyncState::Hashed{stamp->size, stamp->modifiedNs / 1000000, {}};
}

// The files of the data folder that sync carries.
QStringList syncedNames(const QString& dataDir) {
    // Lists only plain files, never subfolders.
    QStringList names = QDir(dataDir).entryList(QDir::Files);
    names.removeIf([](const QString& name) { return !isSyncedName(name); });
    return names;
}

// Names, sizes and times of the files, so that the quick look for no change compares one value instead of
// reading the hash cache.
QString fingerprintOf(const std::map<QString, SyncState::Hashed>& files) {
    // std::map iterates in name order, so the same files always give the same fingerprint,
    // whatever order the directory listing had.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [name, file] : files) {
        hash.addData(QStringLiteral("%1:%2:%3\n").arg(name).arg(file.size).arg(file.modified).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

Error serverError(const DavReply& reply, const QString& what, const QUrl& folder) {
    // The folder is shown without user info, so no credentials reach an error text.
    return Error{reply.describe(what), folder.toDisplayString(QUrl::RemoveUserInfo)};
}

} // namespace

struct SyncEngine::Remote {
    // What one read of the server gave. manifestExists is false for a missing or empty manifest;
    // commit compares manifestEtag and manifestBytes to tell whether another machine wrote in
    // between.
    QString library;
    QString keyId;
    QString wrappedKey;
    bool manifestExists = false;
    QByteArray manifestEtag;
    QByteArray manifestBytes;
    SyncManifest manifest;
};

// The server's library opened with a data key: its sync keys and what the server holds under them.
struct SyncEngine::ServerLibrary {
    // The keys and what was read from the server under them, returned together so callers use the
    // keys that opened that manifest.
    std::shared_ptr<const SyncKeys> keys;
    Remote remote;
};

SyncEngine::SyncEngine(const AppPaths& paths, const LibraryArchive& library, SyncSettings settings)
    : paths_(paths), library_(library), settings_(std::move(settings)),
      client_(settings_.server, settings_.user, settings_.serverPassword), state_(paths.dataDir()) {}

void SyncEngine::say(const QString& line) const {
    if (progress_) {
        progress_(line);
    }
}

Result<SyncSummary> SyncEngine::run() {
    // Flags left by an earlier run are cleared, so callers see only this run's wants.
    passwordWanted_ = PasswordWanted::None;
    mergeWanted_ = false;
    if (Status loaded = state_.load(); !loaded) {
        return loaded.error();
    }
    if (!library_.exists()) {
        return join();
    }
    SyncSummary summary;
    for (int round = 1; round <= kMaxRounds; ++round) {
        summary.rounds = round;
        blobVanished_ = false;
        const Result<Round> done = syncRound(summary);
        // Only a failure caused by a blob that vanished is retried; any other error ends the run
        // at once.
        if (!done && !blobVanished_) {
            return done.error();
        }
        if (done && done.value() == Round::Done) {
            return summary;
        }
        say(QStringLiteral("another machine synced meanwhile; merging again"));
        // The pause grows with each round: 100, 200, 300, 400 and 500 ms, 1.5 s over five rounds.
        QThread::msleep(100 * round);
    }
    return Result<SyncSummary>::fail(
        QStringLiteral("Other machines kept changing the server's copy; nothing was lost, sync again."),
        settings_.server.toDisplayString(QUrl::RemoveUserInfo));
}

Result<QString> SyncEngine::wrappedDataKey() const {
    const Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    const QString wrapped = index->value(LibraryArchive::setSection(), LibraryArchive::dataKeyKey());
    // Only a password-wrapped key is sent to the server, so a library without a password cannot
    // sync.
    if (DataKeyWrap::kindOf(wrapped) != DataKeyWrap::Kind::Password) {
        return Result<QString>::fail(
            QStringLiteral("Syncing needs a library password: without one the server could read every note. "
                           "Set one first (zelkor passwd)."),
            library_.path());
    }
    return wrapped;
}

Result<QByteArray> SyncEngine::localContent(const QString& name) const {
    // The index's synced content is its text without the SET section, so hashes and uploads never
    // depend on local settings.
    if (name == indexName()) {
        const Result<IniDocument> index = library_.readIndex();
        if (!index) {
            return index.error();
        }
        return withoutSettings(index.value());
    }
    // Other synced files go as they lie on disk, already sealed by the library.
    QFile file(paths_.dataDir() + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QByteArray>::fail(
            QStringLiteral("The file cannot be read for syncing: %1.").arg(file.errorString()),
            file.fileName());
    }
    return file.readAll();
}

Status SyncEngine::writeLocal(const QString& name, const QByteArray& bytes) const {
    return DurableFile::write(paths_.dataDir() + name, bytes);
}

Status SyncEngine::writeIndex(const QByteArray& notebooksText) const {
    // The notebooks come from the given text; any SET section in it is dropped and replaced by the
    // local one, key by key.
    const Result<IniDocument> local = library_.readIndex();
    if (!local) {
        return local.status();
    }
    IniDocument merged = IniDocument::fromText(notebooksText);
    merged.removeSection(LibraryArchive::setSection());
    for (const QString& key : local->keys(LibraryArchive::setSection())) {
        if (!key.isEmpty()) {
            merged.setValue(LibraryArchive::setSection(), key,
                            local->value(LibraryArchive::setSection(), key));
        }
    }
    return library_.writeIndex(merged);
}

Status SyncEngine::ensureKeyFile(const QString& library, const QString& keyId) {
    const Result<QString> wrapped = wrappedDataKey();
    if (!wrapped) {
        return wrapped.status();
    }
    // The root folder is made before the blob folder inside it. A 405 answer is taken as the
    // folder already being there.
    for (const QString& folder : {QString(), kBlobFolder}) {
        const DavReply made = client_.makeCollection(folder);
        // 405: the folder is there already.
        if (!made.ok() && made.status != 405) {
            return serverError(made, QStringLiteral("Making the sync folder"), client_.folder());
        }
    }
    IniDocument key;
    key.setValue(QStringLiteral("Sync"), QStringLiteral("format"), QStringLiteral("1"));
    key.setValue(QStringLiteral("Sync"), QStringLiteral("library"), library);
    key.setValue(QStringLiteral("Sync"), QStringLiteral("keyid"), keyId);
    key.setValue(QStringLiteral("Sync"), QStringLiteral("dk"), wrapped.value());
    // The key file is written over any that is there: library id, key id and the password-wrapped
    // data key.
    const DavReply put = client_.put(kKeyFile, key.toText());
    if (!put.ok()) {
        return serverError(put, QStringLiteral("Writing the sync key file"), client_.folder());
    }
    return {};
}

Result<SyncEngine::Remote> SyncEngine::readRemote(const SyncKeys& keys, const QString& library) {
    Remote remote;
    const DavReply got =
        manifestReply_ ? *std::exchange(manifestReply_, std::nullopt) : client_.get(kManifestFile);
    // An empty manifest is one a lock made before its first write.
    if (got.status == 404 || (got.ok() && got.body.isEmpty())) {
        // A missing manifest counts as an empty one for this library and key, with manifestExists
        // left false, so commit creates it.
        remote.manifest.library = library;
        remote.manifest.keyId = keys.keyId();
        return remote;
    }
    if (!got.ok()) {
        return serverError(got, QStringLiteral("Reading the sync manifest"), client_.folder());
    }
    Result<SyncManifest> manifest = SyncManifest::open(got.body, keys, library, kManifestFile);
    if (!manifest) {
        return manifest.error();
    }
    // The etag and the exact bytes are kept for commit's checks.
    remote.manifestExists = true;
    remote.manifestEtag = got.etag;
    remote.manifestBytes = got.body;
    remote.manifest = std::move(manifest.value());
    return remote;
}

Result<SyncEngine::ServerLibrary> SyncEngine::openServerLibrary(const IniDocument& key,
                                                                const DataKey& dataKey) {
    using R = Result<ServerLibrary>;
    const Result<std::shared_ptr<const SyncKeys>> keys = SyncKeys::fromDataKey(dataKey);
    if (!keys) {
        return keys.error();
    }
    // The keys made from the unwrapped data key must give the key id the key file states;
    // otherwise the wrapped key and the key id in the file do not belong together.
    if (keys.value()->keyId() != key.value(QStringLiteral("Sync"), QStringLiteral("keyid"))) {
        return R::fail(QStringLiteral("The server's key file is inconsistent."),
                       settings_.server.toDisplayString(QUrl::RemoveUserInfo));
    }
    Result<Remote> remote =
        readRemote(*keys.value(), key.value(QStringLiteral("Sync"), QStringLiteral("library")));
    if (!remote) {
        return remote.error();
    }
    return ServerLibrary{keys.value(), std::move(remote.value())};
}

Result<QByteArray> SyncEngine::download(const QString& name, const QString& hash, const SyncKeys& keys) {
    // Blobs lie under the blob folder, named by their hash.
    const DavReply got = client_.get(kBlobFolder + hash);
    // Another machine's cleanup may have taken it after a newer manifest: the round starts again.
    blobVanished_ = blobVanished_ || got.status == 404;
    if (!got.ok()) {
        return serverError(got, QStringLiteral("Downloading %1").arg(name), client_.folder());
    }
    // The hash is the context, so a blob opens only under the name it was sealed for. The keyed
    // hash of the plain bytes is then checked against that name as well.
    Result<QByteArray> plain = keys.open(got.body, hash.toLatin1(), name);
    if (plain && keys.nameOf(plain.value()) != hash) {
        return Result<QByteArray>::fail(
            QStringLiteral("The file on the server does not match its manifest; nothing was taken from it."),
            name);
    }
    return plain;
}

Status SyncEngine::upload(const QByteArray& plain, const QString& hash, const SyncKeys& keys) {
    // Sealed with its own hash as context, matching what download checks.
    const QByteArray sealed = keys.seal(plain, hash.toLatin1());
    DavReply put = client_.put(kBlobFolder + hash, sealed);
    // 409: the blob folder was removed on the server; it is made again.
    if (put.status == 409 && client_.makeCollection(kBlobFolder).ok()) {
        put = client_.put(kBlobFolder + hash, sealed);
    }
    if (!put.ok()) {
        return serverError(put, QStringLiteral("Uploading a file"), client_.folder());
    }
    return {};
}

Result<bool> SyncEngine::ifMatchHonoured() {
    // What one server honours says nothing of the next one the library is moved to.
    const QString server = settings_.server.toString(QUrl::RemoveUserInfo);
    // The answer is cached per server address without user info, so a change of server probes
    // again.
    const QString known = state_.value(QStringLiteral("ifmatch"));
    if (!known.isEmpty() && state_.value(QStringLiteral("ifmatchserver")) == server) {
        return known == QLatin1String("1");
    }
    // The probe file must exist first, so the conditional write below meets an existing file.
    const DavReply created = client_.put(kProbeFile, QByteArrayLiteral("probe"));
    if (!created.ok()) {
        return serverError(created, QStringLiteral("Probing the server"), client_.folder());
    }
    // Writes with an ETag that cannot match: a 412 shows the server checks If-Match, and a success
    // shows it ignores it. Status 0 or 5xx says nothing either way and is an error, with nothing
    // cached. Any other 4xx is cached as not honoured.
    const DavReply probe =
        client_.put(kProbeFile, QByteArrayLiteral("probe"), QByteArrayLiteral("\"zk-no-such-etag\""));
    if (probe.status == 0 || probe.status >= 500) {
        return serverError(probe, QStringLiteral("Probing the server"), client_.folder());
    }
    const bool honoured = probe.status == 412;
    state_.setValue(QStringLiteral("ifmatch"), honoured ? QStringLiteral("1") : QStringLiteral("0"));
    state_.setValue(QStringLiteral("ifmatchserver"), server);
    return honoured;
}

// The common sync with nothing to do, told without reading the manifest, the base or any file: the server
// still has the manifest this machine last settled on (one GET with If-None-Match on its ETag answers 304),
// and the files here have the names, sizes and times they had when both sides were last equal. Any doubt is
// the full round; a manifest the GET brought is kept for it.
bool SyncEngine::nothingChanged(const SyncKeys& keys) {
    // The quick look is skipped unless there is a known ETag and a settled manifest, nothing is
    // pending, and the state's key id is the current one.
    const QString etag = state_.value(QStringLiteral("manifestetag"));
    if (etag.isEmpty() || state_.value(QStringLiteral("settled")).isEmpty() || state_.hasPending() ||
        state_.value(QStringLiteral("keyid")) != keys.keyId()) {
        return false;
    }
    DavReply got = client_.get(kManifestFile, etag.toLatin1());
    // Any answer other than 304, including an error, is kept for readRemote and the full round
    // follows.
    if (got.status != 304) {
        manifestReply_ = std::move(got);
        return false;
    }
    std::map<QString, SyncState::Hashed> files;
    // A file whose stamp cannot be read means doubt, so the full round follows.
    for (const QString& name : syncedNames(paths_.dataDir())) {
        const std::optional<SyncState::Hashed> stamp = stampOf(paths_.dataDir() + name);
        if (!stamp) {
            return false;
        }
        files[name] = *stamp;
    }
    return fingerprintOf(files) == state_.value(QStringLiteral("settledfiles"));
}

// Replaces the manifest only if it is still the one this round read; false when it changed meanwhile.
Result<bool> SyncEngine::commit(const SyncManifest& manifest, const Remote& remote, const SyncKeys& keys,
                                QString& method) {
    // Sealed once: the same bytes are written and then compared in every check below.
    const QByteArray sealed = manifest.seal(keys);
    // With no manifest now, it is still the same only if the round also saw none; otherwise the
    // bytes must equal those read earlier.
    const auto stillSame = [&]() -> Result<bool> {
        const DavReply now = client_.get(kManifestFile);
        if (now.status == 404 || (now.ok() && now.body.isEmpty())) {
            return !remote.manifestExists;
        }
        if (!now.ok()) {
            return serverError(now, QStringLiteral("Reading the sync manifest"), client_.folder());
        }
        return remote.manifestExists && now.body == remote.manifestBytes;
    };
    // Servers that leave the ETag out of a PUT's answer tell it with the manifest, read back whole once: the
    // body proves the ETag is the one of this write, not of a later one.
    const auto learnEtag = [&] {
        // Runs only when the PUT gave no ETag, and takes the ETag only if the body read back is
        // exactly this write.
        if (committedEtag_.isEmpty()) {
            const DavReply now = client_.get(kManifestFile);
            if (now.ok() && now.body == sealed) {
                committedEtag_ = now.etag;
            }
        }
    };
    // Reports false when the stored body is not this write, meaning another machine wrote after
    // it, which starts the round again.
    const auto readBack = [&]() -> Result<bool> {
        const DavReply now = client_.get(kManifestFile);
        if (!now.ok()) {
            return serverError(now, QStringLiteral("Reading the sync manifest back"), client_.folder());
        }
        if (now.body != sealed) {
            return false;
        }
        committedEtag_ = now.etag;
        return true;
    };
    // Cleared so that no ETag from an earlier commit is recorded for this one.
    committedEtag_.clear();
    const Result<bool> honoured = ifMatchHonoured();
    if (!honoured) {
        return honoured.error();
    }
    // A weak ETag (Apache gives one for about a second after a write) never matches an If-Match, which
    // compares strongly: the write would be refused and the whole round done again for nothing. The lock or
    // write-then-verify below do not rest on the ETag.
    const bool weakEtag = remote.manifestEtag.startsWith("W/");
    // If-Match is used only when the server honours it, the ETag is strong, and there is either an
    // ETag to match or no manifest yet. The last argument to put passes that the manifest was
    // absent when read.
    if (honoured.value() && !weakEtag && (!remote.manifestExists || !remote.manifestEtag.isEmpty())) {
        method = QStringLiteral("if-match");
        const DavReply put = client_.put(kManifestFile, sealed, remote.manifestEtag, !remote.manifestExists);
        // 412: the manifest changed since it was read; the caller starts the round again.
        if (put.status == 412) {
            return false;
        }
        if (!put.ok()) {
            return serverError(put, QStringLiteral("Writing the sync manifest"), client_.folder());
        }
        committedEtag_ = put.etag;
        learnEtag();
        return true;
    }
    const DavReply options = client_.options();
    // DAV class 2 in the OPTIONS answer means the server supports locking.
    if (options.davClasses.contains('2')) {
        method = QStringLiteral("lock");
        // A lock this machine's own sync left when it was cut off is released at once.
        if (const QString left = state_.value(QStringLiteral("locktoken")); !left.isEmpty()) {
            // The unlock result is not checked; the kept token is cleared either way.
            client_.unlock(kManifestFile, left.toLatin1());
            state_.setValue(QStringLiteral("locktoken"), QString());
        }
        DavReply locked = client_.lock(kManifestFile, kLockSeconds);
        // Another machine's lock is either in use for a moment or left by a sync cut off there, which frees
        // itself within kLockSeconds: waiting beats failing.
        QElapsedTimer waited;
        waited.start();
        // Retries once a second for up to kLockSeconds plus five seconds, 35 s in all; a lock
        // still held then makes the round start again.
        while (locked.status == 423 && waited.elapsed() < (kLockSeconds + 5) * 1000) {
            say(QStringLiteral("waiting for another machine's lock on the server's copy"));
            QThread::msleep(1000);
            locked = client_.lock(kManifestFile, kLockSeconds);
        }
        if (locked.status == 423) {
            return false;
        }
        // A lock that fails without 423, or comes back with no token, falls through to the
        // write-then-verify method below.
        if (locked.ok() && !locked.lockToken.isEmpty()) {
            // The token is saved before any write, so a sync cut off while holding the lock can
            // release it on its next commit.
            state_.setValue(QStringLiteral("locktoken"), QString::fromLatin1(locked.lockToken));
            if (Status saved = state_.saveSettings(); !saved) {
                client_.unlock(kManifestFile, locked.lockToken);
                return saved.error();
            }
            Result<bool> same = stillSame();
            DavReply put;
            if (same && same.value()) {
                // The PUT carries the lock token and is sent only when the manifest is still the
                // one this round read.
                put = client_.put(kManifestFile, sealed, {}, false, locked.lockToken);
            }
            // The lock is released before the outcomes are looked at. If the unlock fails, the
            // token stays in the state for the next commit to release.
            if (client_.unlock(kManifestFile, locked.lockToken).ok()) {
                state_.setValue(QStringLiteral("locktoken"), QString());
            }
            if (!same) {
                return same;
            }
            if (!same.value()) {
                return false;
            }
            if (put.status == 412) {
                return false;
            }
            if (!put.ok()) {
                return serverError(put, QStringLiteral("Writing the sync manifest"), client_.folder());
            }
            // Reading back confirms the stored bytes are this write and learns their ETag.
            return readBack();
        }
    }
    method = QStringLiteral("verify");
    // Without If-Match or a lock: the manifest is compared first, written, then read back. A
    // read-back showing other bytes makes the round start again.
    const Result<bool> same = stillSame();
    if (!same || !same.value()) {
        return same;
    }
    const DavReply put = client_.put(kManifestFile, sealed);
    if (put.status == 412) {
        return false;
    }
    if (!put.ok()) {
        return serverError(put, QStringLiteral("Writing the sync manifest"), client_.folder());
    }
    return readBack();
}

Result<SyncEngine::Round> SyncEngine::syncRound(SyncSummary& summary) {
    using R = Result<Round>;
    const Result<QString> wrapped = wrappedDataKey();
    if (!wrapped) {
        return wrapped.error();
    }
    // The key must be at hand: a locked library cannot sync.
    const Result<std::shared_ptr<const DataKey>> dataKey = library_.dataKeys()->key(false);
    if (!dataKey || !dataKey.value()) {
        return R::fail(QStringLiteral("The library is locked: its password must be given to sync."),
                       library_.path());
    }
    const Result<std::shared_ptr<const SyncKeys>> ourKeys = SyncKeys::fromDataKey(*dataKey.value());
    if (!ourKeys) {
        return ourKeys.error();
    }
    // writeKeys are always the current key's. readKeys may switch below to the key the server
    // still holds when this machine re-keyed.
    const SyncKeys& writeKeys = *ourKeys.value();
    std::shared_ptr<const SyncKeys> readKeys = ourKeys.value();
    if (adoption::underWay(state_, writeKeys.keyId())) {
        // An adoption of a key changed elsewhere, left part-way by an earlier run, is finished
        // before anything else.
        if (Status finished = finishAdoption(writeKeys); !finished) {
            return finished.error();
        }
    }
    if (nothingChanged(writeKeys)) {
        return Round::Done;
    }
    // Settled again only where this round ends with both sides equal.
    state_.setValue(QStringLiteral("settled"), QString());

    // The key file: made by the first machine, checked by every later one.
    QString library = state_.value(QStringLiteral("library"));
    bool rewriteKeyFile = false;
    const DavReply keyReply = client_.get(kKeyFile);
    // 404 or 409 means there is no key file, 409 when the folder itself is missing. The first
    // machine makes a library id if the state has none and writes the key file.
    if (keyReply.status == 404 || keyReply.status == 409) {
        if (library.isEmpty()) {
            library = randomHexId();
        }
        if (Status made = ensureKeyFile(library, writeKeys.keyId()); !made) {
            return made.error();
        }
    } else if (!keyReply.ok()) {
        return serverError(keyReply, QStringLiteral("Reading the sync key file"), client_.folder());
    } else {
        const IniDocument key = IniDocument::fromText(keyReply.body);
        const QString remoteLibrary = key.value(QStringLiteral("Sync"), QStringLiteral("library"));
        const QString remoteKeyId = key.value(QStringLiteral("Sync"), QStringLiteral("keyid"));
        // A key file without a library id or key id is not one this program wrote.
        if (remoteLibrary.isEmpty() || remoteKeyId.isEmpty()) {
            return R::fail(QStringLiteral("The server folder holds no sync key file of this program."),
                           settings_.server.toDisplayString(QUrl::RemoveUserInfo));
        }
        if (remoteLibrary != library) {
            // A different library is brought in only on request; otherwise the run fails and
            // mergeWanted_ tells the caller a merge could be offered.
            if (settings_.mergeLocal) {
                return mergeLocalIn(key, summary);
            }
            mergeWanted_ = true;
            return R::fail(
                QStringLiteral("The server folder holds another library; nothing was changed. To bring this "
                               "library's notes into it, sync with --merge-local (this library is kept aside "
                               "as it was); or sync this one into an empty folder."),
                settings_.server.toDisplayString(QUrl::RemoveUserInfo));
        }
        if (remoteKeyId != writeKeys.keyId()) {
            // The key differs from this machine's. If the state never recorded the server's key
            // id, another machine changed the key, and it is adopted. If the state recorded it,
            // this machine re-keyed since.
            if (state_.value(QStringLiteral("keyid")) != remoteKeyId) {
                return adoptServerKey(key, *readKeys, summary);
            }
            // This machine re-keyed since it last synced: read what the server holds under the previous key,
            // then upload everything under the new one.
            const QString serverWrapped = key.value(QStringLiteral("Sync"), QStringLiteral("dk"));
            // The library password given is tried first, then the server library password if one
            // was given.
            Result<std::shared_ptr<const DataKey>> previous = DataKeyWrap::unwrapWithPassword(
                serverWrapped, LibraryPassword::cleanPassword(settings_.libraryPassword));
            if (!previous && !settings_.serverLibraryPassword.isEmpty()) {
                previous = DataKeyWrap::unwrapWithPassword(
                    serverWrapped, LibraryPassword::cleanPassword(settings_.serverLibraryPassword));
            }
            if (!previous) {
                // passwordWanted_ tells the caller which password to ask for next.
                passwordWanted_ = PasswordWanted::PreviousHere;
                return R::fail(
                    settings_.serverLibraryPassword.isEmpty()
                        ? QStringLiteral(
                              "The library was re-keyed here with a new password; the server still "
                              "holds it under the previous password, which is needed once to bring "
                              "it to the new key. Nothing was changed.")
                        : QStringLiteral("The previous library password does not open the library on the "
                                         "server; nothing was changed."),
                    settings_.server.toDisplayString(QUrl::RemoveUserInfo));
            }
            Result<std::shared_ptr<const SyncKeys>> previousKeys = SyncKeys::fromDataKey(*previous.value());
            if (!previousKeys) {
                return previousKeys.error();
            }
            readKeys = previousKeys.value();
            // The manifest is read under the previous key; the key file is rewritten with the new
            // key only after the commit succeeds.
            rewriteKeyFile = true;
        }
    }

    Result<Remote> remoteRead = readRemote(*readKeys, library);
    if (!remoteRead && rewriteKeyFile) {
        // A re-keying sync cut between its manifest and its key file.
        remoteRead = readRemote(writeKeys, library);
        // The manifest may already be under the new key if an earlier sync committed it and
        // stopped before rewriting the key file. In that case both reading and writing use the
        // current keys.
        readKeys = ourKeys.value();
    }
    if (!remoteRead) {
        return remoteRead.error();
    }
    // With no manifest on the server the base is empty, so every file here counts as added, not
    // deleted.
    const Remote& remote = remoteRead.value();
    // A manifest missing on the server (a wiped folder, a server answering 404 for a moment) says nothing
    // about deletions: without a base everything here counts as added and is kept, never deleted.
    const Result<Snapshot> baseRead =
        remote.manifestExists ? state_.baseFor(remote.manifest) : Result<Snapshot>(Snapshot{});
    if (!baseRead) {
        return baseRead.error();
    }
    const Snapshot& base = baseRead.value();
    // The keys match only when readKeys was never switched to the previous key; in that case
    // hashes from the server and the cache can be reused.
    const bool sameKeys = readKeys.get() == ourKeys.value().get();

    // Local files and their hashes, under the key the server's names are made with.
    say(QStringLiteral("looking for changes"));
    // The cache is loaded under the key the server's names use, so cached hashes compare directly
    // with the manifest.
    std::map<QString, SyncState::Hashed> cache = state_.loadHashes(readKeys->keyId());
    std::map<QString, SyncState::Hashed> hashes;
    std::map<QString, QString> local;
    std::map<QString, QByteArray> known; // plain bytes at hand, by name, for the final content
    for (const QString& name : syncedNames(paths_.dataDir())) {
        const std::optional<SyncState::Hashed> stamp = stampOf(paths_.dataDir() + name);
        if (!stamp) {
            return R::fail(QStringLiteral("The file cannot be read for syncing."), paths_.dataDir() + name);
        }
        const auto cached = cache.find(name);
        // A file is taken from the cache only when its size and time both match. The index is
        // always read, because its hash is of the text without SET, and its bytes are kept for the
        // merge.
        if (name != indexName() && cached != cache.end() && cached->second.size == stamp->size &&
            cached->second.modified == stamp->modified) {
            local[name] = cached->second.hash;
            hashes[name] = cached->second;
            continue;
        }
        const Result<QByteArray> bytes = localContent(name);
        if (!bytes) {
            return bytes.error();
        }
        const QString hash = readKeys->nameOf(bytes.value());
        local[name] = hash;
        hashes[name] = SyncState::Hashed{stamp->size, stamp->modified, hash};
        if (name == indexName()) {
            known[name] = bytes.value();
        }
    }

    // Hash is nullopt when the name is missing on that side, so comparing two of them also tells
    // added and deleted files apart.
    const auto hashIn = [](const std::map<QString, ManifestFile>& files, const QString& name) -> Hash {
        const auto it = files.find(name);
        return it == files.end() ? Hash() : Hash(it->second.hash);
    };
    const auto localHash = [&local](const QString& name) -> Hash {
        const auto it = local.find(name);
        return it == local.end() ? Hash() : Hash(it->second);
    };
    // Every name found here, on the server or in the base is decided.
    QSet<QString> names;
    for (const auto& [name, hash] : local) {
        names.insert(name);
    }
    for (const auto& [name, file] : remote.manifest.files) {
        names.insert(name);
    }
    for (const auto& [name, file] : base.manifest.files) {
        names.insert(name);
    }

    // Everything the merge needs from the server is downloaded and authenticated before anything local
    // changes.
    std::map<QString, QByteArray> fetched;
    // Memoized, so each file is downloaded at most once a round. Callers ask only for names the
    // server's manifest holds.
    const auto remoteBytes = [&](const QString& name) -> Result<QByteArray> {
        const auto it = fetched.find(name);
        if (it != fetched.end()) {
            return it->second;
        }
        Result<QByteArray> bytes = download(name, *hashIn(remote.manifest.files, name), *readKeys);
        if (bytes) {
            fetched[name] = bytes.value();
        }
        return bytes;
    };
    const auto localBytes = [&](const QString& name) -> Result<QByteArray> {
        const auto it = known.find(name);
        if (it != known.end()) {
            return it->second;
        }
        Result<QByteArray> bytes = localContent(name);
        if (bytes) {
            known[name] = bytes.value();
        }
        return bytes;
    };
    // Only the index and the stores have their bytes kept in a snapshot (see the pending contents
    // below); any other name gives empty bytes, as does a name not in the base.
    const auto baseBytes = [&](const QString& name) -> QByteArray {
        const Hash hash = hashIn(base.manifest.files, name);
        const auto it = hash ? base.contents.find(*hash) : base.contents.end();
        return it == base.contents.end() ? QByteArray() : it->second;
    };

    // The final content of each file: absent, the local one, the server's, or merged bytes.
    enum class Source { Absent, Local, Remote, Merged };
    // Merged bytes are held only for the index, the stores and changed stores; conflicting notes
    // are turned back to Local further down.
    struct Final {
        Source source = Source::Absent;
        QByteArray merged;
    };
    std::map<QString, Final> finals;
    QSet<QString> localChanged;
    QSet<QString> remoteChanged;
    QList<QString> conflicts;
    // The usual three-way choice. With base h1: local h1, remote h2 takes Remote; local h2, remote
    // h1 keeps Local; equal sides keep Local, or Absent if both deleted; local deleted and remote
    // h2 keeps Remote; local h2 and remote h3 is Merged.
    const auto decide = [&](const QString& name) {
        const Hash b = hashIn(base.manifest.files, name);
        const Hash l = localHash(name);
        const Hash r = hashIn(remote.manifest.files, name);
        if (l != b) {
            // Changes are recorded by id. Those of notes go to mergeTrees as each side's changed
            // files.
            localChanged.insert(idOf(name));
        }
        if (r != b) {
            remoteChanged.insert(idOf(name));
        }
        Final final;
        if (l == r || r == b) {
            final.source = l ? Source::Local : Source::Absent;
        } else if (l == b) {
            final.source = r ? Source::Remote : Source::Absent;
        } else if (!l || !r) {
            // Deleted on one side, changed on the other: kept.
            final.source = l ? Source::Local : Source::Remote;
        } else {
            final.source = Source::Merged;
        }
        finals[name] = final;
    };
    for (const QString& name : names) {
        decide(name);
    }
    const auto finalBytes = [&](const QString& name) -> Result<QByteArray> {
        // An Absent file has empty bytes.
        const Final& final = finals[name];
        switch (final.source) {
        case Source::Local:
            return localBytes(name);
        case Source::Remote:
            return remoteBytes(name);
        case Source::Merged:
            return final.merged;
        case Source::Absent:
            break;
        }
        return QByteArray();
    };
    // A file deleted on one side stays while the merged library still names it.
    const auto keepNamed = [&](const QString& name) {
        // Only an Absent file is brought back, from the local side when it has it, otherwise from
        // the server.
        Final& final = finals[name];
        if (final.source == Source::Absent) {
            if (localHash(name)) {
                final.source = Source::Local;
            } else if (hashIn(remote.manifest.files, name)) {
                final.source = Source::Remote;
            }
        }
    };

    // The index first: it tells which files are notebooks.
    if (finals[indexName()].source == Source::Merged) {
        // The index is merged first because the final index decides which files are notebook
        // stores.
        const Result<QByteArray> l = localBytes(indexName());
        const Result<QByteArray> r = remoteBytes(indexName());
        if (!l || !r) {
            return !l ? l.error() : r.error();
        }
        finals[indexName()].merged = mergeIni(baseBytes(indexName()), l.value(), r.value());
        ++summary.merged;
    }
    const Result<QByteArray> finalIndex = finalBytes(indexName());
    if (!finalIndex) {
        return finalIndex.error();
    }
    // The diary and the bookmark store are always stores; each notebook in the final index adds
    // its file, which is kept even if one side deleted it.
    QSet<QString> stores{diaryName(), bookmarksName()};
    for (const QString& id : notebookIdsOf(finalIndex.value())) {
        const QString name = id + QStringLiteral(".SKK");
        stores.insert(name);
        keepNamed(name);
    }
    QSet<QString> noteChangedHere;
    QSet<QString> noteChangedThere;
    // Store files are left out, so the change sets given to mergeStores hold note ids only.
    for (const QString& id : localChanged) {
        if (!stores.contains(id + QStringLiteral(".SKK"))) {
            noteChangedHere.insert(id);
        }
    }
    for (const QString& id : remoteChanged) {
        if (!stores.contains(id + QStringLiteral(".SKK"))) {
            noteChangedThere.insert(id);
        }
    }
    // Then the stores, whose trees tell which notes are kept.
    std::map<QString, ListContainer> storeContainers;
    // Ids named by the final trees of the diary and the notebooks. The bookmark store's tree is
    // not counted.
    QSet<QString> namedNotes;
    for (const QString& name : stores) {
        Final& final = finals[name];
        if (final.source == Source::Merged) {
            const Result<QByteArray> l = localBytes(name);
            const Result<QByteArray> r = remoteBytes(name);
            if (!l || !r) {
                return !l ? l.error() : r.error();
            }
            // Both sides' bytes are needed, and the base bytes are empty when no base snapshot
            // holds them.
            Result<QByteArray> merged =
                mergeStores(baseBytes(name), l.value(), r.value(), noteChangedHere, noteChangedThere,
                            name == bookmarksName(), paths_.dataDir() + name);
            if (!merged) {
                return merged.error();
            }
            final.merged = merged.value();
            ++summary.merged;
        }
        // Stores that end up absent and the bookmark store are not parsed for note ids.
        if (final.source == Source::Absent || name == bookmarksName()) {
            continue;
        }
        const Result<QByteArray> bytes = finalBytes(name);
        if (!bytes) {
            return bytes.error();
        }
        Result<ListContainer> container = ListContainer::parse(bytes.value(), paths_.dataDir() + name);
        if (!container) {
            return container.error();
        }
        namedNotes.unite(idsOfTree(container->list(kTreeList)));
        storeContainers.emplace(name, std::move(container.value()));
    }
    // A note a final tree still names is kept even if one side deleted it.
    for (const QString& id : namedNotes) {
        keepNamed(id + QStringLiteral(".SKK"));
    }
    // Notes changed on both sides: the local body stays, the server's becomes a conflict copy beside it. The
    // copy's id follows from the conflict, so a round done again (a manifest changed meanwhile) or a later
    // sync that meets the same conflict finds the copy made before and makes no other.
    struct Copy {
        // A conflict copy to be written: the note it belongs to, its own id, and the server's
        // bytes.
        QString noteId;
        QString copyId;
        QByteArray bytes;
    };
    std::vector<Copy> copies;
    std::set<QString> changedStores;
    QStringList conflicted;
    for (const QString& name : names) {
        if (finals[name].source == Source::Merged && !stores.contains(name) && name != indexName()) {
            conflicted.append(name);
        }
    }
    // Sorted so copies and tree entries are made in the same order on every machine and in every
    // round.
    std::sort(conflicted.begin(), conflicted.end());
    for (const QString& name : conflicted) {
        // The local body stays under the note's own id.
        finals[name].source = Source::Local;
        const ManifestFile& remoteFile = remote.manifest.files.at(name);
        // The copy id depends only on the note id and the server's hash, so meeting the same
        // conflict again gives the same id.
        const QString copyId = conflictCopyId(idOf(name), remoteFile.hash);
        const QString copyName = copyId + QStringLiteral(".SKK");
        // If either side already has the copy, no new one is written; the tree entry below is
        // still added if no tree names it.
        const bool onServer = hashIn(remote.manifest.files, copyName).has_value();
        if (!onServer && !localHash(copyName)) {
            const Result<QByteArray> theirs = remoteBytes(name);
            if (!theirs) {
                return theirs.error();
            }
            copies.push_back(Copy{idOf(name), copyId, theirs.value()});
            names.insert(copyName);
            finals[copyName].source = Source::Local;
        }
        bool named = false;
        for (const auto& [storeName, container] : storeContainers) {
            // Set when any store's tree already names the copy, so the entry is never inserted
            // twice.
            named = named || idsOfTree(container.list(kTreeList)).contains(copyId);
        }
        for (auto& [storeName, container] : storeContainers) {
            const QStringList tree = container.list(kTreeList);
            for (const QString& line : tree) {
                NodeRecord record;
                int level = 0;
                // Looks for the conflicting note's line. Only the first match in each store gets a
                // sibling with the copy's id and a caption naming the other machine and the time
                // of its change.
                if (parseNoteLine(line, record, level) != NoteLineStatus::Ok || record.id != idOf(name)) {
                    continue;
                }
                record.id = copyId;
                record.caption = conflictCaption(record.caption, remoteFile.machine,
                                                 QDateTime::fromMSecsSinceEpoch(remoteFile.changed));
                // Only new copies are reported, and each caption only once.
                if (!onServer && !summary.conflicts.contains(record.caption)) {
                    summary.conflicts.append(record.caption);
                }
                if (!named) {
                    container.setList(kTreeList, insertSibling(tree, idOf(name), noteLine(record, 0)));
                    changedStores.insert(storeName);
                }
                break;
            }
        }
    }
    for (const QString& storeName : changedStores) {
        // Stores whose trees gained a copy entry are written as merged bytes, whatever their
        // source was before.
        Result<QByteArray> bytes = storeContainers.at(storeName).toBytes(paths_.dataDir() + storeName);
        if (!bytes) {
            return bytes.error();
        }
        finals[storeName].source = Source::Merged;
        finals[storeName].merged = bytes.value();
    }
    // Every download the plan needs, before a single local file changes.
    for (const QString& name : names) {
        // Every server file the plan takes and does not already have here is downloaded now, so a
        // failed download stops the round before any local write.
        if (finals[name].source == Source::Remote && localHash(name) != hashIn(remote.manifest.files, name)) {
            const Result<QByteArray> bytes = remoteBytes(name);
            if (!bytes) {
                return bytes.error();
            }
        }
    }

    // Local changes: note files and copies first, then the stores, the index last.
    say(QStringLiteral("applying changes here"));
    // Notes are written before stores and stores before the index, so a stop part-way leaves no
    // tree or index naming a note file that is not written yet.
    QStringList order;
    QStringList storeOrder;
    for (const QString& name : names) {
        if (stores.contains(name)) {
            storeOrder.append(name);
        } else if (name != indexName()) {
            order.append(name);
        }
    }
    std::sort(order.begin(), order.end());
    std::sort(storeOrder.begin(), storeOrder.end());
    order += storeOrder;
    if (names.contains(indexName())) {
        order.append(indexName());
    }
    const KeyRing keyRing = library_.keyRing();
    // Conflict copies go through the note history with the settings' rules.
    NoteHistory history(paths_.dataDir(), keyRing,
                        NoteHistory::rulesFrom(SettingsFile(paths_.settingsPath())));
    for (const Copy& copy : copies) {
        std::optional<Error> versionProblem;
        if (Status kept = keepConflictVersion(paths_.dataDir(), copy.noteId, copy.copyId, copy.bytes, keyRing,
                                              history, versionProblem);
            !kept) {
            return kept.error();
        }
        // A copy whose version could not be kept in the history still exists as a file; the
        // problem is only reported.
        if (versionProblem) {
            say(QStringLiteral("the other machine's version is kept as a conflict copy only: %1")
                    .arg(versionProblem->text()));
        }
    }
    for (const QString& name : order) {
        const Final& final = finals[name];
        const bool isCopy = std::any_of(copies.begin(), copies.end(), [&](const Copy& c) {
            return c.copyId + QStringLiteral(".SKK") == name;
        });
        // Copies were written above.
        if (isCopy) {
            continue;
        }
        // A file that ends Absent but exists here is deleted, and its cached hash with it.
        if (final.source == Source::Absent && localHash(name)) {
            QFile::remove(paths_.dataDir() + name);
            hashes.erase(name);
            ++summary.removedHere;
        } else if (final.source == Source::Remote && localHash(name) != hashIn(remote.manifest.files, name)) {
            const QByteArray& bytes = fetched.at(name);
            // The index goes through writeIndex so the local SET section stays.
            if (Status written = name == indexName() ? writeIndex(bytes) : writeLocal(name, bytes);
                !written) {
                return written.error();
            }
            hashes.erase(name);
            ++summary.downloaded;
        } else if (final.source == Source::Merged) {
            if (Status written =
                    name == indexName() ? writeIndex(final.merged) : writeLocal(name, final.merged);
                !written) {
                return written.error();
            }
            // Written files lose their cached hash, so it is made again below from the new bytes.
            hashes.erase(name);
        }
    }

    // The new manifest: every file as it now lies here, named under the key it is uploaded with.
    SyncManifest next = remote.manifest.successor();
    // The next manifest comes from the server's, stamped with the writing key and library, and its
    // file list is built anew from the order.
    next.keyId = writeKeys.keyId();
    next.library = library;
    next.files.clear();
    Snapshot pending;
    std::map<QString, QString> toUpload; // hash -> name
    QSet<QString> remoteHashes;
    for (const auto& [name, file] : remote.manifest.files) {
        remoteHashes.insert(file.hash);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QString& name : order) {
        const Final& final = finals[name];
        if (final.source == Source::Absent) {
            continue;
        }
        const bool isCopy = std::any_of(copies.begin(), copies.end(), [&](const Copy& c) {
            return c.copyId + QStringLiteral(".SKK") == name;
        });
        QString hash;
        QByteArray bytes;
        // Bytes are read and hashed again when the keys changed (names must be under writeKeys),
        // for copies and merged files, and for the index and stores, whose bytes go into the
        // pending snapshot. Otherwise the hash already known for the chosen side is reused.
        const bool needBytes = !sameKeys || isCopy || final.source == Source::Merged || name == indexName() ||
                               stores.contains(name);
        if (needBytes) {
            const Result<QByteArray> content = localContent(name);
            if (!content) {
                return content.error();
            }
            bytes = content.value();
            hash = writeKeys.nameOf(bytes);
        } else {
            hash = final.source == Source::Remote ? *hashIn(remote.manifest.files, name) : *localHash(name);
        }
        const auto remoteEntry = remote.manifest.files.find(name);
        ManifestFile entry;
        // An unchanged file keeps the server's entry, with its machine and time. Any other gets
        // this machine and the present time, and its size as it now lies on disk.
        if (sameKeys && remoteEntry != remote.manifest.files.end() && remoteEntry->second.hash == hash) {
            entry = remoteEntry->second;
        } else {
            const QFileInfo info(paths_.dataDir() + name);
            entry = ManifestFile{hash, info.size(), settings_.machine, now};
        }
        next.files[name] = entry;
        if (name == indexName() || stores.contains(name)) {
            // The bytes of the index and stores become the base contents for the next three-way
            // merge.
            pending.contents[hash] = bytes;
        }
        // Only content the server lacks is uploaded. Keyed by hash, identical files upload once.
        if (!remoteHashes.contains(hash)) {
            toUpload[hash] = name;
        }
        // A hash made just now is the one to keep: after a re-key the cached ones name the previous key.
        if (!isCopy && (needBytes || hashes.count(name) == 0)) {
            // Hashes made just now replace cached ones, except for copies; a file with no cached
            // hash also gets this one.
            if (const std::optional<SyncState::Hashed> stamp = stampOf(paths_.dataDir() + name)) {
                hashes[name] = SyncState::Hashed{stamp->size, stamp->modified, hash};
            }
        }
    }
    std::map<QString, QString> previous;
    for (const auto& [name, file] : remote.manifest.files) {
        previous[name] = file.hash;
    }
    std::map<QString, QString> nextHashes;
    for (const auto& [name, file] : next.files) {
        nextHashes[name] = file.hash;
    }
    // The server already has exactly this state, so nothing is uploaded or committed and only the
    // local state is brought up to date.
    if (sameKeys && previous == nextHashes && remote.manifestExists) {
        // Nothing to do is the common case: the state is written only where it changed.
        if (base.manifest.id != remote.manifest.id || state_.hasPending()) {
            // The confirmed base is rewritten only if it was for another manifest or a pending one
            // is left.
            Snapshot confirmed{remote.manifest, pending.contents};
            if (Status saved = state_.saveConfirmed(confirmed); !saved) {
                return saved.error();
            }
        }
        if (hashes != cache) {
            if (Status saved = state_.saveHashes(writeKeys.keyId(), hashes); !saved) {
                return saved.error();
            }
        }
        state_.setValue(QStringLiteral("library"), library);
        state_.setValue(QStringLiteral("keyid"), writeKeys.keyId());
        state_.setValue(QStringLiteral("manifestetag"), QString::fromLatin1(remote.manifestEtag));
        state_.setValue(QStringLiteral("settled"), remote.manifest.id);
        // The fingerprint of the files as settled, for the next quick look.
        state_.setValue(QStringLiteral("settledfiles"), fingerprintOf(hashes));
        if (Status saved = state_.saveSettings(); !saved) {
            return saved.error();
        }
        return Round::Done;
    }

    pending.manifest = next;
    // The state and the pending snapshot are saved before any upload or commit, so a sync cut off
    // in between knows what it was committing.
    state_.setValue(QStringLiteral("library"), library);
    if (Status saved = state_.saveSettings(); !saved) {
        return saved.error();
    }
    if (Status saved = state_.savePending(pending); !saved) {
        return saved.error();
    }
    int sent = 0;
    // All blobs go up before the manifest that names them is committed.
    for (const auto& [hash, name] : toUpload) {
        const Result<QByteArray> bytes = localContent(name);
        if (!bytes) {
            return bytes.error();
        }
        if (Status sentOk = upload(bytes.value(), hash, writeKeys); !sentOk) {
            return sentOk.error();
        }
        ++sent;
        if (sent % 100 == 0) {
            say(QStringLiteral("uploaded %1 of %2 files").arg(sent).arg(toUpload.size()));
        }
    }
    summary.uploaded += sent;
    QString method;
    const Result<bool> committed = commit(next, remote, writeKeys, method);
    if (!committed) {
        return committed.error();
    }
    if (!committed.value()) {
        // Another machine committed meanwhile: run() does the round again, and the uploads stay on
        // the server.
        return Round::Again;
    }
    summary.commitMethod = method;
    if (rewriteKeyFile) {
        // The key file takes the new wrapped key only after the manifest under it is committed.
        if (Status made = ensureKeyFile(library, writeKeys.keyId()); !made) {
            return made.error();
        }
    }
    if (Status confirmed = state_.confirmPending(); !confirmed) {
        return confirmed.error();
    }
    state_.setValue(QStringLiteral("keyid"), writeKeys.keyId());
    state_.setValue(QStringLiteral("manifestetag"), QString::fromLatin1(committedEtag_));
    // With no ETag known, nothing is marked as settled, so the next nothingChanged does the full
    // round.
    state_.setValue(QStringLiteral("settled"), committedEtag_.isEmpty() ? QString() : next.id);
    state_.setValue(QStringLiteral("settledfiles"), fingerprintOf(hashes));
    if (Status saved = state_.saveSettings(); !saved) {
        return saved.error();
    }
    if (Status saved = state_.saveHashes(writeKeys.keyId(), hashes); !saved) {
        return saved.error();
    }
    // Blobs only the replaced manifest named; never after a write that a racing machine could have undone.
    if (method != QLatin1String("verify")) {
        // Blobs the previous manifest named and the new one does not are removed. Failures are
        // ignored, leaving unused blobs on the server.
        QSet<QString> kept;
        for (const auto& [name, file] : next.files) {
            kept.insert(file.hash);
        }
        for (const QString& hash : remoteHashes) {
            if (!kept.contains(hash)) {
                const DavReply removed = client_.remove(kBlobFolder + hash);
                Q_UNUSED(removed)
            }
        }
    }
    return Round::Done;
}

Result<SyncEngine::Round> SyncEngine::adoptServerKey(const IniDocument& key, const SyncKeys& previousKeys,
                                                     SyncSummary& summary) {
    using R = Result<Round>;
    const QString where = settings_.server.toDisplayString(QUrl::RemoveUserInfo);
    // Adoption needs the new password; without it passwordWanted_ asks for it and nothing is
    // touched.
    if (settings_.serverLibraryPassword.isEmpty()) {
        passwordWanted_ = PasswordWanted::ChangedElsewhere;
        return R::fail(QStringLiteral("The library password was changed on another machine, which gave the "
                                      "library a new key; nothing here was changed. Sync again with the new "
                                      "password: this machine then takes it up and keeps its own changes."),
                       where);
    }
    const QString password = LibraryPassword::cleanPassword(settings_.serverLibraryPassword);
    const QString wrapped = key.value(QStringLiteral("Sync"), QStringLiteral("dk"));
    const Result<std::shared_ptr<const DataKey>> serverKey =
        DataKeyWrap::unwrapWithPassword(wrapped, password);
    if (!serverKey) {
        passwordWanted_ = PasswordWanted::ChangedElsewhere;
        return R::fail(QStringLiteral("The new library password does not open the library on the server; "
                                      "nothing here was changed."),
                       where);
    }
    const Result<ServerLibrary> server = openServerLibrary(key, *serverKey.value());
    if (!server) {
        return server.error();
    }
    // serverKeys open the server's manifest; the base comes from this machine's state for that
    // manifest.
    const std::shared_ptr<const SyncKeys>& serverKeys = server->keys;
    const Remote* remote = &server->remote;
    Result<Snapshot> base = state_.baseFor(remote->manifest);
    if (!base) {
        return base.error();
    }
    // Which notes this machine left alone is told by their bytes, which the re-sealing is about to change.
    say(QStringLiteral("looking for changes made here"));
    // Hashes are compared under the previous key, the one the base's names were made with.
    const std::map<QString, SyncState::Hashed> cache = state_.loadHashes(previousKeys.keyId());
    QSet<QString> unchanged;
    for (const auto& [name, file] : base->manifest.files) {
        const QFileInfo info(paths_.dataDir() + name);
        // Files whose base bytes are kept in the snapshot are skipped, as are files that are no
        // longer here.
        if (base->contents.count(file.hash) != 0 || !info.isFile()) {
            continue;
        }
        const auto cached = cache.find(name);
        QString hash;
        if (cached != cache.end() && cached->second.size == info.size() &&
            cached->second.modified == info.lastModified().toMSecsSinceEpoch()) {
            hash = cached->second.hash;
        } else {
            const Result<QByteArray> bytes = localContent(name);
            if (!bytes) {
                return bytes.error();
            }
            hash = previousKeys.nameOf(bytes.value());
        }
        // An equal hash means this machine left the file as in the base.
        if (hash == file.hash) {
            unchanged.insert(name);
        }
    }
    // The base and the unchanged set are saved before the key switch, so an interrupted adoption
    // can be finished by finishAdoption.
    if (Status saved = state_.saveConfirmed(base.value()); !saved) {
        return saved.error();
    }
    if (Status saved = adoption::saveUnchanged(state_, serverKeys->keyId(), unchanged); !saved) {
        return saved.error();
    }
    say(QStringLiteral("taking up the new password and key given on another machine"));
    if (Status switched = adoption::switchKey(library_, wrapped, serverKey.value(), password); !switched) {
        return switched.error();
    }
    // The round that follows finds the adoption under way and finishes it first, then syncs under
    // the adopted key.
    return syncRound(summary);
}

Status SyncEngine::finishAdoption(const SyncKeys& keys) {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.status();
    }
    // Re-sealing continues from wherever an earlier run stopped, with progress every 500 notes and
    // at the end.
    if (rekey::pending(index.value())) {
        say(QStringLiteral("re-sealing the notes under the new key"));
        const Result<QList<Error>> left = rekey::finish(library_, index.value(), [this](int done, int total) {
            if (done > 0 && (done % 500 == 0 || done == total)) {
                say(QStringLiteral("re-sealed %1 of %2 notes").arg(done).arg(total));
            }
        });
        if (!left) {
            return left.status();
        }
        // Any note left unsealed fails the adoption; the count and the first error are reported.
        if (!left->isEmpty()) {
            return Status::fail(
                QStringLiteral("%1 note files could not be re-sealed under the new key (`zelkor "
                               "check` names them); the first: %2")
                    .arg(left->size())
                    .arg(left->first().text()),
                paths_.dataDir());
        }
    }
    const Result<QSet<QString>> unchanged = adoption::loadUnchanged(state_);
    if (!unchanged) {
        return unchanged.status();
    }
    const Result<Snapshot> base = state_.baseFor(SyncManifest{});
    if (!base) {
        return base.status();
    }
    // The base is renamed only while its names are still under another key; the unchanged set
    // tells which files keep their base entry.
    if (base->manifest.keyId != keys.keyId()) {
        const Result<Snapshot> renamed =
            adoption::renamedBase(base.value(), keys, unchanged.value(), paths_.dataDir());
        if (!renamed) {
            return renamed.status();
        }
        if (Status saved = state_.saveConfirmed(renamed.value()); !saved) {
            return saved;
        }
    }
    state_.setValue(QStringLiteral("keyid"), keys.keyId());
    if (Status saved = state_.saveSettings(); !saved) {
        return saved;
    }
    // The adoption record is dropped only after the key id is saved.
    adoption::forget(state_);
    return {};
}

Result<SyncEngine::Round> SyncEngine::mergeLocalIn(const IniDocument& key, SyncSummary& summary) {
    using R = Result<Round>;
    const QString where = settings_.server.toDisplayString(QUrl::RemoveUserInfo);
    const QString library = key.value(QStringLiteral("Sync"), QStringLiteral("library"));
    const QString wrapped = key.value(QStringLiteral("Sync"), QStringLiteral("dk"));
    // The server's library opens with this library's password when the user gave both the same one.
    QString password = LibraryPassword::cleanPassword(settings_.libraryPassword);
    Result<std::shared_ptr<const DataKey>> serverKey = DataKeyWrap::unwrapWithPassword(wrapped, password);
    if (!serverKey && !settings_.serverLibraryPassword.isEmpty()) {
        password = LibraryPassword::cleanPassword(settings_.serverLibraryPassword);
        serverKey = DataKeyWrap::unwrapWithPassword(wrapped, password);
    }
    if (!serverKey) {
        passwordWanted_ = PasswordWanted::OtherLibrary;
        return R::fail(settings_.serverLibraryPassword.isEmpty()
                           ? QStringLiteral("The library on the server has another password, which the merge "
                                            "needs; nothing was changed.")
                           : QStringLiteral("The password given does not open the library on the server; "
                                            "nothing was changed."),
                       where);
    }
    const Result<ServerLibrary> server = openServerLibrary(key, *serverKey.value());
    if (!server) {
        return server.error();
    }
    const std::shared_ptr<const SyncKeys>& keys = server->keys;
    const Remote* remote = &server->remote;
    // A server with a key file but no index in its manifest has nothing to merge into.
    if (remote->manifest.files.count(indexName()) == 0) {
        return R::fail(QStringLiteral("The server folder holds no library yet."), where);
    }

    // The joined library is built beside this one and put in its place in one step: until then nothing here
    // changes, and a kill leaves this library as it was.
    const QString home = paths_.programDir();
    // The staging folder sits beside the program folder. A leftover from an earlier merge is
    // renamed aside with the time stamp, not deleted.
    const QString stagingHome = home + QStringLiteral("ZelkorMerge");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFileInfo::exists(stagingHome) &&
        !QDir(home).rename(QStringLiteral("ZelkorMerge"), QStringLiteral("ZelkorMerge left %1").arg(stamp))) {
        return R::fail(QStringLiteral("A folder left by an earlier merge is in the way."), stagingHome);
    }
    const AppPaths stagingPaths(stagingHome);
    if (!QDir().mkpath(stagingPaths.dataDir())) {
        return R::fail(QStringLiteral("The folder for the joined library cannot be made."), stagingHome);
    }
    // Until the swap the folder holds only copies: a merge that stops on an error takes it away.
    bool swapped = false;
    // Removes the staging folder on any early return; after the swap it holds this library's old
    // data and stays.
    const auto unfinished = qScopeGuard([&] {
        if (!swapped) {
            QDir(stagingHome).removeRecursively();
        }
    });
    say(QStringLiteral("downloading the library on the server"));
    Snapshot base{remote->manifest, {}};
    QByteArray indexText;
    int downloaded = 0;
    for (const auto& [name, file] : remote->manifest.files) {
        if (!isSyncedName(name)) {
            continue;
        }
        // Every synced file the server's manifest names is downloaded and authenticated; any
        // failure stops the merge before anything here changes.
        const Result<QByteArray> bytes = download(name, file.hash, *keys);
        if (!bytes) {
            return bytes.error();
        }
        if (++downloaded % 100 == 0) {
            say(QStringLiteral("downloaded %1 of %2 files")
                    .arg(downloaded)
                    .arg(remote->manifest.files.size()));
        }
        if (name == indexName()) {
            // The index is not written to the staging folder; it is merged in memory and written
            // below with its SET section.
            indexText = bytes.value();
            base.contents[file.hash] = bytes.value();
            continue;
        }
        // The bytes of files with this prefix are kept as base contents, as the index's are.
        if (bytes->startsWith("ZLC1")) {
            base.contents[file.hash] = bytes.value();
        }
        if (Status written = DurableFile::write(stagingPaths.dataDir() + name, bytes.value()); !written) {
            return written.error();
        }
    }
    summary.downloaded += downloaded;
    const LibraryArchive staging(stagingPaths, library_.scrambler());
    IdIssuer ids(stagingPaths.dataDir());
    // create makes the archive and a first notebook. That notebook's file is kept only when the
    // server's manifest holds a file of the same name.
    const Result<QString> made = staging.create(QStringLiteral("Notebook"), ids);
    if (!made) {
        return made.error();
    }
    if (remote->manifest.files.count(made.value() + QStringLiteral(".SKK")) == 0) {
        QFile::remove(stagingPaths.dataDir() + made.value() + QStringLiteral(".SKK"));
    }
    // The staging library uses the server's data key, so the notes merged into it are sealed under
    // that key.
    staging.dataKeys()->set(serverKey.value());
    IniDocument serverIndex = IniDocument::fromText(indexText);
    serverIndex.removeSection(LibraryArchive::setSection());
    JoinedFolder joined{stagingPaths.dataDir(), serverIndex, staging.keyRing()};
    say(QStringLiteral("bringing this library's notes into it"));
    const Result<MergeInReport> report = mergeLibraryInto(library_, joined, settings_.machine);
    if (!report) {
        return report.error();
    }
    // The check value is made from the password that opened the server's library.
    const Result<QString> check = LibraryPassword::checkValue(password);
    if (!check) {
        return check.error();
    }
    const QString set = LibraryArchive::setSection();
    joined.index.setValue(set, LibraryArchive::checkValueKey(), check.value());
    joined.index.setValue(set, LibraryArchive::dataKeyKey(), wrapped);
    joined.index.setValue(set, LibraryArchive::allSealedKey(), QStringLiteral("1"));
    if (Status written = staging.writeIndex(joined.index); !written) {
        return written.error();
    }
    // The joined library's sync state: the server's manifest is its base, so what came from here is new.
    SyncState stagingState(stagingPaths.dataDir());
    // Only these five entries are carried over, so the joined library starts with no settled
    // manifest or ETag and its first round is a full one.
    for (const QString& kept : {QStringLiteral("server"), QStringLiteral("user"), QStringLiteral("machine"),
                                QStringLiteral("ifmatch"), QStringLiteral("ifmatchserver")}) {
        stagingState.setValue(kept, state_.value(kept));
    }
    stagingState.setValue(QStringLiteral("library"), library);
    stagingState.setValue(QStringLiteral("keyid"), keys->keyId());
    if (Status saved = stagingState.saveSettings(); !saved) {
        return saved.error();
    }
    if (Status saved = stagingState.saveConfirmed(base); !saved) {
        return saved.error();
    }

    // The lock is held by a member, so it outlives this call.
    joinedLock_ = std::make_unique<LibraryLock>(stagingPaths.dataDir());
    if (const Result<bool> locked = joinedLock_->acquire(LibraryLock::Hold::Brief);
        !locked || !locked.value()) {
        return R::fail(QStringLiteral("The joined library could not be locked for writing."), stagingHome);
    }
    // After the exchange, the data folder holds the joined library and the staging path holds this
    // library's old data.
    if (Status exchanged = exchangeFolders(paths_.dataDir(), stagingPaths.dataDir()); !exchanged) {
        return exchanged.error();
    }
    swapped = true;
    // The in-memory keys follow the joined library.
    library_.dataKeys()->set(serverKey.value());
    library_.dataKeys()->setRetiring(nullptr);
    const QString aside = QStringLiteral("ZelkorDate before merge %1").arg(stamp);
    // The old data is renamed aside with the time stamp. If the rename fails, the summary points
    // to where it still lies.
    summary.keptAside = QDir(home).rename(QStringLiteral("ZelkorMerge/ZelkorDate"), aside)
                            ? home + aside
                            : stagingPaths.dataDir();
    QDir(home).rmdir(QStringLiteral("ZelkorMerge"));
    summary.mergedInNotes = report->notes;
    summary.renamedNotebooks = report->renamedNotebooks;
    // The state is read again from the swapped-in folder, whose base is the server's manifest. The
    // round that follows uploads what came from here as new.
    if (Status loaded = state_.load(); !loaded) {
        return loaded.error();
    }
    return syncRound(summary);
}

Result<SyncSummary> SyncEngine::join() {
    const QString where = settings_.server.toDisplayString(QUrl::RemoveUserInfo);
    // Joining needs the password, because the data key arrives wrapped with it.
    if (settings_.libraryPassword.isEmpty()) {
        return Result<SyncSummary>::fail(QStringLiteral("Joining needs the library password."), where);
    }
    const DavReply keyReply = client_.get(kKeyFile);
    if (keyReply.status == 404) {
        return Result<SyncSummary>::fail(QStringLiteral("The server folder holds no library to join."),
                                         where);
    }
    if (!keyReply.ok()) {
        return serverError(keyReply, QStringLiteral("Reading the sync key file"), client_.folder());
    }
    const IniDocument key = IniDocument::fromText(keyReply.body);
    const QString library = key.value(QStringLiteral("Sync"), QStringLiteral("library"));
    const QString wrapped = key.value(QStringLiteral("Sync"), QStringLiteral("dk"));
    const Result<std::shared_ptr<const DataKey>> dataKey =
        DataKeyWrap::unwrapWithPassword(wrapped, LibraryPassword::cleanPassword(settings_.libraryPassword));
    if (!dataKey) {
        return Result<SyncSummary>::fail(
            QStringLiteral("The library password does not open the library on the server."), where);
    }
    const Result<ServerLibrary> server = openServerLibrary(key, *dataKey.value());
    if (!server) {
        return server.error();
    }
    const std::shared_ptr<const SyncKeys>& keys = server->keys;
    const Remote* remote = &server->remote;
    if (remote->manifest.files.count(indexName()) == 0) {
        return Result<SyncSummary>::fail(QStringLiteral("The server folder holds no library yet."), where);
    }
    if (!QDir().mkpath(paths_.dataDir())) {
        return Result<SyncSummary>::fail(QStringLiteral("The data folder cannot be made."), paths_.dataDir());
    }
    // Note files and stores first; the library exists only once its archive is written, last.
    SyncSummary summary;
    summary.joined = true;
    Snapshot base{remote->manifest, {}};
    QByteArray indexText;
    // Note files and stores are written into the data folder; the index is only kept in memory
    // until the archive is written.
    for (const auto& [name, file] : remote->manifest.files) {
        if (!isSyncedName(name)) {
            continue;
        }
        const Result<QByteArray> bytes = download(name, file.hash, *keys);
        if (!bytes) {
            return bytes.error();
        }
        ++summary.downloaded;
        if (summary.downloaded % 100 == 0) {
            say(QStringLiteral("downloaded %1 of %2 files")
                    .arg(summary.downloaded)
                    .arg(remote->manifest.files.size()));
        }
        if (name == indexName()) {
            indexText = bytes.value();
            base.contents[file.hash] = bytes.value();
            continue;
        }
        if (bytes->startsWith("ZLC1")) {
            base.contents[file.hash] = bytes.value();
        }
        if (Status written = writeLocal(name, bytes.value()); !written) {
            return written.error();
        }
    }
    IdIssuer ids(paths_.dataDir());
    // create makes the archive and a first notebook. Its file is kept only when the server's
    // manifest holds a file of the same name.
    const Result<QString> made = library_.create(QStringLiteral("Notebook"), ids);
    if (!made) {
        return made.error();
    }
    if (remote->manifest.files.count(made.value() + QStringLiteral(".SKK")) == 0) {
        QFile::remove(paths_.dataDir() + made.value() + QStringLiteral(".SKK"));
    }
    IniDocument index = IniDocument::fromText(indexText);
    index.removeSection(LibraryArchive::setSection());
    const Result<QString> check =
        LibraryPassword::checkValue(LibraryPassword::cleanPassword(settings_.libraryPassword));
    if (!check) {
        return check.error();
    }
    // The index takes the server's notebooks together with a SET section built here: the check
    // value, the server's wrapped key and the all-sealed flag.
    index.setValue(LibraryArchive::setSection(), LibraryArchive::checkValueKey(), check.value());
    index.setValue(LibraryArchive::setSection(), LibraryArchive::dataKeyKey(), wrapped);
    index.setValue(LibraryArchive::setSection(), LibraryArchive::allSealedKey(), QStringLiteral("1"));
    if (Status written = library_.writeIndex(index); !written) {
        return written.error();
    }
    // The unwrapped key is set only after the index is written.
    library_.dataKeys()->set(dataKey.value());
    state_.setValue(QStringLiteral("library"), library);
    state_.setValue(QStringLiteral("keyid"), keys->keyId());
    if (Status saved = state_.saveSettings(); !saved) {
        return saved.error();
    }
    // The server's manifest becomes the base, with the index bytes and the prefixed files as base
    // contents, so the first round sees no changes on either side.
    if (Status saved = state_.saveConfirmed(base); !saved) {
        return saved.error();
    }
    return summary;
}

} // namespace zk::sync
