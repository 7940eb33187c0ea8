#pragma once

#include "editor/StyleSheet.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace zk {

// One item of a paragraph.
struct BodyItem {
    enum class Kind { Text, Picture, Checkpoint };

    Kind kind = Kind::Text;
    int style = 0; // Text: the text style number
    QString text;  // Text: the run's characters
    QString name;  // Picture: its picture key; Checkpoint: its name
    QString tag;   // Text: a link's target or a kept former target; any item may carry one
    int width = 0; // Picture: shown size in pixels, 0 for the picture's own size
    int height = 0;

    bool operator==(const BodyItem&) const = default;
};

// A horizontal line, drawn across the page as a paragraph of its own.
struct HorizontalLine {
    int width = 1; // pixels
    QColor color = QColor(0, 0, 0);
    bool operator==(const HorizontalLine&) const = default;
};

// Where a paragraph stands in a table. A table's paragraphs follow each other in the body row by row and,
// within a row, cell by cell; a cell holds every paragraph that names it.
struct TableCellPlace {
    int table = 0; // index into Body::tables
    int row = 0;
    int column = 0;
    bool operator==(const TableCellPlace&) const = default;
};

// What a table knows beyond its paragraphs: one width per column (pixels; 0 lets the column fit its
// contents) and how many of its first rows are header rows, repeated on every printed page.
struct BodyTable {
    QList<int> columnWidths;
    int headerRows = 0;
    bool operator==(const BodyTable&) const = default;
};

struct BodyParagraph {
    int style = 0;
    int list = -1;                      // list style number, -1 outside a list
    int level = 0;                      // in a list: 0 for its outermost items, up to kDeepestListLevel
    std::optional<TableCellPlace> cell; // set: the paragraph is in a table cell
    bool pageBreakBefore = false;
    std::optional<HorizontalLine> line; // set: the paragraph is a horizontal line and has no items
    // An empty paragraph holds one empty text item, whose style is the style typed text gets there.
    QList<BodyItem> items;

    bool operator==(const BodyParagraph&) const = default;
};

struct BodyMargins {
    int left = 5;
    int right = 5;
    int top = 5;
    int bottom = 5;
    bool operator==(const BodyMargins&) const = default;
};

constexpr int kDeepestListLevel = 8;
constexpr int kMostTableColumns = 64;

// A note body: its style sheet, its editor margins, its paragraphs and the tables some of them stand in.
struct Body {
    StyleSheet styles = StyleSheet::standardSheet();
    BodyMargins margins;
    QList<BodyParagraph> paragraphs;
    QList<BodyTable> tables;

    bool operator==(const Body&) const = default;
};

// Picture bytes by picture key ("<content hash>.<extension>"), as they are stored in the note file.
using PictureMap = QMap<QString, QByteArray>;

} // namespace zk
