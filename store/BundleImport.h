#pragma once

#include "base/Result.h"
#include "store/KeyRing.h"

#include <QModelIndex>
#include <QStringList>
#include <functional>

namespace zk {

class BundleReader;
class Lifecycle;
class Notebook;

struct BundleImportReport {
    QStringList newIds;      // the new notes, in the bundle's order
    QStringList withoutBody; // captions of notes whose note file the bundle lacked: imported without a body
};

// Called before each note is taken in: how many are done, of how many, and the note's caption.
using BundleImportProgress = std::function<void(int done, int total, const QString& caption)>;

// Takes the notes of an unlocked `bundle` into `notes` through `lifecycle`'s import mode: as children of
// `anchor` (before its other children) or, without one, at the end of the tree, with new ids and the shape
// they had in the bundle. Their note files are written into `dataDir` with renamed entries and passwords
// sealed by `keys`; a note that came without a body gets an empty note file, as an added note has.
// Durability: the note files are written without a flush each, then flushed together, and only then is the
// notebook file written, so the note index never names a note file that a crash could still lose. On any
// error nothing stays imported: the written note files are deleted, the note index is left as it was, and the
// error says that nothing was imported. The tree is rebuilt on success, so model indexes taken before are
// invalid.
Result<BundleImportReport> importBundle(const BundleReader& bundle, Notebook& notes, Lifecycle& lifecycle,
                                        const QModelIndex& anchor, const QString& dataDir,
                                        const KeyRing& keys, const BundleImportProgress& progress = {});

} // namespace zk
