/*
 * Drives the command-line tool through its note commands on one library: init, add, mv, rename,
 * rm, trash, tree, passwd, check, notebooks, cat and import. Most tests use the CliTest fixture,
 * whose SetUp runs init and keeps the printed notebook id; add() and tree() wrap the matching
 * commands. Several tests change files in the data folder directly, or write them with the store
 * and editor classes, and then see how check and later commands report the damage. Others start
 * the tool as several processes at once, or beside a separate process holding the library's lock,
 * to check that changes take turns or are refused.
 */
#include "ZelkorRunner.h"
#include "common/AppPaths.h"
#include "editor/NoteFile.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"
#include "store/ListContainer.h"
#include "store/Scrambler.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace zk;
using test::ToolRun;
using test::ZelkorHome;

namespace {

// Captions of `tree` output, indented by depth, one per line.
QStringList Captions(const ToolRun& tree) {
    QStringList captions;
    for (const QString& line : tree.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Keeps all text after the first tab, so depth indentation stays in each caption.
        captions.append(line.section(QLatin1Char('\t'), 1));
    }
    return captions;
}

class CliTest : public ::testing::Test {
protected:
    ZelkorHome home;
    QString notebookId;

    void SetUp() override {
        // init prints the new notebook's id. Its 18 characters match the length of the ids used in
        // the error cases below.
        notebookId = home.value({QStringLiteral("init")});
        ASSERT_EQ(notebookId.size(), 18);
    }
    // An empty `under` adds the note at the top level; otherwise --under places it below that id.
    QString add(const QString& caption, const QString& under = {}) {
        QStringList args{QStringLiteral("add"), caption};
        if (!under.isEmpty()) {
            args << QStringLiteral("--under") << under;
        }
        return home.value(args);
    }
    QStringList tree() { return Captions(home.run({QStringLiteral("tree")})); }
};

} // namespace

// The new library holds the seven empty entries beside its index, and a comment that passes the header check;
// an independent reader sees them.
TEST_F(CliTest, InitCreatesTheLibraryOnce) {
    // unzip is used as an outside reader: it must see the library as a plain zip archive.
    const ToolRun listing =
        test::runProgram(QStringLiteral("unzip"), {QStringLiteral("-l"), home.libraryPath()});
    ASSERT_EQ(listing.code, 0) << listing.err.toStdString();
    for (const char* entry :
         {"[st].txt", "[fj].txt", "[bz].txt", "[bf].txt", "[fn].txt", "[op].txt", "[ss].txt"}) {
        EXPECT_TRUE(listing.out.contains(QString::fromUtf8(entry))) << entry;
    }
    // The "7 files" summary shows no entries beyond the seven listed.
    EXPECT_TRUE(listing.out.contains(QRegularExpression(QStringLiteral("\\s7 files"))));
    // In unzip -l output the first line names the archive, and the archive comment follows on the
    // second line.
    const QString comment = listing.out.section(QLatin1Char('\n'), 1, 1);
    EXPECT_TRUE(comment.contains(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{3}A[0-9]{2}001[0-9]{2}.+"))))
        << comment.toStdString();

    const ToolRun notebooks = home.run({QStringLiteral("notebooks")});
    ASSERT_EQ(notebooks.code, 0);
    // notebooks prints one line with three tab-separated columns: the id, the fixed value shown,
    // and a non-empty third column.
    const QStringList columns = notebooks.out.trimmed().split(QLatin1Char('\t'));
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(0), notebookId);
    EXPECT_EQ(columns.at(1), QStringLiteral("00000000"));
    EXPECT_FALSE(columns.at(2).isEmpty());
    // Each notebook keeps its own file in the data folder, named by its id plus ".SKK".
    EXPECT_TRUE(QFileInfo::exists(home.dataDir() + notebookId + QStringLiteral(".SKK")));

    // A second init fails with code 1 and names the library. The library must stay byte for byte
    // as it was.
    const QByteArray before = test::readBytes(home.libraryPath());
    const ToolRun again = home.run({QStringLiteral("init")});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(home.libraryPath()));
    EXPECT_EQ(test::readBytes(home.libraryPath()), before);
}

