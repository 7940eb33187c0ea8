/*
 * Writes a Body as JSON text and reads it back. write() puts the header (format name, version,
 * margins, styles, tables) on the first line and each paragraph as one compact object per line,
 * and the whole text stays a single JSON object. read() parses the whole text. When that fails,
 * salvage() uses the line layout to recover the header and every paragraph line that still parses.
 * Both paths go through readHeader and then a ParagraphReader, which check each style, list, cell
 * and picture reference against the header's sheet and tables. Bad references are replaced or
 * dropped, and most kinds of problem are recorded only once.
 */
#include "editor/BodyFormat.h"

#include "editor/JsonFields.h"
#include "editor/PictureKeys.h"
#include "editor/StyleSheetJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <climits>

namespace zk {

namespace {

using namespace json;

// write ends the header line with this, and salvage recognises the line layout by it.
const QByteArray kParagraphsOpen = QByteArrayLiteral(",\"paragraphs\":[");
// The last line of a written body; salvage takes reaching it as the body being whole.
const QByteArray kClose = QByteArrayLiteral("]}");
constexpr int kMaxExtent = 10000;

// Keeps one message per kind of fault, however many paragraphs share it.
void note(QStringList& problems, const QString& problem) {
    if (!problems.contains(problem)) {
        problems.append(problem);
    }
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Only the fields of the item's kind are written; a tag is added for any kind when it is
// non-empty.
QJsonObject itemToJson(const BodyItem& item) {
    QJsonObject o;
    switch (item.kind) {
    case BodyItem::Kind::Text:
        o.insert(QStringLiteral("type"), QStringLiteral("text"));
        o.insert(QStringLiteral("style"), item.style);
        o.insert(QStringLiteral("text"), item.text);
        break;
    case BodyItem::Kind::Picture:
        o.insert(QStringLiteral("type"), QStringLiteral("picture"));
        o.insert(QStringLiteral("name"), item.name);
        o.insert(QStringLiteral("width"), item.width);
        o.insert(QStringLiteral("height"), item.height);
        break;
    case BodyItem::Kind::Checkpoint:
        o.insert(QStringLiteral("type"), QStringLiteral("checkpoint"));
        o.insert(QStringLiteral("name"), item.name);
        break;
    }
    if (!item.tag.isEmpty()) {
        o.insert(QStringLiteral("tag"), item.tag);
    }
    return o;
}

QJsonObject paragraphToJson(const BodyParagraph& paragraph) {
    // A list is written only for list paragraphs (list >= 0), and a level only when above 0, so
    // the reader's defaults restore the rest.
    QJsonObject o{{QStringLiteral("style"), paragraph.style}};
    if (paragraph.list >= 0) {
        o.insert(QStringLiteral("list"), paragraph.list);
        if (paragraph.level > 0) {
            o.insert(QStringLiteral("level"), paragraph.level);
        }
    }
    if (paragraph.cell) {
        o.insert(QStringLiteral("cell"),
                 QJsonArray{paragraph.cell->table, paragraph.cell->row, paragraph.cell->column});
    }
    if (paragraph.pageBreakBefore) {
        o.insert(QStringLiteral("pageBreak"), true);
    }
    if (paragraph.line) {
        o.insert(QStringLiteral("line"),
                 QJsonObject{{QStringLiteral("width"), paragraph.line->width},
                             {QStringLiteral("color"), colorValue(paragraph.line->color)}});
        // A line paragraph is written without items; the reader ignores items for it as well.
        return o;
    }
    QJsonArray items;
    for (const BodyItem& item : paragraph.items) {
        items.append(itemToJson(item));
    }
    o.insert(QStringLiteral("items"), items);
    return o;
}

// Characters that would break the paragraph structure inside a document: paragraph ends become line breaks
// within the paragraph, object marks and NULs are dropped.
QString cleanRunText(const QString& text) {
    // CRLF becomes a single line separator because the '\r' is skipped and the '\n' adds it:
    // "a\r\nb" gives "a", U+2028, "b". A lone '\r' also becomes one separator.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                continue;
            }
            out.append(QChar::LineSeparator);
        } else if (c == u'\n' || c == QChar::ParagraphSeparator) {
            out.append(QChar::LineSeparator);
        } else if (c != QChar::ObjectReplacementCharacter && c != QChar::Null) {
            out.append(c);
        }
    }
    return out;
}

