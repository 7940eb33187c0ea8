#pragma once

#include "base/Result.h"
#include "common/AppPaths.h"
#include "platform/LibraryLock.h"
#include "store/LibraryArchive.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncManifest.h"
#include "sync/SyncState.h"
#include "sync/WebDavClient.h"

#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace zk::sync {

struct SyncSettings {
    QUrl server;
    QString user;
    QString serverPassword;
    QString machine;         // named in conflict captions
    QString libraryPassword; // opens the server's key when joining
    // The password the server's copy of the library opens with, when it is not this machine's: the one
    // another machine changed it to, or the one this machine had before its own change. Empty until asked.
    QString serverLibraryPassword;
    // A library here that was never synced with the server's brings its notes into the server's library
    // instead of being refused (the window asks first).
    bool mergeLocal = false;
};

// What a sync did, for its summary.
struct SyncSummary {
    bool joined = false;
    int uploaded = 0;
    int downloaded = 0;
    int removedHere = 0;
    int merged = 0;
    int rounds = 0;
    QString commitMethod;         // how the manifest was replaced: "if-match", "lock", "verify", or empty
    QStringList conflicts;        // the captions of the conflict copies made
    int mergedInNotes = 0;        // notes of this machine's own library brought into the server's
    QStringList renamedNotebooks; // notebooks of this machine renamed "caption (machine)" on the way
    QString keptAside;            // where this machine's library as it was before the merge-in is kept
};

// One sync of a program folder's library with a WebDAV folder (docs/sync.md). The caller holds the library's
// writer lock and has unlocked the library (when there is one). Nothing local changes before every file it
// takes from the server is authenticated; every local file is replaced atomically.
class SyncEngine {
public:
    SyncEngine(const AppPaths& paths, const LibraryArchive& library, SyncSettings settings);

    void setProgress(std::function<void(const QString&)> progress) { progress_ = std::move(progress); }

    Result<SyncSummary> run();

    // Which password the last run() was refused for want of: the library's password and key were changed on
    // another machine (ask for the new one), or here with a re-key while the server still holds the library
    // under the previous password (ask for that), or the server's library that a merge-in joins has a
    // password of its own (ask for it). Given as SyncSettings::serverLibraryPassword, a new run
    // completes.
    enum class PasswordWanted { None, ChangedElsewhere, PreviousHere, OtherLibrary };
    PasswordWanted passwordWanted() const { return passwordWanted_; }
    // Whether the last run() was refused because this machine has a library of its own and the server holds
    // another one: with SyncSettings::mergeLocal, a new run brings this one's notes into it.
    bool mergeWanted() const { return mergeWanted_; }
    // After a merge-in, the writer lock of the library now in the data folder (taken before it was swapped
    // in), for a program that goes on using that library to keep; null otherwise.
    std::unique_ptr<LibraryLock> takeJoinedLock() { return std::move(joinedLock_); }

    // The fixed files of a data folder.
    static QString indexName() { return QStringLiteral("526914691112923008.SKK"); }
    static QString diaryName() { return QStringLiteral("422334121157808002.SKK"); }
    static QString bookmarksName() { return QStringLiteral("516515621112912001.SKK"); }

private:
    enum class Round { Done, Again };
    struct Remote;
    struct ServerLibrary;

    Result<Round> syncRound(SyncSummary& summary);
    Result<SyncSummary> join();
    Result<Round> adoptServerKey(const IniDocument& key, const SyncKeys& previousKeys, SyncSummary& summary);
    Status finishAdoption(const SyncKeys& keys);
    Result<Round> mergeLocalIn(const IniDocument& key, SyncSummary& summary);
    Result<Remote> readRemote(const SyncKeys& keys, const QString& library);
    Result<ServerLibrary> openServerLibrary(const IniDocument& key, const DataKey& dataKey);
    Status ensureKeyFile(const QString& library, const QString& keyId);
    Result<QByteArray> download(const QString& name, const QString& hash, const SyncKeys& keys);
    Status upload(const QByteArray& plain, const QString& hash, const SyncKeys& keys);
    Result<bool> commit(const SyncManifest& manifest, const Remote& remote, const SyncKeys& keys,
                        QString& method);
    Result<bool> ifMatchHonoured();
    bool nothingChanged(const SyncKeys& keys);

    Result<QByteArray> localContent(const QString& name) const;
    Result<QString> wrappedDataKey() const;
    Status writeLocal(const QString& name, const QByteArray& bytes) const;
    Status writeIndex(const QByteArray& notebooksText) const;
    void say(const QString& line) const;

    AppPaths paths_;
    const LibraryArchive& library_;
    SyncSettings settings_;
    WebDavClient client_;
    SyncState state_;
    std::function<void(const QString&)> progress_;
    bool blobVanished_ = false;
    // The manifest as the quick look for no change read it, for the round to use instead of a second GET.
    std::optional<DavReply> manifestReply_;
    // The manifest's ETag as this machine's own write left it, when the server told it.
    QByteArray committedEtag_;
    // The writer lock of a joined library, taken before it is swapped in: the caller's lock then guards the
    // library kept aside, this one the library in use.
    std::unique_ptr<LibraryLock> joinedLock_;
    PasswordWanted passwordWanted_ = PasswordWanted::None;
    bool mergeWanted_ = false;
};

} // namespace zk::sync
