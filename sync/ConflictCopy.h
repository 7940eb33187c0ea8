#pragma once

#include "base/Result.h"
#include "store/KeyRing.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zk::sync {

// Keeps the other side's version of a note changed on both sides: today as a note of its own beside the
// original (the note file `bytes` of `noteId` placed as `copyId` in `dataDir`); the caption the copy gets is
// conflictCaption(). This is the one place that decides where such a version goes.
Status keepConflictVersion(const QString& dataDir, const QString& noteId, const QString& copyId,
                           const QByteArray& bytes, const KeyRing& keys);

// "caption (conflict, machine, time)".
QString conflictCaption(const QString& caption, const QString& machine, const QDateTime& when);

} // namespace zk::sync
