#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <functional>
#include <optional>

class QAction;
class QTextCursor;

namespace zk {

class EditorArea;
class NoteEditorWindow;

// The main window's table and list commands; missing ones are left alone.
struct StructureActions {
    QAction* bulletList = nullptr;   // `IBullet`, checkable
    QAction* numberedList = nullptr; // `INumber`, checkable
    QAction* insertTable = nullptr;  // `ITable`
    QAction* addRow = nullptr;       // `ITabRowAdd`
    QAction* removeRow = nullptr;    // `ITabRowDel`
    QAction* addColumn = nullptr;    // `ITabColAdd`
    QAction* removeColumn = nullptr; // `ITabColDel`
};

// Tables and lists in the active editor: bulleted and numbered lists switched on and off, tables inserted and
// their rows and columns added and removed. The list commands show whether the caret stands in a list of
// their kind, and the row and column commands are enabled only while it stands in a table.
class StructureCommands : public QObject {
    Q_OBJECT

public:
    // `askTableSize` gives the columns (width) and rows (height) of a new table, nothing when cancelled;
    // the default asks in a TableSizeDialog.
    StructureCommands(EditorArea& area, const StructureActions& actions,
                      std::function<std::optional<QSize>()> askTableSize = {}, QObject* parent = nullptr);

    void toggleBulletList();
    void toggleNumberedList();
    void insertTable();
    void addRow();
    void removeRow();
    void addColumn();
    void removeColumn();

private:
    NoteEditorWindow* writable() const;
    void toggleList(bool numbered);
    void editTable(bool (*edit)(QTextCursor&));
    void follow(NoteEditorWindow* window);
    void showCaretPlace();

    EditorArea& area_;
    StructureActions actions_;
    std::function<std::optional<QSize>()> askTableSize_;
    QList<QMetaObject::Connection> followConnections_;
};

} // namespace zk
