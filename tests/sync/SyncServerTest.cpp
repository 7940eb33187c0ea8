/*
 * Drives the command-line program on two or three machines against a server from DavServer, and
 * each suite test runs once for Apache and once for Rclone. SetUp starts the server and stops the
 * test if it reports a problem, then calls SyncedPair::start, so every test begins with "desk" and
 * "laptop" in step on two notes. The tests make changes through run, add and writeBody, sync in a
 * fixed order and compare trees, bodies, file hashes and the bytes stored on the server. The
 * covered cases are conflicting edits, simultaneous syncs, a damaged blob, a changed password, an
 * idle sync, merging a separate library, a wrong server password, and a library with no password.
 */
#include "DavServer.h"
#include "SyncMachine.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zk;
using namespace zk::test;

namespace {

class SyncServerTest : public ::testing::TestWithParam<DavServer::Kind>, protected SyncedPair {
protected:
    void SetUp() override {
        server = std::make_unique<DavServer>(GetParam());
        ASSERT_TRUE(server->problem().isEmpty()) << server->problem().toStdString();
        start(server->url());
    }

    std::unique_ptr<DavServer> server;
};

// Edits, moves, deletions and bodies changed on both sides converge; nothing of them reaches the server in
// clear.
TEST_P(SyncServerTest, TwoMachinesConvergeWithoutLosingAnEdit) {
    // After SetUp the two machines already agree; every later check builds on this.
    EXPECT_EQ(a->tree(), b->tree());
    EXPECT_EQ(b->body(first), a->body(first));

    // No sync runs between these edits, so the sides diverge: desk renames `first` and rewrites
    // both bodies, while laptop adds a note, deletes `second`, rewrites `first` and moves the new
    // note under it.
    expectOk(a->run({QStringLiteral("rename"), first, QStringLiteral("alpha renamed")}));
    const QString third = b->add(QStringLiteral("gamma caption"));
    b->writeBody(third, QStringLiteral("gammaword third"));
    expectOk(b->run({QStringLiteral("rm"), second}));
    a->writeBody(second, QStringLiteral("betaword changed while deleted"));
    a->writeBody(first, QStringLiteral("alphaword desk side"));
    b->writeBody(first, QStringLiteral("alphaword laptop side"));
    expectOk(b->run({QStringLiteral("mv"), third, QStringLiteral("--under"), first}));

    // Desk syncs first, so laptop is the one that merges and reports the conflict copy, named
    // after desk's new caption and machine; the last desk sync picks up the merged result.
    expectOk(a->sync());
    const ToolRun merged = b->sync();
    expectOk(merged);
    EXPECT_TRUE(merged.out.contains(QStringLiteral("conflict copy: alpha renamed (conflict, desk,")))
        << merged.out.toStdString();
    expectOk(a->sync());

    const QString tree = a->tree();
    EXPECT_EQ(tree, b->tree());
    EXPECT_EQ(a->files(), b->files());
    EXPECT_EQ(a->run({QStringLiteral("notebooks")}).out, b->run({QStringLiteral("notebooks")}).out);
    EXPECT_TRUE(tree.contains(QStringLiteral("alpha renamed (conflict, desk,"))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(second)) << "a note deleted on one side and changed on the other is kept";
    EXPECT_TRUE(tree.contains(QStringLiteral("gamma caption")));
    EXPECT_TRUE(b->body(first).contains(QStringLiteral("alphaword laptop side")));
    QString allBodies;
    // Each tree line is an indented id, a tab, then the caption; trimming and taking the text
    // before the first tab gives the id, so every note's body, the conflict copy's included, is
    // gathered.
    for (const QString& line : tree.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        allBodies += a->body(line.trimmed().section(QLatin1Char('\t'), 0, 0));
    }
    for (const QString& word :
         {QStringLiteral("alphaword desk side"), QStringLiteral("alphaword laptop side"),
          QStringLiteral("betaword changed"), QStringLiteral("gammaword third")}) {
        EXPECT_TRUE(allBodies.contains(word)) << word.toStdString();
    }
    // The other side's body is also a version of the note itself, restorable in place.
    const QString history = b->run({QStringLiteral("history"), first}).out;
    EXPECT_TRUE(history.contains(QStringLiteral("conflict\talphaword desk side"))) << history.toStdString();
    expectOk(b->run({QStringLiteral("restore"), first, QStringLiteral("--version"),
                     history.section(QLatin1Char('\t'), 0, 0)}));
    EXPECT_TRUE(b->body(first).contains(QStringLiteral("alphaword desk side")));
    // The restore is synced both ways to show it reaches desk too.
    expectOk(b->sync());
    expectOk(a->sync());
    EXPECT_TRUE(a->body(first).contains(QStringLiteral("alphaword desk side")));
    expectOk(a->run({QStringLiteral("check")}));
    expectOk(b->run({QStringLiteral("check")}));

    // Every file the server holds is read; none may hold a caption word, a body word, a machine
    // name or the note id as plain bytes, and `seen` above 5 shows the scan actually found files.
    QDirIterator files(server->storage(), QDir::Files, QDirIterator::Subdirectories);
    int seen = 0;
    while (files.hasNext()) {
        const QByteArray bytes = readBytes(files.next());
        ++seen;
        for (const char* word :
             {"alpha", "beta", "gamma", "caption", "renamed", "conflict", "desk", "laptop"}) {
            EXPECT_FALSE(bytes.contains(word)) << word << " in " << files.filePath().toStdString();
        }
        EXPECT_FALSE(bytes.contains(first.toLatin1())) << "a note id in " << files.filePath().toStdString();
    }
    EXPECT_GT(seen, 5);
}

// Two machines syncing at the same moment: the later one merges and tries again, nothing is lost.
TEST_P(SyncServerTest, SimultaneousSyncsLoseNothing) {
    QStringList added;
    // Four notes on each side, all ids kept, so the loss of any one is caught below.
    for (int i = 0; i < 4; ++i) {
        added << a->add(QStringLiteral("desk note %1").arg(i))
              << b->add(QStringLiteral("laptop note %1").arg(i));
    }
    QProcess one;
    QProcess two;
    one.setProcessEnvironment(a->env());
    two.setProcessEnvironment(b->env());
    // Started directly with `--home` and the sync arguments, the two processes run at once, unlike
    // `sync()`, which waits for its run to end.
    one.start(ZelkorHome::program(), QStringList{QStringLiteral("--home"), a->home.dir()} + a->syncArgs());
    two.start(ZelkorHome::program(), QStringList{QStringLiteral("--home"), b->home.dir()} + b->syncArgs());
    ASSERT_TRUE(one.waitForFinished(60000));
    ASSERT_TRUE(two.waitForFinished(60000));
    EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardError().toStdString();
    EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardError().toStdString();
    // Desk, laptop, desk again: each side picks up what the other pushed last, after which the
    // trees must match.
    expectOk(a->sync());
    expectOk(b->sync());
    expectOk(a->sync());
    const QString tree = a->tree();
    EXPECT_EQ(tree, b->tree());
    for (const QString& id : added) {
        EXPECT_TRUE(tree.contains(id)) << id.toStdString();
    }
}

// A blob changed on the server by someone without the key is refused before anything local changes; the
// next sync after a good upload completes.
TEST_P(SyncServerTest, DamagedFileOnServerChangesNothingHere) {
    // Blob names from before the edit, so the loop after the sync touches only the blobs this
    // upload added.
    const QSet<QString> before = [&] {
        const QStringList names = QDir(server->storage() + QStringLiteral("/blobs")).entryList(QDir::Files);
        return QSet<QString>(names.begin(), names.end());
    }();
    a->writeBody(first, QStringLiteral("alphaword tampered soon"));
    expectOk(a->sync());
    for (const QString& name : QDir(server->storage() + QStringLiteral("/blobs")).entryList(QDir::Files)) {
        if (!before.contains(name)) {
            const QString path = server->storage() + QStringLiteral("/blobs/") + name;
            QByteArray bytes = readBytes(path);
            // Flips bit 0x40 of the middle byte; for a 100-byte blob that is byte 50, and the
            // stored blob no longer authenticates.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
            writeBytes(path, bytes);
        }
    }
    // Hashes from before the refused sync; matching afterwards shows laptop wrote nothing.
    const auto untouched = b->files();
    const ToolRun refused = b->sync();
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("authentication"))) << refused.err.toStdString();
    EXPECT_EQ(b->files(), untouched);

    // A new edit from desk gives laptop a good upload to take up, and its next sync completes.
    a->writeBody(first, QStringLiteral("alphaword mended"));
    expectOk(a->sync());
    expectOk(b->sync());
    EXPECT_TRUE(b->body(first).contains(QStringLiteral("alphaword mended")));
}

