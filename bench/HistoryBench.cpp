/*
 * Measures what note history adds to saving and listing. The same 40 KB body, changed each round,
 * is saved into three notes: one with no history, one that keeps a version at every save, and one
 * under the editing policy. One note is then saved daily for a simulated year to size its history
 * file. Its history is then rebuilt from 200 saves and listed. Every NoteHistory reads its clock
 * from the local `now`, so the bench moves time by assigning to it. The results come back as four
 * table rows.
 */
#include "HistoryBench.h"

#include "common/AppPaths.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "store/LibraryArchive.h"
#include "store/NoteHistory.h"
#include "store/NoteIds.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace zk::bench {

namespace {

// A body of about 40 KB of text, a long note, changed a little each time.
QByteArray bodyOf(int round) {
    // Only every fiftieth line (0, 50, …, 350) carries the round number, so two consecutive rounds
    // differ in 8 of the 400 lines.
    Body body;
    for (int line = 0; line < 400; ++line) {
        BodyParagraph paragraph;
        BodyItem item;
        item.text = QStringLiteral("第%1行 line %1 of edit %2: notes that are kept for years, 笔记.")
                        .arg(line)
                        .arg(line % 50 == 0 ? round : 0);
        paragraph.items.append(item);
        body.paragraphs.append(paragraph);
    }
    return BodyFormat::write(body);
}

// Times only file.write, not the building of the body. It returns the middle of the sorted times,
// the 11th of 21.
Result<double> medianSaveMs(const NoteFile& file, int rounds, int start) {
    std::vector<double> times;
    for (int round = start; round < start + rounds; ++round) {
        const QByteArray body = bodyOf(round);
        QElapsedTimer timer;
        timer.start();
        if (Status saved = file.write(body, {}); !saved) {
            return saved.error();
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

Result<std::vector<Row>> historyRows(const QString& home) {
    const AppPaths paths(home);
    const KeyRing keys = LibraryArchive::forProgram(paths).keyRing();
    IdIssuer ids(paths.dataDir());
    const auto newNote = [&]() -> Result<QString> {
        return ids.issue();
    };
    const Result<QString> plainId = newNote();
    const Result<QString> versionedId = newNote();
    const Result<QString> listedId = newNote();
    const Result<QString> editedId = newNote();
    if (!plainId || !versionedId || !listedId || !editedId) {
        return Result<std::vector<Row>>::fail(QStringLiteral("no note id could be made"), paths.dataDir());
    }
    // A fixed start for the clock makes every retention decision the same on every run.
    QDateTime now(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    // The clock lambda captures `now` by reference, so each later assignment to `now` is the time
    // the history sees.
    auto history = std::make_shared<NoteHistory>(paths.dataDir(), keys, RetentionRules{},
                                                 [&now]() -> QDateTime { return now; });
    const NoteFile plain(paths.storeFile(plainId.value()), plainId.value(), keys);
    NoteFile versioned(paths.storeFile(versionedId.value()), versionedId.value(), keys);
    versioned.keepVersions(history, QStringLiteral("edit"), true);
    NoteFile edited(paths.storeFile(editedId.value()), editedId.value(), keys);
    edited.keepVersions(history, QStringLiteral("edit"));
    for (const NoteFile* file :
         {&plain, static_cast<const NoteFile*>(&versioned), static_cast<const NoteFile*>(&edited)}) {
        // Each note first gets round 0, so every timed save below overwrites an existing note
        // file.
        if (Status first = file->write(bodyOf(0), {}); !first) {
            return first.error();
        }
    }
    // Every save of `versioned` keeps a version: the dearest case, where an editing save keeps one only
    // every ten minutes.
    const Result<double> withoutMs = medianSaveMs(plain, 21, 1);
    const Result<double> withMs = medianSaveMs(versioned, 21, 1);
    // Saves while editing, minutes apart: the first keeps a version, the rest find the newest too young.
    const Result<double> editingMs = medianSaveMs(edited, 21, 1);
    if (!withoutMs || !withMs || !editingMs) {
        // Returns the error of the first failed measurement, in the order plain, versioned,
        // edited.
        return (!withoutMs ? withoutMs : !withMs ? withMs : editingMs).error();
    }

    // A year of daily edits of one note: the file a year of retention leaves, and 200 versions to list.
    NoteFile daily(paths.storeFile(listedId.value()), listedId.value(), keys);
    daily.keepVersions(history, QStringLiteral("edit"));
    RetentionRules keepAll;
    keepAll.keepLast = 200;
    // One save per simulated day, with the shared clock moved to that evening first, so the
    // default RetentionRules decide which of the 365 versions remain.
    for (int day = 0; day < 365; ++day) {
        now = QDateTime(QDate(2026, 1, 1).addDays(day), QTime(20, 0), Qt::UTC);
        if (Status saved = daily.write(bodyOf(day), {}); !saved) {
            return saved.error();
        }
    }
    // The size of the year's history file, taken before that file is removed.
    const qint64 yearBytes = QFileInfo(history->file(listedId.value()).path()).size();
    const Result<QList<NoteVersion>> yearVersions = history->file(listedId.value()).list();
    if (!yearVersions) {
        return yearVersions.error();
    }
    const QString listedPath = history->file(listedId.value()).path();
    // Removing the year's file gives the same note id an empty history. The new history has
    // keepLast set to 200 to match the 200 saves below.
    QFile::remove(listedPath);
    auto allKept =
        std::make_shared<NoteHistory>(paths.dataDir(), keys, keepAll, [&now]() -> QDateTime { return now; });
    NoteFile many(paths.storeFile(listedId.value()), listedId.value(), keys);
    many.keepVersions(allKept, QStringLiteral("edit"), true);
    for (int round = 0; round < 200; ++round) {
        // A minute between saves; with the third keepVersions argument set, every one of these
        // saves keeps a version.
        now = now.addSecs(60);
        if (Status saved = many.write(bodyOf(round), {}); !saved) {
            return saved.error();
        }
    }
    std::vector<double> listTimes;
    qsizetype listed = 0;
    // Seven timed listings. After sorting, the fourth time is the median, and `listed` holds the
    // count from the last run for the row's remark.
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        const Result<QList<NoteVersion>> versions = allKept->file(listedId.value()).list();
        listTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!versions) {
            return versions.error();
        }
        listed = versions->size();
    }
    std::sort(listTimes.begin(), listTimes.end());

    // Each row, in order: the label, the baseline's label, the measured ms, the baseline ms or -1
    // when there is none, a target, and a remark. An empty brace pair leaves a text empty.
    std::vector<Row> rows;
    rows.push_back({QStringLiteral("save a 40 KB note while editing, with history (median of 21)"),
                    QStringLiteral("the same save without history"), editingMs.value(), withoutMs.value(),
                    QStringLiteral("≤ 1.2×"),
                    QStringLiteral("a version at most every 10 minutes; between them one look at the newest "
                                   "version's time, kept in memory")});
    rows.push_back({QStringLiteral("save a 40 KB note that keeps a version each time (median of 21)"),
                    QStringLiteral("the same save without history"),
                    withMs.value(),
                    withoutMs.value(),
                    {},
                    QStringLiteral("the dearest case: a restore or `zelkor write`, which always keep one")});
    rows.push_back({QStringLiteral("list the versions of a note with 200 of them (median of 7)"),
                    {},
                    listTimes.at(listTimes.size() / 2),
                    -1,
                    QStringLiteral("< 50 ms"),
                    QStringLiteral("%1 listed").arg(listed)});
    // Both numbers are -1 here, and the figures go in the remark as whole kilobytes by integer
    // division: 81 920 bytes shows as 80 KB. The plain note's file size is given for scale.
    rows.push_back({QStringLiteral("disk used by a year of daily edits of one 40 KB note"),
                    {},
                    -1,
                    -1,
                    {},
                    QStringLiteral("%1 KB for %2 kept versions (note file %3 KB)")
                        .arg(yearBytes / 1024)
                        .arg(yearVersions->size())
                        .arg(QFileInfo(paths.storeFile(plainId.value())).size() / 1024)});
    return rows;
}

} // namespace zk::bench
