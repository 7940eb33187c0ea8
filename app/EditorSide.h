#pragma once

#include <QObject>
#include <memory>

namespace zk {

class ClipboardCommands;
class EditorArea;
class FormatCommands;
class LanguageText;
class NoteTreeCommands;
class MainWindow;

// The editor windows as the main window holds them: the area of editor windows with its formatting and
// clipboard commands, fed by the note trees, saved by the close query and the Save command, and reporting
// to the status bar and the formatting tool bar.
class EditorSide : public QObject {
    Q_OBJECT

public:
    EditorSide(MainWindow& window, NoteTreeCommands& trees, const LanguageText& language);
    ~EditorSide() override;

    EditorArea& area() const { return *area_; }

    // The Save command: the active note, or with Shift every open note; both count as asked for.
    void saveNotes();

private:
    void connectToolBar();

    MainWindow& window_;
    std::unique_ptr<EditorArea> area_;
    std::unique_ptr<FormatCommands> format_;
    std::unique_ptr<ClipboardCommands> clipboard_;
};

} // namespace zk