QJsonArray tablesToJson(const QList<BodyTable>& tables) {
    QJsonArray out;
    for (const BodyTable& table : tables) {
        QJsonArray widths;
        for (const int width : table.columnWidths) {
            widths.append(width);
        }
        QJsonObject o{{QStringLiteral("widths"), widths}};
        // headerRows is omitted when 0, which is the reader's default.
        if (table.headerRows > 0) {
            o.insert(QStringLiteral("headerRows"), table.headerRows);
        }
        out.append(o);
    }
    return out;
}

QList<BodyTable> tablesOfJson(const QJsonArray& array, QStringList& problems) {
    QList<BodyTable> tables;
    for (const QJsonValue& value : array) {
        // A non-object entry still yields a table, so the table indices named by paragraph cells
        // stay aligned.
        const QJsonObject o = value.toObject();
        BodyTable table;
        const QJsonArray widths = o.value(QStringLiteral("widths")).toArray();
        for (const QJsonValue& width : widths) {
            if (table.columnWidths.size() == kMostTableColumns) {
                note(problems, QStringLiteral("Tables with more than %1 columns lost the columns after that.")
                                   .arg(kMostTableColumns));
                break;
            }
            // Non-number widths become 0, and numbers are kept within 0..kMaxExtent.
            table.columnWidths.append(width.isDouble() ? std::clamp(width.toInt(), 0, kMaxExtent) : 0);
        }
        // Every table keeps at least one column, so cells in column 0 stay valid.
        if (table.columnWidths.isEmpty()) {
            table.columnWidths.append(0);
        }
        table.headerRows = intOf(o, QStringLiteral("headerRows"), 0, 0, kMaxExtent);
        tables.append(table);
    }
    return tables;
}

// Checks paragraphs against a sheet and tables it holds by reference, so they must not change or
// go away while it reads. Only problems_ is written.
class ParagraphReader {
public:
    ParagraphReader(const StyleSheet& sheet, const QList<BodyTable>& tables, QStringList& problems)
        : sheet_(sheet), tables_(tables), problems_(problems) {}

