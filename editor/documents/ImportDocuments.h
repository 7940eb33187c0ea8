#pragma once

#include "base/Result.h"
#include "editor/documents/DocumentImport.h"
#include "store/Lifecycle.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zk {

class DocumentConverters;
class NoteFile;

// Why a file was not taken in, as the windows tell it; the error says it in English.
enum class ImportFailure {
    None,
    Missing,     // no such file
    NoConverter, // a kind only a converter reads, and none that reads it is installed
    NoCaption,   // the file name gives the note no caption
    Bundle,      // a bundle that was not taken in
    NotRead,     // the document could not be read or converted
    NotSaved,    // the note could not be made or written
};

// What became of one file of an import.
struct ImportedFile {
    QString path;
    QString noteId;             // the note made for it; empty when none was
    std::optional<Error> error; // why the file was not taken in, or its body not saved
    QStringList warnings;       // what of a file taken in was left out or is in doubt
    ImportFailure failure = ImportFailure::None;
};

// The steps of an import command that belong to the window and the store, handed in so the walk itself runs
// without either.
struct ImportSteps {
    // Reserves the id of a new note; its file is written before the note joins the tree.
    std::function<Result<QString>()> reserveNoteId;
    // Adds notes whose files are written and flushed, in order, where the command adds notes, with one save
    // of the tree; all or nothing.
    std::function<Status(const QList<PreparedNote>& notes)> addNotes;
    // The note file of a note id.
    std::function<NoteFile(const QString& noteId)> noteFile;
    // Takes in an export bundle (".bbg"); unset: bundles are refused with an error.
    std::function<Status(const QString& path)> importBundle;
    // Settles the encoding of a text or web page that is in doubt; unset: the likeliest is taken and named in
    // the file's warnings.
    EncodingChooser chooseEncoding;
    // Called before each file with its number (from 0), the count and its name without folder and extension.
    std::function<void(int index, int count, const QString& name)> progress;
};

// Takes `paths` in, in their order: a bundle through importBundle; any other file as a new note whose caption
// is the file name without folder and extension. The documents are read one by one while their note files are
// written on every core; the notes join the tree together once their files are on disk (before each bundle
// and at the end), so the tree is saved once, not once per file, and never names a note whose file is
// missing. A file that cannot be read, or whose note file cannot be written, is skipped and reported.
QList<ImportedFile> importDocuments(const QStringList& paths, const ImportSteps& steps,
                                    const DocumentConverters& converters);

// One message naming every file that failed, and what was left out of or is in doubt in those taken in, one
// per line; empty when all were taken in whole.
QString importProblems(const QList<ImportedFile>& files);

} // namespace zk
