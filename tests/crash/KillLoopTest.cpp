#include "../cli/ZelkorRunner.h"
#include "CrashBodies.h"
#include "CrashBundles.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>

using namespace zk;
using test::CrashBundle;
using test::ImportLedger;
using test::killGroup;
using test::makeCrashBundle;
using test::parseTree;
using test::startInGroup;
using test::ToolRun;
using test::TreeRow;
using test::ZelkorHome;

namespace {

const QString kPassword = QStringLiteral("geheim 密码");

// Five phases, each adding a note that stays ("kept", journaled once the tool has returned): a bundle
// imported under the kept note (unguarded or guarded, by the id's last digit) and the kept note exported with
// its branch; moves of the kept note under and around a short-lived one, which is then deleted; setting the
// library password; removing it; a body written twice from documents (keeping a version), and a branch of
// two notes moved to the trash, back, to the trash again and emptied out of it. Each run starts at the phase
// PHASE and goes round until it is killed, so every phase is cut at every moment, not only the first one of
// the round.
const QString kChangeLoop = QStringLiteral(R"(
z() { "$ZELKOR" --home "$HOME_DIR" "$@"; }
kept() { k=$(z add "kept note 保留") || exit 3; echo "kept $k" >> "$JOURNAL"; }
phase=$PHASE
while :; do
  case $phase in
  0)
    kept
    case $k in
    *[02468]) ids=$(z import "$PLAIN_BUNDLE" --under "$k") || exit 3 ;;
    *) ids=$(printf '%s\n' "$BUNDLE_PASSWORD" | z import "$GUARDED_BUNDLE" --under "$k" --password-stdin) ||
         exit 3 ;;
    esac
    echo "import $k" $ids >> "$JOURNAL"
    z export "$EXPORT" "$k" > /dev/null || exit 3
    echo "export $k" >> "$JOURNAL" ;;
  1)
    kept
    t=$(z add "short-lived 临时" --under "$k") || exit 3
    z mv "$t" --top || exit 3
    z mv "$k" --under "$t" || exit 3
    z mv "$k" --top || exit 3
    z rename "$t" "renamed 改名" || exit 3
    z rm "$t" > /dev/null || exit 3 ;;
  2)
    printf '%s\n%s\n' "$ZELKOR_PASSWORD" "$ZELKOR_PASSWORD" | z passwd > /dev/null || exit 3
    echo "password set" >> "$JOURNAL"
    kept
    z add "between 之间" --under "$k" > /dev/null || exit 3 ;;
  3)
    printf '\n\n' | z passwd > /dev/null || exit 3
    echo "password removed" >> "$JOURNAL"
    kept ;;
  4)
    kept
    w=$(z add "versioned 版本" --under "$k") || exit 3
    z write "$w" "$FIRST_DOC" || exit 3
    z write "$w" "$SECOND_DOC" || exit 3
    echo "versioned $w" >> "$JOURNAL"
    t=$(z add "trashed 废纸" --under "$k") || exit 3
    c=$(z add "inside 里面" --under "$t") || exit 3
    echo "removing $t $c" >> "$JOURNAL"
    z rm "$t" > /dev/null || exit 3
    echo "trashed $t $c" >> "$JOURNAL"
    z trash restore "$t" || exit 3
    echo "restored $t $c" >> "$JOURNAL"
    echo "removing $t $c" >> "$JOURNAL"
    z rm "$t" > /dev/null || exit 3
    echo "trashed $t $c" >> "$JOURNAL"
    echo "emptying $t $c" >> "$JOURNAL"
    z trash empty > /dev/null || exit 3
    echo "emptied $t $c" >> "$JOURNAL" ;;
  esac
  phase=$(( (phase + 1) % 5 ))
done
)");

int KillCount() {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("ZK_CRASH_KILLS", &ok);
    return ok && count > 0 ? count : 30;
}

// How long after the start a kill may come: a few runs of the tool, so that on a loaded machine, where every
// run takes longer, the change loop still gets past its first steps.
int KillWindowMs(qint64 toolMs) {
    return static_cast<int>(std::clamp<qint64>(6 * toolMs, 2000, 5000));
}

QString BodyWriterProgram() {
    return QStringLiteral(ZK_CRASH_BODY_WRITER);
}

