#include "ZelkorRunner.h"
#include "common/AppPaths.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "store/LibraryArchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

using namespace zk;
using test::killGroup;
using test::startInGroup;
using test::ToolRun;
using test::ZelkorHome;

// A loop of adds, moves and deletes is killed at random moments; every time, what is left on disk must read
// back whole. Each store is replaced by renaming a finished file over it, so a kill can only leave the old or
// the new file, and at worst a reserved note file that no index lists.
TEST(CliCrash, KilledWritersNeverLeaveADamagedLibrary) {
    ZelkorHome home;
    ASSERT_EQ(home.run({QStringLiteral("init")}).code, 0);
    const QString script = QStringLiteral(R"(
z() { "$ZELKOR" --home "$HOME_DIR" "$@"; }
while :; do
  a=$(z add "loop a") || exit 3
  b=$(z add "loop b" --under "$a") || exit 3
  z mv "$b" --top || exit 3
  z mv "$a" --under "$b" || exit 3
  z rename "$a" "renamed a" || exit 3
  z rm "$b" > /dev/null || exit 3
done
)");
    std::mt19937 random(4242);
    for (int round = 0; round < 8; ++round) {
        QProcess loop;
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("ZELKOR"), ZelkorHome::program());
        env.insert(QStringLiteral("HOME_DIR"), home.dir());
        // A group of its own, so the kill reaches the tool that is running at that moment, not only the
        // shell.
        startInGroup(loop, QStringLiteral("sh"), {QStringLiteral("-c"), script}, env);
        QThread::msleep(150 + random() % 900);
        ASSERT_EQ(loop.state(), QProcess::Running)
            << "the loop stopped by itself: " << loop.readAllStandardError().toStdString();
        killGroup(loop);

        const ToolRun check = home.run({QStringLiteral("check")});
        EXPECT_EQ(check.code, 0) << "round " << round << ": " << check.err.toStdString();
        EXPECT_EQ(home.run({QStringLiteral("tree")}).code, 0);
    }
    // The loop really ran: notes it made are in the tree.
    EXPECT_TRUE(home.run({QStringLiteral("tree")}).out.contains(QStringLiteral("loop")));
}

// A re-key killed at random moments: every note still reads with the password, check passes (warning that
// the re-key has not finished), and the next changing command finishes it.
TEST(CliCrash, KilledReKeyLosesNoNote) {
    ZelkorHome home;
    ASSERT_EQ(home.run({QStringLiteral("init")}).code, 0);
    const LibraryArchive library = LibraryArchive::forProgram(AppPaths(home.dir()));
    constexpr int kNotes = 24;
    const QString word = QStringLiteral("rekeyword");
    for (int i = 0; i < kNotes; ++i) {
        const QString id = home.value({QStringLiteral("add"), QStringLiteral("note %1").arg(i)});
        Body body;
        BodyParagraph paragraph;
        BodyItem item;
        item.text =
            QStringLiteral("%1 %2 ").arg(word).arg(i) + QStringLiteral("重新加密 text ").repeated(4000);
        paragraph.items.append(item);
        body.paragraphs.append(paragraph);
        ASSERT_TRUE(NoteFile(home.dataDir() + id + QStringLiteral(".SKK"), id, library.keyRing())
                        .write(BodyFormat::write(body), {}));
    }
    ASSERT_EQ(home.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw"));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(home.run({QStringLiteral("passwd"), QStringLiteral("--rekey")}, "pw\npw\n", env).code, 0);
    const qint64 rekeyMs = std::max<qint64>(timer.elapsed(), 50);

    std::mt19937 random(2718);
    for (int round = 0; round < 8; ++round) {
        QProcess rekeying;
        startInGroup(
            rekeying, ZelkorHome::program(),
            {QStringLiteral("--home"), home.dir(), QStringLiteral("passwd"), QStringLiteral("--rekey")}, env);
        rekeying.write("pw\npw\n");
        rekeying.closeWriteChannel();
        QThread::msleep(static_cast<unsigned long>(random() % rekeyMs));
        killGroup(rekeying);

        const ToolRun check = home.run({QStringLiteral("check")}, {}, env);
        EXPECT_EQ(check.code, 0) << "round " << round << ": " << check.err.toStdString();
        const ToolRun found = home.run({QStringLiteral("search"), word, QStringLiteral("--body")}, {}, env);
        EXPECT_EQ(found.code, 0) << found.err.toStdString();
        EXPECT_EQ(found.out.count(QStringLiteral("note ")), kNotes) << "round " << round;
    }
    ASSERT_EQ(home.run({QStringLiteral("add"), QStringLiteral("after")}, {}, env).code, 0);
    const ToolRun check = home.run({QStringLiteral("check")}, {}, env);
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
}
