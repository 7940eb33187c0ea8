/*
 * Drives a note's version history through the command-line tool: `write` replaces a body with a
 * document file, `history` lists earlier versions newest first, `cat --version` prints one, and
 * `restore` brings one back. Each test makes a fresh library and runs `init` first. The second
 * test checks that wrong versions, an unknown note id, missing arguments and unknown subcommands
 * are refused, each with a message and an exit code.
 */
#include "ZelkorRunner.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk;
using test::ToolRun;
using test::ZelkorHome;

namespace {

// Output lines without the empty ones, so a trailing newline adds no entry.
QStringList lines(const ToolRun& run) {
    return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Scripts replace a body with a document, list the versions, print one, and restore it; the restore is
// itself a version, so it can be undone the same way.
TEST(CliHistory, WriteHistoryCatAndRestore) {
    ZelkorHome home;
    home.value({QStringLiteral("init")});
    const QString id = home.value({QStringLiteral("add"), QStringLiteral("log")});
    QTemporaryDir docs;
    // Every call writes to the same doc.txt, so each write overwrites the previous document before
    // `write` reads it.
    const auto document = [&](const QString& name, const QByteArray& text) -> QString {
        const QString path = docs.filePath(name);
        test::writeBytes(path, text);
        return path;
    };
    for (const char* text : {"first words\n", "second words\n", "third words\n"}) {
        const ToolRun written =
            home.run({QStringLiteral("write"), id, document(QStringLiteral("doc.txt"), QByteArray(text))});
        ASSERT_EQ(written.code, 0) << written.err.toStdString();
    }
    const QStringList versions = lines(home.run({QStringLiteral("history"), id}));
    // Three writes give two versions: version 1 holds "first words" and version 2 "second words",
    // the bodies the second and third writes replaced, while "third words" is current; the first
    // write over the new note's body kept none.
    ASSERT_EQ(versions.size(), 2);
    EXPECT_TRUE(versions.at(0).startsWith(QStringLiteral("2\t")));
    // A history line is tab-separated: the version number first, then the command that replaced
    // the body and the start of the kept text last.
    EXPECT_TRUE(versions.at(0).endsWith(QStringLiteral("\twrite\tsecond words")));
    EXPECT_TRUE(versions.at(1).startsWith(QStringLiteral("1\t")));
    EXPECT_EQ(
        home.run({QStringLiteral("cat"), id, QStringLiteral("--version"), QStringLiteral("1")}).out.trimmed(),
        QStringLiteral("first words"));

    ASSERT_EQ(
        home.run({QStringLiteral("restore"), id, QStringLiteral("--version"), QStringLiteral("1")}).code, 0);
    EXPECT_EQ(home.run({QStringLiteral("cat"), id}).out.trimmed(), QStringLiteral("first words"));
    const QStringList after = lines(home.run({QStringLiteral("history"), id}));
    // Restoring version 1 keeps the body it replaced, "third words", as version 3 marked restore,
    // so restoring version 3 undoes it.
    ASSERT_EQ(after.size(), 3);
    EXPECT_TRUE(after.at(0).startsWith(QStringLiteral("3\t")));
    EXPECT_TRUE(after.at(0).endsWith(QStringLiteral("\trestore\tthird words")));
    ASSERT_EQ(
        home.run({QStringLiteral("restore"), id, QStringLiteral("--version"), QStringLiteral("3")}).code, 0);
    EXPECT_EQ(home.run({QStringLiteral("cat"), id}).out.trimmed(), QStringLiteral("third words"));
    EXPECT_EQ(home.run({QStringLiteral("check")}).code, 0);
}

// Wrong versions and notes are refused with a message naming them; nothing changes.
TEST(CliHistory, WrongVersionsAreRefused) {
    ZelkorHome home;
    home.value({QStringLiteral("init")});
    const QString id = home.value({QStringLiteral("add"), QStringLiteral("log")});
    // Exit code 1 for a well-formed request the library cannot meet (no such version, note or
    // branch), 2 for malformed arguments; a fresh note has no version 1 to restore.
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{QStringLiteral("cat"), id, QStringLiteral("--version"), QStringLiteral("7")},
         1,
         "has no version 7"},
        {{QStringLiteral("restore"), id, QStringLiteral("--version"), QStringLiteral("1")},
         1,
         "has no version 1"},
        {{QStringLiteral("restore"), id, QStringLiteral("--version"), QStringLiteral("x")}, 2, "--version N"},
        {{QStringLiteral("restore"), id}, 2, "--version N"},
        {{QStringLiteral("history"), QStringLiteral("123456789012345678")}, 1, "No note has the id"},
        {{QStringLiteral("write"), id}, 2, "one file"},
        {{QStringLiteral("trash"), QStringLiteral("restore"), id}, 1, "No branch"},
        {{QStringLiteral("trash"), QStringLiteral("burn")}, 2, "list, restore NOTE_ID or empty"},
    };
    for (const auto& each : cases) {
        const ToolRun run = home.run(each.args);
        EXPECT_EQ(run.code, each.code) << each.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(each.says))) << run.err.toStdString();
    }
}
