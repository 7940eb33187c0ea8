#pragma once

#include "base/Result.h"
#include "store/KeyRing.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace zk {
class NoteHistory;
}

namespace zk::sync {

// Keeps the other side's version of a note changed on both sides twice over: as a note of its own beside the
// original (the note file `bytes` of `noteId` placed as `copyId` in `dataDir`; the caption the copy gets is
// conflictCaption()), and as a version in the original note's history, so it can be restored in place. The
// copy is what must not fail; a history that cannot take the version is returned as `versionProblem` and
// the sync goes on. This is the one place that decides where such a version goes.
Status keepConflictVersion(const QString& dataDir, const QString& noteId, const QString& copyId,
                           const QByteArray& bytes, const KeyRing& keys, NoteHistory& history,
                           std::optional<Error>& versionProblem);

// The id of the copy that keeps the body `theirHash` names (the other side's blob name) beside note `noteId`:
// the same for every round and every sync that meets this conflict, so a merge done again finds the copy it
// made before instead of making another. 18 digits, like every note id.
QString conflictCopyId(const QString& noteId, const QString& theirHash);

// "caption (conflict, machine, time)".
QString conflictCaption(const QString& caption, const QString& machine, const QDateTime& when);

} // namespace zk::sync
