#pragma once

#include "base/Result.h"
#include "store/LibraryArchive.h"

#include <QStringList>
#include <functional>

namespace zk {

class Dialogs;
class LanguageText;
class LibraryWorkspace;
class SettingsFile;

// What the notebook commands need from the window that shows the notebooks. Every pointer must outlive the
// commands.
struct NotebookCommandSetup {
    LibraryWorkspace* library = nullptr;
    const SettingsFile* settings = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    // The caption of the open notebook.
    std::function<QString()> openCaption;
    // Lists the notebooks again and opens the one captioned `selectCaption`, or the first when none is.
    std::function<Status(const QString& selectCaption)> relist;
    // The order mode changed (1 index order, 2 by caption, 3 by order number): the next list follows it.
    std::function<void(int mode)> orderChanged;
    // Saves and closes the editor windows of these notes; false when one of them stayed open.
    std::function<bool(const QStringList& noteIds)> closeEditorsOf;
    // The notes tab caption and ": ", which names the number of notes in the deletion question.
    std::function<QString()> notesPrefix;
};

// The notebook commands as the user meets them, without their window: the caption questions, the deletion
// question, the library's edits, and the order and enlarged page kept in the settings. Every failure is shown
// in one message.
class NotebookCommands {
public:
    explicit NotebookCommands(NotebookCommandSetup setup);

    // The order mode stored in "SET"/"Gpx"; 1 (index order) when none or an unknown one is stored.
    static int storedOrderMode(const SettingsFile& settings);
    static NotebookOrder orderOf(int mode);

    // Each asks with `prompt` (the command's caption) and lists the notebooks again with the new or renamed
    // one open.
    void addNotebook(const QString& prompt);
    void renameNotebook(const QString& prompt);
    // Asks before the open notebook goes with its notes; their editor windows are closed first.
    void deleteNotebook(const QString& prompt);
    // Stores the order mode and lists the notebooks in it, the open one staying open.
    void setOrder(int mode);
    // Numbers the notebooks in the order of `captions` (the tabs after a drag) and lists them by that number.
    void reorder(const QStringList& captions);
    void storeLibraryEnlarged(bool on);

private:
    // Asks for a notebook caption; false when the prompt was cancelled.
    bool askCaption(const QString& prompt, const QString& current, QString& typed) const;
    // Failures in the user's language, naming the file; the English detail goes to the log.
    QString message(const char* key, const QString& fallback) const;
    void report(const Status& status, const char* key, const QString& fallback) const;
    void report(const Status& status) const;
    // A caption refused on creating or renaming says why: no name, or the name of another notebook.
    void reportCaption(const Status& status, const QString& typed, const QString& ownId) const;
    // A deletion refused for the last notebook says so.
    void reportRemoval(const Status& status) const;

    NotebookCommandSetup setup_;
};

} // namespace zk
