/*
 * Builds the bundle that import crash tests bring into a library, and checks what a killed import
 * or export left behind. makeCrashBundle imports a four-note branch into a source home, records
 * each note's relative depth, caption and text, and exports the branch twice, plain and with a
 * password. After each kill, ImportLedger compares the tree rows from parseTree with the journal
 * lines. Each journaled import must sit whole below its kept note, every branch found by its top
 * caption must match the bundle, and an existing export must list and carry every note.
 */
#include "CrashBundles.h"

#include "common/AppPaths.h"
#include "store/BundleReader.h"
#include "store/NoteLine.h"
#include "store/Scrambler.h"
#include "store/WordList.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zk::test {

namespace {

// Bodies from a few lines to tens of kilobytes, so that a kill often lands while the import writes them.
QString BodyText(const QString& name, int lines) {
    QString text;
    for (int line = 0; line < lines; ++line) {
        // Each line starts with the note's name, so bodies of different notes never match each
        // other.
        text += QStringLiteral("%1 第%2行: 导入的笔记不能只导入一半, an imported branch arrives whole.\n")
                    .arg(name)
                    .arg(line);
    }
    return text;
}

QString WriteText(const QString& folder, const QString& caption, const QString& text) {
    const QString path = folder + QLatin1Char('/') + caption + QStringLiteral(".txt");
    EXPECT_TRUE(test::writeBytes(path, text.toUtf8())) << path.toStdString();
    return path;
}

bool StartsWithWord(const QString& line, const QString& word) {
    // The trailing space is required, so "imports" or "exported" do not count as the word.
    return line.startsWith(word + QLatin1Char(' '));
}

} // namespace

// Reads each line as id, tab, then two spaces of indent per level before the caption. "A\t    cap"
// gives id A, depth 2, caption cap. Odd indents round down, and a line without a tab yields the
// whole line as id.
QList<TreeRow> parseTree(const QString& out) {
    QList<TreeRow> rows;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString indented = line.mid(tab + 1);
        qsizetype spaces = 0;
        while (spaces < indented.size() && indented.at(spaces) == QLatin1Char(' ')) {
            ++spaces;
        }
        rows.append(TreeRow{line.left(tab), static_cast<int>(spaces / 2), indented.mid(spaces)});
    }
    return rows;
}

// Imports three text files as a chain top, child, grandchild, adds a note with no body under top,
// then exports the branch from top.
CrashBundle makeCrashBundle(const ZelkorHome& source, const QString& folder) {
    QDir().mkpath(folder);
    const auto imported = [&](const QString& caption, int lines, const QString& under) {
        QStringList args{QStringLiteral("import"), WriteText(folder, caption, BodyText(caption, lines))};
        if (!under.isEmpty()) {
            args += QStringList{QStringLiteral("--under"), under};
        }
        return source.value(args);
    };
    const QString top = imported(QStringLiteral("branch top 分支"), 400, {});
    const QString child = imported(QStringLiteral("child 子"), 40, top);
    const QString grandchild = imported(QStringLiteral("grandchild 孙"), 3, child);
    const QString neverSaved = source.value(
        {QStringLiteral("add"), QStringLiteral("never saved 未存"), QStringLiteral("--under"), top});

    CrashBundle bundle;
    bundle.plainPath = folder + QStringLiteral("/plain.bbg");
    bundle.guardedPath = folder + QStringLiteral("/guarded.bbg");
    bundle.password = QStringLiteral("bundle 密码");
    const struct {
        QString id;
        int depth;
    } branch[] = {{top, 0}, {child, 1}, {grandchild, 2}, {neverSaved, 1}};
    const QList<TreeRow> rows = parseTree(source.run({QStringLiteral("tree")}).out);
    for (const auto& note : branch) {
        const ToolRun cat = source.run({QStringLiteral("cat"), note.id});
        EXPECT_EQ(cat.code, 0) << cat.err.toStdString();
        // Captions are taken from the tree listing, so a note the tree lacks adds nothing and the
        // count check below catches it.
        for (const TreeRow& row : rows) {
            if (row.id == note.id) {
                bundle.notes.append(BundledNote{note.depth, row.caption, cat.out});
            }
        }
    }
    EXPECT_EQ(bundle.notes.size(), 4);
    const ToolRun plain = source.run({QStringLiteral("export"), bundle.plainPath, top});
    EXPECT_EQ(plain.code, 0) << plain.err.toStdString();
    const ToolRun guarded =
        source.run({QStringLiteral("export"), bundle.guardedPath, QStringLiteral("--password-stdin"), top},
                   bundle.password.toUtf8() + '\n');
    EXPECT_EQ(guarded.code, 0) << guarded.err.toStdString();
    return bundle;
}