// The password changed on one machine with a new key: the other is told, changes nothing, and once given the
// new password takes it up with its own unsynced changes kept; both converge.
namespace {

// The copies of the library archive in the backups of `machine`.
QStringList archiveBackups(const SyncMachine& machine) {
    // Each subfolder of `ZelkorBackup` is checked for a file with the archive's name, and folders
    // without one are skipped, so the list may be empty.
    QStringList copies;
    const QString archiveName = QFileInfo(machine.home.libraryPath()).fileName();
    QDirIterator backups(machine.home.dataDir() + QStringLiteral("ZelkorBackup"),
                         QDir::Dirs | QDir::NoDotAndDotDot);
    while (backups.hasNext()) {
        const QString copy = backups.next() + QLatin1Char('/') + archiveName;
        if (QFileInfo::exists(copy)) {
            copies.append(copy);
        }
    }
    return copies;
}

// Whether someone with `password` and nothing but the files reads the library of `machine` with the copy
// `archive` in place of its archive.
bool opensWithPassword(const SyncMachine& machine, const QString& archive, const QString& password) {
    // A fresh home gets a recursive copy of the data folder, then its archive is swapped for
    // `archive`; the environment holds only `password`, so `tree` succeeds only if that password
    // opens the copy.
    const ZelkorHome attacker;
    if (runProgram(QStringLiteral("cp"), {QStringLiteral("-r"), machine.home.dataDir(), attacker.dir()})
                .code != 0 ||
        !QFile::remove(attacker.libraryPath()) || !QFile::copy(archive, attacker.libraryPath())) {
        // A failed copy is recorded as a test failure and counts as not opening.
        ADD_FAILURE() << "the attacker's copy could not be made";
        return false;
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZELKOR_PASSWORD"), password);
    return attacker.run({QStringLiteral("tree")}, {}, env).code == 0;
}

} // namespace

TEST_P(SyncServerTest, PasswordChangedElsewhereIsTakenUp) {
    // Laptop changes that are never synced before desk re-keys; the take-up below must keep them.
    b->writeBody(second, QStringLiteral("betaword laptop unsynced"));
    const QString laptopOnly = b->add(QStringLiteral("laptop only"));
    b->writeBody(laptopOnly, QStringLiteral("laptopword unsynced"));
    // `--rekey` makes a new key and wraps it with "pw2", typed twice on standard input.
    ASSERT_EQ(a->home.run({QStringLiteral("passwd"), QStringLiteral("--rekey")}, "pw2\npw2\n", a->env()).code,
              0);
    QProcessEnvironment newA = a->env();
    QProcessEnvironment newB = b->env();
    newA.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw2"));
    newB.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw2"));
    // These run with "pw2", while `a->env()` and `b->env()` still give "pw".
    const auto onA = [&](const QStringList& args) {
        return a->home.run(args, {}, newA);
    };
    const auto onB = [&](const QStringList& args, const QByteArray& input = {}) {
        return b->home.run(args, input, newB);
    };
    expectOk(onA({QStringLiteral("rename"), first, QStringLiteral("alpha after rekey")}));
    const QString deskAfter = onA({QStringLiteral("add"), QStringLiteral("desk after rekey")}).out.trimmed();
    // The first sync after the re-key needs the old password and fails without input; given "pw"
    // on standard input, it completes.
    const ToolRun previousWanted = a->home.run(a->syncArgs(), {}, newA);
    EXPECT_EQ(previousWanted.code, 1);
    EXPECT_TRUE(previousWanted.err.contains(QStringLiteral("previous password")))
        << previousWanted.err.toStdString();
    expectOk(a->home.run(a->syncArgs(), "pw\n", newA));

    const auto untouched = b->files();
    // Laptop still holds "pw": it is refused and changes nothing, and the same holds when a wrong
    // password is typed.
    const ToolRun refused = b->sync();
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("password was changed on another machine")))
        << refused.err.toStdString();
    EXPECT_EQ(b->files(), untouched);
    const ToolRun wrong = b->home.run(b->syncArgs(), "not it\n", b->env());
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("does not open"))) << wrong.err.toStdString();
    EXPECT_EQ(b->files(), untouched);

    // Backups must exist, or the loop below would prove nothing; after the take-up, none of them
    // may open with the old "pw".
    const QStringList archivesBefore = archiveBackups(*b);
    ASSERT_FALSE(archivesBefore.isEmpty()) << "a backup of the archive under the old password to attack";
    expectOk(b->home.run(b->syncArgs(), "pw2\n", b->env()));
    expectOk(onB({QStringLiteral("check")}));
    for (const QString& archive : archiveBackups(*b)) {
        EXPECT_FALSE(opensWithPassword(*b, archive, QStringLiteral("pw")))
            << "the old password opens the key in " << archive.toStdString();
    }
    EXPECT_TRUE(
        onB({QStringLiteral("cat"), second}).out.contains(QStringLiteral("betaword laptop unsynced")));
    EXPECT_TRUE(onB({QStringLiteral("cat"), laptopOnly}).out.contains(QStringLiteral("laptopword unsynced")));
    const QString treeB = onB({QStringLiteral("tree")}).out;
    EXPECT_TRUE(treeB.contains(QStringLiteral("alpha after rekey"))) << treeB.toStdString();
    EXPECT_TRUE(treeB.contains(deskAfter)) << treeB.toStdString();
    // After the take-up, a run with "pw" no longer opens laptop's library.
    EXPECT_NE(b->home.run({QStringLiteral("tree")}, {}, b->env()).code, 0) << "the old password is retired";

    // A last round in each direction brings laptop's kept changes to desk.
    expectOk(a->home.run(a->syncArgs(), {}, newA));
    expectOk(onB(b->syncArgs()));
    EXPECT_EQ(onA({QStringLiteral("tree")}).out, onB({QStringLiteral("tree")}).out);
    EXPECT_EQ(a->files(), b->files());
    EXPECT_TRUE(onA({QStringLiteral("cat"), laptopOnly}).out.contains(QStringLiteral("laptopword unsynced")));
    expectOk(onA({QStringLiteral("check")}));
}

