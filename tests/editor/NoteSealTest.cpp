/*
 * Tests how note files are sealed. A note in an old library, whose comment holds a scrambled form,
 * still reads, and it is written anew under the library's data key when it is saved or when a
 * password is set or typed. Each test builds a program folder through KeyedProgram and opens
 * LibraryArchive objects on it. It checks note files through commentOf and bodyText, and index
 * values such as the data key and the all-sealed flag. An archive on which verifyPassword has not
 * succeeded cannot read sealed notes, so tests open a locked archive and an unlocked one on the
 * same folder to compare them. Other tests cover copies without the password, password changes,
 * notes from another library and a tampered data key.
 */
#include "EditorFixture.h"
#include "KeyedProgram.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "store/DataKeyWrap.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"
#include "store/NoteComment.h"
#include "store/NoteIds.h"
#include "store/Scramble.h"
#include "store/WordList.h"
#include "store/ZipArchive.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace zk::test {

namespace {

// One note as the generator listed it: id names the store file, and text is a fragment that the
// decoded body must contain, not the whole body.
struct OldNote {
    QString id;
    QString text;
};

// The notes of the old library, as its generator wrote them down.
QList<OldNote> oldNotes() {
    QList<OldNote> notes;
    const QByteArray listed =
        readBytes(sourceDir() + QStringLiteral("/tests/editor/data/old-library/notes.txt"));
    // Each non-empty line is an id, a tab, then the text. section(…, 1) takes everything after the
    // first tab, so the text may itself hold tabs. A line with no tab becomes an id with an empty
    // text.
    for (const QString& line : QString::fromUtf8(listed).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        notes.append({line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1)});
    }
    return notes;
}

} // namespace

TEST(NoteSeal, OldLibraryReadsAndIsSealedAnewOnSave) {
    const std::unique_ptr<KeyedProgram> program = KeyedProgram::oldLibrary();
    const LibraryArchive library = program->library();
    const QList<OldNote> notes = oldNotes();
    // At least two notes are needed: the first is saved again, while the last must stay scrambled
    // to show that sealing works note by note.
    ASSERT_GE(notes.size(), 2);
    // The old library has no data key in its index until something is sealed.
    EXPECT_TRUE(indexValue(library, LibraryArchive::dataKeyKey()).isEmpty());
    for (const OldNote& note : notes) {
        // Before any save, every listed note still carries the scrambled comment of the old
        // format, and bodyText must still decode it.
        EXPECT_TRUE(isScrambledNoteComment(commentOf(program->paths().storeFile(note.id))));
        const Result<QString> text = bodyText(library, note.id);
        ASSERT_TRUE(text) << text.error().text().toStdString();
        EXPECT_TRUE(text->contains(note.text)) << note.id.toStdString();
    }

    const OldNote& saved = notes.first();
    const QString path = program->paths().storeFile(saved.id);
    // Only this one note is rewritten, through NoteFile with the library's key ring; every other
    // note file is left as it was.
    ASSERT_TRUE(NoteFile(path, saved.id, library.keyRing())
                    .write(BodyFormat::write(KeyedProgram::bodyText(QStringLiteral("saved again"))), {}));
    const QString comment = commentOf(path);
    // The rewritten comment passes the header check, and its part from character 14 on begins with
    // K1.
    EXPECT_TRUE(NoteFile::headerCheck(comment));
    EXPECT_TRUE(comment.mid(14).startsWith(QStringLiteral("K1")));
    // With no password set, the first save gives the library a data key wrapped under the word
    // list.
    EXPECT_EQ(DataKeyWrap::kindOf(indexValue(library, LibraryArchive::dataKeyKey())),
              DataKeyWrap::Kind::WordList);

    // A program started afresh reads the sealed note and the one still scrambled.
    const LibraryArchive fresh = program->library();
    EXPECT_TRUE(bodyText(fresh, saved.id).value().contains(QStringLiteral("saved again")));
    EXPECT_TRUE(bodyText(fresh, notes.last().id).value().contains(notes.last().text));
    // The last note was never saved, so it keeps its scrambled comment and is still read through
    // the old path.
    EXPECT_TRUE(isScrambledNoteComment(commentOf(program->paths().storeFile(notes.last().id))));
}

