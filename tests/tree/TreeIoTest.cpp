/*
 * Tests loadTree and saveTree, which turn fixed-width note lines into a NoteTreeModel and back.
 * The input lines come from sampleLine, so only the level columns and the captions vary between
 * cases, and shapes are compared as treeShape text. Loading reports damaged lines as warnings that
 * carry the file and line number, and it hands back the lines to keep, which saveTree appends
 * after the tree.
 */
#include "store/TreeIo.h"

#include "TreeFixtures.h"
#include "store/NoteLine.h"
#include "store/NoteTreeModel.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

// Line i gets caption 'a' + i and level levels[i], so the captions name the lines in order: levels
// {0, 1} give a at 0 and b at 1.
QStringList LinesWithLevels(const QList<int>& levels) {
    QStringList lines;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        lines.append(test::sampleLine(static_cast<int>(i), levels.at(i), QString(QLatin1Char('a' + i))));
    }
    return lines;
}

} // namespace

// The nesting is rebuilt from the levels alone: gaps and jumps keep the parent, smaller levels climb.
TEST(LoadTree, LevelRules) {
    struct Case {
        const char* name;
        QList<int> levels;
        const char* shape;
    };
    // In {0, 1, 3, 4}, c jumps two levels past b, so it stays under a as b's sibling, while d is
    // exactly one deeper than c and becomes c's child.
    const Case cases[] = {
        {"down, back, top", {0, 1, 2, 1, 0}, "a(b(c),d),e"},
        {"gap of two keeps the parent", {0, 1, 3}, "a(b,c)"},
        {"after a gap, one more is a child", {0, 1, 3, 4}, "a(b,c(d))"},
        {"first line deep", {3, 4, 0}, "a(b),c"},
        {"climb by several levels", {0, 1, 2, 3, 1}, "a(b(c(d)),e)"},
        {"a climb stops at the first shallower parent", {0, 2, 3, 1}, "a,b(c,d)"},
        {"same level repeats", {0, 0, 0}, "a,b,c"},
        {"deepest level", {0, 1, 99}, "a(b,c)"},
    };
    for (const Case& c : cases) {
        NoteTreeModel model(NoteTreeModel::Kind::Notes);
        // The file name is used only to label warnings; no file is read.
        const TreeLoadReport report = loadTree(LinesWithLevels(c.levels), model, QStringLiteral("book.SKK"));
        EXPECT_TRUE(report.warnings.isEmpty()) << c.name;
        EXPECT_EQ(test::treeShape(model), QString::fromUtf8(c.shape)) << c.name;
    }
}

TEST(LoadTree, AppendsToWhatTheModelHolds) {
    NoteTreeModel model(NoteTreeModel::Kind::Notes);
    loadTree(LinesWithLevels({0, 1}), model, {});
    loadTree(LinesWithLevels({1}), model, {});
    // The second load does not continue the first load's nesting: its level-1 line lands at the
    // top level after a(b), captioned a again because the captions restart.
    EXPECT_EQ(test::treeShape(model), QStringLiteral("a(b),a"));
}

// Damaged lines are reported with the file and line; every other line loads, and a line that holds a note the
// program cannot place is written back by the next save instead of being dropped.
TEST(LoadTree, BadLinesAreReportedAndOthersKept) {
    // Columns 19–20 hold the level, so writing x1 there makes the level unreadable while the
    // caption bad stays readable for the warning.
    const QString bad =
        replaceColumns(test::sampleLine(9, 1, QStringLiteral("bad")), 19, 2, QStringLiteral("x1"));
    QStringList lines = LinesWithLevels({0, 1, 1});
    lines.insert(1, bad);
    lines.insert(2, test::sampleLine(8, 0, QString())); // 79 characters: no caption
    // An empty line is skipped without a warning, so of the seven lines the warnings name only 2,
    // 3 and 7.
    lines.insert(3, QString());
    lines.append(QStringLiteral("garbage"));

    NoteTreeModel model(NoteTreeModel::Kind::Notes);
    const TreeLoadReport report = loadTree(lines, model, QStringLiteral("/data/book.SKK"));
    EXPECT_EQ(test::treeShape(model), QStringLiteral("a(b,c)"));
    ASSERT_EQ(report.warnings.size(), 3);
    for (const Error& warning : report.warnings) {
        EXPECT_EQ(warning.path, QStringLiteral("/data/book.SKK"));
    }
    EXPECT_TRUE(report.warnings.at(0).message.contains(QStringLiteral("Line 2")));
    EXPECT_TRUE(report.warnings.at(0).message.contains(QStringLiteral("\"bad\"")));
    EXPECT_TRUE(report.warnings.at(1).message.contains(QStringLiteral("Line 3")));
    EXPECT_TRUE(report.warnings.at(2).message.contains(QStringLiteral("Line 7")));
    // Only the line with the unreadable level is kept; the captionless line and the garbage line
    // are dropped.
    EXPECT_EQ(report.keptLines, QStringList{bad});

    const QStringList saved = saveTree(model, report.keptLines);
    // The three loaded nodes come first, followed by the one kept line.
    ASSERT_EQ(saved.size(), 4);
    EXPECT_EQ(saved.last(), bad);
}

// Columns 21 to 77 are carried byte for byte; only the level is recomputed from the node's depth.
TEST(SaveTree, KeepsReservedColumnsAndRecomputesLevels) {
    const QStringList lines = LinesWithLevels({0, 1, 3, 4, 0});
    NoteTreeModel model(NoteTreeModel::Kind::Notes);
    loadTree(lines, model, {});
    const QStringList saved = saveTree(model);
    ASSERT_EQ(saved.size(), lines.size());
    // By the level rules, levels 0, 1, 3, 4, 0 load as depths 0, 1, 1, 2, 0, and the saved level
    // columns must hold those depths.
    const QList<int> depths = {0, 1, 1, 2, 0};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // columnText takes a start column and a width; without a width, as for column 78, it reads
        // to the end of the line, so the last two fixed characters and the caption are compared
        // together.
        EXPECT_EQ(columnText(saved.at(i), 21, 57), columnText(lines.at(i), 21, 57)) << i;
        EXPECT_EQ(columnText(saved.at(i), 1, 18), columnText(lines.at(i), 1, 18)) << i;
        EXPECT_EQ(columnText(saved.at(i), 19, 2).toInt(), depths.at(i)) << i;
        EXPECT_EQ(columnText(saved.at(i), 78), columnText(lines.at(i), 78)) << i;
    }
}
