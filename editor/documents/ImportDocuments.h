#pragma once

#include "common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zk {

class DocumentConverters;
class NoteFile;

// What became of one file of an import.
struct ImportedFile {
    QString path;
    QString noteId;             // the note made for it; empty when none was
    std::optional<Error> error; // why the file was not taken in, or its body not saved
};

// The steps of an import command that belong to the window and the store, handed in so the walk itself runs
// without either.
struct ImportSteps {
    // Adds a note with this caption where the command adds notes and returns its id.
    std::function<Result<QString>(const QString& caption)> addNote;
    // The note file of a note id.
    std::function<NoteFile(const QString& noteId)> noteFile;
    // Takes in an export bundle (".bbg"); unset: bundles are refused with an error.
    std::function<Status(const QString& path)> importBundle;
    // Called before each file with its number (from 0), the count and its name without folder and extension.
    std::function<void(int index, int count, const QString& name)> progress;
};

// Takes `paths` in, in their order: a bundle through importBundle; any other file as a new note whose caption
// is the file name without folder and extension, added only after the document was read. A file that cannot
// be read is skipped and reported; a note whose body could not be saved stays (empty) and is reported too.
QList<ImportedFile> ImportDocuments(const QStringList& paths, const ImportSteps& steps,
                                    const DocumentConverters& converters);

// One message naming every file that failed, one per line; empty when all were taken in.
QString ImportProblems(const QList<ImportedFile>& files);

} // namespace zk
