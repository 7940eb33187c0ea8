#pragma once

#include "base/Result.h"
#include "store/KeyRing.h"
#include "store/Scrambler.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zk {

struct BundleWriteReport {
    int notes = 0;         // note lines written
    int noteFiles = 0;     // note files stored with them
    QList<Error> warnings; // note files stored whose password this library could not unseal
};

// Called before each note file is stored: how many are done, of how many.
using BundleWriteProgress = std::function<void(int done, int total)>;

// Writes the bundle `path` (replacing a file there only once the new one is complete): `noteLines` in tree
// order at their levels, each line's note file from `dataDir` when it has one. `typedPassword` (cleaned as
// the export dialog does) guards the bundle when not empty: it derives the archive password, and only a
// verifier is kept. `keys` unseals the note files' own passwords; `scrambler` seals the comment.
Result<BundleWriteReport> writeBundle(const QString& path, const QStringList& noteLines,
                                      const QString& typedPassword, const QString& dataDir,
                                      const KeyRing& keys, const Scrambler& scrambler,
                                      const BundleWriteProgress& progress = {});

} // namespace zk
