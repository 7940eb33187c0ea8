#pragma once

#include <QObject>

class QAction;

namespace zk {

class EditorArea;

// Copy, cut, paste, paste as text, delete, select all, undo and redo. Each works in the active editor when it
// has the keyboard focus and otherwise hands the same request to whatever control has it, so the commands
// also serve the main window's edit boxes. Without an editor window they do nothing.
class ClipboardCommands : public QObject {
    Q_OBJECT

public:
    // Connects the actions of those names found through the area's setup.
    explicit ClipboardCommands(EditorArea& area, QObject* parent = nullptr);

    void copySelection();
    void cutSelection();
    void pasteRich();
    void pastePlainText();
    void deleteSelection();
    void selectAllText();
    void undoEdit();
    void redoEdit();

private:
    EditorArea& area_;
};

} // namespace zk
