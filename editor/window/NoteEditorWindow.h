#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QTabWidget;

namespace zk {

class NoteTextEdit;

// The main window's commands in an editor's pop-up menu, in the menu's order; missing ones are left out.
struct EditorPopupActions {
    QAction* copy = nullptr;           // `ICOPY`
    QAction* cut = nullptr;            // `ICUT`
    QAction* remove = nullptr;         // `IDELETE`
    QAction* paste = nullptr;          // `IPASTE`
    QAction* pastePlainText = nullptr; // `IPASTEtxt`
    QAction* selectAll = nullptr;      // `ISELECTALL`
    QAction* find = nullptr;           // `IFIND`, after the separator `FID`
    QAction* history = nullptr;        // `BJLiShi`
    QAction* link = nullptr;           // `BJLink`, after the separator `Lx`
    QAction* linkList = nullptr;       // `BJLinkList`
    QAction* bulletList = nullptr;     // `IBullet`, after the separator `Tb`
    QAction* numberedList = nullptr;   // `INumber`
    QAction* table = nullptr;          // `ITable`
    QAction* addRow = nullptr;         // `ITabRowAdd`
    QAction* removeRow = nullptr;      // `ITabRowDel`
    QAction* addColumn = nullptr;      // `ITabColAdd`
    QAction* removeColumn = nullptr;   // `ITabColDel`
};

// An editor window's content: the note body editor on the first of four side pages (body, attachments, tags,
// properties), or alone in compact mode, and the identity of the note it shows.
class NoteEditorWindow : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Note = 1, Diary = 2 };

    explicit NoteEditorWindow(const EditorPopupActions& popupActions, QWidget* parent = nullptr);

    NoteTextEdit* editor() const { return editor_; }
    QTabWidget* pages() const { return pages_; }
    QMenu* popupMenu() const { return popupMenu_; }

    // The note shown; empty for a window that shows none.
    const QString& noteId() const { return noteId_; }
    const QString& caption() const { return caption_; }
    Kind kind() const { return kind_; }
    const QString& notebookId() const { return notebookId_; }
    void setNote(const QString& noteId, const QString& notebookId, Kind kind, const QString& caption);
    void setCaption(const QString& caption) { caption_ = caption; }

    // Chosen in the main window's font boxes, consumed by the font conversions.
    QString pendingFontName;
    int pendingFontSize = 10;
    // Set while the window copies the style at the caret into the main window's tool bar, so that the tool
    // bar's change signals are not taken for the user's choices.
    bool syncingToolbar = false;

    // The stored body could not be read whole when it was loaded: saving it needs the user's word.
    bool storedBodyDamaged() const { return storedBodyDamaged_; }
    void setStoredBodyDamaged(bool damaged) { storedBodyDamaged_ = damaged; }
    // Set when the window is closed because its note is going away: closing then saves nothing.
    bool discardOnClose() const { return discardOnClose_; }
    void setDiscardOnClose(bool discard) { discardOnClose_ = discard; }

    bool bodyPageShown() const;
    void showBodyPage();
    bool isCompact() const;
    // Compact mode shows the editor without the side pages; the document is kept as it is.
    void setCompact(bool compact);

Q_SIGNALS:
    // The window was given another note (one window for all notes): what belonged to the old one goes.
    void noteChanged();

private:
    QWidget* compactPanel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* bodyPage_ = nullptr;
    NoteTextEdit* editor_ = nullptr;
    QMenu* popupMenu_ = nullptr;

    QString noteId_;
    QString caption_;
    Kind kind_ = Kind::Note;
    QString notebookId_;
    bool storedBodyDamaged_ = false;
    bool discardOnClose_ = false;
};

} // namespace zk
