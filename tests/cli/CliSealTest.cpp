/*
 * Checks how the tool guards note files sealed with the library's key ring. `check` must pass a
 * sound library and name the file at fault when the wrapped data key in the index changes, when a
 * note file comes from another library, or when a note was sealed with the scrambler alone. Later
 * tests set a password with `passwd`, giving it twice on standard input and afterwards through
 * ZELKOR_PASSWORD, and follow what a re-key does to the note file's bytes, including one left
 * unfinished.
 */
#include "ZelkorRunner.h"
#include "cli/RefusingDialogs.h"
#include "common/AppPaths.h"
#include "common/LanguageText.h"
#include "editor/NoteFile.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"
#include "store/LibraryRekey.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zk;
using test::ToolRun;
using test::ZelkorHome;

namespace {

// A library made by the tool, with one note whose body was saved through the library's key ring.
struct SealedHome {
    ZelkorHome home;
    QString noteId;

    SealedHome() {
        home.value({QStringLiteral("init")});
        noteId = home.value({QStringLiteral("add"), QStringLiteral("sealed note")});
        // Saves a small body through the library's key ring, so the note file is sealed with it
        // before any test runs.
        EXPECT_TRUE(save(library().keyRing()));
    }
    LibraryArchive library() const { return LibraryArchive::forProgram(AppPaths(home.dir())); }
    QString notePath() const { return home.dataDir() + noteId + QStringLiteral(".SKK"); }
    bool save(const KeyRing& keys) const {
        return NoteFile(notePath(), noteId, keys).write(QByteArrayLiteral("{\"body\": 1}"), {}).ok();
    }
    ToolRun check() const { return home.run({QStringLiteral("check")}); }
};

void ExpectReported(const ToolRun& check, const QString& words, const QString& file) {
    EXPECT_EQ(check.code, 1) << check.out.toStdString();
    EXPECT_TRUE(check.err.contains(words)) << check.err.toStdString();
    EXPECT_TRUE(check.err.contains(file)) << check.err.toStdString();
}

} // namespace

TEST(CliSeal, CheckPassesASealedLibraryAndReportsAChangedWrappedKey) {
    const SealedHome sealed;
    ToolRun check = sealed.check();
    ASSERT_EQ(check.code, 0) << check.err.toStdString();

    const LibraryArchive library = sealed.library();
    IniDocument index = library.readIndex().value();
    QString wrapped = index.value(LibraryArchive::setSection(), LibraryArchive::dataKeyKey());
    // The fourth character from the end becomes B if it was A and A otherwise, so the value always
    // differs from before.
    wrapped[wrapped.size() - 4] = wrapped.at(wrapped.size() - 4) == u'A' ? u'B' : u'A';
    index.setValue(LibraryArchive::setSection(), LibraryArchive::dataKeyKey(), wrapped);
    ASSERT_TRUE(library.writeIndex(index));
    const QByteArray note = test::readBytes(sealed.notePath());
    // Check names the library file as not opening and leaves the note file's bytes as they were.
    ExpectReported(sealed.check(), QStringLiteral("does not open"), sealed.home.libraryPath());
    EXPECT_EQ(test::readBytes(sealed.notePath()), note);
}

TEST(CliSeal, CheckReportsANoteFileOfAnotherLibrary) {
    const SealedHome ours;
    const SealedHome theirs;
    ASSERT_TRUE(QFile::remove(ours.notePath()));
    // Another library's note under our note's name: check names it as from another library.
    ASSERT_TRUE(QFile::copy(theirs.notePath(), ours.notePath()));
    ExpectReported(ours.check(), QStringLiteral("another library"), ours.notePath());
}

TEST(CliSeal, CheckReportsAScrambledNoteCopiedIntoASealedLibrary) {
    const SealedHome sealed;
    ASSERT_TRUE(QFile::remove(sealed.notePath()));
    // A key ring made from the scrambler alone seals without the library's data key; in a sealed
    // library check reports such a note as copied in.
    ASSERT_TRUE(sealed.save(KeyRing(sealed.library().scrambler())));
    ExpectReported(sealed.check(), QStringLiteral("copied in"), sealed.notePath());
}

