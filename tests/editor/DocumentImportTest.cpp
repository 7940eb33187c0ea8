/*
 * Importing outside documents into notes and saving documents back out. importDocuments is driven
 * through ImportSteps callbacks that reserve ids, add notes, open note files, import bundles and
 * report progress. The tests record what these callbacks receive, and in one case make a note file
 * impossible to write. Converter tests use generated shell scripts that follow an office
 * converter's command line and log each run. With them the tests check which converters are tried,
 * stop a converter that runs past its time limit, and cover a program that does not exist.
 * saveDocumentAs is checked for plain text and for rich text that reads back, and a last test uses
 * installed converters when there are any.
 */
#include "editor/documents/DocumentImport.h"

#include "EditorFixture.h"
#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/DocumentExport.h"
#include "editor/documents/ImportDocuments.h"
#include "editor/rtf/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace zk {
namespace {

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    return test::fileWith(dir.filePath(name), bytes);
}

// Flattens a body to plain text: items in a paragraph are joined with each picture shown as
// "[picture]", and paragraphs are joined with '\n'.
QString bodyText(const Body& body) {
    QStringList lines;
    for (const BodyParagraph& paragraph : body.paragraphs) {
        QString line;
        for (const BodyItem& item : paragraph.items) {
            line += item.kind == BodyItem::Kind::Text ? item.text : QStringLiteral("[picture]");
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// A failed read is recorded by the EXPECT while an empty body is returned, so later checks fail
// instead of crashing.
Body storedBody(const NoteFile& note) {
    const Result<QByteArray> stored = note.readBody();
    EXPECT_TRUE(stored.ok());
    return stored ? BodyFormat::read(stored.value()).body : Body{};
}

// A stand-in for the office suite's command line: writes "<outdir>/<input name>.<format>" holding `rtf`, or
// fails, or hangs; every call is logged.
QString fakeOffice(const QTemporaryDir& dir, const QString& name, const char* behaviour) {
    const QString log = dir.filePath(QStringLiteral("calls.log"));
    // Each run first appends its own path ($0) to calls.log, one line per run, which calls()
    // counts.
    QByteArray script = "#!/bin/sh\necho \"$0\" >> '" + log.toUtf8() + "'\n";
    // Placed before the argument parsing, so "exit 3" or "sleep 30" act before any output file is
    // written.
    script += behaviour;
    // The loop takes the --outdir and --convert-to values and stops with one argument left, the
    // input path. The output takes the input's base name without its extension, and its text names
    // the script that ran it; "\\\\" in C++ is "\\" to the shell and a single backslash after
    // printf, giving "{\rtf1".
    script += "\nwhile [ $# -gt 1 ]; do case \"$1\" in --outdir) shift; out=\"$1\";; --convert-to) shift; "
              "ext=\"$1\";; esac; shift; done\n"
              "base=$(basename \"$1\"); base=\"${base%.*}\"\n"
              "printf '{\\\\rtf1 converted by %s}' \"$(basename \"$0\")\" > \"$out/$base.$ext\"\n";
    const QString path = write(dir, name, script);
    // Only the owner may run the script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

int calls(const QTemporaryDir& dir) {
    return static_cast<int>(test::readBytes(dir.filePath(QStringLiteral("calls.log"))).count('\n'));
}

TEST(ImportDocuments, TakesFilesInTheirOrderAndReportsThoseItCannotRead) {
    test::NoteFolder folder;
    QTemporaryDir docs;
    // Text in a non-UTF-8 encoding with CRLF line ends; the expected body shows it decoded and
    // without an empty last paragraph.
    QStringEncoder gb("GB18030");
    const QByteArray png = test::pictureBytes("png");
    const QStringList paths = {
        write(docs, QStringLiteral("first.txt"), gb(QStringLiteral("第一行\r\nsecond line\r\n"))),
        write(docs, QStringLiteral("second.rtf"),
              "{\\rtf1\\ansi{\\b bold} text{\\pict\\pngblip " + png.toHex() + "}}"),
        write(docs, QStringLiteral("third.xyz"), "unknown kind"),
        write(docs, QStringLiteral("fourth.bbg"), "bundle"),
        write(docs, QStringLiteral("fifth.MBL"), "{\\rtf1 old rich text}"),
    };
    QStringList captions;
    QStringList bundles;
    QStringList progress;
    int next = 0;
    ImportSteps steps;
    // Ids come from a counter, so each id taken can be told apart.
    steps.reserveNoteId = [&]() -> Result<QString> {
        return QStringLiteral("10000000000000000%1").arg(++next);
    };
    steps.addNotes = [&](const QList<PreparedNote>& notes) -> Status {
        for (const PreparedNote& note : notes) {
            captions.append(note.caption);
        }
        return {};
    };
    steps.noteFile = [&](const QString& id) {
        return NoteFile(folder.noteFile(id), id, folder.keys());
    };
    steps.importBundle = [&](const QString& path) -> Status {
        bundles.append(path);
        return {};
    };
    steps.progress = [&](int index, int count, const QString& name) {
        progress.append(QStringLiteral("%1/%2 %3").arg(index).arg(count).arg(name));
    };

    // No converters, so only formats read without one can become notes.
    const QList<ImportedFile> files = importDocuments(paths, steps, DocumentConverters());

    // "third" fails and "fourth" goes to importBundle, so neither adds a note caption.
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("fifth")}));
    EXPECT_EQ(bundles, QStringList{paths.at(3)});
    // Progress gives a zero-based index and the total, once for every file, failed ones included.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("0/5 first"), QStringLiteral("1/5 second"),
                                     QStringLiteral("2/5 third"), QStringLiteral("3/5 fourth"),
                                     QStringLiteral("4/5 fifth")}));
    ASSERT_EQ(files.size(), 5);
    EXPECT_FALSE(files.at(0).error);
    EXPECT_FALSE(files.at(1).error);
    ASSERT_TRUE(files.at(2).error);
    EXPECT_EQ(files.at(2).error->path, paths.at(2));
    EXPECT_TRUE(files.at(2).noteId.isEmpty());
    // The report holds only the single failing file's error text.
    EXPECT_EQ(importProblems(files), files.at(2).error->text()) << importProblems(files).toStdString();

    const NoteFile first(folder.noteFile(files.at(0).noteId), files.at(0).noteId, folder.keys());
    EXPECT_EQ(bodyText(storedBody(first)), QStringLiteral("第一行\nsecond line"));
    const NoteFile second(folder.noteFile(files.at(1).noteId), files.at(1).noteId, folder.keys());
    const Body rich = storedBody(second);
    EXPECT_EQ(bodyText(rich), QStringLiteral("bold text[picture]"));
    EXPECT_TRUE(rich.styles.text.at(rich.paragraphs.first().items.first().style).bold);
    const Result<NoteFileContent> content = second.read();
    ASSERT_TRUE(content.ok());
    // The picture bytes are kept exactly as the RTF held them.
    EXPECT_EQ(content->pictures.values(), QList<QByteArray>{png});
}

