/*
 * Checks the round trip of a note body between a note file and a QTextDocument. saveNoteBody
 * writes a document with its style sheet and picture map. loadNoteBody fills a document and
 * returns a LoadedBody carrying a loaded flag, problems, pictures, styles and the stored size.
 * Each test builds a NoteFolder, writes or damages the note file, then compares what the load
 * reports with what the document shows. The cases are a full round trip, a zero-byte file, a
 * truncated body, a removed body entry, and a body in a format the save must not overwrite.
 */
#include "editor/NoteBody.h"

#include "EditorFixture.h"
#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "store/ZipArchive.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace zk {
namespace {

// True when any problem's text contains the phrase, so tests match messages by a fragment instead
// of their whole wording; an empty list gives false.
bool mentions(const QList<Error>& problems, const char* text) {
    for (const Error& e : problems) {
        if (e.text().contains(QLatin1String(text))) {
            return true;
        }
    }
    return false;
}

TEST(NoteBody, SavedDocumentLoadsBackTheSame) {
    test::NoteFolder folder;
    const NoteFile file(folder.noteFile(test::kNoteId), test::kNoteId, folder.keys());
    PictureMap pictures;
    const Body body = test::fullBody(pictures);
    QTextDocument document;
    BodyDocument::fill(document, body, pictures);
    // A picture pasted after loading travels with the save.
    QTextCursor(&document).insertImage(
        BodyDocument::addPicture(document, pictures, test::pictureBytes("jpg")));

    // The sheet goes to the save as its own copy; the check after the save asserts that saving a
    // document built from this sheet leaves it equal to the body's styles.
    StyleSheet styles = body.styles;
    ASSERT_TRUE(saveNoteBody(file, document, styles, pictures));
    EXPECT_EQ(styles, body.styles);

    QTextDocument shown;
    const LoadedBody loaded = loadNoteBody(file, shown);
    EXPECT_TRUE(loaded.loaded);
    EXPECT_TRUE(loaded.problems.isEmpty());
    EXPECT_EQ(loaded.pictures, pictures);
    // The reported size is the byte count of the stored body as NoteFile reads it, not of the
    // document's text.
    EXPECT_EQ(loaded.size, file.read()->body.size());
    // Each read gets its own map, and comparing the two Body values checks styles, items and
    // pictures, which the plain-text check after it cannot see.
    PictureMap again = loaded.pictures;
    EXPECT_EQ(BodyDocument::read(shown, loaded.styles, again),
              BodyDocument::read(document, styles, pictures));
    EXPECT_EQ(shown.toPlainText(), document.toPlainText());
}

// A zero-byte note file is not loaded, yet it is no problem either: nothing is reported and the
// standard sheet is used.
TEST(NoteBody, ANoteWithoutBodyLoadsEmpty) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    test::writeBytes(path, {});
    QTextDocument document;
    // Leftover text shows that the load clears the document even when there is no body to put in
    // it.
    document.setPlainText(QStringLiteral("left from the previous note"));
    const LoadedBody loaded = loadNoteBody(NoteFile(path, test::kNoteId, folder.keys()), document);
    EXPECT_FALSE(loaded.loaded);
    EXPECT_EQ(loaded.size, 0);
    EXPECT_TRUE(loaded.problems.isEmpty());
    EXPECT_TRUE(document.isEmpty());
    EXPECT_EQ(loaded.styles, StyleSheet::standardSheet());
    // Its one empty paragraph is formatted from the sheet, so reading it back needs no new style.
    PictureMap pictures;
    const Body shown = BodyDocument::read(document, loaded.styles, pictures);
    EXPECT_EQ(shown.styles, StyleSheet::standardSheet());
    ASSERT_EQ(shown.paragraphs.size(), 1);
    // The expected paragraph holds one default-constructed item, which is what an empty document
    // reads back as.
    BodyParagraph empty;
    empty.items.append(BodyItem{});
    EXPECT_EQ(shown.paragraphs.first(), empty);
}

TEST(NoteBody, UnreadableBodiesLoadWhatTheyCanAndNameTheFile) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    PictureMap pictures;
    // The stored form of the full body is built here so it can be cut at a known place below.
    const QByteArray stored = BodyFormat::write(test::fullBody(pictures));

    // A body cut short, whose picture entry is gone too.
    ASSERT_TRUE(file.write(stored.left(stored.indexOf("paragraph style 5")), {}));
    QTextDocument document;
    LoadedBody loaded = loadNoteBody(file, document);
    EXPECT_TRUE(loaded.loaded);
    EXPECT_FALSE(document.isEmpty());
    EXPECT_TRUE(mentions(loaded.problems, "cut short"));
    EXPECT_TRUE(mentions(loaded.problems, "is missing from the note file"));
    // Every problem carries the note file's path, so the editor can name the file it could not
    // read.
    for (const Error& e : loaded.problems) {
        EXPECT_EQ(e.path, path);
    }

    // A file whose body entry is gone.
    {
        // The scope closes the writable archive after commit, before the note is loaded again.
        Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Write);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(archive->remove(NoteFile::bodyEntry(test::kNoteId)));
        ASSERT_TRUE(archive->commit());
    }
    loaded = loadNoteBody(file, document);
    EXPECT_FALSE(loaded.loaded);
    EXPECT_TRUE(document.isEmpty());
    // A missing body entry is reported once; the document is cleared rather than keeping the
    // earlier partial load.
    ASSERT_EQ(loaded.problems.size(), 1);
    EXPECT_EQ(loaded.problems.first().path, path);
    EXPECT_TRUE(mentions(loaded.problems, "no body entry"));
}

TEST(NoteBody, ABodyOfAnotherFormatIsNeverSavedOver) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    // These bytes are not the program's own body format, so the load must read nothing and mark
    // the note as not loaded.
    ASSERT_TRUE(file.write(QByteArray("-8 1 0\r\n\x01\x02 a body of another program"), {}));
    // A snapshot of the whole file, to prove below that the refused save touched no byte.
    const QByteArray before = test::readBytes(path);

    QTextDocument document;
    const LoadedBody loaded = loadNoteBody(file, document);
    EXPECT_FALSE(loaded.loaded);
    EXPECT_TRUE(mentions(loaded.problems, "nothing could be read"));

    QTextCursor(&document).insertText(QStringLiteral("typed over it"));
    StyleSheet styles = loaded.styles;
    PictureMap pictures;
    const Status saved = saveNoteBody(file, document, styles, pictures);
    // The save is refused even though the user typed into the document, and the error names the
    // file.
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().path, path);
    EXPECT_EQ(test::readBytes(path), before);

    // A damaged body of this program's own format is saved over once the user has seen what could be read.
    ASSERT_TRUE(file.write(
        QByteArrayLiteral("{\"format\":\"ZelkorNoteBody\",\"version\":1,\"paragraphs\":[\n{\"st"), {}));
    EXPECT_TRUE(loadNoteBody(file, document).loaded);
    QTextCursor(&document).insertText(QStringLiteral("typed again"));
    ASSERT_TRUE(saveNoteBody(file, document, styles, pictures));
    // The stored body equals a fresh serialisation of the edited document, so the damaged original
    // was fully replaced.
    EXPECT_EQ(file.readBody().value(), BodyFormat::write(BodyDocument::read(document, styles, pictures)));
}

} // namespace
} // namespace zk