    BodyParagraph read(const QJsonObject& o) const {
        BodyParagraph p;
        p.style = intOf(o, QStringLiteral("style"), 0, -1, INT_MAX);
        // Any number the sheet lacks, negative ones included, becomes style 0 and is noted.
        if (!sheet_.hasParagraphStyle(p.style)) {
            note(problems_,
                 QStringLiteral("Some paragraphs named a paragraph style the body does not have; they "
                                "were given the first style."));
            p.style = 0;
        }
        p.list = intOf(o, QStringLiteral("list"), -1, -1, INT_MAX);
        if (p.list >= 0 && !sheet_.hasListStyle(p.list)) {
            note(problems_,
                 QStringLiteral("Some paragraphs named a list style the body does not have; they were "
                                "taken out of the list."));
            p.list = -1;
        }
        // A level is read only for list paragraphs; other paragraphs keep the default.
        if (p.list >= 0) {
            p.level = intOf(o, QStringLiteral("level"), 0, 0, kDeepestListLevel);
        }
        p.cell = readCell(o.value(QStringLiteral("cell")));
        p.pageBreakBefore = boolOf(o, QStringLiteral("pageBreak"));
        // A line paragraph returns here; its width is bounded to 1..100, and missing fields keep
        // HorizontalLine's defaults.
        if (o.value(QStringLiteral("line")).isObject()) {
            const QJsonObject line = o.value(QStringLiteral("line")).toObject();
            HorizontalLine rule;
            rule.width = intOf(line, QStringLiteral("width"), rule.width, 1, 100);
            rule.color = colorOf(line, QStringLiteral("color"), rule.color);
            p.line = rule;
            return p;
        }
        const QJsonArray items = o.value(QStringLiteral("items")).toArray();
        for (const QJsonValue& value : items) {
            if (std::optional<BodyItem> item = readItem(value.toObject())) {
                append(p.items, *item);
            }
        }
        // Empty runs only matter in an empty paragraph, where they carry the style of text typed there.
        if (p.items.size() > 1) {
            p.items.removeIf(
                [](const BodyItem& i) { return i.kind == BodyItem::Kind::Text && i.text.isEmpty(); });
        }
        // An empty paragraph always keeps one default item, just as the document reader gives it
        // an empty run.
        if (p.items.isEmpty()) {
            p.items.append(BodyItem{});
        }
        return p;
    }

private:
    std::optional<TableCellPlace> readCell(const QJsonValue& value) const {
        // Only an absent key means no cell. Null or any other non-array becomes an empty array and
        // fails the size check below.
        if (value.isUndefined()) {
            return std::nullopt;
        }
        const QJsonArray place = value.toArray();
        const auto number = [&place](int i) {
            return place.at(i).isDouble() ? place.at(i).toInt(-1) : -1;
        };
        const TableCellPlace cell{number(0), number(1), number(2)};
        // Non-numbers read as -1 and fail. Rows may go up to kMaxExtent - 1, and a column must be
        // within that table's read widths.
        if (place.size() != 3 || cell.table < 0 || cell.table >= tables_.size() || cell.row < 0 ||
            cell.row >= kMaxExtent || cell.column < 0 ||
            cell.column >= tables_.at(cell.table).columnWidths.size()) {
            note(problems_, QStringLiteral("Some paragraphs named a table cell the body does not have; they "
                                           "were taken out of the table."));
            return std::nullopt;
        }
        return cell;
    }

    std::optional<BodyItem> readItem(const QJsonObject& o) const {
        const QString type = textOf(o, QStringLiteral("type"));
        BodyItem item;
        // A tag is read for every kind of item.
        item.tag = textOf(o, QStringLiteral("tag"));
        if (type == QLatin1String("text")) {
            item.style = intOf(o, QStringLiteral("style"), 0, -1, INT_MAX);
            if (!sheet_.hasTextStyle(item.style)) {
                note(problems_,
                     QStringLiteral("Some text named a text style the body does not have; it was given "
                                    "the first style."));
                item.style = 0;
            }
            item.text = cleanRunText(textOf(o, QStringLiteral("text")));
            return item;
        }
        if (type == QLatin1String("picture")) {
            item.kind = BodyItem::Kind::Picture;
            item.name = textOf(o, QStringLiteral("name"));
            // A picture keeps a name only when isPictureKey accepts it; otherwise it is dropped.
            if (!isPictureKey(item.name)) {
                note(problems_,
                     QStringLiteral("Pictures with names this program does not make were left out."));
                return std::nullopt;
            }
            item.width = intOf(o, QStringLiteral("width"), 0, 0, kMaxExtent);
            item.height = intOf(o, QStringLiteral("height"), 0, 0, kMaxExtent);
            return item;
        }
        // Check-point names are taken as they are.
        if (type == QLatin1String("checkpoint")) {
            item.kind = BodyItem::Kind::Checkpoint;
            item.name = textOf(o, QStringLiteral("name"));
            return item;
        }
        // A missing or unknown type lands here too.
        note(problems_, QStringLiteral("Items of a kind this version does not know were left out."));
        return std::nullopt;
    }