// A sync with nothing to do is told by one conditional request and the files' sizes and times: it hashes
// nothing and writes nothing, and a change on either side still gets through.
TEST_P(SyncServerTest, SyncWithNothingToDoWritesNothing) {
    // Maps each sync-state file to its modification time in milliseconds times 1000 plus its size;
    // 1000 ms and 42 bytes give 1000042, so a new write or a new size changes the entry.
    const auto stateFiles = [](const SyncMachine& machine) {
        std::map<QString, qint64> times;
        QDirIterator files(machine.home.dataDir() + QStringLiteral("ZelkorSync"), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo info(files.next());
            times[info.filePath()] = info.lastModified().toMSecsSinceEpoch() * 1000 + info.size();
        }
        return times;
    };
    // One sync first settles any state, so the next one has nothing to do.
    expectOk(a->sync());
    const auto before = stateFiles(*a);
    const ToolRun idle = a->sync();
    expectOk(idle);
    // An idle sync must neither print the change search nor touch any state file.
    EXPECT_FALSE(idle.err.contains(QStringLiteral("looking for changes"))) << idle.err.toStdString();
    EXPECT_EQ(stateFiles(*a), before);

    // Both directions are checked after the idle run, so skipping work has not hidden a real
    // change.
    b->writeBody(first, QStringLiteral("alphaword from the laptop"));
    expectOk(b->sync());
    expectOk(a->sync());
    EXPECT_TRUE(a->body(first).contains(QStringLiteral("alphaword from the laptop")));
    a->writeBody(second, QStringLiteral("betaword from the desk"));
    expectOk(a->sync());
    expectOk(b->sync());
    EXPECT_TRUE(b->body(second).contains(QStringLiteral("betaword from the desk")));
}

