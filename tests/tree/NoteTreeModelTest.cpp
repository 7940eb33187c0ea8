/*
 * Tests NoteTreeModel's editing rules on a small notes tree loaded from fixed-width note lines:
 * moves for each attach mode, refused moves, the level limit, drag and drop, renaming, ancestor
 * lookup and selection collection. Each ModelTest case starts from the tree a(b(c),d),e(f),g,
 * which SetUp builds through loadTree, and checks results with treeShape so a whole tree compares
 * as one string. A QAbstractItemModelTester watches the model throughout every case. Two further
 * tests cover the bookmark kind, whose history root is locked, and the size, time and position
 * columns, which read note files from a data directory.
 */
#include "store/NoteTreeModel.h"

#include "TreeFixtures.h"
#include "store/Lifecycle.h"
#include "store/NoteLine.h"
#include "store/TreeIo.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zk;
using test::findCaption;
using test::treeShape;

namespace {

// a(b(c),d),e(f),g
class ModelTest : public ::testing::Test {
protected:
    // The tester takes the model's address when it is built, so model must be declared before it,
    // because members are built in declaration order.
    NoteTreeModel model{NoteTreeModel::Kind::Notes};
    // Fatal: any broken model notification aborts the test run.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    void SetUp() override {
        // Levels 0, 1, 2, 1, 0, 1, 0 give a(b(c),d),e(f),g: a level one deeper than the line
        // before makes a child of that line, and an equal or smaller level climbs back up.
        const QList<QPair<int, const char*>> nodes = {{0, "a"}, {1, "b"}, {2, "c"}, {1, "d"},
                                                      {0, "e"}, {1, "f"}, {0, "g"}};
        QStringList lines;
        for (const auto& [level, caption] : nodes) {
            // The line number is the list's current size, 0 to 6, so every node gets a different
            // id suffix.
            lines.append(test::sampleLine(static_cast<int>(lines.size()), level, QString::fromUtf8(caption)));
        }
        // loadTree appends to what the model already holds, so calling SetUp again without
        // clearing the model would add a second copy of the tree.
        loadTree(lines, model, {});
        ASSERT_EQ(treeShape(model), QStringLiteral("a(b(c),d),e(f),g"));
    }
    // Returns the first match in pre-order when captions repeat; a missing caption fails the test
    // and yields an invalid index.
    QModelIndex at(const char* caption) { return findCaption(model, QString::fromUtf8(caption)); }
    QModelIndexList nodes(std::initializer_list<const char*> captions) {
        QModelIndexList list;
        for (const char* caption : captions) {
            list.append(at(caption));
        }
        return list;
    }
};

} // namespace

TEST_F(ModelTest, MovesKeepTreeOrderForEachAttachMode) {
    struct Case {
        std::initializer_list<const char*> moved;
        const char* target;
        NoteTreeModel::Attach attach;
        const char* shape;
    };
    // In the first case the selection arrives as c, e, g, and e brings f along, so d gets c, e(f)
    // and g as its last children.
    const Case cases[] = {
        // Selection order does not matter: the nodes arrive in their tree order.
        {{"g", "c", "e"}, "d", NoteTreeModel::Attach::LastChild, "a(b,d(c,e(f),g))"},
        {{"g", "b"}, "e", NoteTreeModel::Attach::Before, "a(d),b(c),g,e(f)"},
        {{"c", "a"}, "f", NoteTreeModel::Attach::After, "e(f,a(b(c),d)),g"},
        {{"b", "c"}, "g", NoteTreeModel::Attach::After, "a(d),e(f),g,b(c)"},
        {{"f"}, "e", NoteTreeModel::Attach::After, "a(b(c),d),e,f,g"},
    };
    for (const Case& c : cases) {
        // Clearing and rebuilding gives each case the original tree, since loadTree on its own
        // would append to the previous result.
        model.clear();
        SetUp();
        // The expected shape is streamed into the failure message, so it names the failing case.
        ASSERT_TRUE(model.moveNodes(nodes(c.moved), at(c.target), c.attach).ok()) << c.shape;
        EXPECT_EQ(treeShape(model), QString::fromUtf8(c.shape));
    }
}

// A node can never be moved onto or below itself; a refused move changes nothing at all.
TEST_F(ModelTest, RefusedMovesChangeNothing) {
    struct Case {
        std::initializer_list<const char*> moved;
        const char* target;
        NoteTreeModel::Attach attach;
    };
    // Each target is a moved node or lies inside a moved subtree: c is under a, b is under a, b is
    // itself, and f is under e. The g and a case shows that one bad node refuses the whole
    // selection.
    const Case cases[] = {
        {{"a"}, "c", NoteTreeModel::Attach::LastChild},
        {{"g", "a"}, "b", NoteTreeModel::Attach::Before},
        {{"b"}, "b", NoteTreeModel::Attach::LastChild},
        {{"e"}, "f", NoteTreeModel::Attach::After},
    };
    for (const Case& c : cases) {
        const Status moved = model.moveNodes(nodes(c.moved), at(c.target), c.attach);
        EXPECT_FALSE(moved.ok());
        EXPECT_FALSE(moved.error().message.isEmpty());
        EXPECT_EQ(treeShape(model), QStringLiteral("a(b(c),d),e(f),g"));
    }
    // An empty selection is refused even onto a valid target.
    EXPECT_FALSE(model.moveNodes({}, at("a"), NoteTreeModel::Attach::LastChild).ok());
}