    // Neighbouring runs of one style and tag are one run, as the editor shows them.
    static void append(QList<BodyItem>& items, const BodyItem& item) {
        if (item.kind == BodyItem::Kind::Text && !items.isEmpty()) {
            BodyItem& last = items.last();
            if (last.kind == BodyItem::Kind::Text && last.style == item.style && last.tag == item.tag) {
                last.text += item.text;
                return;
            }
        }
        items.append(item);
    }

    const StyleSheet& sheet_;
    const QList<BodyTable>& tables_;
    QStringList& problems_;
};

// Everything but the paragraphs. False when the object is not a body of this program.
bool readHeader(const QJsonObject& o, Body& body, QStringList& problems) {
    // A format mismatch is appended directly rather than through note, and reading stops.
    if (textOf(o, QStringLiteral("format")) != BodyFormat::formatName()) {
        problems.append(QStringLiteral("The note body is not in this program's body format."));
        return false;
    }
    const int version = intOf(o, QStringLiteral("version"), 0, 0, INT_MAX);
    // A missing or non-positive version is still read as the current one. A newer version is read
    // as far as this code knows it.
    if (version == 0) {
        note(problems, QStringLiteral("The note body has no valid format version; it was read as version %1.")
                           .arg(BodyFormat::kVersion));
    } else if (version > BodyFormat::kVersion) {
        note(problems, QStringLiteral("The note body was written by a newer version of the program (format "
                                      "%1); what this version knows of it is shown, the rest is not.")
                           .arg(version));
    }
    body.styles = styleSheetFromJson(o.value(QStringLiteral("styles")).toObject(), problems);
    const QJsonObject margins = o.value(QStringLiteral("margins")).toObject();
    // Margins absent from the object keep the Body's defaults and are bounded to 0..1000.
    body.margins.left = intOf(margins, QStringLiteral("left"), body.margins.left, 0, 1000);
    body.margins.right = intOf(margins, QStringLiteral("right"), body.margins.right, 0, 1000);
    body.margins.top = intOf(margins, QStringLiteral("top"), body.margins.top, 0, 1000);
    body.margins.bottom = intOf(margins, QStringLiteral("bottom"), body.margins.bottom, 0, 1000);
    body.tables = tablesOfJson(o.value(QStringLiteral("tables")).toArray(), problems);
    return true;
}

// A body that does not parse as a whole: the header line and every paragraph line that still parses.
void salvage(const QByteArray& bytes, const QJsonParseError& error, BodyReadResult& result) {
    const QList<QByteArray> lines = bytes.split('\n');
    QJsonParseError headerError;
    QByteArray header = lines.first();
    // The header line ends with kParagraphsOpen. Cutting that off and closing the object makes it
    // parse alone: {"format":…,"paragraphs":[ becomes {"format":…}.
    const bool layout = header.endsWith(kParagraphsOpen);
    if (layout) {
        header.chop(kParagraphsOpen.size());
        header.append('}');
    }
    const QJsonDocument head = QJsonDocument::fromJson(header, &headerError);
    if (!layout || headerError.error != QJsonParseError::NoError || !head.isObject()) {
        result.problems.append(
            QStringLiteral(
                "The note body is damaged or not a note body (%1 at byte %2); nothing could be read.")
                .arg(error.errorString())
                .arg(error.offset));
        return;
    }
    if (!readHeader(head.object(), result.body, result.problems)) {
        return;
    }
    result.recognised = true;
    const ParagraphReader reader(result.body.styles, result.body.tables, result.problems);
    int lost = 0;
    bool closed = false;
    bool lastFailed = false;
    // Each paragraph line is parsed on its own after trimming and dropping its trailing comma.
    // Empty lines are skipped uncounted, and lines after kClose are not read.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i).trimmed();
        if (line == kClose) {
            closed = true;
            break;
        }
        if (line.endsWith(',')) {
            line.chop(1);
        }
        const QJsonDocument paragraph = QJsonDocument::fromJson(line);
        // An empty line clears lastFailed. In a text cut after a whole line, the final element
        // from the split is empty, and no line is excused.
        lastFailed = !paragraph.isObject() && !line.isEmpty();
        if (lastFailed) {
            ++lost;
        } else if (paragraph.isObject()) {
            result.body.paragraphs.append(reader.read(paragraph.object()));
        }
    }
    // In a body cut short, the last line is where it was cut, not damage.
    if (!closed && lastFailed) {
        --lost;
    }
    QString what =
        closed ? QStringLiteral("The note body is damaged") : QStringLiteral("The note body is cut short");
    if (lost > 0) {
        what += QStringLiteral("; %1 damaged paragraph(s) were left out").arg(lost);
    }
    // Prepended, so the summary comes before the problems the readers noted.
    result.problems.prepend(
        what + QStringLiteral("; %1 paragraph(s) could be read.").arg(result.body.paragraphs.size()));
}

} // namespace

