// Measures the suite against plain-file baselines in one run and prints the table:
//   zk_bench run DIST_DIR WORK_DIR [NOTES]   the whole run (the corpus is generated under WORK_DIR)
//   zk_bench memory HOME                     peak memory of a process holding the first notebook's tree
//   zk_bench search-memory HOME              the same, searched through the index
//   zk_bench open-note HOME NOTE_ID          opens one note as the editor does
//   zk_bench import HOME CORPUS_DIR NOTES    imports a written corpus into HOME (for profiling one step)
//   zk_bench text-note DIST_DIR WORK_DIR     only the long text note row
//   zk_bench sync DIST_DIR WORK_DIR [NOTES]  only the sync rows
//   zk_bench backup HOME NOTES               only the start-up backup row, on a library of NOTES notes
#include "BackupRows.h"
#include "BenchLibrary.h"
#include "Corpus.h"
#include "HistoryBench.h"
#include "SyncRows.h"
#include "Table.h"
#include "TextNoteOpening.h"
#include "common/AppPaths.h"
#include "platform/AllocatorTuning.h"
#include "platform/DurableFile.h"
#include "store/Notebook.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace zk;
using namespace zk::bench;

namespace {

// Outcome of a child run: ms and code stay -1 if it failed to start or finish; out holds its raw
// standard output, and standard error is not read.
struct Timed {
    double ms = -1;
    int code = -1;
    QByteArray out;
};

// Each child gets the caller's environment without the library password, plus a private owner-only
// runtime folder. The offscreen platform means GUI children need no display. The runtime folder is
// created again on every call, which is harmless when it already exists.
QProcessEnvironment ToolEnvironment(const QString& work) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZELKOR_PASSWORD"));
    const QString runtime = work + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// A program run to its end, timed from start to exit.
Timed RunTimed(const QString& program, const QStringList& args, const QString& work) {
    // Timing includes starting the process, so every figure carries process start-up cost.
    QProcess process;
    process.setProcessEnvironment(ToolEnvironment(work));
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    Timed result;
    // On a failed start or wait, the -1 values are returned unchanged.
    if (!process.waitForStarted() || !process.waitForFinished(-1)) {
        return result;
    }
    result.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    return result;
}

// Runs through sh -c so that pipes and redirection work; the time includes starting the shell.
Timed Shell(const QString& command, const QString& work) {
    return RunTimed(QStringLiteral("sh"), {QStringLiteral("-c"), command}, work);
}

// Wall-clock time of work run inside this process, in milliseconds.
double TimeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

QString Quoted(const QString& path) {
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// Prints and exits with status 1; being noreturn lets callers use a Result's value right after the
// check.
[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "zk_bench: %s\n", qPrintable(what));
    std::exit(1);
}

// Progress goes to standard error, so standard output carries only the finished table.
void Progress(const QString& what) {
    std::fprintf(stderr, "… %s\n", qPrintable(what));
}

// A fresh program folder: the built language folder and a new library.
QString MakeHome(const QString& dist, const QString& work, const QString& name) {
    // Each name gives its own folder under work, and it is wiped first so every library starts
    // new.
    const QString home = work + QLatin1Char('/') + name;
    QDir(home).removeRecursively();
    QDirIterator files(dist + QStringLiteral("/Language"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        // Keeps the path relative to dist: with dist /d, the source /d/Language/x becomes
        // home/Language/x.
        const QString target = home + source.mid(dist.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
    // init runs in a fresh process like any user command; a non-zero exit ends the whole
    // benchmark.
    const Timed init = RunTimed(dist + QStringLiteral("/zelkor"),
                                {QStringLiteral("--home"), home, QStringLiteral("init")}, work);
    if (init.code != 0) {
        Fail(QStringLiteral("zelkor init failed in %1").arg(home));
    }
    return home;
}

// The corpus of `count` notes under WORK/corpus-COUNT, written once and kept for later runs.
QString CorpusFolder(const Corpus& corpus, const QString& work) {
    // Named by note count, e.g. 10000 notes gives corpus-10000, so corpora of different sizes live
    // side by side.
    const QString root = work + QStringLiteral("/corpus-%1").arg(corpus.notes().size());
    const QString stamp = root + QStringLiteral("/complete");
    if (!QFile::exists(stamp)) {
        Progress(QStringLiteral("writing the corpus of %1 notes").arg(corpus.notes().size()));
        if (!corpus.write(root + QStringLiteral("/notes"))) {
            Fail(QStringLiteral("cannot write the corpus under %1").arg(root));
        }
        // The stamp is written only after the corpus was written in full, so an interrupted write
        // is redone on the next run. A folder that has the stamp is reused without further checks.
        QFile(stamp).open(QIODevice::WriteOnly);
    }
    return root;
}

// Reads the Linux /proc status of a process and returns the first number after the field, e.g.
// "VmRSS:   12345 kB" gives 12345. It gives -1 when the file cannot be read or the field is
// absent.
qint64 StatusKb(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Peak resident memory (MB) of the note program started on the library of `home`, once it has settled: the
// program takes its program folder from where it lies, so it is copied into `home` for the run and ended the
// way a desktop session ends it.
double NoteProgramPeakMb(const QString& dist, const QString& home, const QString& work) {
    // QFile::copy does not overwrite, hence the remove first; the copy is removed again after the
    // run.
    const QString program = home + QStringLiteral("/ZelkorNoteBook");
    QFile::remove(program);
    if (!QFile::copy(dist + QStringLiteral("/ZelkorNoteBook"), program)) {
        Fail(QStringLiteral("the note program cannot be copied into %1").arg(home));
    }
    QProcess process;
    process.setProcessEnvironment(ToolEnvironment(work));
    // The child's standard error goes to ours, so its warnings appear among the progress lines.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    if (!process.waitForStarted()) {
        Fail(QStringLiteral("the note program did not start"));
    }
    // Settled: at least three seconds up and resident memory unchanged for the last two.
    QElapsedTimer up;
    up.start();
    qint64 last = -1;
    QElapsedTimer steady;
    steady.start();
    // waitForFinished(250) works as a 250 ms pause that ends early if the program exits; the loop
    // gives up after 90 s or once the program stops.
    while (up.elapsed() < 90000 && process.state() == QProcess::Running) {
        process.waitForFinished(250);
        const qint64 rss = StatusKb(process.processId(), "VmRSS:");
        // Any change in resident size restarts the steady timer, so the two seconds are counted
        // from the last change.
        if (rss != last) {
            last = rss;
            steady.restart();
        } else if (up.elapsed() > 3000 && steady.elapsed() > 2000) {
            break;
        }
    }
    // VmHWM is the peak resident size and is read while the process still runs; once it has ended,
    // the read fails and gives -1.
    const qint64 peak = StatusKb(process.processId(), "VmHWM:");
    // terminate asks the program to end as a session would; kill follows only if it is still
    // running after 30 s.
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    QFile::remove(program);
    if (peak < 0) {
        Fail(QStringLiteral("the note program ended before its memory could be read"));
    }
    // Kilobytes to megabytes: 153,600 KB gives 150.0.
    return static_cast<double>(peak) / 1024;
}

// Times `zelkor import` of the corpus's text files (a flat list, as a user selects them) into a new library,
// then builds the nested library of the same notes that the later rows use.
Row ImportRow(const QString& dist, const QString& work, int count, QString* homeOut) {
    // Corpus notes are generated from count, so the same count always gives the same corpus
    // folder.
    const Corpus corpus(count);
    const QString root = CorpusFolder(corpus, work);
    QStringList files;
    for (const CorpusNote& note : corpus.notes()) {
        files.append(root + QStringLiteral("/notes/") + note.relativePath);
    }
    const QString flatHome = MakeHome(dist, work, QStringLiteral("import-%1").arg(count));
    Progress(QStringLiteral("importing %1 text files with zelkor import").arg(count));
    const Timed imported =
        RunTimed(dist + QStringLiteral("/zelkor"),
                 QStringList{QStringLiteral("--home"), flatHome, QStringLiteral("import")} + files, work);
    if (imported.code != 0) {
        Fail(QStringLiteral("zelkor import of %1 files failed").arg(count));
    }
    // The flat library serves only for timing; later rows use the nested library built below.
    QDir(flatHome).removeRecursively();
    Row row;
    row.what = QStringLiteral("import %1 text files as notes (`zelkor import`, fresh process)").arg(count);
    row.ms = imported.ms;
    const QString copy = work + QStringLiteral("/copy-%1").arg(count);
    QDir(copy).removeRecursively();
    row.baselineName = QStringLiteral("cp -r");
    // Baseline: cp -r of the same text files through the shell, timed, with the copy deleted
    // afterwards.
    row.baselineMs =
        Shell(QStringLiteral("cp -r %1 %2").arg(Quoted(root + QStringLiteral("/notes")), Quoted(copy)), work)
            .ms;
    QDir(copy).removeRecursively();
    row.target = QStringLiteral("≤ 10×");
    // Every new note file encrypts its four entries, each with a key derivation of its own: a sample of them
    // on every core, scaled to the import, is the least the import can cost.
    constexpr int kDerivationsPerNote = 4;
    constexpr int kSample = 2000;
    const Result<double> sample = keyDerivationFloorMs(work, kSample);
    if (!sample) {
        Fail(sample.error().text());
    }
    // Computed in double: a 500 ms sample for 2000 derivations, times 4 per note and 10000 notes,
    // over 2000, gives 10000 ms.
    const double floorMs = sample.value() * kDerivationsPerNote * count / kSample;
    row.note =
        QStringLiteral("%1 notes listed; key derivations alone (%2 a note, all cores): %3 ms, %4× of them")
            .arg(QString::fromUtf8(imported.out).count(QLatin1Char('\n')))
            .arg(kDerivationsPerNote)
            .arg(floorMs, 0, 'f', 0)
            .arg(imported.ms / floorMs, 0, 'f', 2);

    const QString home = MakeHome(dist, work, QStringLiteral("home-%1").arg(count));
    Progress(QStringLiteral("building the nested library of %1 notes").arg(count));
    // Built in this process from the corpus files; that library is handed back through homeOut.
    if (Status built = importCorpus(home, corpus, root + QStringLiteral("/notes")); !built) {
        Fail(built.error().text());
    }
    *homeOut = home;
    return row;
}

// Measures in a fixed order, because later steps depend on earlier ones: the body searches need
// the library made by ImportRow, and the cold search must run before any other search. The table
// order set at the end differs from the order of measurement.
int RunAll(const QString& dist, const QString& work, int count) {
    const QString zelkor = dist + QStringLiteral("/zelkor");
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<Row> rows;
    const Corpus corpus(count);
    const PlantedWords planted = corpus.planted();
    const QString root = CorpusFolder(corpus, work);

    QString home;
    QString smallHome;
    // At most 1000 notes, and main keeps count at 200 or more; this library later serves the
    // backup and bundle rows.
    const Row importSmall = ImportRow(dist, work, std::min(1000, count), &smallHome);
    const Row importLarge = ImportRow(dist, work, count, &home);

    Progress(QStringLiteral("searching bodies"));
    const QString notes = Quoted(root + QStringLiteral("/notes"));
    // grep -rl lists matching files, and wc -l counts them; that count appears in the note.
    const Timed grep =
        Shell(QStringLiteral("grep -rl %1 %2 | wc -l").arg(PlantedWords::bodyWord(), notes), work);
    const QString grepNote = QStringLiteral("grep found %1").arg(QString::fromUtf8(grep.out).trimmed());
    // Takes the first space-separated word of the last output line, e.g. a last line "12 notes"
    // gives "12".
    const auto hitCount = [](const QByteArray& out) {
        const QStringList lines = QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'));
        return lines.last().section(QLatin1Char(' '), 0, 0);
    };
    const Timed cold = RunTimed(zelkor,
                                {QStringLiteral("--home"), home, QStringLiteral("search"),
                                 PlantedWords::bodyWord(), QStringLiteral("--body")},
                                work);
    // A baseline of count key derivations on all cores, one per note file the cold search opens.
    const Result<double> floor = keyDerivationFloorMs(work, count);
    if (!floor) {
        Fail(floor.error().text());
    }
    Row coldRow{
        QStringLiteral("first body search of %1 notes, fresh process (`zelkor search --body`)").arg(count),
        QStringLiteral("open %1 encrypted entries, one key derivation each, on %2 cores")
            .arg(count)
            .arg(QThread::idealThreadCount()),
        cold.ms,
        floor.value(),
        QStringLiteral("≤ 1.2×"),
        QStringLiteral("%1 hits of %2 planted; %3; %4× grep -rl")
            .arg(hitCount(cold.out))
            .arg(planted.bodyCount)
            .arg(grepNote)
            .arg(cold.ms / grep.ms, 0, 'f', 1)};
    // The first fresh process left the search index behind; the next one answers from it without opening
    // a note file.
    const Timed later = RunTimed(zelkor,
                                 {QStringLiteral("--home"), home, QStringLiteral("search"),
                                  PlantedWords::bodyWord(), QStringLiteral("--body")},
                                 work);
    Row laterRow{QStringLiteral("body search of %1 notes, later fresh process (search index)").arg(count),
                 QStringLiteral("grep -rl"),
                 later.ms,
                 grep.ms,
                 QStringLiteral("≤ 1×"),
                 QStringLiteral("%1 hits of %2 planted").arg(hitCount(later.out)).arg(planted.bodyCount)};
    // The running program: the notebook and its index open, the index brought in step by an earlier search.
    Result<std::unique_ptr<OpenLibrary>> opened = OpenLibrary::open(home);
    if (!opened) {
        Fail(opened.error().text());
    }
    OpenLibrary& library = *opened.value();
    // Each search overwrites found. Braced initializers are evaluated left to right, so a row's
    // note reads the count of its own median runs.
    int found = -1;
    const auto search = [&](const QString& text) {
        const Result<int> hits = library.search(text);
        if (!hits) {
            Fail(hits.error().text());
        }
        found = hits.value();
    };
    // The first search is timed on its own, since it is the one that brings the index into the
    // process.
    const double firstMs = TimeMs([&]() { search(PlantedWords::bodyWord()); });
    // Five runs are sorted and the third is taken.
    const auto medianMs = [&](const QString& text) {
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            times.push_back(TimeMs([&]() { search(text); }));
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    // The limit loosens from 10 ms to 50 ms above 20000 notes.
    const QString target = count > 20000 ? QStringLiteral("≤ 50 ms") : QStringLiteral("≤ 10 ms");
    // -F matches the word as a fixed string, so none of its characters act as pattern syntax.
    const auto grepCount = [&](const QString& word) {
        return QString::fromUtf8(
                   Shell(QStringLiteral("grep -rlF %1 %2 | wc -l").arg(Quoted(word), notes), work).out)
            .trimmed();
    };
    Row warmRow{
        QStringLiteral("body search of %1 notes in the running program, English word").arg(count),
        QStringLiteral("grep -rl"),
        medianMs(PlantedWords::bodyWord()),
        grep.ms,
        target,
        QStringLiteral("median of 5; %1 hits of %2 planted; the first search in the process took %3 ms")
            .arg(found)
            .arg(planted.bodyCount)
            .arg(firstMs, 0, 'f', 0)};
    // The first two characters of the planted Chinese phrase.
    const QString chinesePair = PlantedWords::chineseWord().left(2);
    Row chinesePairRow{
        QStringLiteral("body search of %1 notes in the running program, Chinese 2-character word").arg(count),
        QStringLiteral("grep -rl"),
        medianMs(chinesePair),
        grep.ms,
        target,
        QStringLiteral("median of 5; %1 hits, grep -rl finds %2").arg(found).arg(grepCount(chinesePair))};
    Row chinesePhraseRow{
        QStringLiteral("body search of %1 notes in the running program, Chinese phrase").arg(count),
        QStringLiteral("grep -rl"),
        medianMs(PlantedWords::chineseWord()),
        grep.ms,
        target,
        QStringLiteral("median of 5; %1 hits of %2 planted").arg(found).arg(planted.chineseCount)};
    const QString allWords = PlantedWords::bodyWord() + QLatin1Char(' ') + PlantedWords::chineseWord();
    Row allWordsRow{
        QStringLiteral("body search of %1 notes in the running program, English and Chinese words")
            .arg(count),
        QStringLiteral("grep -rl"),
        medianMs(allWords),
        grep.ms,
        target,
        QStringLiteral("median of 5; %1 hits, grep finds %2")
            .arg(found)
            .arg(QString::fromUtf8(
                     Shell(QStringLiteral("grep -rlF %1 %2 | xargs -r grep -lF %3 | wc -l")
                               .arg(PlantedWords::bodyWord(), notes, Quoted(PlantedWords::chineseWord())),
                           work)
                         .out)
                     .trimmed())};
    const Timed textSize = Shell(QStringLiteral("du -sb %1").arg(notes), work);
    // du -sb prints bytes, a tab and the path; the first field over 1e6 gives decimal megabytes.
    const double textMb = QString::fromUtf8(textSize.out).section(QLatin1Char('\t'), 0, 0).toDouble() / 1e6;
    const double indexMb = double(library.index().sizeOnDisk()) / 1e6;
    Row indexSizeRow{QStringLiteral("search index of %1 notes on disk").arg(count),
                     QStringLiteral("the notes' text files"),
                     -1,
                     -1,
                     {},
                     QStringLiteral("%1 MB in %2 segments for %3 MB of text (%4×)")
                         .arg(indexMb, 0, 'f', 1)
                         .arg(library.index().segmentCount())
                         .arg(textMb, 0, 'f', 1)
                         .arg(textMb > 0 ? indexMb / textMb : 0, 0, 'f', 2)};
    // Closes the library before the next fresh processes open the same home.
    opened.value().reset();

    Progress(QStringLiteral("searching titles"));
    Row titles;
    titles.what = QStringLiteral("title search of %1 notes, fresh process (`zelkor search`)").arg(count);
    const Timed titleSearch = RunTimed(
        zelkor, {QStringLiteral("--home"), home, QStringLiteral("search"), PlantedWords::titleWord()}, work);
    titles.ms = titleSearch.ms;
    // grep -c counts matching lines of the title list, one title a line.
    const Timed titleGrep =
        Shell(QStringLiteral("grep -c %1 %2")
                  .arg(PlantedWords::titleWord(), Quoted(root + QStringLiteral("/titles.txt"))),
              work);
    titles.baselineName = QStringLiteral("grep -c over the titles");
    titles.baselineMs = titleGrep.ms;
    titles.note =
        QStringLiteral("%1 hits of %2 planted").arg(hitCount(titleSearch.out)).arg(planted.titleCount);

    Progress(QStringLiteral("adding notes one process each"));
    const QString addHome = MakeHome(dist, work, QStringLiteral("home-add"));
    // main keeps count at 200 or more, so the corpus has at least the kAdds notes indexed below.
    constexpr int kAdds = 200;
    Row adds;
    adds.what = QStringLiteral("`zelkor add`, one process per note, %1 notes").arg(kAdds);
    // Each add includes process start-up; exit codes are not checked.
    adds.ms = TimeMs([&]() {
        for (int i = 0; i < kAdds; ++i) {
            RunTimed(zelkor,
                     {QStringLiteral("--home"), addHome, QStringLiteral("add"), corpus.notes()[i].title},
                     work);
        }
    });
    const QString addCopy = work + QStringLiteral("/copy-add");
    QDir().mkpath(addCopy);
    // Baseline: one cp process per file, giving the same per-process cost as the adds.
    adds.baselineMs = TimeMs([&]() {
        for (int i = 0; i < kAdds; ++i) {
            RunTimed(QStringLiteral("cp"),
                     {root + QStringLiteral("/notes/") + corpus.notes()[i].relativePath,
                      addCopy + QStringLiteral("/%1.txt").arg(i)},
                     work);
        }
    });
    QDir(addCopy).removeRecursively();
    adds.baselineName = QStringLiteral("cp, one process per file");

    Progress(QStringLiteral("loading and saving the tree"));
    const Result<TreeTimes> treeTimes = timeTree(home, 7);
    if (!treeTimes) {
        Fail(treeTimes.error().text());
    }
    const Result<QString> notebookId = firstNotebookId(home);
    QFile store(AppPaths(home).storeFile(notebookId.value()));
    // The read happens inside the TimeMs lambda of the row below; left-to-right evaluation of the
    // braces means the note sees the bytes already read.
    store.open(QIODevice::ReadOnly);
    QByteArray storeBytes;
    Row load{QStringLiteral("load the tree of %1 notes (median of 7)").arg(treeTimes->nodes),
             QStringLiteral("read the store's bytes"),
             treeTimes->loadMs,
             TimeMs([&]() { storeBytes = store.readAll(); }),
             QStringLiteral("< 100 ms"),
             QStringLiteral("store file %1 KB").arg(storeBytes.size() / 1024)};
    const QString plainCopy = work + QStringLiteral("/store-copy.bin");
    Row save{QStringLiteral("save the tree of %1 notes (median of 7)").arg(treeTimes->nodes),
             QStringLiteral("write the same bytes"),
             treeTimes->saveMs,
             TimeMs([&]() {
                 // Writes the same bytes the way the program's durable file writer does; a failure
                 // ends the run.
                 if (const Status written = DurableFile::write(plainCopy, storeBytes); !written) {
                     Fail(written.error().text());
                 }
             }),
             QStringLiteral("< 100 ms"),
             {}};
    QFile::remove(plainCopy);

    Progress(QStringLiteral("backing up the stores at start"));
    // The backup row uses the small library, with the same min(1000, count) as its import.
    const Result<Row> backupRow = backupStartRow(smallHome, std::min(1000, count));
    if (!backupRow) {
        Fail(backupRow.error().text());
    }

    Progress(QStringLiteral("re-keying and changing the library password"));
    const QString dataCopy = work + QStringLiteral("/data-copy");
    // rm -rf and cp -r run in one shell and are timed together, then the copy is removed.
    const Timed copyData = Shell(
        QStringLiteral("rm -rf %1 && cp -r %2 %1").arg(Quoted(dataCopy), Quoted(AppPaths(home).dataDir())),
        work);
    QDir(dataCopy).removeRecursively();
    const Result<PasswordTimes> passwordTimes = TimePasswordChange(home);
    if (!passwordTimes) {
        Fail(passwordTimes.error().text());
    }
    // Re-keying gets a cp -r of the data folder as its baseline, the password change a single
    // derivation.
    Row rekeyRow{QStringLiteral("re-key a library of %1 notes (the first password)").arg(count),
                 QStringLiteral("cp -r of the data folder"),
                 passwordTimes->rekeyMs,
                 copyData.ms,
                 {},
                 QStringLiteral("%1 note files encrypted anew, %2 left")
                     .arg(passwordTimes->filesRewritten)
                     .arg(passwordTimes->notesLeft)};
    Row passwordRow{QStringLiteral("change the library password of %1 notes").arg(count),
                    QStringLiteral("one Argon2id derivation"),
                    passwordTimes->changeMs,
                    passwordTimes->deriveMs,
                    QStringLiteral("< 1 s"),
                    passwordTimes->notesUnchanged ? QStringLiteral("no note file changed")
                                                  : QStringLiteral("NOTE FILES CHANGED")};

    Progress(QStringLiteral("opening a large note"));
    const Result<QString> large = makeLargeNote(home, 2, 20);
    if (!large) {
        Fail(large.error().text());
    }
    // Runs this executable again in open-note mode, as a fresh process; it prints a count, which
    // the note shows as pictures shown.
    const Timed open = RunTimed(self, {QStringLiteral("open-note"), home, large.value()}, work);
    // Baseline: cat of the note file to /dev/null, through the shell.
    const Timed openBaseline = Shell(
        QStringLiteral("cat %1 > /dev/null").arg(Quoted(AppPaths(home).storeFile(large.value()))), work);
    const qint64 largeSize = QFileInfo(AppPaths(home).storeFile(large.value())).size();
    Row largeRow{QStringLiteral("open a 2 MB note with 20 pictures in a fresh process"),
                 QStringLiteral("cat of its file"),
                 open.ms,
                 openBaseline.ms,
                 {},
                 QStringLiteral("note file %1 KB; %2 pictures shown")
                     .arg(largeSize / 1024)
                     .arg(QString::fromUtf8(open.out).trimmed())};

    Progress(QStringLiteral("opening a long text note"));
    // 40000 lines; the row caption takes its size from the bytes actually written.
    const Result<TextNote> textNote = makeTextNote(home, work, 40000);
    if (!textNote) {
        Fail(textNote.error().text());
    }
    const Result<TextNoteTimes> textTimes = timeTextNoteOpening(home, textNote.value(), 5);
    if (!textTimes) {
        Fail(textTimes.error().text());
    }
    Row textNoteRow{QStringLiteral("open a %1 MB text note of %2 lines in an editor window")
                        .arg(static_cast<double>(textNote->textBytes) / (1024 * 1024), 0, 'f', 1)
                        .arg(textNote->lines),
                    QStringLiteral("reading its text from a plain file"),
                    textTimes->openMs,
                    textTimes->readMs,
                    QStringLiteral("< 1 s"),
                    QStringLiteral("median of 5; the window showed another note before")};

    Progress(QStringLiteral("measuring memory"));
    // memory mode prints peak kilobytes; /1024 below turns that into megabytes. A failed child
    // prints nothing and reads as 0.
    const Timed memory = RunTimed(self, {QStringLiteral("memory"), home}, work);
    // The library with kAdds notes serves as the smaller comparison.
    const Timed emptyMemory = RunTimed(self, {QStringLiteral("memory"), addHome}, work);
    const double fullMb = QString::fromUtf8(memory.out).trimmed().toDouble() / 1024;
    const double emptyMb = QString::fromUtf8(emptyMemory.out).trimmed().toDouble() / 1024;
    Row memoryRow{
        QStringLiteral("peak memory, tree of %1 notes open (model process, not the note program)").arg(count),
        QStringLiteral("same with %1 notes").arg(kAdds),
        -1,
        -1,
        QStringLiteral("< 150 MB"),
        QStringLiteral("%1 MB against %2 MB (%3×)")
            .arg(fullMb, 0, 'f', 1)
            .arg(emptyMb, 0, 'f', 1)
            .arg(emptyMb > 0 ? fullMb / emptyMb : 0, 0, 'f', 2)};
    // search-memory is set against the tree-only figure measured just above.
    const Timed searchedMemory = RunTimed(self, {QStringLiteral("search-memory"), home}, work);
    Row searchedMemoryRow{
        QStringLiteral("peak memory, tree of %1 notes open and searched through the index (model process)")
            .arg(count),
        QStringLiteral("tree open only"),
        -1,
        -1,
        QStringLiteral("< 300 MB"),
        QStringLiteral("%1 MB against %2 MB")
            .arg(QString::fromUtf8(searchedMemory.out).trimmed().toDouble() / 1024, 0, 'f', 1)
            .arg(fullMb, 0, 'f', 1)};

    Progress(QStringLiteral("exporting and importing a bundle"));
    // Bundle, tar file and untar folder all live in work and are removed once measured.
    const QString bundle = work + QStringLiteral("/bench.bbg");
    const QString tarFile = work + QStringLiteral("/bench.tar");
    const QString untarred = work + QStringLiteral("/untarred");
    const Timed exported = RunTimed(
        zelkor,
        {QStringLiteral("--home"), smallHome, QStringLiteral("export"), bundle, QStringLiteral("--all")},
        work);
    const QString bundleHome = MakeHome(dist, work, QStringLiteral("home-bundle"));
    const Timed imported =
        RunTimed(zelkor, {QStringLiteral("--home"), bundleHome, QStringLiteral("import"), bundle}, work);
    // Checked only after both ran, so the bundle is read back before anything is verified.
    if (exported.code != 0 || imported.code != 0) {
        Fail(QStringLiteral("the bundle export or import failed"));
    }
    // tar of the small library's data folder, the same content the bundle was exported from.
    const Timed tarred = Shell(
        QStringLiteral("tar -cf %1 -C %2 .").arg(Quoted(tarFile), Quoted(AppPaths(smallHome).dataDir())),
        work);
    QDir().mkpath(untarred);
    const Timed untar =
        Shell(QStringLiteral("tar -xf %1 -C %2").arg(Quoted(tarFile), Quoted(untarred)), work);
    // The size is read before the bundle file is removed.
    const qint64 bundleKb = QFileInfo(bundle).size() / 1024;
    QDir(untarred).removeRecursively();
    QFile::remove(tarFile);
    QFile::remove(bundle);
    const int bundleNotes = std::min(1000, count);
    Row exportRow{QStringLiteral("export a %1-note bundle (`zelkor export --all`)").arg(bundleNotes),
                  QStringLiteral("tar -cf of the data folder"),
                  exported.ms,
                  tarred.ms,
                  {},
                  QStringLiteral("bundle %1 KB").arg(bundleKb)};
    Row importBundleRow{QStringLiteral("import a %1-note bundle (`zelkor import`)").arg(bundleNotes),
                        QStringLiteral("tar -xf of the same"),
                        imported.ms,
                        untar.ms,
                        {},
                        QStringLiteral("note files flushed once, then the tree")};

    // Table order: warm searches first, then the cold and later fresh-process searches, with
    // memory rows near the end.
    rows.push_back(warmRow);
    rows.push_back(chinesePairRow);
    rows.push_back(chinesePhraseRow);
    rows.push_back(allWordsRow);
    rows.push_back(coldRow);
    rows.push_back(laterRow);
    rows.push_back(indexSizeRow);
    rows.push_back(titles);
    rows.push_back(importSmall);
    rows.push_back(importLarge);
    rows.push_back(adds);
    rows.push_back(load);
    rows.push_back(save);
    rows.push_back(backupRow.value());
    rows.push_back(rekeyRow);
    rows.push_back(passwordRow);
    rows.push_back(largeRow);
    rows.push_back(textNoteRow);
    rows.push_back(exportRow);
    rows.push_back(importBundleRow);
    rows.push_back(memoryRow);
    Progress(QStringLiteral("keeping versions of a note"));
    // History gets a fresh library of its own.
    const Result<std::vector<Row>> history =
        historyRows(MakeHome(dist, work, QStringLiteral("home-history")));
    if (!history) {
        Fail(history.error().text());
    }
    rows.insert(rows.end(), history->begin(), history->end());
    rows.push_back(searchedMemoryRow);
    Progress(QStringLiteral("syncing with a WebDAV folder on loopback"));
    // The sync rows copy home themselves, so this library stays as it is.
    for (const Row& row : syncRows(dist, home, work, count)) {
        rows.push_back(row);
    }
    Progress(QStringLiteral("measuring the note program's memory"));
    // An empty library is the baseline for the note program's memory.
    const QString emptyHome = MakeHome(dist, work, QStringLiteral("home-empty"));
    // Each call copies the note program into the home it measures and removes it again afterwards.
    const double programMb = NoteProgramPeakMb(dist, home, work);
    const double emptyProgramMb = NoteProgramPeakMb(dist, emptyHome, work);
    rows.push_back(
        {QStringLiteral("peak memory of the note program with the notebook of %1 notes open").arg(count),
         QStringLiteral("same with an empty library"), -1, -1, QStringLiteral("< 150 MB"),
         QStringLiteral("%1 MB against %2 MB (+%3 MB)")
             .arg(programMb, 0, 'f', 1)
             .arg(emptyProgramMb, 0, 'f', 1)
             .arg(programMb - emptyProgramMb, 0, 'f', 1)});

    QTextStream out(stdout);
    out << formatTable(rows);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Called before QApplication is made.
    tuneAllocatorForNoteFiles();
    // The offscreen platform is used only when the caller set none.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    if (command == QLatin1String("run") && args.size() >= 4) {
        // Defaults to 10000 notes, raised to at least 200 because the add row reads the first 200
        // corpus notes.
        const int count = args.size() > 4 ? args.at(4).toInt() : 10000;
        QDir().mkpath(args.at(3));
        return RunAll(QDir(args.at(2)).absolutePath(), QDir(args.at(3)).absolutePath(), std::max(count, 200));
    }
    // Only the history rows, for trying them out without the corpus.
    if (command == QLatin1String("history") && args.size() == 4) {
        QDir().mkpath(args.at(3));
        // Made absolute, so the paths passed to children do not depend on their working folder.
        const QString work = QDir(args.at(3)).absolutePath();
        const Result<std::vector<Row>> history =
            historyRows(MakeHome(QDir(args.at(2)).absolutePath(), work, QStringLiteral("home-history")));
        if (!history) {
            Fail(history.error().text());
        }
        QTextStream(stdout) << formatTable(history.value());
        return 0;
    }
    // Only the backup row, on a library made by an earlier run.
    if (command == QLatin1String("backup") && args.size() == 4) {
        // The note count is taken as given, with no lower bound.
        const Result<Row> row = backupStartRow(args.at(2), args.at(3).toInt());
        if (!row) {
            Fail(row.error().text());
        }
        QTextStream(stdout) << formatTable({row.value()});
        return 0;
    }
    // Opens only the first notebook's tree in this process, then prints peak kilobytes for the
    // parent to parse; exit 1 prints nothing.
    if (command == QLatin1String("memory") && args.size() == 3) {
        const Result<QString> id = firstNotebookId(args.at(2));
        Notebook notebook;
        if (!id || !notebook.open(AppPaths(args.at(2)).storeFile(id.value()), id.value())) {
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(peakMemoryKb()));
        return 0;
    }
    if (command == QLatin1String("search-memory") && args.size() == 3) {
        Result<std::unique_ptr<OpenLibrary>> library = OpenLibrary::open(args.at(2));
        // Three searches run one after another, the last of them a one-letter query; any failure
        // exits with 1.
        if (!library || !library.value()->search(PlantedWords::bodyWord()) ||
            !library.value()->search(PlantedWords::chineseWord()) ||
            !library.value()->search(QStringLiteral("e"))) {
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(peakMemoryKb()));
        return 0;
    }
    if (command == QLatin1String("open-note") && args.size() == 4) {
        const Result<int> opened = OpenNote(args.at(2), args.at(3));
        if (!opened) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.error().text()));
            return 1;
        }
        // Prints the count that the run mode shows as pictures shown.
        std::printf("%d\n", opened.value());
        return 0;
    }
    if (command == QLatin1String("text-note") && args.size() == 4) {
        const QString work = QDir(args.at(3)).absolutePath();
        QDir().mkpath(work);
        const QString home = MakeHome(QDir(args.at(2)).absolutePath(), work, QStringLiteral("home-text"));
        const Result<TextNote> note = makeTextNote(home, work, 40000);
        // A failure in makeTextNote is passed on as the times' error, so one check covers both
        // steps.
        const Result<TextNoteTimes> times =
            note ? timeTextNoteOpening(home, note.value(), 5) : Result<TextNoteTimes>(note.error());
        if (!times) {
            std::fprintf(stderr, "%s\n", qPrintable(times.error().text()));
            return 1;
        }
        std::printf("open %.1f ms, read %.1f ms\n", times->openMs, times->readMs);
        return 0;
    }
    if (command == QLatin1String("sync") && args.size() >= 4) {
        // Same default and floor of 200 notes as the run command.
        const int count = std::max(args.size() > 4 ? args.at(4).toInt() : 10000, 200);
        const QString dist = QDir(args.at(2)).absolutePath();
        const QString work = QDir(args.at(3)).absolutePath();
        QDir().mkpath(work);
        QString home;
        // The import row is discarded; the call is made only for the nested library it builds.
        ImportRow(dist, work, count, &home);
        QTextStream(stdout) << formatTable(syncRows(dist, home, work, count));
        return 0;
    }
    if (command == QLatin1String("import") && args.size() == 5) {
        // Builds a corpus from the note count, to be imported from the files already written in
        // CORPUS_DIR.
        const Status imported = importCorpus(args.at(2), Corpus(args.at(4).toInt()), args.at(3));
        if (!imported) {
            std::fprintf(stderr, "%s\n", qPrintable(imported.error().text()));
            return 1;
        }
        return 0;
    }
    std::fputs("usage: zk_bench run DIST_DIR WORK_DIR [NOTES] | memory HOME | search-memory HOME | open-note "
               "HOME NOTE_ID | import HOME CORPUS_DIR NOTES | text-note DIST_DIR WORK_DIR | history DIST_DIR "
               "WORK_DIR | sync DIST_DIR WORK_DIR [NOTES]\n",
               stderr);
    // Exit status 2 sets a usage error apart from a failed measurement, which ends with 1.
    return 2;
}