// A machine with a library of its own (here a copy of the first one's taken before it synced, so every note
// id, the notebook's id and its caption clash, then re-keyed and changed apart) is refused until asked to
// merge it in; then every note of both libraries is there with its body, and all three machines converge.
TEST_P(SyncServerTest, OwnLibraryIsMergedIn) {
    // Copying desk's data folder and removing its `ZelkorSync` gives "office" a library with the
    // same note ids and notebook caption but no sync state.
    SyncMachine c(QStringLiteral("office"), server->url());
    ASSERT_EQ(runProgram(QStringLiteral("cp"), {QStringLiteral("-r"), a->home.dataDir(), c.home.dir()}).code,
              0);
    ASSERT_TRUE(QDir(c.home.dataDir() + QStringLiteral("ZelkorSync")).removeRecursively());
    c.writeBody(first, QStringLiteral("alphaword office copy"));
    const QString officeNote = c.add(QStringLiteral("office caption"));
    c.writeBody(officeNote, QStringLiteral("officeword own"));
    const QString diaryEntry =
        c.run({QStringLiteral("add"), QStringLiteral("office day"), QStringLiteral("--diary")}).out.trimmed();
    c.writeBody(diaryEntry, QStringLiteral("diaryword office"));
    // A version in the history, which comes along under the note's new id.
    const QString written = c.home.dir() + QStringLiteral("/written.txt");
    writeBytes(written, "alphaword office written\n");
    expectOk(c.run({QStringLiteral("write"), first, written}));
    // A library of its own: its own key and password; the joined one takes the server library's password.
    ASSERT_EQ(
        c.home.run({QStringLiteral("passwd"), QStringLiteral("--rekey")}, "office pw\noffice pw\n", c.env())
            .code,
        0);
    QProcessEnvironment ownPassword = c.env();
    ownPassword.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("office pw"));

    const auto untouched = c.files();
    // Without `--merge-local` the sync is refused, names that flag and leaves every file as it
    // was.
    const ToolRun refused = c.home.run(c.syncArgs(), {}, ownPassword);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--merge-local"))) << refused.err.toStdString();
    EXPECT_EQ(c.files(), untouched);

    // Merging reads the server library's password "pw" from standard input; its output names the
    // renamed notebook and where clashing notes were kept.
    const ToolRun merged = c.home.run(c.syncArgs() << QStringLiteral("--merge-local"), "pw\n", ownPassword);
    expectOk(merged);
    EXPECT_TRUE(merged.out.contains(QStringLiteral("notebook renamed: "))) << merged.out.toStdString();
    EXPECT_TRUE(merged.out.contains(QStringLiteral("kept in"))) << merged.out.toStdString();
    expectOk(c.run({QStringLiteral("check")}));
    // Desk, laptop, then office sync, so all three pick up the merged library.
    expectOk(a->sync());
    expectOk(b->sync());
    expectOk(c.sync());

    const QString notebooks = a->run({QStringLiteral("notebooks")}).out;
    EXPECT_EQ(notebooks, b->run({QStringLiteral("notebooks")}).out);
    EXPECT_EQ(notebooks, c.run({QStringLiteral("notebooks")}).out);
    EXPECT_EQ(a->files(), c.files());
    QString allBodies;
    // Each notebooks line starts with the notebook id before a tab; the bodies of every note in
    // every notebook are gathered and the trees compared with office's.
    for (const QString& notebook : notebooks.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList inNotebook{QStringLiteral("tree"), QStringLiteral("--notebook"),
                                     notebook.section(QLatin1Char('\t'), 0, 0)};
        const QString tree = a->run(inNotebook).out;
        EXPECT_EQ(tree, c.run(inNotebook).out);
        for (const QString& line : tree.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            allBodies += a->run({QStringLiteral("cat"), line.trimmed().section(QLatin1Char('\t'), 0, 0),
                                 QStringLiteral("--notebook"), inNotebook.last()})
                             .out;
        }
    }
    const QString diary = a->run({QStringLiteral("tree"), QStringLiteral("--diary")}).out;
    EXPECT_EQ(diary, c.run({QStringLiteral("tree"), QStringLiteral("--diary")}).out);
    EXPECT_TRUE(diary.contains(QStringLiteral("office day"))) << diary.toStdString();
    for (const QString& word : {QStringLiteral("alphaword first"), QStringLiteral("betaword second"),
                                QStringLiteral("officeword own")}) {
        EXPECT_TRUE(allBodies.contains(word)) << word.toStdString();
    }
    // Twice: once from the server library and once from office's copy of it.
    EXPECT_EQ(allBodies.count(QStringLiteral("betaword second")), 2) << "both libraries' copies of the note";
    EXPECT_TRUE(allBodies.contains(QStringLiteral("alphaword office written")));
    // The office notebook is taken from the second line of the notebooks list.
    const QString office = notebooks.section(QLatin1Char('\n'), 1, 1).section(QLatin1Char('\t'), 0, 0);
    const QString officeTree = c.run({QStringLiteral("tree"), QStringLiteral("--notebook"), office}).out;
    const qsizetype alpha = officeTree.indexOf(QStringLiteral("alpha caption"));
    ASSERT_GE(alpha, 0) << officeTree.toStdString();
    // The text before "alpha caption" ends partway through its own line; that line's last part,
    // trimmed and cut at the tab, is the note's id, which must differ from `first` while keeping
    // its history.
    const QString movedId =
        officeTree.left(alpha).section(QLatin1Char('\n'), -1).trimmed().section(QLatin1Char('\t'), 0, 0);
    EXPECT_NE(movedId, first);
    EXPECT_TRUE(c.run({QStringLiteral("history"), movedId, QStringLiteral("--notebook"), office})
                    .out.contains(QStringLiteral("alphaword office copy")));
    // Two line breaks mean exactly two notebooks, one of them marked "(office)".
    EXPECT_EQ(notebooks.count(QLatin1Char('\n')), 2) << notebooks.toStdString();
    EXPECT_TRUE(notebooks.contains(QStringLiteral("(office)"))) << notebooks.toStdString();
    expectOk(a->run({QStringLiteral("check")}));
}