// Version 2 is needed only for numbered list styles, levels above 0, cells or tables; otherwise 1
// is written.
int BodyFormat::versionFor(const Body& body) {
    const bool numbered = std::any_of(body.styles.lists.begin(), body.styles.lists.end(),
                                      [](const ListStyle& l) { return l.numbered; });
    const bool levels = std::any_of(body.paragraphs.begin(), body.paragraphs.end(),
                                    [](const BodyParagraph& p) { return p.level > 0 || p.cell; });
    return numbered || levels || !body.tables.isEmpty() ? 2 : 1;
}

QByteArray BodyFormat::write(const Body& body) {
    const QJsonObject margins{{QStringLiteral("left"), body.margins.left},
                              {QStringLiteral("right"), body.margins.right},
                              {QStringLiteral("top"), body.margins.top},
                              {QStringLiteral("bottom"), body.margins.bottom}};
    QJsonObject header{{QStringLiteral("format"), formatName()},
                       {QStringLiteral("version"), versionFor(body)},
                       {QStringLiteral("margins"), margins},
                       {QStringLiteral("styles"), styleSheetToJson(body.styles)}};
    if (!body.tables.isEmpty()) {
        header.insert(QStringLiteral("tables"), tablesToJson(body.tables));
    }
    QByteArray out = compact(header);
    out.chop(1); // the closing brace: the paragraphs follow inside the same object
    // The header line ends with "[" and each paragraph gets a line of its own, which is the layout
    // salvage depends on.
    out += kParagraphsOpen + '\n';
    for (qsizetype i = 0; i < body.paragraphs.size(); ++i) {
        out += compact(paragraphToJson(body.paragraphs.at(i)));
        // Commas go between paragraphs only. With no paragraphs, the output is the header line
        // followed by a line holding kClose.
        out += i + 1 < body.paragraphs.size() ? ",\n" : "\n";
    }
    out += kClose + '\n';
    return out;
}

BodyReadResult BodyFormat::read(const QByteArray& bytes) {
    BodyReadResult result;
    // Empty or whitespace-only input leaves recognised false.
    if (bytes.trimmed().isEmpty()) {
        result.problems.append(QStringLiteral("The note body is empty."));
        return result;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        salvage(bytes, error, result);
        return result;
    }
    // Valid JSON that is not an object, such as an array, is not a body.
    if (!document.isObject()) {
        result.problems.append(QStringLiteral("The note body is not in this program's body format."));
        return result;
    }
    const QJsonObject o = document.object();
    if (!readHeader(o, result.body, result.problems)) {
        return result;
    }
    result.recognised = true;
    // The reader refers to result.body's styles and tables; appending paragraphs leaves both
    // unchanged.
    const ParagraphReader reader(result.body.styles, result.body.tables, result.problems);
    for (const QJsonValue& value : o.value(QStringLiteral("paragraphs")).toArray()) {
        // A missing paragraphs array gives no paragraphs. A non-object entry reads as an empty
        // object: style 0, no list, and one default item.
        result.body.paragraphs.append(reader.read(value.toObject()));
    }
    return result;
}

} // namespace zk
