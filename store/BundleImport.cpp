#include "store/BundleImport.h"

#include "platform/FileSync.h"
#include "store/BundleFormat.h"
#include "store/BundleNoteFile.h"
#include "store/BundleReader.h"
#include "store/Lifecycle.h"
#include "store/NoteLine.h"
#include "store/Notebook.h"

#include <QFile>
#include <algorithm>

namespace zk {

namespace {

// The bundle keeps the levels the notes had in their tree; the shallowest becomes the first level below the
// anchor, so a branch exported from deep in one tree lands as a branch, not as loose notes.
QStringList rebasedLines(const QStringList& lines) {
    int lowest = kMaxLevel;
    for (const QString& line : lines) {
        lowest = std::min(lowest, twoDigitValue(columnText(line, 19, 2)));
    }
    QStringList rebased;
    rebased.reserve(lines.size());
    for (const QString& line : lines) {
        const int level = twoDigitValue(columnText(line, 19, 2)) - lowest;
        rebased.append(replaceColumns(line, 19, 2, QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0'))));
    }
    return rebased;
}

class ImportUndo {
public:
    ImportUndo(Notebook& notes, Lifecycle& lifecycle)
        : notes_(notes), lifecycle_(lifecycle), savedLines_(notes.indexLines()) {
        lifecycle_.setImportMode(true);
        lifecycle_.setImportRow(static_cast<int>(savedLines_.size()));
    }
    ~ImportUndo() {
        if (!done_) {
            for (const QString& path : std::as_const(written_)) {
                QFile::remove(path);
            }
            notes_.setIndexLines(savedLines_);
        }
        lifecycle_.setImportMode(false);
    }
    void wrote(const QString& path) { written_.append(path); }
    void keep() { done_ = true; }

private:
    Notebook& notes_;
    Lifecycle& lifecycle_;
    QStringList savedLines_;
    QStringList written_;
    bool done_ = false;
};

// Exclusive creation: a file that appeared under the new id since it was issued belongs to someone else.
Status reserveEmptyNoteFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return Status::fail(QStringLiteral("The note file could not be created: %1.").arg(file.errorString()),
                            path);
    }
    file.close();
    return syncFolderOf(path);
}

Error nothingImported(const Error& error, const QString& bundlePath) {
    return Error{error.message + QStringLiteral(" Nothing was imported from the bundle."),
                 error.path.isEmpty() ? bundlePath : error.path};
}

} // namespace

Result<BundleImportReport> importBundle(const BundleReader& bundle, Notebook& notes, Lifecycle& lifecycle,
                                        const QModelIndex& anchor, const QString& dataDir,
                                        const KeyRing& keys, const BundleImportProgress& progress) {
    using R = Result<BundleImportReport>;
    if (bundle.needsPassword()) {
        return R::fail(QStringLiteral("The bundle is locked by its password."), bundle.path());
    }
    const QStringList lines = rebasedLines(bundle.noteLines());
    BundleImportReport report;
    {
        ImportUndo undo(notes, lifecycle);
        SyncBatch batch;
        const int total = static_cast<int>(lines.size());
        // Backwards: each line goes in right after the anchor (or at the same end row), which keeps the
        // bundle's order.
        for (int i = total - 1; i >= 0; --i) {
            const QString& line = lines.at(i);
            const QString oldId = columnText(line, 1, 18);
            const QString caption = columnText(line, kMinNoteLineLength);
            if (progress) {
                progress(total - 1 - i, total, caption);
            }
            Result<QString> added = lifecycle.addNote(1, line, anchor, false);
            if (!added) {
                return nothingImported(added.error(), bundle.path());
            }
            report.newIds.prepend(added.value());
            const QString target = dataDir + bundle::noteEntry(added.value());
            Result<QByteArray> file = QByteArray();
            if (bundle.hasNoteFile(oldId)) {
                file = bundle.noteFile(oldId);
            } else {
                report.withoutBody.prepend(caption);
            }
            if (!file) {
                return nothingImported(file.error(), bundle.path());
            }
            // A note without a body still owns its note file, empty, as every added note does; the note
            // index must never name a file that is not there.
            const Status placed = file->isEmpty()
                                      ? reserveEmptyNoteFile(target)
                                      : placeImportedNoteFile(file.value(), oldId, added.value(), target,
                                                              bundle.notePassword(oldId), keys);
            if (!placed) {
                return nothingImported(placed.error(), bundle.path());
            }
            undo.wrote(target);
        }
        if (Status flushed = batch.finish(); !flushed) {
            return nothingImported(flushed.error(), bundle.path());
        }
        if (Status saved = notes.saveIndexAsIs(); !saved) {
            return nothingImported(saved.error(), bundle.path());
        }
        undo.keep();
    }
    notes.reloadTree();
    return report;
}

} // namespace zk
