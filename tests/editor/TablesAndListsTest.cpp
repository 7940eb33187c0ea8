/*
 * Checks that tables and nested lists in a note body survive each path the editor offers: the
 * stored JSON format, a QTextDocument shown and read back, RTF, plain text, HTML, and Word and
 * OpenDocument through LibreOffice when it is installed. tableAndListBody builds one reference
 * body. shapeOf flattens any body into one line per paragraph. expectTableAndList checks a body
 * that was read back against a fresh reference by shape, table and column counts, header rows and
 * which cells are bold.
 */
#include "EditorFixture.h"
#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/DocumentExport.h"
#include "editor/documents/DocumentImport.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace zk {
namespace {

// A paragraph of one text run in the given text style; every other paragraph field keeps its
// default.
BodyParagraph textParagraph(const QString& text, int style = 0) {
    BodyItem item;
    item.text = text;
    item.style = style;
    BodyParagraph paragraph;
    paragraph.items.append(item);
    return paragraph;
}

// Puts the paragraph in table 0; a caller that wants another table changes cell->table afterwards,
// as the edge test does.
BodyParagraph inCell(BodyParagraph paragraph, int row, int column) {
    paragraph.cell = TableCellPlace{0, row, column};
    return paragraph;
}

// list is an index into the body's list styles and level the depth counted from 0.
BodyParagraph listItem(const QString& text, int list, int level) {
    BodyParagraph paragraph = textParagraph(text);
    paragraph.list = list;
    paragraph.level = level;
    return paragraph;
}

// Text before, a table with a header row (a bold cell, a cell of two paragraphs, an empty cell), a numbered
// list nested two levels deep, and text after.
Body tableAndListBody() {
    Body body;
    TextStyle bold = body.styles.text.at(0);
    bold.bold = true;
    // Bold comes from text style 0 and numbering from list style 0, each added to this body's own
    // tables so the indices are valid for it.
    const int boldStyle = body.styles.findOrAddText(bold);
    ListStyle numbers = body.styles.lists.at(0);
    numbers.numbered = true;
    const int numbered = body.styles.findOrAddList(numbers);
    // One table of three columns, 160 wide and then 0 and 0, with one header row. The cells below
    // fill rows 0 to 2; cell 1,2 holds two paragraphs and cell 2,1 one empty paragraph.
    body.tables.append(BodyTable{{160, 0, 0}, 1});
    body.paragraphs = {
        textParagraph(QStringLiteral("Before 表格")),
        inCell(textParagraph(QStringLiteral("名称"), boldStyle), 0, 0),
        inCell(textParagraph(QStringLiteral("Value")), 0, 1),
        inCell(textParagraph(QStringLiteral("Note")), 0, 2),
        inCell(textParagraph(QStringLiteral("台北")), 1, 0),
        inCell(textParagraph(QStringLiteral("2")), 1, 1),
        inCell(textParagraph(QStringLiteral("first line")), 1, 2),
        inCell(textParagraph(QStringLiteral("second line")), 1, 2),
        inCell(textParagraph(QStringLiteral("Beijing")), 2, 0),
        inCell(textParagraph(QString()), 2, 1),
        inCell(textParagraph(QStringLiteral("3")), 2, 2),
        listItem(QStringLiteral("第一项"), numbered, 0),
        listItem(QStringLiteral("second"), numbered, 0),
        listItem(QStringLiteral("nested one"), numbered, 1),
        listItem(QStringLiteral("nested two"), numbered, 1),
        listItem(QStringLiteral("deeper"), numbered, 2),
        listItem(QStringLiteral("third"), numbered, 0),
        textParagraph(QStringLiteral("After 之后")),
    };
    return body;
}

// One line per paragraph: its place in a table, its list kind and level, and its text.
QStringList shapeOf(const Body& body) {
    QStringList lines;
    for (const BodyParagraph& paragraph : body.paragraphs) {
        QString line;
        // Cells show as "[table row,column]" and list items as "#level" or "*level". The second
        // paragraph of cell 1,2 reads "[0 1,2] second line", the deepest item "#2 deeper", and
        // trimming makes the empty cell "[0 2,1]".
        if (paragraph.cell) {
            line += QStringLiteral("[%1 %2,%3] ")
                        .arg(paragraph.cell->table)
                        .arg(paragraph.cell->row)
                        .arg(paragraph.cell->column);
        }
        if (paragraph.list >= 0) {
            line +=
                (body.styles.lists.at(paragraph.list).numbered ? QStringLiteral("#") : QStringLiteral("*")) +
                QString::number(paragraph.level) + QLatin1Char(' ');
        }
        for (const BodyItem& item : paragraph.items) {
            line += item.text;
        }
        lines.append(line.trimmed());
    }
    return lines;
}

// Reports whether the first item whose text contains the given text is bold; false when no item
// does.
bool isBold(const Body& body, const QString& text) {
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.text.contains(text)) {
                return body.styles.text.at(item.style).bold;
            }
        }
    }
    return false;
}

