/*
 * Turns outside files into notes, one ImportedFile per path in path order. importDocuments checks
 * each path: bundles go to importBundle, a name with no caption is refused, and every other
 * document is loaded and given a reserved note id. PendingNotes then starts writing that note's
 * file and queues it. settle() waits for the queued writes, drops those that failed and adds the
 * rest to the tree in one addNotes call. It runs before every bundle and once at the end, so notes
 * and bundles reach the tree in path order.
 */
#include "editor/documents/ImportDocuments.h"

#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/NoteFileWriters.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/DocumentImport.h"
#include "store/NoteLine.h"

#include <QFile>
#include <QFileInfo>

namespace zk {

namespace {

// The notes of an import whose files are being written, joined to the tree together by settle().
class PendingNotes {
public:
    // Holds `results` by reference and refers to entries by index, because importDocuments keeps
    // appending to that list while writes are pending.
    PendingNotes(const ImportSteps& steps, QList<ImportedFile>& results) : steps_(steps), results_(results) {}

    // `result` is the index of the file's entry in results, whose noteId must already be reserved;
    // the caption is kept until settle() adds the note.
    void write(qsizetype result, const QString& caption, ImportedDocument document) {
        const QString& id = results_[result].noteId;
        writers_.write(steps_.noteFile(id), std::move(document.body), std::move(document.pictures));
        waiting_.append({result, caption});
    }

    void settle() {
        if (waiting_.isEmpty()) {
            return;
        }
        // Blocks until every queued write ends; the i-th status is read as that of the i-th queued
        // note.
        const std::vector<Status> written = writers_.finish();
        QList<PreparedNote> notes;
        QList<qsizetype> joining;
        for (qsizetype i = 0; i < waiting_.size(); ++i) {
            ImportedFile& file = results_[waiting_.at(i).result];
            const Status& status = written.at(static_cast<size_t>(i));
            if (!status) {
                drop(file, status.error());
                continue;
            }
            notes.append({waiting_.at(i).caption, file.noteId});
            joining.append(waiting_.at(i).result);
        }
        waiting_.clear();
        if (notes.isEmpty()) {
            return;
        }
        // addNotes is all or nothing, so one failure drops every note of this batch; each keeps
        // the shared message but names its own file.
        if (const Status added = steps_.addNotes(notes); !added) {
            for (const qsizetype result : std::as_const(joining)) {
                ImportedFile& file = results_[result];
                drop(file, Error{added.error().message, file.path});
            }
        }
    }

    void drop(ImportedFile& file, const Error& error) {
        // Deletes the written note file, so no file is left behind for an id the tree never got.
        QFile::remove(steps_.noteFile(file.noteId).path());
        file.noteId.clear();
        file.error = error;
        file.failure = ImportFailure::NotSaved;
    }

private:
    struct Waiting {
        qsizetype result = 0;
        QString caption;
    };

    const ImportSteps& steps_;
    QList<ImportedFile>& results_;
    NoteFileWriters writers_;
    QList<Waiting> waiting_;
};

// Sorts out a failed load after the fact: a missing file is reported first, then a converter-only
// kind with no importer (importerFor below 0); anything else counts as unreadable.
ImportFailure failureOf(const QString& path, const DocumentConverters& converters) {
    if (!QFileInfo(path).isFile()) {
        return ImportFailure::Missing;
    }
    if (isConvertedDocument(path) && converters.importerFor(QFileInfo(path).suffix()) < 0) {
        return ImportFailure::NoConverter;
    }
    return ImportFailure::NotRead;
}

} // namespace

QList<ImportedFile> importDocuments(const QStringList& paths, const ImportSteps& steps,
                                    const DocumentConverters& converters) {
    QList<ImportedFile> results;
    PendingNotes pending(steps, results);
    const int count = static_cast<int>(paths.size());
    for (int i = 0; i < count; ++i) {
        const QString& path = paths.at(i);
        const QFileInfo info(path);
        if (steps.progress) {
            steps.progress(i, count, info.completeBaseName());
        }
        // Appended before any check, so every path gets exactly one entry and results.size() - 1
        // is this file's index.
        results.append(ImportedFile{path, {}, std::nullopt, {}});
        ImportedFile& file = results.last();
        if (info.suffix().toLower() == QStringLiteral("bbg")) {
            // A bundle adds to the tree itself: the notes before it join first, so the order stays.
            pending.settle();
            const Status bundle =
                steps.importBundle ? steps.importBundle(path)
                                   : Status::fail(QStringLiteral("Bundles cannot be taken in here."), path);
            if (!bundle) {
                results.last().error = bundle.error();
                results.last().failure = ImportFailure::Bundle;
            }
            continue;
        }
        // Checked before loading, so a file that cannot become a note is never read.
        if (oneLineCaption(info.completeBaseName()).isEmpty()) {
            file.error = Error{QStringLiteral("A note needs a caption: the file name gives none."), path};
            file.failure = ImportFailure::NoCaption;
            continue;
        }
        Result<ImportedDocument> document = loadDocument(path, converters, steps.chooseEncoding);
        if (!document) {
            file.error = document.error();
            file.failure = failureOf(path, converters);
            continue;
        }
        file.warnings = document->problems;
        // The id is reserved only after the document loaded, so failed reads reserve none.
        const Result<QString> id = steps.reserveNoteId();
        if (!id) {
            file.error = Error{id.error().message, path};
            file.failure = ImportFailure::NotSaved;
            continue;
        }
        file.noteId = id.value();
        pending.write(results.size() - 1, info.completeBaseName(), std::move(document.value()));
    }
    // Joins the notes queued after the last bundle.
    pending.settle();
    return results;
}

// Per file, its error line comes first and then its warnings, each given that file's path by
// Error::text.
QString importProblems(const QList<ImportedFile>& files) {
    QStringList lines;
    for (const ImportedFile& file : files) {
        if (file.error) {
            lines.append(file.error->text());
        }
        for (const QString& warning : file.warnings) {
            lines.append(Error{warning, file.path}.text());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace zk
