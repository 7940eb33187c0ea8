#pragma once

class QTextCharFormat;
class QTextCursor;
class QTextTable;

namespace zk {

constexpr int kMostInsertedTableRows = 500;

// Inserts a table of `rows` × `columns` empty cells at the caret, the rows and columns kept within what a
// body holds. Each column gets an even share of `textWidth`, at most of what a printed page holds; each
// cell's paragraph takes `chars`, the format typed text had at the caret. The caret goes into the first cell.
// One undo step.
QTextTable* insertTable(QTextCursor& cursor, int rows, int columns, int textWidth,
                        const QTextCharFormat& chars);

// Row and column edits of the table the caret stands in; false when it stands in none or nothing changed.
// A row goes below the caret's row and a column right of the caret's column, each cell taking the format of
// the cell beside it. Removing takes the rows or columns the selection touches and leaves the caret in the
// cell that took their place; removing the last one removes the table.
bool addTableRow(QTextCursor& cursor);
bool addTableColumn(QTextCursor& cursor);
bool removeTableRows(QTextCursor& cursor);
bool removeTableColumns(QTextCursor& cursor);

} // namespace zk
