#pragma once

#include "base/Result.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QAction;
class QWidget;

namespace zk {

class ActionSet;
class AppPaths;
class BundleExportDialog;
class Dialogs;
class KeyRing;
class LanguageText;
class LibraryWorkspace;
class NoteTreeCommands;
class NoteTreeView;
class Scrambler;
struct StatusArea;

// What the export bundles work with. Every pointer must outlive the side.
struct BundleSideSetup {
    const ActionSet* actions = nullptr;
    QWidget* dialogParent = nullptr;
    const NoteTreeCommands* trees = nullptr; // the tree of the page shown
    NoteTreeView* notesView = nullptr;       // exports and imports work on the note tree only
    const StatusArea* status = nullptr;      // the second gauge and the hints show an import's progress
    LibraryWorkspace* library = nullptr;
    const AppPaths* paths = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    QString languagePath; // the export dialog's texts
};

// Export bundles of the main window: the export command (file menu and note tree menu) with its dialog, and
// the import of a bundle chosen or dropped, under the selected note of the notes page.
class BundleSide : public QObject {
    Q_OBJECT

public:
    BundleSide(BundleSideSetup setup, QObject* parent);

    // Tests fill the dialog instead of a user; returning false stands for Close.
    void setDialogAnswer(std::function<bool(BundleExportDialog&)> answer) { answer_ = std::move(answer); }

    // Exports on the notes page only, the dialog titled after the command `source`; every failure is shown
    // naming the bundle. From a library with a password, a bundle without one needs a yes first.
    void exportBundle(const QAction& source);
    // Takes the bundle at `path` in under the selected note. Asks its password when it has one; Cancel or an
    // empty answer takes nothing in and is no error. An error when the bundle could not be imported; notes
    // imported without a body are shown at the end.
    Status importBundle(const QString& path);

private:
    // A message of the language file's "Mess" section, `designed` when the file lacks it.
    QString message(const char* key, QStringView designed) const;
    Scrambler scrambler() const;
    KeyRing noteKeys() const;
    // Whether a bundle without a password may be written: at once when the library has none, else only
    // after the user agreed that anyone with the program can read it.
    bool confirmUnguarded() const;
    void showProgress(int value, int maximum, const QString& status);
    // The notes just imported selected in their opened branch, and how many they are in the status bar.
    void showImported(const QStringList& noteIds);

    BundleSideSetup setup_;
    std::function<bool(BundleExportDialog&)> answer_;
    bool busy_ = false;
};

} // namespace zk