// The office suite's rich text reader drops header rows (\trhdr), so they do not survive its formats.
void expectTableAndList(const Body& read, const char* trip, bool headerKept = true) {
    // Builds a fresh reference each time and compares shapes rather than whole bodies, since
    // reading through another format may give different style indices.
    const Body sent = tableAndListBody();
    EXPECT_EQ(shapeOf(read), shapeOf(sent)) << trip;
    ASSERT_EQ(read.tables.size(), 1) << trip;
    EXPECT_EQ(read.tables.at(0).columnWidths.size(), 3) << trip;
    EXPECT_EQ(read.tables.at(0).headerRows, headerKept ? 1 : 0) << trip;
    EXPECT_TRUE(isBold(read, QStringLiteral("名称"))) << trip;
    EXPECT_FALSE(isBold(read, QStringLiteral("台北"))) << trip;
}

Body shownAndRead(const Body& body) {
    QTextDocument document;
    BodyDocument::fill(document, body, {});
    PictureMap pictures;
    // Reads back with the body's own styles, which lets the test compare whole bodies with
    // operator==.
    return BodyDocument::read(document, body.styles, pictures);
}

TEST(TablesAndLists, StoredFormatKeepsThemAndNamesTheVersionNeeded) {
    const Body body = tableAndListBody();
    const QByteArray stored = BodyFormat::write(body);
    // A body with tables and a nested numbered list must be stored as version 2, while one with
    // plain text and one level of bullets stays at version 1.
    EXPECT_TRUE(stored.contains("\"version\":2"));
    const BodyReadResult read = BodyFormat::read(stored);
    EXPECT_TRUE(read.complete()) << read.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(read.body, body);

    Body plain;
    plain.paragraphs.append(textParagraph(QStringLiteral("no tables")));
    plain.paragraphs.append(listItem(QStringLiteral("one level of bullets"), 0, 0));
    EXPECT_EQ(BodyFormat::versionFor(plain), 1);
    EXPECT_TRUE(BodyFormat::write(plain).contains("\"version\":1"));
}

TEST(TablesAndLists, CellsOutsideTheirTableAreTakenOutOfIt) {
    // Moves one cell to column 7 of a three-column table and another to table 3 when only table 0
    // exists. Reading must keep every paragraph, take both out of their table (paragraphs 10 and
    // 5), and report them as a single problem.
    QByteArray stored = BodyFormat::write(tableAndListBody());
    stored.replace("\"cell\":[0,2,2]", "\"cell\":[0,2,7]");
    stored.replace("\"cell\":[0,1,1]", "\"cell\":[3,1,1]");
    const BodyReadResult read = BodyFormat::read(stored);
    ASSERT_EQ(read.problems.size(), 1);
    EXPECT_TRUE(read.problems.first().contains(QStringLiteral("table cell")));
    EXPECT_EQ(read.body.paragraphs.size(), tableAndListBody().paragraphs.size());
    EXPECT_FALSE(read.body.paragraphs.at(5).cell);
    EXPECT_FALSE(read.body.paragraphs.at(10).cell);
}

