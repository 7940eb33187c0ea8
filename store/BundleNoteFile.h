#pragma once

#include "base/Result.h"
#include "store/KeyRing.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zk {

// The password of the note file at `path`, unsealed from its comment with `keys`. Errors name the file: not
// an archive, failed header check, a comment the key ring cannot unseal.
Result<QString> noteFilePassword(const QString& path, const KeyRing& keys);

// Writes `bytes`, the note file of `oldId` taken from a bundle, as the note file of `newId` at `path`: every
// entry whose name begins with the old id is renamed to begin with the new one, the id entry is rewritten,
// and the password (`password` when the bundle carried it, otherwise unsealed from the file's comment) is
// sealed again with `keys`, this library's key ring. The password must open every entry of the file, each
// authenticated and within the note limits (store/NoteFileLimits.h). On error no file is left at `path`.
Status placeImportedNoteFile(const QByteArray& bytes, const QString& oldId, const QString& newId,
                             const QString& path, const std::optional<QString>& password,
                             const KeyRing& keys);

} // namespace zk
