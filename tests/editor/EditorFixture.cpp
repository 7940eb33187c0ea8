/*
 * Builds the shared inputs of the editor tests: a temporary note folder with its own word list and
 * key ring, a runner that captures a program's standard output, small encoded pictures, a body
 * that touches every kind of content, and a metafile built record by record. The folder writes its
 * word list once in its constructor, and keys() reads it back from disk. fullBody fills the
 * caller's picture map with the one picture its body refers to by key.
 */
#include "EditorFixture.h"

#include "editor/PictureKeys.h"
#include "store/Scrambler.h"
#include "store/WordList.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>

namespace zk::test {

namespace {

// Constructor and keys() must agree on this path, since one writes the word list and the other
// reads it.
QString wordListPath(const QString& dir) {
    return dir + QStringLiteral("/words.sek");
}

BodyItem run(int style, const QString& text, const QString& tag = {}) {
    BodyItem item;
    item.style = style;
    item.text = text;
    item.tag = tag;
    return item;
}

BodyParagraph paragraph(int style, QList<BodyItem> items) {
    BodyParagraph p;
    p.style = style;
    p.items = std::move(items);
    return p;
}

} // namespace

// Writes 80 lines of the form prefix, two-digit zero-padded index, "wxyz": with the default prefix
// "k" they run from "k00wxyz" to "k79wxyz", so folders made with different prefixes hold different
// word lists.
NoteFolder::NoteFolder(const QString& keyPrefix) {
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        lines.append(keyPrefix + QStringLiteral("%1wxyz").arg(i, 2, 10, QLatin1Char('0')));
    }
    // Shared by GoogleTest and Qt Test programs, so a fixture that cannot be made stops the program itself.
    if (const Status written = WordList::write(wordListPath(dir_.path()), lines, WordList::defaultFileKey());
        !written) {
        qFatal("The word list of the test could not be written: %s", qPrintable(written.error().text()));
    }
}

// Reads the word list file again on each call, so it relies on the constructor having written it.
KeyRing NoteFolder::keys() const {
    return KeyRing(Scrambler(WordList(wordListPath(dir_.path()))));
}

QString NoteFolder::noteFile(const QString& id) const {
    return dir_.filePath(id + QStringLiteral(".SKK"));
}

// Waits at most 30 seconds and then returns whatever output was read. A crash or other abnormal
// exit stores -1 in code instead of an exit code.
QByteArray run(const QString& program, const QStringList& args, int* code) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    if (code) {
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return process.readAllStandardOutput();
}

// Encodes a 24 by 16 image of one colour into memory; if the format cannot be written, the array
// stays empty.
QByteArray pictureBytes(const char* format, const QColor& color) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

BodyItem checkpoint(const QString& name, const QString& tag) {
    BodyItem item;
    item.kind = BodyItem::Kind::Checkpoint;
    item.name = name;
    item.tag = tag;
    return item;
}

// The new text style copies style 0 and changes size and colour; findOrAddText returns its index,
// which the "appended" run uses.
Body fullBody(PictureMap& pictures) {
    Body body;
    TextStyle bigRed = body.styles.text.at(0);
    bigRed.pointSize = 16;
    bigRed.color = QColor(255, 0, 0);
    const int appended = body.styles.findOrAddText(bigRed);

    // The picture item below refers to the picture only by this key, so the caller's map must hold
    // the bytes.
    const StoredPicture picture = storablePicture(pictureBytes("png"));
    pictures.insert(picture.key, picture.bytes);

    QList<BodyItem> styled;
    // The jump style is left out here because it appears further down as a link run with a target
    // in its tag.
    for (int style = 0; style < StyleSheet::kFixedTextStyles; ++style) {
        if (style != StyleSheet::kJump) {
            styled.append(run(style, QStringLiteral("style %1 中文 ").arg(style)));
        }
    }
    styled.append(run(appended, QStringLiteral("appended")));
    body.paragraphs.append(paragraph(1, styled));

    BodyItem mark;
    mark.kind = BodyItem::Kind::Checkpoint;
    mark.name = QStringLiteral("chapter-2");
    mark.tag = QStringLiteral("mark tag");
    BodyItem image;
    image.kind = BodyItem::Kind::Picture;
    image.name = picture.key;
    image.width = 48;
    image.height = 32;
    image.tag = QStringLiteral("picture tag");
    // Mixes a check-point, a link run, a plain run that keeps a tag, a picture shown at 48 by 32
    // (twice its 24 by 16 pixels), and text with a line separator and a tab.
    body.paragraphs.append(paragraph(
        0, {mark, run(0, QStringLiteral("See ")),
            run(StyleSheet::kJump, QStringLiteral("the site"), QStringLiteral("https://example.org/a?b=1")),
            run(0, QStringLiteral(" and a former link"), QStringLiteral("#kept-target")), image,
            run(0, QStringLiteral("line one\u2028line two\ttabbed"))}));

    BodyParagraph line;
    line.line = HorizontalLine{};
    body.paragraphs.append(line);

    // Starts at 2 because paragraph styles 0 and 1 are already used above.
    for (int style = 2; style < StyleSheet::kFixedParagraphStyles; ++style) {
        body.paragraphs.append(paragraph(style, {run(0, QStringLiteral("paragraph style %1").arg(style))}));
    }
    // Index 3 is the first paragraph this loop appended, after the styled runs, the links and the
    // line.
    body.paragraphs[3].pageBreakBefore = true;

    BodyParagraph bullet = paragraph(1, {run(0, QStringLiteral("first bullet"))});
    bullet.list = 0;
    body.paragraphs.append(bullet);
    // Only the items change, so the second bullet keeps paragraph style 1 and list 0.
    bullet.items = {run(10, QStringLiteral("second bullet"))};
    body.paragraphs.append(bullet);

    body.paragraphs.append(paragraph(0, {run(3, QString())})); // an empty paragraph that types in style 3
    body.margins = {7, 8, 9, 10};
    return body;
}

// A Windows metafile: a red rectangle 200 by 100 units, as \\wmetafile8 holds it (without the placeable
// header).
QByteArray redRectangleWmf() {
    QByteArray records;
    const auto record = [&records](quint16 function, std::initializer_list<qint16> parameters) {
        // Counts 16-bit words: the 4-byte size is two words, the function one, and each parameter
        // one.
        const quint32 words = 3 + static_cast<quint32>(parameters.size());
        records.append(reinterpret_cast<const char*>(&words), 4);
        records.append(reinterpret_cast<const char*>(&function), 2);
        for (const qint16 p : parameters) {
            records.append(reinterpret_cast<const char*>(&p), 2);
        }
    };
    record(0x020B, {0, 0});            // SetWindowOrg
    record(0x020C, {100, 200});        // SetWindowExt
    record(0x02FC, {0, 0x00FF, 0, 0}); // CreateBrushIndirect: solid, red
    record(0x012D, {0});               // SelectObject
    record(0x041B, {100, 200, 0, 0});  // Rectangle
    record(0x0000, {});                // end
    // The header is 6 + 4 + 8 = 18 bytes; the total in bytes is halved to give the file size in
    // 16-bit words.
    const quint32 size = static_cast<quint32>(18 + records.size()) / 2;
    QByteArray header("\x01\x00\x09\x00\x00\x03", 6);
    header.append(reinterpret_cast<const char*>(&size), 4);
    header.append("\x01\x00\x07\x00\x00\x00\x00\x00", 8);
    return header + records;
}

} // namespace zk::test
