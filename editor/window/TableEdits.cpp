#include "editor/window/TableEdits.h"

#include "editor/Body.h"
#include "editor/BodyDocument.h"

#include <QTextCursor>
#include <QTextTable>
#include <algorithm>

namespace zk {

namespace {

constexpr int kNarrowestColumn = 24;
constexpr int kFallbackTextWidth = 600;
// Column widths are pixels of the window; wider than a portrait A4 page with its usual margins, a table would
// run off the paper.
constexpr int kWidestNewTable = 560;

// The first and last row or column the selection touches in the caret's table.
struct CellRange {
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

CellRange selectedCells(const QTextCursor& cursor, const QTextTable& table) {
    if (cursor.hasComplexSelection()) {
        int row = 0;
        int rows = 0;
        int column = 0;
        int columns = 0;
        cursor.selectedTableCells(&row, &rows, &column, &columns);
        return {row, row + rows - 1, column, column + columns - 1};
    }
    QTextTableCell first = table.cellAt(cursor.selectionStart());
    QTextTableCell last = table.cellAt(cursor.selectionEnd());
    // A selection that runs out of the table acts on the caret's cell alone.
    if (!first.isValid() || !last.isValid()) {
        first = last = table.cellAt(cursor.position());
    }
    return {std::min(first.row(), last.row()), std::max(last.row() + last.rowSpan() - 1, first.row()),
            std::min(first.column(), last.column()),
            std::max(last.column() + last.columnSpan() - 1, first.column())};
}

// Cells added beside `source` take the formats typed text had there, not the plain ones Qt gives them.
void formatLike(const QTextTableCell& cell, const QTextTableCell& source) {
    const QTextCursor from = source.firstCursorPosition();
    QTextBlockFormat paragraph = from.blockFormat();
    paragraph.setObjectIndex(-1);
    paragraph.clearProperty(QTextFormat::PageBreakPolicy);
    paragraph.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    QTextCursor to = cell.firstCursorPosition();
    to.setBlockFormat(paragraph);
    to.setBlockCharFormat(from.blockCharFormat());
}

// One width constraint per column: a table with fewer would leave the new column to fit its contents, which
// is almost nothing while it is empty.
void fitWidths(QTextTable& table, int copiedColumn) {
    QTextTableFormat format = table.format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    if (widths.isEmpty() || widths.size() == table.columns()) {
        return;
    }
    while (widths.size() < table.columns()) {
        widths.insert(std::clamp<qsizetype>(copiedColumn + 1, 0, widths.size()),
                      widths.value(std::clamp<qsizetype>(copiedColumn, 0, widths.size() - 1)));
    }
    widths.resize(table.columns());
    format.setColumnWidthConstraints(widths);
    table.setFormat(format);
}

void placeCaret(QTextCursor& cursor, const QTextTable& table, int row, int column) {
    cursor = table.cellAt(std::min(row, table.rows() - 1), std::min(column, table.columns() - 1))
                 .firstCursorPosition();
}

} // namespace

QTextTable* insertTable(QTextCursor& cursor, int rows, int columns, int textWidth,
                        const QTextCharFormat& chars) {
    rows = std::clamp(rows, 1, kMostInsertedTableRows);
    columns = std::clamp(columns, 1, kMostTableColumns);
    const int width = std::min(textWidth > 0 ? textWidth : kFallbackTextWidth, kWidestNewTable);
    BodyTable shape;
    // The borders and padding take a little of each column's share.
    shape.columnWidths.fill(std::max(kNarrowestColumn, width / columns - 10), columns);
    cursor.beginEditBlock();
    cursor.clearSelection();
    QTextTable* table = cursor.insertTable(rows, columns, BodyDocument::tableFormat(shape));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            table->cellAt(row, column).firstCursorPosition().setBlockCharFormat(chars);
        }
    }
    cursor.endEditBlock();
    cursor = table->cellAt(0, 0).firstCursorPosition();
    cursor.setCharFormat(chars);
    return table;
}

bool addTableRow(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table) {
        return false;
    }
    const int row = selectedCells(cursor, *table).lastRow;
    cursor.beginEditBlock();
    table->insertRows(row + 1, 1);
    for (int column = 0; column < table->columns(); ++column) {
        formatLike(table->cellAt(row + 1, column), table->cellAt(row, column));
    }
    cursor.endEditBlock();
    return true;
}

bool addTableColumn(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table || table->columns() >= kMostTableColumns) {
        return false;
    }
    const int column = selectedCells(cursor, *table).lastColumn;
    cursor.beginEditBlock();
    table->insertColumns(column + 1, 1);
    fitWidths(*table, column);
    for (int row = 0; row < table->rows(); ++row) {
        formatLike(table->cellAt(row, column + 1), table->cellAt(row, column));
    }
    cursor.endEditBlock();
    return true;
}

bool removeTableRows(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table) {
        return false;
    }
    const CellRange range = selectedCells(cursor, *table);
    const bool whole = range.firstRow == 0 && range.lastRow + 1 >= table->rows();
    table->removeRows(range.firstRow, range.lastRow - range.firstRow + 1);
    if (!whole) {
        placeCaret(cursor, *table, range.firstRow, range.firstColumn);
    }
    return true;
}

bool removeTableColumns(QTextCursor& cursor) {
    QTextTable* table = cursor.currentTable();
    if (!table) {
        return false;
    }
    const CellRange range = selectedCells(cursor, *table);
    const int count = range.lastColumn - range.firstColumn + 1;
    if (count >= table->columns()) {
        table->removeRows(0, table->rows());
        return true;
    }
    cursor.beginEditBlock();
    table->removeColumns(range.firstColumn, count);
    fitWidths(*table, range.firstColumn);
    cursor.endEditBlock();
    placeCaret(cursor, *table, range.firstRow, range.firstColumn);
    return true;
}

} // namespace zk