TEST(NoteSeal, PasswordOnAnOldLibrarySealsEveryNote) {
    const std::unique_ptr<KeyedProgram> program = KeyedProgram::oldLibrary();
    const LibraryArchive library = program->library();
    // Setting a password on an old library seals every note at once and records this by setting
    // the all-sealed index value to 1.
    ASSERT_TRUE(storePassword(library, QStringLiteral("old but safe")).value());
    EXPECT_EQ(indexValue(library, LibraryArchive::allSealedKey()), QStringLiteral("1"));

    // Both archives are opened after the password was stored. Only the one that verifies it can
    // read notes, which shows that the data key is now wrapped by the password.
    const LibraryArchive locked = program->library();
    const LibraryArchive unlocked = program->library();
    ASSERT_TRUE(verifyPassword(unlocked, QStringLiteral("old but safe")).value());
    for (const OldNote& note : oldNotes()) {
        // No note keeps its scrambled comment, so none can be read by the old path without the
        // password.
        EXPECT_FALSE(isScrambledNoteComment(commentOf(program->paths().storeFile(note.id))));
        EXPECT_FALSE(bodyText(locked, note.id));
        EXPECT_TRUE(bodyText(unlocked, note.id).value().contains(note.text));
    }
}

// An old library that already had a password gets its data key, wrapped by that password, when the password
// is next typed, and its notes are sealed with it then.
TEST(NoteSeal, OldLibraryWithAPasswordIsSealedWhenItIsTyped) {
    const std::unique_ptr<KeyedProgram> program = KeyedProgram::oldLibrary();
    const LibraryArchive library = program->library();
    // The index gets the check value of a password the way an old library stored it, but no data
    // key, so sealing must wait until the right password is typed.
    IniDocument index = library.readIndex().value();
    index.setValue(LibraryArchive::setSection(), LibraryArchive::checkValueKey(),
                   LibraryPassword::checkValue(QStringLiteral("typed before")).value());
    ASSERT_TRUE(library.writeIndex(index));

    // A wrong password yields false rather than an error and seals nothing. The right one wraps a
    // new data key by the password and seals every note in the same step.
    EXPECT_FALSE(verifyPassword(library, QStringLiteral("typed after")).value());
    ASSERT_TRUE(verifyPassword(library, QStringLiteral("typed before")).value());
    EXPECT_EQ(DataKeyWrap::kindOf(indexValue(library, LibraryArchive::dataKeyKey())),
              DataKeyWrap::Kind::Password);
    EXPECT_EQ(indexValue(library, LibraryArchive::allSealedKey()), QStringLiteral("1"));
    // A fresh archive that has not verified the password cannot read any note, while the archive
    // that verified it reads them all.
    const LibraryArchive locked = program->library();
    for (const OldNote& note : oldNotes()) {
        EXPECT_FALSE(isScrambledNoteComment(commentOf(program->paths().storeFile(note.id))));
        EXPECT_FALSE(bodyText(locked, note.id));
        EXPECT_TRUE(bodyText(library, note.id).value().contains(note.text));
    }
}

