#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QMdiSubWindow;

namespace zk {

class ActionSet;
class ClipboardCommands;
class Dialogs;
class EditorArea;
class FormatCommands;
class HistoryCommands;
class LanguageText;
class LibraryWorkspace;
class StructureCommands;
class NoteHistory;
class NoteTreeCommands;
class TextSlots;
class AppPaths;
struct ClientArea;
struct MainWindowState;
struct NotePages;
struct StatusArea;
struct ToolBarControls;

// What the editor windows are fed by and report to. Every pointer must outlive the side.
struct EditorSideSetup {
    const ActionSet* actions = nullptr;
    const TextSlots* textSlots = nullptr;
    const ClientArea* client = nullptr;   // the area of editor windows, and the pages a note's tree is on
    const NotePages* notePages = nullptr; // the trees whose pictures the editors show
    const StatusArea* status = nullptr;
    const ToolBarControls* toolBar = nullptr;
    const MainWindowState* state = nullptr; // the editors' margins, line spacing and default font
    const AppPaths* paths = nullptr;
    LibraryWorkspace* library = nullptr;
    NoteTreeCommands* trees = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    std::function<QString()> notebookCaption;
    // Shows the main window's caption again after an editor window changed it.
    std::function<void()> resetMainCaption;
    // Asks every editor window to save its note (Save with Shift).
    std::function<void()> saveAllEditors;
};

// The editor windows as the main window holds them: the area of editor windows with its formatting and
// clipboard commands, fed by the note trees, saved by the close query and the Save command, and reporting
// to the status bar and the formatting tool bar.
class EditorSide : public QObject {
    Q_OBJECT

public:
    EditorSide(EditorSideSetup setup, QObject* parent);
    ~EditorSide() override;

    EditorArea& area() const { return *area_; }
    // The histories of the notes, kept as the editors save.
    const std::shared_ptr<NoteHistory>& history() const { return history_; }
    // The history window and the versions kept before commands that replace an editor's text.
    HistoryCommands& historyCommands() const { return *historyCommands_; }

    // The Save command: the active note, or with Shift every open note; both count as asked for.
    void saveNotes();
    // Saves the note of one editor window; an explicit save keeps changes the user declines to save.
    void saveEditorWindow(QMdiSubWindow* frame, bool explicitSave);

private:
    void connectToolBar(const ToolBarControls& toolBar);

    std::function<void()> saveAllEditors_;
    std::shared_ptr<NoteHistory> history_;
    std::unique_ptr<EditorArea> area_;
    std::unique_ptr<FormatCommands> format_;
    std::unique_ptr<ClipboardCommands> clipboard_;
    std::unique_ptr<StructureCommands> structure_;
    std::unique_ptr<HistoryCommands> historyCommands_;
};

} // namespace zk
