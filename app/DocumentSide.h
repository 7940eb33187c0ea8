#pragma once

#include "base/Result.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace zk {

class ActionSet;
class AppPaths;
class Dialogs;
class DocumentCommands;
class EditorArea;
class FileDialogs;
class LanguageText;
class LibraryWorkspace;
class NoteTreeCommands;
class NoteTreeView;
class TextSlots;
struct ImportSteps;
struct ImportedFile;
struct StatusArea;

// What documents are taken in by and saved from. Every pointer must outlive the side.
struct DocumentSideSetup {
    const ActionSet* actions = nullptr;
    QWidget* dialogParent = nullptr;
    const TextSlots* textSlots = nullptr;    // the status text of a running import
    const StatusArea* status = nullptr;      // the first gauge and the hints show an import's progress
    const NoteTreeCommands* trees = nullptr; // the tree of the page shown
    NoteTreeView* notesView = nullptr;
    const EditorArea* editors = nullptr;
    LibraryWorkspace* library = nullptr;
    const AppPaths* paths = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    // Where bundles (".bbg") among the chosen or dropped files go.
    std::function<Status(const QString& path)> importBundle;
};

// Documents in and out of the main window: the import command BJImport, the save-as command BJSaveAs, files
// dropped on the window and a path handed over by a second start, each file taken in as a new note.
class DocumentSide : public QObject {
    Q_OBJECT

public:
    DocumentSide(DocumentSideSetup setup, QObject* parent);
    ~DocumentSide() override;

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
    // The notes made from `files` selected in their opened branch of `view`, and how many in the status bar.
    void showImported(NoteTreeView& view, const QList<ImportedFile>& files);

    DocumentSideSetup setup_;
    std::unique_ptr<FileDialogs> ownFiles_;
    FileDialogs* files_;
    std::unique_ptr<DocumentCommands> commands_;
};

} // namespace zk
