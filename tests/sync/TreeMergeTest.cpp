/*
 * Checks the three-way merges from TreeMerge and StoreMerge on small hand-written inputs. treeOf
 * turns short specs into note lines, and each case gives base, local, remote and expected trees,
 * plus the remote files for cases where a body changed there. mergeTrees takes the base and the
 * two sides, and the result must equal the expected tree line for line. insertSibling is checked
 * for where it places a conflict copy, and mergeIni for how it combines notebook sections by key.
 */
#include "sync/TreeMerge.h"

#include "common/IniDocument.h"
#include "store/NoteLine.h"
#include "sync/StoreMerge.h"

#include <gtest/gtest.h>

using namespace zk;
using namespace zk::sync;

namespace {

// A tree written as "id:caption" per node, two blanks per level.
QStringList treeOf(const std::vector<const char*>& spec) {
    QStringList lines;
    for (const char* text : spec) {
        const QString entry = QString::fromUtf8(text);
        // Level is half the leading blanks: "  2:b" has two, so level 1.
        const int level = int(entry.size() - entry.trimmed().size()) / 2;
        NodeRecord record;
        // The id's first character is repeated out to 18: "1" becomes eighteen ones.
        record.id = entry.trimmed().section(QLatin1Char(':'), 0, 0).repeated(18).left(18);
        record.caption = entry.trimmed().section(QLatin1Char(':'), 1);
        lines.append(noteLine(record, level));
    }
    return lines;
}

struct Case {
    const char* name;
    std::vector<const char*> base, local, remote, expected;
    // Ids whose files changed on the remote side; a node deleted locally is expected back when its
    // id is listed here.
    QSet<QString> remoteFiles;
};

TEST(TreeMerge, CombinesBothSides) {
    const QString three = QStringLiteral("3").repeated(18);
    const std::vector<Case> cases = {
        {"adds from both sides", {"1:a"}, {"1:a", "2:b"}, {"1:a", "3:c"}, {"1:a", "3:c", "2:b"}, {}},
        {"rename here, move there", {"1:a", "2:b"}, {"1:x", "2:b"}, {"2:b", "  1:a"}, {"2:b", "  1:x"}, {}},
        {"deleted there, untouched here", {"1:a", "2:b"}, {"1:a", "2:b"}, {"1:a"}, {"1:a"}, {}},
        {"deleted here, renamed there", {"1:a", "2:b"}, {"1:a"}, {"1:a", "2:z"}, {"1:a", "2:z"}, {}},
        {"deleted here, body changed there",
         {"1:a", "3:c"},
         {"1:a"},
         {"1:a", "3:c"},
         {"1:a", "3:c"},
         {three}},
        {"parent deleted here, child renamed there",
         {"1:a", "  2:b"},
         {},
         {"1:a", "  2:q"},
         {"1:a", "  2:q"},
         {}},
        {"reorder there",
         {"1:a", "2:b", "3:c"},
         {"1:a", "2:b", "3:c"},
         {"3:c", "1:a", "2:b"},
         {"3:c", "1:a", "2:b"},
         {}},
        {"moves that would loop", {"1:a", "2:b"}, {"1:a", "  2:b"}, {"2:b", "  1:a"}, {"1:a", "  2:b"}, {}},
        {"the same edit on both sides", {"1:a"}, {"1:n"}, {"1:n"}, {"1:n"}, {}},
    };
    for (const Case& c : cases) {
        // The local side is given no changed files in any case.
        const QStringList merged = mergeTrees(treeOf(c.base), TreeSide{treeOf(c.local), {}},
                                              TreeSide{treeOf(c.remote), c.remoteFiles});
        EXPECT_EQ(merged, treeOf(c.expected)) << c.name << "\n"
                                              << merged.join(QLatin1Char('\n')).toStdString();
    }
}

// The copy of node 1 goes after its whole subtree, child 2 included, and before the next sibling
// 3.
TEST(TreeMerge, ConflictCopyGoesAfterTheSubtree) {
    NodeRecord copy;
    copy.id = QStringLiteral("9").repeated(18);
    copy.caption = QStringLiteral("copy");
    EXPECT_EQ(
        insertSibling(treeOf({"1:a", "  2:b", "3:c"}), QStringLiteral("1").repeated(18), noteLine(copy, 0)),
        treeOf({"1:a", "  2:b", "9:copy", "3:c"}));
}

TEST(IniMerge, NotebooksMergeByKey) {
    // Section 111 changes its caption locally and its px remotely, so both changes are kept; 222,
    // deleted remotely and untouched locally, is dropped; 333, added remotely, comes in.
    const QByteArray base = "[111]\ncap=one\npx=00000000\n[222]\ncap=two\npx=00000001\n";
    const QByteArray local = "[111]\ncap=uno\npx=00000000\n[222]\ncap=two\npx=00000001\n";
    const QByteArray remote = "[111]\ncap=one\npx=00000001\n[333]\ncap=three\npx=00000002\n";
    const IniDocument merged = IniDocument::fromText(mergeIni(base, local, remote));
    EXPECT_EQ(merged.value(QStringLiteral("111"), QStringLiteral("cap")), QStringLiteral("uno"));
    EXPECT_EQ(merged.value(QStringLiteral("111"), QStringLiteral("px")), QStringLiteral("00000001"));
    EXPECT_FALSE(merged.hasSection(QStringLiteral("222")));
    EXPECT_EQ(merged.value(QStringLiteral("333"), QStringLiteral("cap")), QStringLiteral("three"));
}

} // namespace