// Only whole lines: a line cut by the kill was not yet acknowledged.
QStringList CompleteLines(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

class BodyLedger {
public:
    explicit BodyLedger(const QStringList& notes) {
        for (const QString& note : notes) {
            saved_[note] = QString();
        }
    }

    void startGeneration(int generation) {
        generation_ = generation;
        nextRound_.clear();
    }

    void acknowledge(const QStringList& lines) {
        for (const QString& line : lines) {
            const QStringList parts = line.split(QLatin1Char(' '));
            ASSERT_EQ(parts.size(), 4) << line.toStdString();
            const int round = parts.at(3).toInt();
            saved_[parts.at(1)] = test::crashBodyText(parts.at(1), parts.at(2).toInt(), round);
            nextRound_[parts.at(1)] = round + 1;
        }
    }

    // A note holds the body last known to be on disk, or the one whose save the kill interrupted (the save
    // renames a finished file over the old one, so it is whole or absent). A save can finish just before the
    // kill without having been reported, so what is found becomes the known body for the next round.
    void expectIntact(const QString& home, int kill) {
        for (auto& [note, saved] : saved_) {
            const Result<QString> stored = test::storedBodyText(home, note);
            ASSERT_TRUE(stored.ok()) << "kill " << kill << ": " << stored.error().text().toStdString();
            const auto next = nextRound_.find(note);
            const QString pending =
                test::crashBodyText(note, generation_, next == nextRound_.end() ? 0 : next->second);
            EXPECT_TRUE(stored.value() == saved || stored.value() == pending)
                << "kill " << kill << ": note " << note.toStdString() << " holds "
                << stored.value().left(40).toStdString() << " instead of " << saved.left(40).toStdString();
            saved = stored.value();
        }
    }

    int acknowledged() const {
        int count = 0;
        for (const auto& entry : saved_) {
            count += entry.second.isEmpty() ? 0 : 1;
        }
        return count;
    }

private:
    std::map<QString, QString> saved_;
    std::map<QString, int> nextRound_;
    int generation_ = 0;
};

// Every version journaled is whole and holds the body it replaced.
void expectVersionsWhole(const ZelkorHome& home, const QProcessEnvironment& env, const QStringList& journal,
                         int kill) {
    for (const QString& line : journal) {
        if (line.section(QLatin1Char(' '), 0, 0) != QLatin1String("versioned")) {
            continue;
        }
        const QString id = line.section(QLatin1Char(' '), 1, 1);
        const ToolRun version =
            home.run({QStringLiteral("cat"), id, QStringLiteral("--version"), QStringLiteral("1")}, {}, env);
        EXPECT_EQ(version.out.trimmed(), QStringLiteral("first document 第一"))
            << "kill " << kill << ": version of " << id.toStdString() << ": " << version.err.toStdString();
    }
}

// Every trashed branch (a top note and the note under it) is whole where its last journaled step leaves it.
// "removing" (a deletion about to start) and "trashed" (a restore may have run since): whole in its tree or
// whole in the trash; "restored": in its tree; "emptied": nowhere. An emptying takes every branch in the
// trash, so a branch removing or trashed when one starts may be gone; if it is in its tree, it is whole.
void expectTrashedBranchesWhole(const ZelkorHome& home, const QProcessEnvironment& env,
                                const QList<TreeRow>& rows, const QStringList& journal, int kill) {
    const ToolRun trash = home.run({QStringLiteral("trash"), QStringLiteral("list")}, {}, env);
    ASSERT_EQ(trash.code, 0) << "kill " << kill << ": " << trash.err.toStdString();
    std::map<QString, std::pair<QString, QString>> lastStep; // top -> (step, note under it)
    for (const QString& line : journal) {
        const QString step = line.section(QLatin1Char(' '), 0, 0);
        if (step != QLatin1String("removing") && step != QLatin1String("trashed") &&
            step != QLatin1String("restored") && step != QLatin1String("emptying") &&
            step != QLatin1String("emptied")) {
            continue;
        }
        if (step == QLatin1String("emptying")) {
            for (auto& [other, state] : lastStep) {
                if (state.first == QLatin1String("removing") || state.first == QLatin1String("trashed")) {
                    state.first = step;
                }
            }
        }
        lastStep[line.section(QLatin1Char(' '), 1, 1)] = {step, line.section(QLatin1Char(' '), 2, 2)};
    }
    for (const auto& [top, state] : lastStep) {
        const auto& [step, inside] = state;
        const auto topRow =
            std::find_if(rows.begin(), rows.end(), [&](const TreeRow& row) { return row.id == top; });
        const auto insideRow =
            std::find_if(rows.begin(), rows.end(), [&](const TreeRow& row) { return row.id == inside; });
        const bool inTree = topRow != rows.end();
        const bool wholeInTree = inTree && insideRow == topRow + 1 && insideRow->depth == topRow->depth + 1;
        const bool inTrash = trash.out.contains(QRegularExpression(QStringLiteral("(^|\n)%1\t").arg(top)));
        const bool wholeInTrash =
            trash.out.contains(QRegularExpression(QStringLiteral("(^|\n)%1\t[^\t]*\t2\t").arg(top)));
        const std::string where =
            "kill " + std::to_string(kill) + ": branch " + top.toStdString() + " after " + step.toStdString();
        EXPECT_FALSE(inTree && inTrash) << where << " is in its tree and in the trash";
        EXPECT_TRUE(!inTree || wholeInTree)
            << where << " is in its tree without its note " << inside.toStdString();
        EXPECT_TRUE(!inTrash || wholeInTrash) << where << " is in the trash but not whole";
        if (step == QLatin1String("removing") || step == QLatin1String("trashed")) {
            EXPECT_TRUE(inTree || inTrash) << where << " was lost";
        } else if (step == QLatin1String("restored")) {
            EXPECT_TRUE(inTree) << where << " is not in its tree";
        } else if (step == QLatin1String("emptied")) {
            EXPECT_FALSE(inTree || inTrash) << where << " came back";
        }
    }
}

} // namespace

