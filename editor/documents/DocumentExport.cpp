/*
 * Writes a note's document out as plain text, RTF, HTML or, through an outside converter, any
 * export format. plainTextFileOf walks the blocks in order, turns each outermost table into
 * tab-separated rows and each other paragraph into one line through lineOf. saveDocumentAs picks
 * the writer by target kind. For converter exports it writes RTF into a scratch folder and has the
 * chosen converter turn that into the final file.
 */
#include "editor/documents/DocumentExport.h"

#include "editor/TextFormats.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/HtmlDocument.h"
#include "editor/rtf/RtfWriter.h"
#include "platform/DurableFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

namespace zk {

namespace {

// Drops object characters such as pictures, turns line separators into newlines and non-breaking
// spaces into blanks. A list item gets two blanks for each indent level above the first: indent 3
// gives four blanks.
QString lineOf(const QTextBlock& block) {
    QString line = block.text();
    line.remove(QChar::ObjectReplacementCharacter);
    line.replace(QChar::LineSeparator, QLatin1Char('\n'));
    line.replace(QChar::Nbsp, QLatin1Char(' '));
    if (const QTextList* list = block.textList()) {
        const int level = std::max(0, list->format().indent() - 1);
        QString marker = list->itemText(block);
        // Only numbered styles keep their item text (e.g. "2."); bullet styles, and numbered items
        // with no text, get a bullet.
        if (marker.isEmpty() || !isNumberedLook(list->format().style())) {
            marker = QStringLiteral("\u2022");
        }
        line.prepend(QString(level * 2, QLatin1Char(' ')) + marker + QLatin1Char(' '));
    }
    return line;
}

// A cell's paragraphs on one line, so that the row stays one line of tab-separated cells.
QString cellText(const QTextDocument& document, const QTextTableCell& cell) {
    QStringList parts;
    // Walks every block from the cell's first position to its last, so a cell of several
    // paragraphs becomes one line.
    for (QTextBlock block = document.findBlock(cell.firstPosition());
         block.isValid() && block.position() <= cell.lastPosition(); block = block.next()) {
        parts.append(lineOf(block)
                         .replace(QLatin1Char('\n'), QLatin1Char(' '))
                         .replace(QLatin1Char('\t'), QLatin1Char(' ')));
    }
    return parts.join(QLatin1Char(' '));
}

QTextTable* outerTable(const QTextBlock& block) {
    QTextTable* found = nullptr;
    // Climbs from the block's frame up to the root, keeping the last table met, which is the
    // outermost. Blocks of nested tables therefore fold into the outer table's cells.
    for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame; frame = frame->parentFrame()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            found = table;
        }
    }
    return found;
}

} // namespace

QByteArray plainTextFileOf(const QTextDocument& document) {
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (QTextTable* table = outerTable(block)) {
            // A table is written whole when its first block is reached.
            for (int row = 0; row < table->rows(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    // cellAt returns a merged cell's origin for each position it covers. Covered
                    // positions give empty cells, so column counts line up: a cell spanning
                    // columns 0 and 1 followed by "B" gives "A\t\tB".
                    const bool covered = cell.row() != row || cell.column() != column;
                    cells.append(covered ? QString() : cellText(document, cell));
                }
                text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
            }
            // Jumps to the table's last block; the loop's next() then steps past the table.
            block = document.findBlock(table->lastPosition());
            continue;
        }
        // The empty spacer that readHtml marks after a table leaves no line; a marked block that
        // holds text is still written.
        if (block.blockFormat().boolProperty(BodyProperty::TableSpacer) && block.length() <= 1) {
            continue;
        }
        text += lineOf(block) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

Status saveDocumentAs(const QTextDocument& document, const PictureMap& pictures, const QString& path,
                      const DocumentTarget& target, const DocumentConverters& converters) {
    switch (target.kind) {
    case DocumentTarget::Kind::Text:
        return DurableFile::write(path, plainTextFileOf(document));
    case DocumentTarget::Kind::RichText:
        return RtfWriter::writeFile(path, document, pictures);
    case DocumentTarget::Kind::WebPage:
        return DurableFile::write(path, htmlFileOf(document, pictures));
    case DocumentTarget::Kind::Converted:
        break;
    }
    const QList<DocumentConverters::Export> exports = converters.exports();
    // The index is checked against the exports of the converters given now.
    if (target.exportIndex < 0 || target.exportIndex >= exports.size()) {
        return Status::fail(QStringLiteral("No converter on this system writes documents of that kind."),
                            path);
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return Status::fail(QStringLiteral("No temporary folder could be made for the converter."), path);
    }
    // The converter names its output after its input, so the rich text goes under the document's own name.
    const QString rtf = scratch.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".rtf"));
    // An RTF write error is reported against the target path, not the scratch file.
    if (const Status written = DurableFile::write(rtf, RtfWriter::write(document, pictures)); !written) {
        return Status::fail(written.error().message, path);
    }
    const DocumentConverters::Export& chosen = exports.at(target.exportIndex);
    // Appends the format's first extension when the path has none of its own: "notes" exported as
    // PDF becomes "notes.pdf", and "notes.txt" exported as Word becomes "notes.txt.docx".
    QString output = path;
    if (!chosen.format.extensions.contains(QFileInfo(path).suffix().toLower())) {
        output += QLatin1Char('.') + chosen.format.extensions.first();
    }
    return converters.list().at(chosen.converter).fromRtf(rtf, output);
}

} // namespace zk