TEST_F(ModelTest, MovesThatWouldPassTheDeepestLevelAreRefused) {
    QModelIndex parent = at("g");
    // g sits at depth 0, so the chain below it gets depths 1 to kMaxLevel, and one more append
    // past that is refused.
    for (int depth = 1; depth <= kMaxLevel; ++depth) {
        auto added = model.appendNode(parent, NodeRecord{});
        ASSERT_TRUE(added.ok()) << depth;
        parent = added.value();
    }
    EXPECT_EQ(model.depth(parent), kMaxLevel);
    EXPECT_FALSE(model.appendNode(parent, NodeRecord{}).ok());
    // "b" carries a child, so below the level-98 node its child would land at level 100.
    const QModelIndex level98 = parent.parent();
    // b would sit at kMaxLevel with c one level deeper; the leaf d fits at kMaxLevel exactly.
    EXPECT_FALSE(model.moveNodes({at("b")}, level98, NoteTreeModel::Attach::LastChild).ok());
    EXPECT_TRUE(model.moveNodes({at("d")}, level98, NoteTreeModel::Attach::LastChild).ok());
}

TEST_F(ModelTest, DropOnANodeMakesTheSelectionItsLastChildrenAndSignalsOnce) {
    QSignalSpy edited(&model, &NoteTreeModel::treeEdited);
    // The nodes are given out of tree order as f, b, g; in the drop calls below, row -1 with a
    // parent means a drop onto d itself rather than between rows.
    std::unique_ptr<QMimeData> mime(model.mimeData(nodes({"f", "b", "g"})));
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(model.canDropMimeData(mime.get(), Qt::MoveAction, -1, 0, at("d")));
    model.dropMimeData(mime.get(), Qt::MoveAction, -1, 0, at("d"));
    // The nodes arrive in tree order, b(c), f, g, as d's last children, and e has no child left
    // once f leaves.
    EXPECT_EQ(treeShape(model), QStringLiteral("a(d(b(c),f,g)),e"));
    // The whole multi-node move emits treeEdited once, not once per node.
    EXPECT_EQ(edited.count(), 1);

    // Dropping on empty space moves nothing.
    std::unique_ptr<QMimeData> again(model.mimeData(nodes({"e"})));
    // An invalid parent stands for empty space, so the drop is refused; calling dropMimeData
    // anyway leaves both the tree and the signal count unchanged.
    EXPECT_FALSE(model.canDropMimeData(again.get(), Qt::MoveAction, -1, 0, {}));
    model.dropMimeData(again.get(), Qt::MoveAction, -1, 0, {});
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(ModelTest, RenameCleansTheCaptionAndRefusesAnEmptyOne) {
    QSignalSpy edited(&model, &NoteTreeModel::treeEdited);
    // The leading blanks and the trailing CR LF are stripped before storing, and the node is then
    // found under its cleaned caption.
    EXPECT_TRUE(model.setData(at("c"), QStringLiteral("  new name\r\n"), Qt::EditRole));
    EXPECT_EQ(model.record(at("new name")).caption, QStringLiteral("new name"));
    EXPECT_EQ(edited.count(), 1);
    // A caption that is blank once cleaned is refused: the old caption stays and no signal is
    // emitted.
    EXPECT_FALSE(model.setData(at("d"), QStringLiteral(" \r\n "), Qt::EditRole));
    EXPECT_EQ(model.record(at("d")).caption, QStringLiteral("d"));
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(ModelTest, TopLevelAncestorClimbsAllLevels) {
    // c climbs two levels to reach a, a top-level node is its own ancestor, and an invalid index
    // gives an invalid one.
    EXPECT_EQ(model.topLevelAncestor(at("c")), at("a"));
    EXPECT_EQ(model.topLevelAncestor(at("g")), at("g"));
    EXPECT_FALSE(model.topLevelAncestor({}).isValid());
}

// Each selected node comes with all its descendants, in tree order; a selected descendant comes only once.
TEST_F(ModelTest, CollectSelectionGathersSubtrees) {
    // Mode 1 with the selection e, c, a gives a's subtree a, b, c, d, then e's subtree e, f. c is
    // not repeated and g was not selected; the second list holds the matching six ids, starting
    // with a's.
    const CollectedSelection byId = collectSelection(1, model, nodes({"e", "c", "a"}));
    EXPECT_EQ(byId.first, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                       QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}));
    EXPECT_EQ(byId.second.size(), 6);
    EXPECT_EQ(byId.second.first(), model.record(at("a")).id);

    // Mode 2 returns note lines whose levels are the nodes' depths, b at 1 and c at 2, and leaves
    // the second list empty.
    const CollectedSelection lines = collectSelection(2, model, nodes({"b"}));
    EXPECT_EQ(lines.first,
              (QStringList{noteLine(model.record(at("b")), 1), noteLine(model.record(at("c")), 2)}));
    EXPECT_TRUE(lines.second.isEmpty());
    EXPECT_TRUE(collectSelection(1, model, {}).first.isEmpty());
}

