/*
 * Drives the `notebooks` commands and the trash that removed notebooks go to. The fixture runs
 * `init`, which prints the first notebook's id; captions() reads the listing and file() maps an id
 * to its .SKK file in the data folder. One test follows a notebook from add through rename,
 * removal, restore and emptying the trash; the other checks that refusals leave the listing and
 * files unchanged.
 */
#include "ZelkorRunner.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zk;
using test::ToolRun;
using test::ZelkorHome;

namespace {

class CliNotebooksTest : public ::testing::Test {
protected:
    ZelkorHome home;
    QString firstId;

    void SetUp() override {
        firstId = home.value({QStringLiteral("init")});
        // Ids are 18 characters long, as every id check here assumes.
        ASSERT_EQ(firstId.size(), 18);
    }
    // Captions of the `notebooks` listing, in index order.
    QStringList captions() const {
        QStringList result;
        const ToolRun listing = home.run({QStringLiteral("notebooks")});
        EXPECT_EQ(listing.code, 0) << listing.err.toStdString();
        // section(…, 2) takes everything from the third tab-separated field on, so a caption
        // holding a tab stays whole.
        for (const QString& line : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result.append(line.section(QLatin1Char('\t'), 2));
        return result;
    }
    QString file(const QString& id) const { return home.dataDir() + id + QStringLiteral(".SKK"); }
};

TEST_F(CliNotebooksTest, AddRenameAndRemoveANotebookWithItsNotes) {
    const QString travel =
        home.value({QStringLiteral("notebooks"), QStringLiteral("add"), QStringLiteral("Travel")});
    ASSERT_EQ(travel.size(), 18);
    EXPECT_TRUE(QFileInfo::exists(file(travel)));
    // The global --notebook option comes before the command and makes add put the note into
    // Travel.
    const QString note =
        home.value({QStringLiteral("--notebook"), travel, QStringLiteral("add"), QStringLiteral("tickets")});
    ASSERT_EQ(note.size(), 18);

    EXPECT_EQ(
        home.run({QStringLiteral("notebooks"), QStringLiteral("rename"), travel, QStringLiteral("Trips")})
            .code,
        0);
    const QStringList afterRename = captions();
    ASSERT_EQ(afterRename.size(), 2);
    // The renamed notebook is second in index order, after the one init made.
    EXPECT_EQ(afterRename.at(1), QStringLiteral("Trips"));

    // Removed, the notebook waits in the trash with its files; it comes back from there, and goes for good
    // when the trash is emptied.
    const QStringList remove{QStringLiteral("notebooks"), QStringLiteral("rm"), travel};
    const ToolRun removed = home.run(remove);
    ASSERT_EQ(removed.code, 0) << removed.err.toStdString();
    // rm prints the ids of the notes removed with the notebook, here only "tickets"; both files
    // stay on disk.
    EXPECT_EQ(removed.out.trimmed(), note);
    EXPECT_EQ(captions().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(file(travel)) && QFileInfo::exists(file(note)));
    const QStringList trashed = home.run({QStringLiteral("trash"), QStringLiteral("list")})
                                    .out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_TRUE(trashed.first().startsWith(travel + QLatin1Char('\t')));
    // The trash line starts with the notebook's id and ends with its note count, 1, and its
    // caption.
    EXPECT_TRUE(trashed.first().endsWith(QStringLiteral("\t1\tnotebook: Trips")));

    const ToolRun restored = home.run({QStringLiteral("trash"), QStringLiteral("restore"), travel});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out.trimmed(), QStringLiteral("Trips"));
    EXPECT_EQ(captions().size(), 2);
    // The first field of the restored notebook's tree is the note's id, so the note came back with
    // it.
    EXPECT_EQ(home.value({QStringLiteral("--notebook"), travel, QStringLiteral("tree")})
                  .section(QLatin1Char('\t'), 0, 0),
              note);

    // Removed again so that emptying the trash deletes both files.
    ASSERT_EQ(home.run(remove).code, 0);
    const ToolRun emptied = home.run({QStringLiteral("trash"), QStringLiteral("empty")});
    ASSERT_EQ(emptied.code, 0) << emptied.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(travel)));
    EXPECT_FALSE(QFileInfo::exists(file(note)));
    EXPECT_TRUE(home.run({QStringLiteral("trash"), QStringLiteral("list")}).out.isEmpty());
}

TEST_F(CliNotebooksTest, RefusalsChangeNothing) {
    const QStringList before = captions();
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{QStringLiteral("add"), QStringLiteral("  ")}, 1},
        {{QStringLiteral("add"), before.first()}, 1},
        {{QStringLiteral("rename"), firstId, QString()}, 1},
        {{QStringLiteral("rename"), QStringLiteral("123456789012345678"), QStringLiteral("X")}, 1},
        {{QStringLiteral("rm"), firstId}, 1}, // the last notebook
        {{QStringLiteral("add")}, 2},
        {{QStringLiteral("copy"), firstId}, 2},
    };
    for (const auto& c : cases) {
        const ToolRun run = home.run(QStringList{QStringLiteral("notebooks")} + c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        // Every refusal must say why on standard error.
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_EQ(captions(), before);
    EXPECT_TRUE(QFileInfo::exists(file(firstId)));
}

} // namespace