TEST(ImportDocuments, ANoteWhoseFileCannotBeWrittenNeverJoinsTheTree) {
    test::NoteFolder folder;
    QTemporaryDir docs;
    QStringList paths;
    // ".txt" has an empty base name, so it gives no caption.
    for (const char* name : {"one.txt", "two.txt", "three.txt", ".txt"}) {
        paths.append(write(docs, QString::fromLatin1(name), "some text"));
    }
    int next = 0;
    QList<PreparedNote> joined;
    ImportSteps steps;
    steps.reserveNoteId = [&]() -> Result<QString> {
        return QStringLiteral("20000000000000000%1").arg(++next);
    };
    steps.addNotes = [&](const QList<PreparedNote>& notes) -> Status {
        joined += notes;
        return {};
    };
    steps.noteFile = [&](const QString& id) {
        // A folder where the second note file should go: nothing can be renamed over it.
        if (id.endsWith(QLatin1Char('2'))) {
            // With a directory at the target path the note file cannot be written, so that note
            // must fail.
            QDir().mkpath(folder.noteFile(id));
        }
        return NoteFile(folder.noteFile(id), id, folder.keys());
    };

    const QList<ImportedFile> files = importDocuments(paths, steps, DocumentConverters());

    ASSERT_EQ(files.size(), 4);
    ASSERT_EQ(joined.size(), 2);
    EXPECT_EQ(joined.at(0).caption, QStringLiteral("one"));
    EXPECT_EQ(joined.at(1).caption, QStringLiteral("three"));
    EXPECT_FALSE(files.at(0).error);
    ASSERT_TRUE(files.at(1).error);
    EXPECT_TRUE(files.at(1).noteId.isEmpty());
    EXPECT_FALSE(files.at(2).error);
    // A file name that gives no caption is refused before any id is taken for it.
    ASSERT_TRUE(files.at(3).error);
    EXPECT_EQ(files.at(3).error->path, paths.at(3));
    // Ids were taken for "one", "two" and "three"; the failed "two" still used one up.
    EXPECT_EQ(next, 3);
}