TEST_F(CliTest, AddMoveRenameRemoveRoundTrip) {
    const QString a = add(QStringLiteral("alpha"));
    const QString b = add(QStringLiteral("beta"), a);
    const QString c = add(QStringLiteral("gamma 中文"), b);
    add(QStringLiteral("delta"));
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("alpha"), QStringLiteral("  beta"),
                                   QStringLiteral("    gamma 中文"), QStringLiteral("delta")}));

    // mv --top puts c at the end of the top level. rename trims the spaces and newline around "
    // Beta\n".
    EXPECT_EQ(home.run({QStringLiteral("mv"), c, QStringLiteral("--top")}).code, 0);
    EXPECT_EQ(home.run({QStringLiteral("rename"), b, QStringLiteral("  Beta\n")}).code, 0);
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("alpha"), QStringLiteral("  Beta"), QStringLiteral("delta"),
                                   QStringLiteral("gamma 中文")}));

    // A note cannot go below itself; nothing changes.
    const ToolRun refused = home.run({QStringLiteral("mv"), a, QStringLiteral("--under"), b});
    EXPECT_EQ(refused.code, 1);
    // The refusal names the notebook file that holds the tree.
    EXPECT_TRUE(refused.err.contains(home.dataDir() + notebookId + QStringLiteral(".SKK")));

    const ToolRun removed = home.run({QStringLiteral("rm"), a});
    EXPECT_EQ(removed.code, 0);
    // rm takes a's whole branch, which by now is a and b, since c moved away, and prints each
    // removed id in that order.
    EXPECT_EQ(removed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{a, b}));
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("delta"), QStringLiteral("gamma 中文")}));
    // The branch waits in the trash with its files until the trash is emptied.
    const QStringList trashed = home.run({QStringLiteral("trash"), QStringLiteral("list")})
                                    .out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_TRUE(trashed.first().startsWith(a + QLatin1Char('\t')));
    // The field before the caption is 2, matching the two notes removed with the branch.
    EXPECT_TRUE(trashed.first().endsWith(QStringLiteral("\t2\talpha")));
    EXPECT_TRUE(QFileInfo::exists(home.dataDir() + a + QStringLiteral(".SKK")));
    EXPECT_EQ(home.run({QStringLiteral("trash"), QStringLiteral("empty")}).code, 0);
    EXPECT_FALSE(QFileInfo::exists(home.dataDir() + a + QStringLiteral(".SKK")));
    EXPECT_FALSE(QFileInfo::exists(home.dataDir() + b + QStringLiteral(".SKK")));
    // c had moved out of the branch before rm, so its file survives emptying the trash.
    EXPECT_TRUE(QFileInfo::exists(home.dataDir() + c + QStringLiteral(".SKK")));

    const ToolRun raw = home.run({QStringLiteral("tree"), QStringLiteral("--raw")});
    const QStringList lines = raw.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // tree --raw prints the stored lines. The second one, for c, must start with c's id and end
    // with its caption.
    EXPECT_TRUE(lines.at(1).startsWith(c + QStringLiteral("00")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("01gamma 中文")));
    EXPECT_EQ(home.run({QStringLiteral("check")}).code, 0);
}

