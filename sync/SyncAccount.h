#pragma once

#include "base/Result.h"
#include "store/LibraryArchive.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncState.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace zk::sync {

// What is wrong with a server address before anything is sent to it.
enum class AddressProblem {
    None,
    Invalid,              // not an address, or no host in it
    NotSecure,            // plain http to another machine: the password would cross the network readable
    CredentialsInAddress, // a user or password written into the address, where logs and histories keep it
};

// Basic credentials cross the network as they are: only https, or plain http to this machine.
AddressProblem addressProblem(const QUrl& url);

// How a program folder syncs, as `zelkor sync` and the note program both remember it in the sync state
// (docs/sync.md). The server password is not in here: it is kept apart, sealed (keepPassword()).
struct SyncAccount {
    QString server;
    QString user;
    QString machine;      // named in conflict captions; this computer's name when none was chosen
    bool atStart = false; // the note program syncs once its window is up
    bool atClose = false; // and once more before it ends
    int everyMinutes = 0; // and every so many minutes while it runs; 0: never

    static SyncAccount readFrom(const SyncState& state);
    // Into `state`, which the caller saves.
    void writeTo(SyncState& state) const;
};

// The name a machine gets when it has none: ZELKOR_SYNC_MACHINE, else the computer's name.
QString defaultMachineName();

// The sync keys of an unlocked library; nullptr while it is locked or the keys cannot be made.
std::shared_ptr<const SyncKeys> syncKeysOf(const LibraryArchive& library);

// The server password kept for `user`: nothing when none is kept, it was kept for another user, or the
// library's key does not open it (a library re-keyed since).
std::optional<QString> keptPassword(const SyncState& state, const LibraryArchive& library,
                                    const QString& user);
// Keeps `password` in `state` sealed with the library's key, never in clear; an empty password forgets the
// kept one. Errors: the library is locked.
Status keepPassword(SyncState& state, const LibraryArchive& library, const QString& password);

} // namespace zk::sync