TEST(DocumentConverters, TryASecondConverterOnlyForOldWordFilesAndStopOneThatHangs) {
    QTemporaryDir dir;
    const QString doc = write(dir, QStringLiteral("letter.doc"), "binary word");
    const QString docx = write(dir, QStringLiteral("letter.docx"), "zipped word");
    const DocumentConverter failing(DocumentConverter::Kind::Office,
                                    fakeOffice(dir, QStringLiteral("failing"), "exit 3"));
    const DocumentConverter working(DocumentConverter::Kind::Office,
                                    fakeOffice(dir, QStringLiteral("working"), ""));
    // Order matters: the failing converter is tried before the working one.
    const DocumentConverters converters({failing, working});

    // For .doc both converters run, two logged calls, and the text comes from the second.
    const Result<ImportedDocument> second = loadDocument(doc, converters);
    ASSERT_TRUE(second.ok()) << second.error().text().toStdString();
    EXPECT_EQ(bodyText(second->body), QStringLiteral("converted by working"));
    EXPECT_EQ(calls(dir), 2);

    // For .docx only the first converter runs, one more call, and its failure names the input
    // path.
    const Result<ImportedDocument> once = loadDocument(docx, converters);
    ASSERT_FALSE(once.ok());
    EXPECT_EQ(once.error().path, docx);
    EXPECT_EQ(calls(dir), 3);

    DocumentConverter hanging(DocumentConverter::Kind::Office,
                              fakeOffice(dir, QStringLiteral("hanging"), "sleep 30"));
    // Short enough that the sleeping script is stopped, giving the "was stopped" message.
    hanging.setTimeLimit(300);
    const Status stopped = hanging.toRtf(docx, dir.filePath(QStringLiteral("out.rtf")));
    ASSERT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.error().message.contains(QStringLiteral("was stopped")));

    // With no converters the error says so; a converter whose program does not exist makes toRtf
    // fail.
    const Result<ImportedDocument> none = loadDocument(docx, DocumentConverters());
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.error().message.contains(QStringLiteral("No converter")));
    const DocumentConverter missing(DocumentConverter::Kind::Pandoc,
                                    dir.filePath(QStringLiteral("no-such-program")));
    EXPECT_FALSE(DocumentConverters({missing}).toRtf(docx, dir.filePath(QStringLiteral("x.rtf"))).ok());

    // A file that is rich text under another name needs no converter.
    const Result<ImportedDocument> disguised = loadDocument(
        write(dir, QStringLiteral("saved.doc"), "{\\rtf1 really rich text}"), DocumentConverters());
    ASSERT_TRUE(disguised.ok());
    EXPECT_EQ(bodyText(disguised->body), QStringLiteral("really rich text"));
}