ImportLedger::ImportLedger(const CrashBundle& bundle, const ZelkorHome& home, const QProcessEnvironment& env)
    : bundle_(bundle), home_(home), env_(env) {}

// Each journal line "import KEPT ID..." must list one id per bundled note, KEPT must still be in
// the tree, and the ids must fill the rows right after it in order. With the kept note at row 5,
// they must be rows 6 to 9.
void ImportLedger::expectWhole(const QList<TreeRow>& tree, const QStringList& journal, int kill) {
    std::map<QString, qsizetype> rowOf;
    for (qsizetype row = 0; row < tree.size(); ++row) {
        // A repeated id keeps only its last row.
        rowOf[tree.at(row).id] = row;
    }
    for (const QString& line : journal) {
        if (!StartsWithWord(line, QStringLiteral("import"))) {
            continue;
        }
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList ids = words.mid(2);
        ASSERT_EQ(ids.size(), bundle_.notes.size()) << "kill " << kill << ": " << line.toStdString();
        const auto kept = rowOf.find(words.at(1));
        ASSERT_NE(kept, rowOf.end()) << "kill " << kill << ": the kept note " << words.at(1).toStdString()
                                     << " of an import is gone";
        // The branch went in as the kept note's first child, and nothing moves it there.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const auto found = rowOf.find(ids.at(i));
            EXPECT_TRUE(found != rowOf.end() && found->second == kept->second + 1 + i)
                << "kill " << kill << ": the imported note " << ids.at(i).toStdString() << " of \""
                << bundle_.notes.at(i).caption.toStdString() << "\" is "
                << (found == rowOf.end() ? "gone" : "out of its place below its kept note");
        }
    }
    // Every branch the tree lists, journaled or finished just before the kill, must be whole; a note of the
    // bundle outside a whole branch was half imported.
    std::set<QString> inBranches;
    for (qsizetype row = 0; row < tree.size(); ++row) {
        // A branch is found by the top note's caption alone, whether or not the journal names it.
        if (tree.at(row).caption == bundle_.notes.first().caption) {
            expectBranchAt(tree, row, kill);
            // The loop stops at the tree's end, so a branch cut short at the end is not read past.
            for (qsizetype i = row; i < std::min(tree.size(), row + bundle_.notes.size()); ++i) {
                inBranches.insert(tree.at(i).id);
            }
        }
    }
    for (const TreeRow& row : tree) {
        for (const BundledNote& note : bundle_.notes) {
            // Any row with a bundle caption outside a branch found above fails, for example a
            // child imported without its top.
            EXPECT_FALSE(row.caption == note.caption && !inBranches.contains(row.id))
                << "kill " << kill << ": the note " << row.id.toStdString() << " \""
                << row.caption.toStdString() << "\" is listed outside a whole imported branch";
        }
    }
}

// The bundle's notes must fill count rows from top, each at the top's depth plus its recorded
// depth and with its caption. Then each body is checked.
void ImportLedger::expectBranchAt(const QList<TreeRow>& tree, qsizetype top, int kill) {
    const qsizetype count = bundle_.notes.size();
    ASSERT_LE(top + count, tree.size())
        << "kill " << kill << ": the branch at the end of the tree is cut short";
    const int depth = tree.at(top).depth;
    for (qsizetype i = 0; i < count; ++i) {
        const TreeRow& row = tree.at(top + i);
        const BundledNote& note = bundle_.notes.at(i);
        ASSERT_TRUE(row.depth == depth + note.depth && row.caption == note.caption)
            << "kill " << kill << ": the branch " << tree.at(top).id.toStdString() << " holds \""
            << row.caption.toStdString() << "\" at depth " << row.depth << " where \""
            << note.caption.toStdString() << "\" at depth " << depth + note.depth << " belongs";
    }
    // A deeper next row would be an extra descendant of the branch.
    if (top + count < tree.size()) {
        EXPECT_LE(tree.at(top + count).depth, depth)
            << "kill " << kill << ": the branch " << tree.at(top).id.toStdString() << " has more notes than "
            << "the bundle";
    }
    branchTops_.insert(tree.at(top).id);
    for (qsizetype i = 0; i < count; ++i) {
        expectBody(tree.at(top + i).id, bundle_.notes.at(i), kill);
    }
}

