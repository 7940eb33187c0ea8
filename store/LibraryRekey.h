#pragma once

#include "base/Result.h"
#include "common/IniDocument.h"
#include "store/DataKey.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zk {

class LibraryArchive;

// Told how a re-key goes: once with 0 done before the first note file, then after each one.
using RekeyProgress = std::function<void(int done, int total)>;

// Re-keying a library, so that no copy of its files taken before, opened with any key or password it ever
// had, reads a note written after: the library gets a new data key, and every note file is encrypted anew
// under a new random password sealed with that key.
//
// It runs in two steps, each safe to cut by a kill. begin() writes the new key into the index, with the
// previous key kept beside it (wrapped the same way) as the retiring key, and drops the mark that every note
// is sealed with the current key; one index write, so a kill leaves the old library or a started re-key.
// finish() then replaces the note files one by one (each written whole beside the old and renamed over it),
// and when none is left under an older key, drops the retiring key and sets the mark again. A library whose
// mark is missing is finished the next time its password is typed.
namespace rekey {

// Whether the notes of `index` may still be sealed with a retiring key or scrambled the old way.
bool pending(const IniDocument& index);

// The retiring key as the index keeps it, wrapped by the password. Null when none is kept, or when it does
// not open with `password` (its notes are then reported by finish()).
std::shared_ptr<const DataKey> retiringKey(const IniDocument& index, const QString& password);

// For a password change without a re-key: the retiring key, when one is still kept, wrapped by the new
// `password` into `index`. Errors: the password is being removed while notes still need that key.
Status rewrapRetiring(const LibraryArchive& library, IniDocument& index, const QString& password);

// Starts a re-key under `password` (already cleaned; not empty): a new data key becomes the library's key.
// The caller has put the password's check value into `index`; this writes it. Errors: no key could be made,
// the index could not be written, or an earlier re-key left notes it could not re-seal (they would lose the
// only key that opens them); then nothing changed. Once the index is written, the backups of the archive that
// hold the earlier key are dropped and a fresh one is taken (StoreBackups::renewAfterKeyChange); a copy that
// could not be dropped is an error naming it, with the re-key begun.
Status begin(const LibraryArchive& library, IniDocument& index, const QString& password);

// Re-seals every note file of the library that is not yet sealed with its current key, and every note's
// history; a history that cannot be re-sealed is deleted, so no version stays readable with a retired key.
// Returns the note
// files that could not be re-sealed (damaged, or copied in from another library), each named; while any is
// left the re-key stays pending and the retiring key is kept, so nothing that opened before stops opening.
Result<QList<Error>> finish(const LibraryArchive& library, IniDocument& index,
                            const RekeyProgress& progress = {});

} // namespace rekey

} // namespace zk