TEST(SaveDocumentAs, WritesUtf8TextAndRichTextThatReadsBack) {
    PictureMap pictures;
    QTextDocument document;
    BodyDocument::fill(document, test::fullBody(pictures), pictures);
    QTemporaryDir dir;

    const QString text = dir.filePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(
        saveDocumentAs(document, pictures, text, {DocumentTarget::Kind::Text}, DocumentConverters()).ok());
    const QByteArray bytes = test::readBytes(text);
    // The text file must not begin with a UTF-8 byte order mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // List items start with their marker.
    QString expected;
    // Every block ends with '\n' and list blocks get a bullet. Objects are removed, line
    // separators become new lines and no-break spaces become plain spaces, as the writer is
    // expected to do.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        expected +=
            (block.textList() ? QStringLiteral("\u2022 ") : QString()) + block.text() + QLatin1Char('\n');
    }
    expected.remove(QChar::ObjectReplacementCharacter).replace(QChar::LineSeparator, QLatin1Char('\n'));
    EXPECT_EQ(QString::fromUtf8(bytes), expected.replace(QChar::Nbsp, QLatin1Char(' ')));

    const QString rich = dir.filePath(QStringLiteral("note.rtf"));
    ASSERT_TRUE(
        saveDocumentAs(document, pictures, rich, {DocumentTarget::Kind::RichText}, DocumentConverters())
            .ok());
    QTextDocument again;
    // Reading the RTF back must give the same plain text once object characters are removed.
    ASSERT_TRUE(RtfReader::readFile(rich, again).ok());
    EXPECT_EQ(again.toPlainText().remove(QChar::ObjectReplacementCharacter),
              document.toPlainText().remove(QChar::ObjectReplacementCharacter));

    // A converted format asked of an empty converter set fails, and the error names the target
    // path.
    const Status unknown = saveDocumentAs(document, pictures, dir.filePath(QStringLiteral("note.docx")),
                                          {DocumentTarget::Kind::Converted, 0}, DocumentConverters());
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().path, dir.filePath(QStringLiteral("note.docx")));
}

// The real converters, which make deps installs; the web page is read natively and saved out through one.
TEST(DocumentConverters, RealConvertersCarryTextBothWays) {
    // Finds the converters installed here; the test is skipped when there are none.
    const DocumentConverters converters = DocumentConverters::onSystem();
    if (converters.isEmpty()) {
        GTEST_SKIP() << "neither LibreOffice nor pandoc is installed";
    }
    QTemporaryDir dir;
    const QString html = write(dir, QStringLiteral("page.html"),
                               "<html><body><p>Hello <b>bold</b> 中文</p><p>second</p></body></html>");
    const Result<ImportedDocument> read = loadDocument(html, converters);
    ASSERT_TRUE(read.ok()) << read.error().text().toStdString();
    EXPECT_TRUE(bodyText(read->body).contains(QStringLiteral("Hello bold 中文")));

    QTextDocument document;
    BodyDocument::fill(document, read->body, read->pictures);
    const QList<DocumentConverters::Export> exports = converters.exports();
    qsizetype docx = -1;
    // Index of the first export offering "docx"; the docx < 0 condition ends the loop at the first
    // match.
    for (qsizetype i = 0; i < exports.size() && docx < 0; ++i) {
        docx = exports.at(i).format.extensions.contains(QStringLiteral("docx")) ? i : -1;
    }
    ASSERT_GE(docx, 0);
    const QString out = dir.filePath(QStringLiteral("out.docx"));
    // Saved out through the converter and read back, the Chinese text must survive both
    // directions.
    const Status saved =
        saveDocumentAs(document, read->pictures, out, {DocumentTarget::Kind::Converted, docx}, converters);
    ASSERT_TRUE(saved.ok()) << saved.error().text().toStdString();
    const Result<ImportedDocument> back = loadDocument(out, converters);
    ASSERT_TRUE(back.ok()) << back.error().text().toStdString();
    EXPECT_TRUE(bodyText(back->body).contains(QStringLiteral("中文")));
}

} // namespace
} // namespace zk