// A copy of the program and the data folder, without the password: neither the program's own code nor an
// independent ZIP reader given any password that the keys shipped with the program recover opens a note.
TEST(NoteSeal, CopyWithoutThePasswordYieldsNoNoteText) {
    // This is empty when 7z is not on the path. The program's own checks below still run before
    // the test is skipped.
    const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
    KeyedProgram program;
    const LibraryArchive library = program.library();
    const QStringList ids = program.makeNotes(library, 3);
    ASSERT_TRUE(storePassword(library, QStringLiteral("correct horse")).value());

    KeyedProgram copy;
    // The copy holds every file of the program folder, word list and index included, but not the
    // typed password.
    copyTree(program.dir(), copy.dir());
    const LibraryArchive copied = copy.library();
    const QStringList words = WordList::forProgram(copy.paths()).lines().value();
    QStringList candidates;
    for (const QString& id : ids) {
        ASSERT_TRUE(QFileInfo(copy.paths().storeFile(id)).size() > 0);
        // The comment from character 14 on is what openPassword turns into the file's password
        // once the library is unlocked. Here it is tried as a password itself and as input to each
        // scrambler key.
        const QString sealed = commentOf(copy.paths().storeFile(id)).mid(14);
        const Result<QString> text = bodyText(copied, id);
        ASSERT_FALSE(text);
        // Without the password, reading fails with a message that calls the library locked instead
        // of returning wrong text.
        EXPECT_TRUE(text.error().message.contains(QStringLiteral("locked")))
            << text.error().text().toStdString();
        candidates.append(sealed);
        for (const QByteArray& key : {WordList::defaultFileKey()}) {
            candidates.append(QString::fromLatin1(key));
        }
        // Every line of the shipped word list as a scrambler key, with either separator.
        for (const QString& line : words) {
            for (const char separator : {'.', ','}) {
                // Lines that do not form a scrambler key are skipped. Each line that does form one
                // decodes the sealed part with both separators, and any non-empty result becomes
                // another candidate password.
                const Result<ScrambleKey> key = ScrambleKey::from(line.toUtf8(), separator);
                if (!key) {
                    continue;
                }
                const Result<QString> opened = scrambleDecode(key.value(), sealed);
                if (opened && !opened->isEmpty()) {
                    candidates.append(opened.value());
                }
            }
        }
    }
    // Dropping duplicates means 7z runs once per candidate for each note.
    candidates.removeDuplicates();
    if (sevenZip.isEmpty()) {
        GTEST_SKIP() << "7z is not installed: only the program's own code was tried";
    }
    // This is true only when 7z extracts the file to standard output with exit code 0 and the
    // output holds the text "secret body". If 30 seconds pass, it judges whatever came out so far.
    const auto opensWith = [&](const QString& file, const QString& password) {
        QProcess process;
        process.start(sevenZip,
                      {QStringLiteral("x"), QStringLiteral("-so"), QStringLiteral("-p") + password, file});
        process.waitForFinished(30000);
        const QByteArray out = process.readAllStandardOutput();
        return process.exitCode() == 0 && out.contains("secret body");
    };
    for (const QString& id : ids) {
        for (const QString& password : candidates) {
            // Printing the candidate on failure shows which password opened the note.
            EXPECT_FALSE(opensWith(copy.paths().storeFile(id), password)) << password.toStdString();
        }
    }
    // The reader itself works: with the password the library unseals, it reads the body.
    ASSERT_TRUE(verifyPassword(copied, QStringLiteral("correct horse")).value());
    const QString sealed = commentOf(copy.paths().storeFile(ids.first())).mid(14);
    // The password comes from the unlocked key ring's openPassword on the sealed part. 7z opening
    // the note with it shows that the check above could have detected an opening.
    EXPECT_TRUE(
        opensWith(copy.paths().storeFile(ids.first()), copied.keyRing().openPassword(sealed).value()));
}

// A password change wraps only the data key: every note file keeps its bytes and opens with the new password.
TEST(NoteSeal, PasswordChangeTouchesNoNoteFile) {
    KeyedProgram program;
    const LibraryArchive library = program.library();
    const QStringList ids = program.makeNotes(library, 12);
    ASSERT_TRUE(storePassword(library, QStringLiteral("first")).value());
    // These are the raw bytes of each of the twelve note files before the change, compared byte
    // for byte after it.
    QList<QByteArray> before;
    for (const QString& id : ids) {
        before.append(readBytes(program.paths().storeFile(id)));
    }
    // The change is made from a separate archive, unlocked with the current password before
    // storePassword gets the new one.
    const LibraryArchive changer = program.library();
    ASSERT_TRUE(verifyPassword(changer, QStringLiteral("first")).value());
    ASSERT_TRUE(storePassword(changer, QStringLiteral("second")).value());
    // Every note file keeps its exact bytes, so only the index changed.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(readBytes(program.paths().storeFile(ids.at(i))), before.at(i));
    }
    const LibraryArchive reopened = program.library();
    // After the change the old password is plain false, and the new one unlocks every note.
    EXPECT_FALSE(verifyPassword(reopened, QStringLiteral("first")).value());
    ASSERT_TRUE(verifyPassword(reopened, QStringLiteral("second")).value());
    for (const QString& id : ids) {
        EXPECT_TRUE(bodyText(reopened, id));
    }
    // Removing it wraps the key under the word list again; the notes still open without a password.
    ASSERT_FALSE(storePassword(reopened, QString()).value());
    const LibraryArchive open = program.library();
    for (const QString& id : ids) {
        EXPECT_TRUE(bodyText(open, id));
    }
}

