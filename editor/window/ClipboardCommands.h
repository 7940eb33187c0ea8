#pragma once

#include <QObject>

class QAction;

namespace zk {

class EditorArea;

// The main window's commands that the clipboard commands answer; missing ones are left alone.
struct ClipboardActions {
    QAction* copy = nullptr;           // `ICOPY`
    QAction* cut = nullptr;            // `ICUT`
    QAction* paste = nullptr;          // `IPASTE`
    QAction* pastePlainText = nullptr; // `IPASTEtxt`
    QAction* remove = nullptr;         // `IDELETE`
    QAction* selectAll = nullptr;      // `ISELECTALL`
    QAction* undo = nullptr;           // `IUNDO`
    QAction* redo = nullptr;           // `IREDO`
};

// Copy, cut, paste, paste as text, delete, select all, undo and redo. Each works in the active editor when it
// has the keyboard focus and otherwise hands the same request to whatever control has it, so the commands
// also serve the main window's edit boxes. Without an editor window they do nothing.
class ClipboardCommands : public QObject {
    Q_OBJECT

public:
    // Enables and connects the given commands.
    ClipboardCommands(EditorArea& area, const ClipboardActions& actions, QObject* parent = nullptr);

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
