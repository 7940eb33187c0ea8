#pragma once

#include "base/Result.h"
#include "store/DataKey.h"
#include "store/LibraryArchive.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncState.h"

#include <QSet>
#include <QString>
#include <memory>

namespace zk::sync {

// A library re-keyed on another machine, taken up here (docs/sync.md, "Re-keying"). The steps, each safe to
// cut: remember which note files this machine left unchanged since its base; switch the index to the
// server's key and password, keeping the previous key as the retiring one so every note still opens; re-seal
// the notes (the re-key's own finish); name the base under the new key; then sync as usual.
namespace adoption {

// The note files unchanged here since the base, named while their bytes still show it, and the key id they
// are waiting for.
Status saveUnchanged(const SyncState& state, const QString& toKeyId, const QSet<QString>& names);
// Whether an adoption of `keyId` is under way (its unchanged names are kept).
bool underWay(const SyncState& state, const QString& keyId);
Result<QSet<QString>> loadUnchanged(const SyncState& state);
void forget(const SyncState& state);

// Makes `serverKey` (as the server's key file wraps it with `password`, already cleaned) the library's key,
// with `password` its password and the key it had before kept as the retiring key, in one index write.
// Errors: an earlier re-key still holds a retiring key, the index cannot be read or written.
Status switchKey(const LibraryArchive& library, const QString& serverWrapped,
                 const std::shared_ptr<const DataKey>& serverKey, const QString& password);

// `base` named under `keys`: the index and stores by their kept plain bytes, the note files named in
// `unchanged` by their bytes in `dataDir` now; any other note keeps its old name, which matches nothing, so
// a note changed here meets the server's as a change on both sides and both are kept.
Result<Snapshot> renamedBase(const Snapshot& base, const SyncKeys& keys, const QSet<QString>& unchanged,
                             const QString& dataDir);

} // namespace adoption

} // namespace zk::sync