// A note file copied in from another library is neither read nor written, and says where it comes from.
TEST(NoteSeal, NoteOfAnotherLibraryIsRefusedAndKept) {
    KeyedProgram ours;
    KeyedProgram theirs;
    const QString id = ours.makeNotes(ours.library(), 1).first();
    const QString foreign = theirs.makeNotes(theirs.library(), 1).first();
    const QString path = ours.paths().storeFile(id);
    // Our note file is replaced by a file that another program folder sealed. Its bytes are kept
    // so that a later check can show nothing rewrote them.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(theirs.paths().storeFile(foreign), path));
    const QByteArray copied = readBytes(path);

    const LibraryArchive library = ours.library();
    // Reading fails with a message naming another library and the note's own path, not with a
    // locked or damaged message.
    const Result<QByteArray> read = NoteFile(path, id, library.keyRing()).readBody();
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.contains(QStringLiteral("another library")))
        << read.error().text().toStdString();
    EXPECT_EQ(read.error().path, path);
    // The write is refused too, so the foreign file is not sealed over with this library's key.
    EXPECT_FALSE(NoteFile(path, id, library.keyRing())
                     .write(BodyFormat::write(KeyedProgram::bodyText(QStringLiteral("x"))), {}));
    EXPECT_EQ(readBytes(path), copied);
}

// With the right password, a data key whose wrapping was changed is an error, not a wrong password.
TEST(NoteSeal, TamperedWrappedKeyIsReportedAndNothingIsWritten) {
    KeyedProgram program;
    const LibraryArchive library = program.library();
    const QString id = program.makeNotes(library, 1).first();
    ASSERT_TRUE(storePassword(library, QStringLiteral("pw")).value());
    IniDocument index = library.readIndex().value();
    QString wrapped = index.value(LibraryArchive::setSection(), LibraryArchive::dataKeyKey());
    // The character five places from the end of the wrapped key is swapped between A and B. The
    // stored text changes but keeps its length, so only its content can reveal the damage.
    const qsizetype at = wrapped.size() - 5;
    wrapped[at] = wrapped.at(at) == u'A' ? u'B' : u'A';
    index.setValue(LibraryArchive::setSection(), LibraryArchive::dataKeyKey(), wrapped);
    ASSERT_TRUE(library.writeIndex(index));
    const QByteArray note = readBytes(program.paths().storeFile(id));

    const LibraryArchive reopened = program.library();
    // With the right password the tampered key gives an error, not false, while a wrong password
    // still gives plain false. This keeps the two cases apart for the user.
    const Result<bool> verified = verifyPassword(reopened, QStringLiteral("pw"));
    ASSERT_FALSE(verified);
    EXPECT_TRUE(verified.error().message.contains(QStringLiteral("changed or damaged")));
    EXPECT_FALSE(verifyPassword(reopened, QStringLiteral("wrong")).value());
    EXPECT_FALSE(bodyText(reopened, id));
    // The failed unlock rewrites neither the note file nor the tampered index value.
    EXPECT_EQ(readBytes(program.paths().storeFile(id)), note);
    EXPECT_EQ(indexValue(reopened, LibraryArchive::dataKeyKey()), wrapped);
}

} // namespace zk::test