// Two writers run side by side and are killed together at random moments: `zelkor` changing the tree and
// the password, importing and exporting bundles, and a program saving note bodies through the editor's save
// path. After every kill the library must pass `zelkor check`, every note the tree showed as added must still
// be there, every imported branch must be whole with its bodies, and every note body holds the last body
// saved before the kill (or the one being saved, whole).
TEST(CrashSafety, RandomKillsLoseNoSavedNote) {
    ZelkorHome home;
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("ZELKOR_PASSWORD"), kPassword);
    // This process reads the bodies too, and the first kill can leave the library with its password set.
    qputenv("ZELKOR_PASSWORD", kPassword.toUtf8());
    ASSERT_EQ(home.run({QStringLiteral("init")}).code, 0);
    QStringList bodyNotes;
    for (int i = 0; i < 3; ++i) {
        bodyNotes.append(home.value({QStringLiteral("add"), QStringLiteral("body %1 正文").arg(i)}));
    }
    ZelkorHome source;
    ASSERT_EQ(source.run({QStringLiteral("init")}).code, 0);
    const CrashBundle bundle = makeCrashBundle(source, source.dir() + QStringLiteral("/bundles"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    const QString journal = home.dir() + QStringLiteral("/journal.txt");
    const QString exported = home.dir() + QStringLiteral("/exported.bbg");
    env.insert(QStringLiteral("ZELKOR"), ZelkorHome::program());
    env.insert(QStringLiteral("HOME_DIR"), home.dir());
    env.insert(QStringLiteral("JOURNAL"), journal);
    env.insert(QStringLiteral("PLAIN_BUNDLE"), bundle.plainPath);
    env.insert(QStringLiteral("GUARDED_BUNDLE"), bundle.guardedPath);
    env.insert(QStringLiteral("BUNDLE_PASSWORD"), bundle.password);
    env.insert(QStringLiteral("EXPORT"), exported);
    const QString firstDoc = home.dir() + QStringLiteral("/first.txt");
    test::writeBytes(firstDoc, "first document 第一\n");
    test::writeBytes(home.dir() + QStringLiteral("/second.txt"), "second document\n");
    env.insert(QStringLiteral("FIRST_DOC"), firstDoc);
    env.insert(QStringLiteral("SECOND_DOC"), home.dir() + QStringLiteral("/second.txt"));

    BodyLedger ledger(bodyNotes);
    ImportLedger imports(bundle, home, env);
    std::mt19937 random(20121203);
    const int kills = KillCount();
    qint64 toolMs = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess changes;
        QProcess bodies;
        QProcessEnvironment changeEnv = env;
        changeEnv.insert(QStringLiteral("PHASE"), QString::number(kill % 5));
        startInGroup(changes, QStringLiteral("sh"), {QStringLiteral("-c"), kChangeLoop}, changeEnv);
        startInGroup(bodies, BodyWriterProgram(), QStringList{home.dir(), QString::number(kill)} + bodyNotes,
                     env);
        ledger.startGeneration(kill);
        QThread::msleep(60 + random() % KillWindowMs(toolMs));
        ASSERT_EQ(changes.state(), QProcess::Running)
            << "the change loop stopped by itself: " << changes.readAllStandardError().toStdString();
        ASSERT_EQ(bodies.state(), QProcess::Running)
            << "the body writer stopped by itself: " << bodies.readAllStandardError().toStdString();
        killGroup(changes);
        killGroup(bodies);
        ledger.acknowledge(CompleteLines(bodies.readAllStandardOutput()));

        QElapsedTimer toolTime;
        toolTime.start();
        ToolRun check = home.run({QStringLiteral("check")}, {}, env);
        toolMs = toolTime.elapsed();
        // A kill inside a re-key leaves it to the next writer, which finishes it as it unlocks: a rename that
        // changes nothing stands for that writer here.
        if (check.code != 0 && check.err.contains(QStringLiteral("re-key of the library has not finished"))) {
            const ToolRun finished = home.run(
                {QStringLiteral("rename"), bodyNotes.first(), QStringLiteral("body 0 正文")}, {}, env);
            ASSERT_EQ(finished.code, 0) << "kill " << kill << ": " << finished.err.toStdString();
            check = home.run({QStringLiteral("check")}, {}, env);
            check.err += finished.err;
        }
        ASSERT_EQ(check.code, 0) << "kill " << kill << ": " << check.err.toStdString()
                                 << check.out.toStdString();
        const ToolRun tree = home.run({QStringLiteral("tree")}, {}, env);
        ASSERT_EQ(tree.code, 0) << "kill " << kill << ": " << tree.err.toStdString();
        QFile journalFile(journal);
        const QByteArray journaled =
            journalFile.open(QIODevice::ReadOnly) ? journalFile.readAll() : QByteArray();
        const QStringList journalLines = CompleteLines(journaled);
        for (const QString& line : journalLines) {
            if (line.startsWith(QLatin1String("kept "))) {
                const QString id = line.section(QLatin1Char(' '), 1);
                EXPECT_TRUE(tree.out.contains(id + QLatin1Char('\t')))
                    << "kill " << kill << ": note " << id.toStdString() << " was added but is gone";
            }
        }
        expectVersionsWhole(home, env, journalLines, kill);
        const QList<TreeRow> rows = parseTree(tree.out);
        expectTrashedBranchesWhole(home, env, rows, journalLines, kill);
        imports.expectWhole(rows, journalLines, kill);
        imports.expectExportWhole(exported, rows, journalLines, kill);
        ledger.expectIntact(home.dir(), kill);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    QFile journalFile(journal);
    ASSERT_TRUE(journalFile.open(QIODevice::ReadOnly));
    const QStringList journalLines = CompleteLines(journalFile.readAll());
    EXPECT_GT(journalLines.size(), 0) << "the change loop never added a note";
    EXPECT_GT(imports.branchesSeen(), 0) << "no bundle import ever finished";
    const auto linesLike = [&](const char* pattern) {
        return journalLines.filter(QRegularExpression(QString::fromUtf8(pattern))).size();
    };
    std::cout << kills << " kills: " << linesLike("^kept ") << " kept notes, " << imports.branchesSeen()
              << " imported branches, " << linesLike("^export ") << " exports, " << linesLike("^password ")
              << " password changes, " << linesLike("^emptied ") << " emptied trashes, "
              << ledger.acknowledged() << " of " << bodyNotes.size() << " bodies saved\n";
    EXPECT_GT(ledger.acknowledged(), 0) << "the body writer never saved a body";
}