TEST(BookmarkTreeModel, HistoryRootCannotBeRenamedMovedOrEntered) {
    NoteTreeModel model(NoteTreeModel::Kind::Bookmarks);
    NodeRecord root;
    root.id = NoteTreeModel::historyRootKey();
    root.caption = QStringLiteral("History");
    // The history root is recognised by its id, historyRootKey(), not by its caption or its row.
    const QModelIndex history = model.insertNode({}, 0, root);
    NodeRecord entry;
    entry.id = QStringLiteral("2026010112000001");
    entry.caption = QStringLiteral("entry");
    const QModelIndex seen = model.insertNode(history, 0, entry);
    entry.id = QStringLiteral("2026010112000002");
    entry.caption = QStringLiteral("  mine ");
    const QModelIndex mine = model.insertNode({}, 1, entry);

    EXPECT_EQ(model.historyRoot(), history);
    EXPECT_FALSE(model.flags(history) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(history) & Qt::ItemIsDragEnabled);
    // An entry under the history root accepts no drops, so nothing can be nested below an entry.
    EXPECT_FALSE(model.flags(seen) & Qt::ItemIsDropEnabled);
    EXPECT_FALSE(model.rename(history, QStringLiteral("x")).ok());
    // Neither an entry inside the history root nor the root itself can serve as a move anchor, and
    // the root itself cannot be moved.
    EXPECT_FALSE(model.moveNodes({mine}, seen, NoteTreeModel::Attach::After).ok());
    EXPECT_FALSE(model.moveNodes({mine}, history, NoteTreeModel::Attach::Before).ok());
    EXPECT_FALSE(model.moveNodes({history}, mine, NoteTreeModel::Attach::After).ok());
    // A history entry may be dragged out to become a bookmark of its own.
    EXPECT_TRUE(model.moveNodes({seen}, mine, NoteTreeModel::Attach::LastChild).ok());
    // Bookmark titles keep their blanks.
    EXPECT_TRUE(model.rename(mine, QStringLiteral(" kept as typed \n")).ok());
    // Only the trailing line feed is removed; the spaces around the words remain.
    EXPECT_EQ(model.record(mine).caption, QStringLiteral(" kept as typed "));
}

TEST(NoteTreeColumns, SizeAndTimeComeFromTheNoteFile) {
    QTemporaryDir dir;
    NoteTreeModel model(NoteTreeModel::Kind::Notes);
    // The directory is given with a trailing slash, and the size and time come from the file named
    // after the node id with .SKK, as present.SKK shows.
    model.setDataDir(dir.path() + QLatin1Char('/'));
    // A fixed clock makes the time shown for a node without a file predictable.
    model.setClock([]() { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)); });
    NodeRecord record;
    record.id = QStringLiteral("present");
    record.caption = QStringLiteral("with file");
    const QModelIndex present = model.insertNode({}, 0, record);
    record.id = QStringLiteral("absent");
    record.caption = QStringLiteral("without file");
    model.insertNode({}, 1, record);
    QFile file(dir.filePath(QStringLiteral("present.SKK")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536 bytes is 1536 / 1024 = 1.5, which is shown below with two decimals as 1.50KB.
    file.write(QByteArray(1536, 'x'));
    file.close();
    const QDateTime written(QDate(2025, 12, 31), QTime(23, 59, 58));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The modification time is set only after the written file is closed, so no later write in
    // this test changes it.
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();

    // At first only the caption column is present.
    EXPECT_EQ(model.columnCount(), 1);
    model.setColumnShown(NoteTreeModel::SizeColumn, true);
    model.setColumnShown(NoteTreeModel::TimeColumn, true);
    // Caption, size, time and position make four columns, with position at column 3.
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("1.50KB"));
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("2025-12-31 23:59:58"));
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("0B"));
    // A node without a file shows 0B and the clock's day at midnight, not the clock's time of day.
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("2026-03-07 00:00:00"));
    // The position column exists but stays empty until it is shown.
    EXPECT_FALSE(model.index(1, 3).data().isValid());
    model.setColumnShown(NoteTreeModel::PositionColumn, true);
    // The position is one-based, so the second top-level row shows 2.
    EXPECT_EQ(model.index(1, 3).data().toInt(), 2);
    EXPECT_EQ(model.data(present, NoteTreeModel::NoteIdRole).toString(), QStringLiteral("present"));
}
