/*
 * Tests the command-line tool's bundle export and import between two separate libraries, and what
 * cat and import print for the notes that arrive. Each test runs the tool as a child process
 * through ZelkorHome::run, which gives back a ToolRun holding the exit code, standard output and
 * standard error. The fixture initialises both homes before every test and writes input files into
 * one temporary folder with file(). It reads tree output through captions(). The expected codes
 * are 0 for success, 1 for a failure and 2 for wrong usage.
 */
#include "ZelkorRunner.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk;
using test::ToolRun;
using test::ZelkorHome;

namespace {

// `from` is the library that exports and `to` is the one that imports. The two are separate homes,
// so an id from one library does not name a note in the other.
class CliBundleTest : public ::testing::Test {
protected:
    QTemporaryDir files;
    ZelkorHome from;
    ZelkorHome to;

    // A failed ASSERT in SetUp skips the test body, so no test ever runs against a library that
    // was never initialised.
    void SetUp() override {
        ASSERT_EQ(from.run({QStringLiteral("init")}).code, 0);
        ASSERT_EQ(to.run({QStringLiteral("init")}).code, 0);
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. If the open fails, the path is still returned, and the later command on it
    // fails visibly.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // "id<TAB>indented caption" lines of a tree.
    static QStringList captions(const ToolRun& tree) {
        // section(..., 1) keeps everything after the first tab, so the leading spaces that show
        // depth survive. For example, "123\t  Child" becomes "  Child".
        QStringList lines;
        for (const QString& line : tree.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            lines.append(line.section(QLatin1Char('\t'), 1));
        }
        return lines;
    }
};

TEST_F(CliBundleTest, ExportImportAndCatCarryABranchWithItsBodies) {
    // The second line holds non-ASCII text, so the body round trip also checks that the text keeps
    // its characters.
    const QString parentFile = file(QStringLiteral("Parent.txt"), "Parent line\n第二行\n");
    const QString childFile = file(QStringLiteral("Child.rtf"), "{\\rtf1\\ansi Plain {\\b bold} end\\par}");
    const ToolRun parent = from.run({QStringLiteral("import"), parentFile});
    ASSERT_EQ(parent.code, 0) << parent.err.toStdString();
    const QString parentId = parent.out.trimmed();
    const ToolRun children =
        from.run({QStringLiteral("import"), childFile, parentFile, QStringLiteral("--under"), parentId});
    ASSERT_EQ(children.code, 0) << children.err.toStdString();

    const QString bundle = files.filePath(QStringLiteral("branch.bbg"));
    // The bundle's password comes from standard input, with its newline as terminator.
    const ToolRun exported = from.run(
        {QStringLiteral("export"), bundle, QStringLiteral("--password-stdin"), parentId}, "sesame\n");
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();

    const QString target = to.value({QStringLiteral("add"), QStringLiteral("Target")});
    const QStringList importArgs{QStringLiteral("import"), bundle, QStringLiteral("--under"), target,
                                 QStringLiteral("--password-stdin")};
    // An empty standard input is refused with code 1. The next attempt differs from the export
    // password only in case, so the comparison must be case-sensitive.
    EXPECT_EQ(to.run(importArgs, "").code, 1);
    const ToolRun wrong = to.run(importArgs, "Sesame\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("password is wrong"))) << wrong.err.toStdString();
    // After both refusals the target library still holds only Target, so a failed import adds
    // nothing.
    EXPECT_EQ(captions(to.run({QStringLiteral("tree")})), QStringList{QStringLiteral("Target")});

    const ToolRun imported = to.run(importArgs, "sesame\n");
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    // Import prints one new id per line; at(0) and at(1) below are taken as the parent and the RTF
    // child.
    const QStringList newIds = imported.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(newIds.size(), 3);
    // Imported notes get fresh ids rather than reusing the exporting library's ones.
    EXPECT_FALSE(newIds.contains(parentId));
    EXPECT_EQ(captions(to.run({QStringLiteral("tree")})),
              (QStringList{QStringLiteral("Target"), QStringLiteral("  Parent"), QStringLiteral("    Child"),
                           QStringLiteral("    Parent")}));
    EXPECT_EQ(to.run({QStringLiteral("cat"), newIds.at(0)}).out.trimmed(),
              QStringLiteral("Parent line\n第二行"));
    // By default cat gives the RTF child as plain text, with its markup dropped.
    EXPECT_EQ(to.run({QStringLiteral("cat"), newIds.at(1)}).out.trimmed(), QStringLiteral("Plain bold end"));
    const ToolRun rtf =
        to.run({QStringLiteral("cat"), newIds.at(1), QStringLiteral("--format"), QStringLiteral("rtf")});
    ASSERT_EQ(rtf.code, 0);
    EXPECT_TRUE(rtf.out.startsWith(QStringLiteral("{\\rtf1")));
    // The pattern allows further control words and spaces between \b and "bold}". This way bold
    // formatting must survive the round trip whatever extra control words the RTF writer adds.
    EXPECT_TRUE(rtf.out.contains(QRegularExpression(QStringLiteral(R"(\\b(\\[a-z]+\d*)*\s*bold\})"))))
        << rtf.out.toStdString();
}

// A note that was added but never saved travels without a body; the library that takes it in must still
// pass its check.
TEST_F(CliBundleTest, ImportedNoteWithoutBodyPassesTheCheck) {
    // The caption is mixed-script on purpose. The note is added but never saved, so the export
    // carries no body for it.
    const QString empty = from.value({QStringLiteral("add"), QStringLiteral("Never saved 未存")});
    const QString bundle = files.filePath(QStringLiteral("empty.bbg"));
    // Neither library has a password here, so export needs no password option.
    ASSERT_EQ(from.run({QStringLiteral("export"), bundle, empty}).code, 0);
    const ToolRun imported = to.run({QStringLiteral("import"), bundle});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    const ToolRun check = to.run({QStringLiteral("check")});
    EXPECT_EQ(check.code, 0) << check.err.toStdString() << check.out.toStdString();
    const ToolRun cat = to.run({QStringLiteral("cat"), imported.out.trimmed()});
    EXPECT_EQ(cat.code, 0) << cat.err.toStdString();
    // A note without a body prints nothing rather than failing.
    EXPECT_TRUE(cat.out.trimmed().isEmpty());
}

// A bundle without a password opens in any installation of the program: from a library with a password it is
// written only when asked for by name, and the tool says what it gives away.
TEST_F(CliBundleTest, AnUnguardedBundleFromAGuardedLibraryNeedsNoPassword) {
    ASSERT_EQ(from.run({QStringLiteral("add"), QStringLiteral("Private")}).code, 0);
    // passwd reads the new password twice from standard input.
    ASSERT_EQ(from.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    QProcessEnvironment unlocked;
    // ZELKOR_PASSWORD unlocks the guarded library without a prompt, so the only refusal left is
    // about the bundle itself.
    unlocked.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw"));
    const QString bundle = files.filePath(QStringLiteral("open.bbg"));
    const QString readable = QStringLiteral("anyone with the program can read");

    // Exporting from a guarded library with no password option is refused with code 1. The message
    // names --no-password and warns who can read the bundle, and no file is written.
    const ToolRun refused =
        from.run({QStringLiteral("export"), bundle, QStringLiteral("--all")}, {}, unlocked);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--no-password"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(readable)) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(bundle));
    // Asking for no password and a stdin password together is wrong usage, code 2.
    EXPECT_EQ(from.run({QStringLiteral("export"), bundle, QStringLiteral("--all"),
                        QStringLiteral("--no-password"), QStringLiteral("--password-stdin")},
                       "sesame\n", unlocked)
                  .code,
              2);

    const ToolRun agreed =
        from.run({QStringLiteral("export"), bundle, QStringLiteral("--all"), QStringLiteral("--no-password")},
                 {}, unlocked);
    ASSERT_EQ(agreed.code, 0) << agreed.err.toStdString();
    // The same warning is printed even when the unguarded export succeeds.
    EXPECT_TRUE(agreed.err.contains(readable)) << agreed.err.toStdString();
    // What it said is true: another library takes it in without any password.
    ASSERT_EQ(to.run({QStringLiteral("import"), bundle}).code, 0);
    EXPECT_EQ(captions(to.run({QStringLiteral("tree")})), QStringList{QStringLiteral("Private")});
}

// Each case maps arguments to an expected code. Export with no selection, or with both --all and
// an id, and an unknown cat format are usage errors (2). An id with no note and a file that is not
// a bundle are failures (1).
TEST_F(CliBundleTest, WrongUsageAndBadFilesAreReported) {
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{QStringLiteral("export"), QStringLiteral("x.bbg")}, 2},
        {{QStringLiteral("export"), QStringLiteral("x.bbg"), QStringLiteral("--all"), QStringLiteral("123")},
         2},
        {{QStringLiteral("cat"), QStringLiteral("123"), QStringLiteral("--format"), QStringLiteral("pdf")},
         2},
        {{QStringLiteral("cat"), QStringLiteral("000000000000000000")}, 1},
        {{QStringLiteral("import"), file(QStringLiteral("fake.bbg"), "not a bundle")}, 1},
    };
    for (const auto& c : cases) {
        const ToolRun run = to.run(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        // Every case, whether usage error or failure, must leave a message on standard error.
        EXPECT_FALSE(run.err.isEmpty());
    }
    // The `to` library was only initialised, so an empty tree shows that no failing case left
    // anything behind.
    EXPECT_TRUE(to.run({QStringLiteral("tree")}).out.isEmpty());
}

} // namespace

// A text whose encoding is a guess is taken in, and the warning names the file and the guess; a web page in
// a declared legacy charset needs no converter.
TEST_F(CliBundleTest, ImportNamesAGuessedEncodingAndReadsWebPages) {
    // A short byte run with no declared encoding. The warning must name both the file path and the
    // encoding chosen, with the alternative as the expected message words it.
    const QString guessed = file(QStringLiteral("Short.txt"), "\xB0\xA1\xB0\xA2");
    const ToolRun run = from.run({QStringLiteral("import"), guessed});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(guessed)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("GB18030 (a guess; Big5 would also read it)")))
        << run.err.toStdString();

    // The page declares its charset in a meta tag, so import must convert it without guessing.
    const QString page =
        file(QStringLiteral("Page.htm"),
             "<html><head><meta charset=\"gbk\"></head><body><p>\xB1\xE3\xBC\xE3 \x80</p></body></html>");
    const ToolRun web = from.run({QStringLiteral("import"), page});
    ASSERT_EQ(web.code, 0) << web.err.toStdString();
    // No warning is expected, since nothing had to be guessed.
    EXPECT_TRUE(web.err.isEmpty()) << web.err.toStdString();
    const ToolRun body = from.run({QStringLiteral("cat"), web.out.trimmed()});
    EXPECT_TRUE(body.out.contains(QStringLiteral("便笺 €"))) << body.out.toStdString();
}