// A note file's inode, size and nanosecond modification time form a fingerprint. A body that
// already read back correctly is skipped while its fingerprint stays the same.
void ImportLedger::expectBody(const QString& id, const BundledNote& note, int kill) {
    // dataDir() is used as a plain prefix, so it must end with a separator.
    const QString path = home_.dataDir() + id + QStringLiteral(".SKK");
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        ADD_FAILURE() << "kill " << kill << ": the note file of the imported note " << id.toStdString()
                      << " \"" << note.caption.toStdString() << "\" is missing";
        return;
    }
    const Fingerprint now{info.st_ino, info.st_size,
                          static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    const auto known = readBack_.find(id);
    if (known != readBack_.end() && known->second == now) {
        return;
    }
    const ToolRun cat = home_.run({QStringLiteral("cat"), id}, {}, env_);
    EXPECT_EQ(cat.code, 0) << "kill " << kill << ": " << cat.err.toStdString();
    EXPECT_TRUE(cat.out == note.text)
        << "kill " << kill << ": the imported note " << id.toStdString() << " \""
        << note.caption.toStdString() << "\" reads back as \"" << cat.out.left(60).toStdString() << "\"";
    // Only a correct read is remembered, so a wrong body is read and reported again after each
    // later kill.
    if (cat.code == 0 && cat.out == note.text) {
        readBack_[id] = now;
    }
}

// A missing file passes only if no export line is journaled. An existing one must open without a
// password, hold a kept-note line plus one line per bundled note, and carry a readable note file
// for each.
void ImportLedger::expectExportWhole(const QString& path, const QList<TreeRow>& tree,
                                     const QStringList& journal, int kill) {
    const bool journaled = std::any_of(journal.begin(), journal.end(), [](const QString& line) {
        return StartsWithWord(line, QStringLiteral("export"));
    });
    if (!QFile::exists(path)) {
        EXPECT_FALSE(journaled) << "kill " << kill << ": the bundle exported before is gone";
        return;
    }
    const Result<BundleReader> reader =
        BundleReader::open(path, Scrambler(WordList::forProgram(AppPaths(home_.dir()))));
    ASSERT_TRUE(reader.ok()) << "kill " << kill << ": " << reader.error().text().toStdString();
    ASSERT_FALSE(reader->needsPassword());
    const QStringList& lines = reader->noteLines();
    ASSERT_EQ(lines.size(), bundle_.notes.size() + 1) << "kill " << kill;
    // The first line names the kept note. The lines after it follow the bundle's order, with
    // captions read from kMinNoteLineLength on.
    const QString keptId = columnText(lines.first(), 1, 18);
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [&](const TreeRow& row) { return row.id == keptId; }))
        << "kill " << kill << ": the exported kept note " << keptId.toStdString() << " is not in the tree";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(columnText(lines.at(i), kMinNoteLineLength), bundle_.notes.at(i - 1).caption)
            << "kill " << kill;
    }
    // Each line, the kept note's included, must have its note file in the bundle, and that file
    // must read without error.
    for (const QString& line : lines) {
        const QString id = columnText(line, 1, 18);
        ASSERT_TRUE(reader->hasNoteFile(id))
            << "kill " << kill << ": the export lacks the note file of " << id.toStdString();
        const Result<QByteArray> file = reader->noteFile(id);
        EXPECT_TRUE(file.ok()) << "kill " << kill << ": " << file.error().text().toStdString();
    }
}

} // namespace zk::test