// With a password, the tool opens the notes only when it is given.
TEST(CliSeal, PasswordProtectsTheNotesOfTheTool) {
    const SealedHome sealed;
    // passwd reads the new password twice from standard input; later runs get it from
    // ZELKOR_PASSWORD.
    ASSERT_EQ(sealed.home.run({QStringLiteral("passwd")}, "pw one\npw one\n").code, 0);
    QProcessEnvironment right;
    right.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw one"));
    EXPECT_EQ(sealed.home.run({QStringLiteral("check")}, {}, right).code, 0);
    QProcessEnvironment wrong;
    wrong.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw two"));
    const ToolRun refused = sealed.home.run({QStringLiteral("check")}, {}, wrong);
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("wrong"))) << refused.err.toStdString();
    // A key ring taken from the library without the password cannot read the body.
    EXPECT_FALSE(NoteFile(sealed.notePath(), sealed.noteId, sealed.library().keyRing()).readBody());
}

// The first password and `passwd --rekey` encrypt every note anew, with progress on standard error; a plain
// change wraps the key only; a cut re-key is reported by check and finished by the next changing command.
TEST(CliSeal, PasswdReKeysOnTheFirstPasswordAndOnRequest) {
    const SealedHome sealed;
    const auto noteBytes = [&] {
        return test::readBytes(sealed.notePath());
    };
    QByteArray before = noteBytes();
    const ToolRun first = sealed.home.run({QStringLiteral("passwd")}, "one\none\n");
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // Progress goes to standard error only, and the first password re-encrypts the note, changing
    // its bytes.
    EXPECT_TRUE(first.err.contains(QStringLiteral("encrypting the note files anew")))
        << first.err.toStdString();
    EXPECT_FALSE(first.out.contains(QStringLiteral("encrypting")));
    EXPECT_NE(noteBytes(), before);

    QProcessEnvironment one;
    one.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("one"));
    before = noteBytes();
    ASSERT_EQ(sealed.home.run({QStringLiteral("passwd")}, "two\ntwo\n", one).code, 0);
    // Changing the password from one to two leaves the note's bytes as they were: only the wrapped
    // key changes.
    EXPECT_EQ(noteBytes(), before);

    QProcessEnvironment two;
    two.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("two"));
    // An empty password given twice is refused with code 2.
    EXPECT_EQ(sealed.home.run({QStringLiteral("passwd"), QStringLiteral("--rekey")}, "\n\n", two).code, 2);
    const ToolRun rekeyed =
        sealed.home.run({QStringLiteral("passwd"), QStringLiteral("--rekey")}, "two\ntwo\n", two);
    ASSERT_EQ(rekeyed.code, 0) << rekeyed.err.toStdString();
    EXPECT_NE(noteBytes(), before);
    EXPECT_EQ(sealed.home.run({QStringLiteral("check")}, {}, two).code, 0);

    // Cut after its index write: check warns and reads the note with the retiring key; add finishes it.
    const LibraryArchive library = sealed.library();
    const LanguageText language(QStringLiteral("/nonexistent"));
    cli::RefusingDialogs dialogs;
    // LibraryPassword checks the password with a nonexistent language folder and dialogs that
    // refuse, so no prompt is shown.
    ASSERT_TRUE(LibraryPassword(library, language, dialogs).verify(QStringLiteral("two")).value());
    IniDocument index = library.readIndex().value();
    // rekey::begin starts a re-key and returns without finishing it, leaving the library as a cut
    // re-key would.
    ASSERT_TRUE(rekey::begin(library, index, QStringLiteral("two")));
    before = noteBytes();
    const ToolRun pending = sealed.home.run({QStringLiteral("check")}, {}, two);
    EXPECT_EQ(pending.code, 0) << pending.err.toStdString();
    // The warning must name the library file and mention the re-key, while check still exits 0 and
    // leaves the note untouched.
    EXPECT_TRUE(pending.err.contains(QStringLiteral("warning: ") + sealed.home.libraryPath()) &&
                pending.err.contains(QStringLiteral("re-key")))
        << pending.err.toStdString();
    EXPECT_EQ(noteBytes(), before);
    ASSERT_EQ(sealed.home.run({QStringLiteral("add"), QStringLiteral("later")}, {}, two).code, 0);
    // A changing command such as add finishes the re-key, so the note is encrypted anew.
    EXPECT_NE(noteBytes(), before);
    EXPECT_EQ(sealed.home.run({QStringLiteral("check")}, {}, two).code, 0);
}
