#pragma once

#include "base/Result.h"
#include "editor/Body.h"
#include "editor/documents/ImportDocuments.h"

#include <QList>
#include <QString>
#include <functional>

class QTextDocument;

namespace zk {

class Dialogs;
class DocumentConverters;
class FileDialogs;
class LanguageText;

// What the document commands need from the main window.
struct DocumentCommandSetup {
    FileDialogs* files = nullptr;
    Dialogs* dialogs = nullptr;
    // The converters of this system, looked up when a command runs.
    std::function<DocumentConverters()> converters;
    // Shows progress while files are taken in: the gauge at `value` of `maximum` and the status text; called
    // with (0, 0, empty text) at the end to reset both.
    std::function<void(int value, int maximum, const QString& status)> progress;
    // The words put before a file's name in the status text while it is taken in.
    std::function<QString()> statusPrefix;
    // Asks which encoding a text or web page in doubt is in; unset: the likeliest is taken and named.
    EncodingChooser chooseEncoding;
    // The language of what went wrong; Simplified Chinese without one.
    const LanguageText* language = nullptr;
};

// The import command BJImport, the save-as command BJSaveAs, and the taking in of dropped or handed-over
// files. Errors are collected and shown in one message at the end, naming each file.
class DocumentCommands {
public:
    explicit DocumentCommands(DocumentCommandSetup setup) : setup_(std::move(setup)) {}

    // Asks for files (several; text, rich text, web pages, bundles and what the converters read) and takes
    // them in. `bundleName` names bundles in the file filter.
    QList<ImportedFile> importDocuments(const QString& title, const QString& bundleName, ImportSteps steps);

    // Takes `paths` in, in their order, with the same walk and progress as the import command.
    QList<ImportedFile> takeIn(const QStringList& paths, ImportSteps steps);

    // Asks for a file and saves `document` there as text, rich text or a converter's format. Returns false
    // when the user cancelled or saving failed (the failure is shown).
    bool saveNoteAsDocument(const QString& title, const QString& noteTitle, const QTextDocument& document,
                            const PictureMap& pictures);

private:
    DocumentCommandSetup setup_;
};

} // namespace zk