TEST_P(SyncServerTest, WrongServerPasswordIsNamed) {
    // Only the server password is wrong; the library password is still "pw".
    const ToolRun refused = a->home.run(a->syncArgs(), {}, a->env(QStringLiteral("wrong")));
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("user name or password"))) << refused.err.toStdString();
}

// Each parameterized test runs against both server kinds, named "Apache" and "Rclone" in the test
// names.
INSTANTIATE_TEST_SUITE_P(Servers, SyncServerTest,
                         ::testing::Values(DavServer::Kind::Apache, DavServer::Kind::Rclone),
                         [](const auto& info) {
                             return info.param == DavServer::Kind::Apache ? std::string("Apache")
                                                                          : std::string("Rclone");
                         });

// Without a library password the data key is wrapped by a key the program ships: sync refuses.
TEST(SyncRefusal, LibraryWithoutPasswordIsRefused) {
    // Only `init` runs, so the library never gets a password.
    ZelkorHome home;
    ASSERT_EQ(home.run({QStringLiteral("init")}).code, 0);
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("anything"));
    env.insert(QStringLiteral("ZELKOR_SYNC_PASSWORD"), QStringLiteral("x"));
    const ToolRun refused = home.run(
        {QStringLiteral("sync"), QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9/lib")}, {},
        env);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("needs a library password")))
        << refused.err.toStdString();
}

} // namespace
