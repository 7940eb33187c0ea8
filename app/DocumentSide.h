#pragma once

#include "base/Result.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace zk {

class DocumentCommands;
class FileDialogs;
class LanguageText;
class NoteTreeView;
class MainWindow;
struct ImportSteps;

// Documents in and out of the main window: the import command BJImport, the save-as command BJSaveAs, files
// dropped on the window and a path handed over by a second start, each file taken in as a new note.
class DocumentSide : public QObject {
    Q_OBJECT

public:
    DocumentSide(MainWindow& window, const LanguageText& language);
    ~DocumentSide() override;

    // Where bundles (".bbg") among the chosen or dropped files go. Without one they are reported as not
    // taken in.
    void setBundleImporter(std::function<Status(const QString& path)> importer);
    // Tests answer the file dialogs themselves; nullptr restores the real ones.
    void setFileDialogs(FileDialogs* files);

    void importDocuments();
    void saveNoteAsDocument();
    // Dropped files, in the desktop's order: notes on the notes page, diary entries on the diary page,
    // nothing elsewhere. An update package ends the walk (the updater takes it); a bundle is the last file
    // taken.
    void takeInDropped(const QStringList& files);
    // A path handed over by a second start: a new note of the open notebook.
    void takeInHandedOver(const QString& path);

private:
    void buildCommands();
    // The steps that add notes of `kind` (1 notes, 2 diary) under the selection of `view`.
    ImportSteps stepsFor(int kind, NoteTreeView& view);
    void showProgress(int value, int maximum, const QString& status);

    MainWindow& window_;
    const LanguageText& language_;
    std::unique_ptr<FileDialogs> ownFiles_;
    FileDialogs* files_;
    std::unique_ptr<DocumentCommands> commands_;
    std::function<Status(const QString&)> bundles_;
};

} // namespace zk