TEST(TablesAndLists, EditorShowsAndGivesThemBack) {
    const Body body = tableAndListBody();
    EXPECT_EQ(shownAndRead(body), body);

    // A table that starts and ends the body, and two tables one after the other.
    Body edges;
    // Table 0 has one column and starts the body; table 1 has two, follows at once and ends the
    // body, so nothing separates the two tables.
    edges.tables = {BodyTable{{0}, 0}, BodyTable{{0, 0}, 0}};
    edges.paragraphs = {inCell(textParagraph(QStringLiteral("a")), 0, 0),
                        inCell(textParagraph(QStringLiteral("b")), 0, 0),
                        inCell(textParagraph(QString()), 0, 1)};
    edges.paragraphs[1].cell->table = 1;
    edges.paragraphs[2].cell->table = 1;
    const Body read = shownAndRead(edges);
    // Shapes are joined into one string so a failure shows the whole layout; the full equality
    // check follows.
    EXPECT_EQ(shapeOf(read).join(QLatin1Char('|')).toStdString(),
              shapeOf(edges).join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(read, edges);
}

TEST(TablesAndLists, SurviveRichText) {
    const Body body = tableAndListBody();
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(RtfWriter::writeBody(body, {}), document).ok());
    PictureMap pictures;
    const Body read = BodyDocument::read(document, StyleSheet::standardSheet(), pictures);
    expectTableAndList(read, "rtf");
    // Column widths come through RTF as given, including 0 for the columns left without a width.
    EXPECT_EQ(read.tables.at(0).columnWidths.at(0), 160);
    EXPECT_EQ(read.tables.at(0).columnWidths.at(1), 0);
}

TEST(TablesAndLists, PlainTextHasTabSeparatedRowsAndMarkedItems) {
    QTextDocument document;
    BodyDocument::fill(document, tableAndListBody(), {});
    // Rows become tab-separated lines, the two paragraphs of one cell join with a space, and the
    // empty cell leaves two tabs in a row. Each list level indents two more spaces and is numbered
    // 1., a. or i. by depth.
    EXPECT_EQ(
        QString::fromUtf8(plainTextFileOf(document)),
        QStringLiteral("Before 表格\n名称\tValue\tNote\n台北\t2\tfirst line second line\nBeijing\t\t3\n"
                       "1. 第一项\n2. second\n  a. nested one\n  b. nested two\n    i. deeper\n3. third\n"
                       "After 之后\n"));
}

// Saves the body as `extension` and takes the file back in, as a user would.
Body savedAndLoaded(const QString& extension, DocumentTarget target, const DocumentConverters& converters) {
    QTemporaryDir dir;
    QTextDocument document;
    BodyDocument::fill(document, tableAndListBody(), {});
    // The file name holds CJK characters, so saving and loading must also handle a path that is
    // not ASCII.
    const QString path = dir.filePath(QStringLiteral("表格.") + extension);
    const Status saved = saveDocumentAs(document, {}, path, target, converters);
    EXPECT_TRUE(saved.ok()) << saved.error().text().toStdString();
    const Result<ImportedDocument> loaded = loadDocument(path, converters);
    EXPECT_TRUE(loaded.ok()) << loaded.error().text().toStdString();
    // On failure an empty Body is returned, so the caller's comparisons report the failure.
    return loaded.ok() ? loaded->body : Body{};
}

TEST(TablesAndLists, SurviveWebPages) {
    expectTableAndList(
        savedAndLoaded(QStringLiteral("html"), {DocumentTarget::Kind::WebPage}, DocumentConverters()),
        "html");
}

TEST(TablesAndLists, SurviveWordAndOpenDocumentThroughTheOfficeSuite) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skipped rather than failed when soffice cannot be found.
    if (office.isEmpty()) {
        GTEST_SKIP()
            << "LibreOffice (package libreoffice-writer-nogui) is not installed; make test installs it";
    }
    const DocumentConverters converters({DocumentConverter(DocumentConverter::Kind::Office, office)});
    const QList<DocumentConverters::Export> exports = converters.exports();
    for (const QString& extension : {QStringLiteral("docx"), QStringLiteral("odt")}) {
        DocumentTarget target{DocumentTarget::Kind::Converted, -1};
        // Picks the export whose format lists the extension; the last match wins, and if none
        // matches the index stays -1, which the assertion reports.
        for (qsizetype i = 0; i < exports.size(); ++i) {
            if (exports.at(i).format.extensions.contains(extension)) {
                target.exportIndex = i;
            }
        }
        ASSERT_GE(target.exportIndex, 0) << extension.toStdString();
        expectTableAndList(savedAndLoaded(extension, target, converters), extension.toUtf8().constData(),
                           false);
    }
}

} // namespace
} // namespace zk
