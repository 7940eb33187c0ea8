#pragma once

#include "base/Result.h"
#include "panels/search/SearchIndex.h"

#include <QList>
#include <QObject>
#include <memory>

class QWidget;

namespace zk {

class AppPaths;
class Dialogs;
class EditorArea;
class LanguageText;
class LibraryWorkspace;
class NoteTreeCommands;
class NoteTreeView;
class SearchPanel;
class SettingsFile;
class TypedHistories;
struct StatusArea;

// What the search page works with. Every pointer must outlive the side.
struct SearchSideSetup {
    QWidget* page = nullptr; // `TabSheetSS`, which the search panel fills
    NoteTreeView* notesView = nullptr;
    NoteTreeCommands* trees = nullptr; // hits open through the note tree
    const EditorArea* editors = nullptr;
    const StatusArea* status = nullptr; // the hints and the first gauge show a search's progress
    LibraryWorkspace* library = nullptr;
    const AppPaths* paths = nullptr;
    TypedHistories* histories = nullptr;    // the search box's
    const SettingsFile* settings = nullptr; // keeps whether bodies are searched
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// The search page of the side panel as the main window holds it: the panel searches the open notebook's
// tree, reports to the status bar and the first gauge, and its hits open through the note tree, so that the
// opening is recorded in the history as a click in the tree would be.
class SearchSide : public QObject {
    Q_OBJECT

public:
    SearchSide(SearchSideSetup setup, QObject* parent);
    ~SearchSide() override;

    SearchPanel& panel() const { return *panel_; }

    // Selects the note alone in the note tree of the open notebook and opens it in an editor. A note that is
    // not in the open notebook opens nothing and gives false; the notebook id does not switch notebooks.
    bool goToNote(const QString& notebookId, const QString& noteId);
    // True while a hit is being opened: the note tree then opens its focused note whichever page is shown.
    bool openingHit() const { return openingHit_; }

private:
    // Opens the note unless the active editor already shows it; true when the active editor shows it then.
    bool showInActiveEditor(const QString& notebookId, const QString& noteId);
    void highlightHit(const QString& notebookId, const QString& noteId, const QString& searchText);
    void showStatusText(const QString& text);
    void reportUnreadable(const QList<Error>& problems);

    SearchSideSetup setup_;
    // Opened at the first body search (the library is unlocked by then) and kept in step from then on.
    std::unique_ptr<SearchIndex> index_;
    SearchPanel* panel_ = nullptr;
    bool openingHit_ = false;
};

} // namespace zk