TEST_F(CliTest, DiaryEntriesGetDateCaptions) {
    // An empty caption with --diary gets a date caption. Three nested entries give year,
    // year-month and full timestamp.
    const QString year = home.value({QStringLiteral("add"), QString(), QStringLiteral("--diary")});
    const QString month = home.value(
        {QStringLiteral("add"), QString(), QStringLiteral("--diary"), QStringLiteral("--under"), year});
    home.value(
        {QStringLiteral("add"), QString(), QStringLiteral("--diary"), QStringLiteral("--under"), month});
    const QStringList captions = Captions(home.run({QStringLiteral("tree"), QStringLiteral("--diary")}));
    ASSERT_EQ(captions.size(), 3);
    EXPECT_TRUE(captions.at(0).contains(QRegularExpression(QStringLiteral("^\\d{4}$"))));
    EXPECT_TRUE(captions.at(1).contains(QRegularExpression(QStringLiteral("^  \\d{4}-\\d{2}$"))));
    EXPECT_TRUE(captions.at(2).contains(
        QRegularExpression(QStringLiteral("^    \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))));
    // Diary entries are listed only by tree --diary; the plain tree stays empty.
    EXPECT_TRUE(tree().isEmpty());
}

// Scripts, root shells and containers often run without XDG_RUNTIME_DIR; the tool's standard error then still
// holds only real problems, also for the commands that lay out text.
TEST_F(CliTest, NothingIsSaidAboutAMissingRuntimeFolder) {
    const QString note = add(QStringLiteral("first"));
    const QString document = test::fileWith(home.dir() + QStringLiteral("/plain.txt"), "words");
    // Without XDG_RUNTIME_DIR the tool must fall back quietly. TMPDIR points inside the home so
    // the fallback folder is removed with it.
    QProcessEnvironment env = test::cleanEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Where the fallback folder goes, so the test leaves nothing in the shared temporary folder.
    ASSERT_TRUE(QDir().mkpath(home.dir() + QStringLiteral("/tmp")));
    env.insert(QStringLiteral("TMPDIR"), home.dir() + QStringLiteral("/tmp"));
    const QString homeDir = home.dir();
    const QList<QStringList> runs = {
        {QStringLiteral("--help")},
        {QStringLiteral("--home"), homeDir, QStringLiteral("tree")},
        {QStringLiteral("--home"), homeDir, QStringLiteral("cat"), note},
        {QStringLiteral("--home"), homeDir, QStringLiteral("import"), document},
    };
    for (const QStringList& args : runs) {
        // runProgram bypasses home.run, so --home is passed explicitly and only this environment
        // applies.
        const ToolRun run = test::runProgram(ZelkorHome::program(), args, {}, env);
        EXPECT_EQ(run.code, 0) << args.join(QLatin1Char(' ')).toStdString();
        // Standard error must be completely empty, not just free of failures.
        EXPECT_EQ(run.err, QString()) << args.join(QLatin1Char(' ')).toStdString();
    }
}

// Wrong use gives status 2, a failure 1; each message goes to standard error and names the file concerned.
TEST_F(CliTest, ErrorsNameTheFile) {
    const QString notebookPath = home.dataDir() + notebookId + QStringLiteral(".SKK");
    struct Case {
        QStringList args;
        int code;
        // An empty `named` adds no condition, because every string contains the empty string; only
        // the failure cases name a file.
        QString named;
    };
    const Case cases[] = {
        {{QStringLiteral("frobnicate")}, 2, {}},
        {{QStringLiteral("add")}, 2, {}},
        {{QStringLiteral("mv"), QStringLiteral("x")}, 2, {}},
        {{QStringLiteral("mv"), QStringLiteral("x"), QStringLiteral("--top"), QStringLiteral("--under"),
          QStringLiteral("y")},
         2,
         {}},
        {{QStringLiteral("add"), QStringLiteral("x"), QStringLiteral("--under")}, 2, {}},
        {{QStringLiteral("rm"), QStringLiteral("123456789012345678")}, 1, notebookPath},
        {{QStringLiteral("rename"), QStringLiteral("123456789012345678"), QStringLiteral("x")},
         1,
         notebookPath},
        {{QStringLiteral("add"), QStringLiteral("x"), QStringLiteral("--under"), QStringLiteral("nope")},
         1,
         notebookPath},
        {{QStringLiteral("tree"), QStringLiteral("--notebook"), QStringLiteral("nope")},
         1,
         home.libraryPath()},
    };
    for (const Case& c : cases) {
        const ToolRun result = home.run(c.args);
        EXPECT_EQ(result.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        // On any error, standard output stays empty, so scripts never read a partial result.
        EXPECT_TRUE(result.out.isEmpty()) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("zelkor: "))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.named)) << result.err.toStdString();
    }
    // A mistyped id among several deletes nothing.
    const QString kept = add(QStringLiteral("kept"));
    // Every id is checked before anything is removed, so one bad id among valid ones removes
    // nothing.
    EXPECT_EQ(home.run({QStringLiteral("rm"), kept, QStringLiteral("nope")}).code, 1);
    EXPECT_EQ(tree(), QStringList{QStringLiteral("kept")});
}

TEST_F(CliTest, PasswordIsRequiredOnceSet) {
    add(QStringLiteral("note"));
    // passwd reads the new password twice from standard input.
    const ToolRun set = home.run({QStringLiteral("passwd")}, "s3cret [x]\ns3cret [x]\n");
    ASSERT_EQ(set.code, 0) << set.err.toStdString();

    const ToolRun without = home.run({QStringLiteral("tree")});
    EXPECT_EQ(without.code, 1);
    EXPECT_TRUE(without.out.isEmpty());
    // With no input the tool is refused, and the message names the library file.
    EXPECT_TRUE(without.err.contains(home.libraryPath()));
    EXPECT_EQ(home.run({QStringLiteral("tree")}, "wrong\n").code, 1);
    // A wrong password blocks changes as well as reading.
    EXPECT_EQ(home.run({QStringLiteral("add"), QStringLiteral("sneaked")}, "wrong\n").code, 1);
    // Brackets are stored as round ones, and the answer is compared as typed.
    EXPECT_EQ(home.run({QStringLiteral("tree")}, "s3cret [x]\n").code, 1);
    const ToolRun right = home.run({QStringLiteral("tree")}, "s3cret (x)\n");
    EXPECT_EQ(right.code, 0) << right.err.toStdString();
    EXPECT_EQ(Captions(right), QStringList{QStringLiteral("note")});
    // ZELKOR_PASSWORD is accepted in place of a typed answer.
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("s3cret (x)"));
    EXPECT_EQ(home.run({QStringLiteral("check")}, {}, env).code, 0);

    // Changing it needs the old one first; two different new ones change nothing.
    EXPECT_EQ(home.run({QStringLiteral("passwd")}, "s3cret (x)\nnew\nother\n").code, 1);
    EXPECT_EQ(home.run({QStringLiteral("passwd")}, "wrong\nnew\nnew\n").code, 1);
    EXPECT_EQ(home.run({QStringLiteral("tree")}, "s3cret (x)\n").code, 0);
    // Empty twice removes it.
    EXPECT_EQ(home.run({QStringLiteral("passwd")}, "s3cret (x)\n\n\n").code, 0);
    EXPECT_EQ(home.run({QStringLiteral("tree")}).code, 0);
}

TEST_F(CliTest, CheckReportsEachProblemWithItsFile) {
    const QString a = add(QStringLiteral("a"));
    const QString b = add(QStringLiteral("b"));
    // A clean baseline, so each later problem comes from the damage done below.
    ASSERT_EQ(home.run({QStringLiteral("check")}).code, 0);

    // Three faults: a's file removed, b's overwritten with bytes that are not an archive, and an
    // extra file with a fixed name and short content.
    ASSERT_TRUE(QFile::remove(home.dataDir() + a + QStringLiteral(".SKK")));
    QFile bogus(home.dataDir() + b + QStringLiteral(".SKK"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not an archive");
    bogus.close();
    QFile bookmarks(home.dataDir() + QStringLiteral("516515621112912001.SKK"));
    ASSERT_TRUE(bookmarks.open(QIODevice::WriteOnly));
    bookmarks.write("ZLC1\x01");
    bookmarks.close();

    const ToolRun check = home.run({QStringLiteral("check")});
    EXPECT_EQ(check.code, 1);
    const QStringList problems = check.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per problem, in the order a, b, then the extra file.
    ASSERT_EQ(problems.size(), 3) << check.err.toStdString();
    EXPECT_TRUE(problems.at(0).contains(home.dataDir() + a + QStringLiteral(".SKK")));
    EXPECT_TRUE(problems.at(1).contains(home.dataDir() + b + QStringLiteral(".SKK")));
    EXPECT_TRUE(problems.at(2).contains(bookmarks.fileName()));
    // check only reports; it must not rewrite the file it complained about.
    EXPECT_EQ(test::readBytes(bookmarks.fileName()), QByteArray("ZLC1\x01"));

    // A damaged notebook file is reported and left alone; commands on it refuse.
    const QString notebookPath = home.dataDir() + notebookId + QStringLiteral(".SKK");
    QByteArray damaged = test::readBytes(notebookPath);
    // Cutting the last 5 bytes damages the notebook file, which add must then refuse to touch.
    // check must report the damage, and the bytes must stay unchanged.
    damaged.chop(5);
    QFile notebook(notebookPath);
    ASSERT_TRUE(notebook.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notebook.write(damaged);
    notebook.close();
    const ToolRun added = home.run({QStringLiteral("add"), QStringLiteral("c")});
    EXPECT_EQ(added.code, 1);
    EXPECT_TRUE(added.err.contains(notebookPath));
    EXPECT_TRUE(home.run({QStringLiteral("check")}).err.contains(notebookPath));
    EXPECT_EQ(test::readBytes(notebookPath), damaged);
}

// Stands in for the note program: a process of its own, with a runtime folder of its own, that holds the
// library's lock as the note program does while it runs.
class NoteProgramStandIn {
public:
    // Starts the program named by ZK_LOCK_PROBE on the data folder, with a runtime folder
    // different from the tool's.
    NoteProgramStandIn(const QString& dataDir, const QString& runtimeDir) {
        QProcessEnvironment env = test::cleanEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(ZK_LOCK_PROBE), {dataDir});
    }
    // Killing on destruction releases the lock even when an assertion ends the test early.
    ~NoteProgramStandIn() { kill(); }

    // Output is gathered across reads because "locked\n" may arrive in pieces. Returns false once
    // 10 s pass without output or the process ends.
    bool waitUntilLocked() {
        while (process_.waitForReadyRead(10000)) {
            output_ += process_.readAllStandardOutput();
            if (output_.contains("locked\n"))
                return true;
        }
        return false;
    }
    // The refusal message must name this process id.
    qint64 pid() const { return process_.processId(); }
    void kill() {
        // Waiting for the process to finish ensures the lock is gone before the next command runs.
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
    QByteArray output_;
};

// While the note program runs it keeps its trees in memory; a change made beside it would be lost at its next
// save, so changes are refused and reading still works. The lock lies in the library itself: it holds
// whatever runtime folder each program has, a library it does not hold stays free, and a killed holder lets
// go.
TEST_F(CliTest, ChangesAreRefusedWhileTheNoteProgramHoldsTheLibrary) {
    add(QStringLiteral("before"));
    // Each process has its own runtime folder, so only a lock kept in the library itself can make
    // the tool see the holder.
    QTemporaryDir otherRuntime;
    NoteProgramStandIn noteProgram(home.dataDir(), otherRuntime.path());
    ASSERT_TRUE(noteProgram.waitUntilLocked());

    // Both a note change and a notebook change are refused. Each message names the data folder and
    // the holder's process id.
    for (const QStringList& change :
         {QStringList{QStringLiteral("add"), QStringLiteral("beside")},
          QStringList{QStringLiteral("notebooks"), QStringLiteral("add"), QStringLiteral("Second")}}) {
        const ToolRun refused = home.run(change);
        EXPECT_EQ(refused.code, 1) << change.join(u' ').toStdString();
        EXPECT_TRUE(refused.err.contains(home.dataDir())) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("(process %1)").arg(noteProgram.pid())))
            << refused.err.toStdString();
    }
    EXPECT_EQ(tree(), QStringList{QStringLiteral("before")});
    // Reading still works, and the single notebook line shows the refused notebooks add made
    // nothing.
    EXPECT_EQ(home.run({QStringLiteral("notebooks")}).out.count(QLatin1Char('\n')), 1);
    const ToolRun check = home.run({QStringLiteral("check")});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    // check succeeds but mentions that the library is open elsewhere.
    EXPECT_TRUE(check.err.contains(QStringLiteral("is open in"))) << check.err.toStdString();

    ZelkorHome unrelated;
    ASSERT_EQ(unrelated.run({QStringLiteral("init")}).code, 0);
    // A separate library is not held, so changes to it go through.
    EXPECT_EQ(unrelated.run({QStringLiteral("add"), QStringLiteral("elsewhere")}).code, 0);

    noteProgram.kill();
    // Once the holder is killed, its lock is released and changes work again.
    add(QStringLiteral("after"));
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

// A save killed halfway leaves its temporary file beside the file it was replacing. It harms nothing, so
// check names it without failing; the next command that changes the library removes it, and nothing else.
TEST_F(CliTest, LeftoversOfASaveCutShortAreReportedThenRemovedByTheNextWriter) {
    add(QStringLiteral("note"));
    // Two leftovers: a copy of the library with a suffix, and an empty cache file with one. The
    // bystander has the same kind of suffix on an unrelated name and must be ignored.
    const QStringList leftovers{home.libraryPath() + QStringLiteral(".k7Qz2a"),
                                home.dataDir() + QStringLiteral("ZelkorSearch.cache.Ab12Cd")};
    ASSERT_TRUE(QFile::copy(home.libraryPath(), leftovers.at(0)));
    QFile cache(leftovers.at(1));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();
    const QString bystander = home.dataDir() + QStringLiteral("holiday.txt.Ab12Cd");
    ASSERT_TRUE(QFile::copy(leftovers.at(1), bystander));

    const ToolRun reported = home.run({QStringLiteral("check")});
    EXPECT_EQ(reported.code, 0);
    for (const QString& left : leftovers)
        EXPECT_TRUE(reported.err.contains(QStringLiteral("warning: ") + left)) << reported.err.toStdString();
    EXPECT_FALSE(reported.err.contains(bystander));
    EXPECT_TRUE(
        reported.out.contains(QStringLiteral("; 0 problems; 2 temporary files left by saves cut short.")))
        << reported.out.toStdString();

    add(QStringLiteral("next"));
    // The next change removes both leftovers, keeps the bystander, and check goes quiet again.
    for (const QString& left : leftovers)
        EXPECT_FALSE(QFile::exists(left)) << left.toStdString();
    EXPECT_TRUE(QFile::exists(bystander));
    const ToolRun clean = home.run({QStringLiteral("check")});
    EXPECT_EQ(clean.code, 0);
    EXPECT_TRUE(clean.err.isEmpty()) << clean.err.toStdString();
}

// Words typed into the note program's search and find boxes lie in the settings file in clear; setting a
// password takes them away and leaves the other settings as they were.
TEST_F(CliTest, SettingAPasswordRemovesTheTypedHistories) {
    // The settings file sits under the home, with one kept section and three ComboBox sections of
    // typed words.
    const QString settings = home.dir() + QStringLiteral("/Language/ZelkorSystem/SetWindows.SEK");
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[SET]\nOnTop=1\n\n[ComboBoxSS]\nsalary review=\n\n[ComboBoxFind]\nlawyer=\n\n"
               "[ComboBoxRep]\nsolicitor=\n");
    file.close();
    ASSERT_EQ(home.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    const QByteArray after = test::readBytes(settings);
    // The section before the typed histories keeps its exact text.
    EXPECT_TRUE(after.startsWith("[SET]\nOnTop=1\n")) << after.toStdString();
    // Neither the section names nor the words typed in them may remain.
    for (const char* typed : {"ComboBox", "salary", "lawyer", "solicitor"})
        EXPECT_FALSE(after.contains(typed)) << typed;
}

TEST_F(CliTest, CheckFindsANoteListedTwice) {
    add(QStringLiteral("twice"));
    const QString notebookPath = home.dataDir() + notebookId + QStringLiteral(".SKK");
    Result<ListContainer> container = ListContainer::load(notebookPath);
    ASSERT_TRUE(container.ok());
    // The notebook's list 11 gets its first line appended again and is saved back, putting one
    // note in it twice.
    QStringList lines = container->list(11);
    lines.append(lines.first());
    container->setList(11, lines);
    ASSERT_TRUE(container->save(notebookPath).ok());

    const ToolRun check = home.run({QStringLiteral("check")});
    EXPECT_EQ(check.code, 1);
    // check reports the duplicate and names the notebook file.
    EXPECT_TRUE(check.err.contains(QStringLiteral("more than once")));
    EXPECT_TRUE(check.err.contains(notebookPath));
}

// A note saved by the editor reads back whole; a damaged one is reported with its file.
TEST_F(CliTest, CheckReadsNoteBodies) {
    const QString id = add(QStringLiteral("saved"));
    const QString path = home.dataDir() + id + QStringLiteral(".SKK");
    // The key ring comes from this home's library so the written body is readable by the tool;
    // check must then accept it.
    const KeyRing keys = LibraryArchive::forProgram(AppPaths(home.dir())).keyRing();
    ASSERT_TRUE(NoteFile(path, id, keys).write(QByteArrayLiteral("{\"body\": 1}"), {}).ok());
    ToolRun check = home.run({QStringLiteral("check")});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();

    // Damage the body's password check value: after its local header name come the AES extra field (11
    // bytes), the salt (8 bytes), then the two check bytes.
    QByteArray bytes = test::readBytes(path);
    const QByteArray name = NoteFile::bodyEntry(id).toUtf8();
    // The offset skips the entry name, the 11-byte field and the 8-byte salt, landing on the first
    // check byte.
    const qsizetype at = bytes.indexOf(name) + name.size() + 11 + 8;
    ASSERT_LT(at, bytes.size());
    // XOR with a non-zero value always changes the byte, so the check value is damaged for
    // certain.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    check = home.run({QStringLiteral("check")});
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(check.err.contains(path)) << check.err.toStdString();
}

// Commands that run at the same time take turns, so no change overwrites another.
TEST_F(CliTest, ConcurrentChangesAreAllKept) {
    std::vector<std::unique_ptr<QProcess>> running;
    // All six processes start before any is awaited, so their add commands overlap.
    for (int i = 0; i < 6; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(home.environment());
        process->start(ZelkorHome::program(), {QStringLiteral("--home"), home.dir(), QStringLiteral("add"),
                                               QStringLiteral("note %1").arg(i)});
        running.push_back(std::move(process));
    }
    for (const auto& process : running) {
        // Each must finish within 60 s and exit 0, so all of them get their turn.
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    QStringList captions = tree();
    // The order in the tree depends on which process got its turn first, so captions are sorted
    // before comparing.
    captions.sort();
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("note 0"), QStringLiteral("note 1"), QStringLiteral("note 2"),
                           QStringLiteral("note 3"), QStringLiteral("note 4"), QStringLiteral("note 5")}));
}
