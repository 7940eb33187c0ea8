/*
 * Checks NoteHistory, which keeps past versions of a note in a history file under the data
 * directory when NoteFile::keepVersions is set, and the versionsToKeep rules that thin them. A
 * TestClock moved by hand drives weeks of saves through the injected clock, and the kept times are
 * compared with times worked out from the rules. Other tests restore a version with restoreVersion
 * and undo it, refuse a history copied to another note or library, and check that a re-key reseals
 * a history comment under the new key. KeyedProgram supplies the library, its key ring and note
 * ids.
 */
#include "store/NoteHistory.h"

#include "KeyedProgram.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/NoteVersions.h"
#include "editor/PictureKeys.h"
#include "store/NoteComment.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace zk::test {

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;

// A clock the test moves by hand.
struct TestClock {
    // A fixed UTC start, so day boundaries in the history do not shift with the local time zone.
    QDateTime now = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    NoteHistory::Clock clock() {
        // The clock captures this, so the TestClock must outlive any history holding it.
        return [this]() -> QDateTime {
            return now;
        };
    }
};

// Ages go newest first: version numbers count down from the list's size, so ages {1, 31} give
// version 2 one day old and version 1 thirty-one days old, each of 100 bytes.
QList<RetainedVersion> versionsAt(const QList<qint64>& agesInDays, const QDateTime& now) {
    QList<RetainedVersion> versions;
    for (qsizetype i = 0; i < agesInDays.size(); ++i) {
        versions.append({int(agesInDays.size() - i), now.addSecs(-agesInDays.at(i) * kDay), 100});
    }
    return versions;
}

// A QSet has no order, so results are sorted before comparing with a list.
QList<int> sorted(const QSet<int>& numbers) {
    QList<int> list(numbers.begin(), numbers.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// The rules on their own, by the cases that tell them apart.
TEST(VersionRetention, KeepsWhatEachRuleAsks) {
    const QDateTime now(QDate(2026, 6, 10), QTime(12, 0), Qt::UTC);
    RetentionRules rules;
    rules.keepLast = 2;
    // Monthly edits over fifteen months: the last two always stay, the rest while younger than a year.
    QList<qint64> monthly;
    // Ages 1, 31, …, 421 days map to versions 15 down to 1; versions 1 and 2, 421 and 391 days
    // old, are past a year and dropped.
    for (int month = 0; month < 15; ++month) {
        monthly.append(month * 30 + 1);
    }
    EXPECT_EQ(sorted(versionsToKeep(versionsAt(monthly, now), now, rules)),
              (QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    rules.keepLast = 14;
    // With keepLast 14, version 2, which is 391 days old, stays too, so the count rule outweighs
    // the age rule.
    EXPECT_EQ(versionsToKeep(versionsAt(monthly, now), now, rules).size(), 14);

    // Three versions in one old day: only the newest of the day stays; all three stay within the last day.
    rules.keepLast = 0;
    // Versions 1 to 3 share one day five days back, and versions 4 and 5 are within the last day.
    const QList<RetainedVersion> sameDay{{1, now.addSecs(-5 * kDay - 3 * kHour), 100},
                                         {2, now.addSecs(-5 * kDay - 2 * kHour), 100},
                                         {3, now.addSecs(-5 * kDay - kHour), 100},
                                         {4, now.addSecs(-3 * kHour), 100},
                                         {5, now.addSecs(-2 * kHour), 100}};
    EXPECT_EQ(sorted(versionsToKeep(sameDay, now, rules)), (QList<int>{3, 4, 5}));

    // The cap takes the oldest first, but never the newest version.
    rules.capBytes = 250;
    // Three kept versions of 100 bytes make 300, over 250, so the oldest kept, version 3, goes,
    // leaving 200.
    EXPECT_EQ(sorted(versionsToKeep(sameDay, now, rules)), (QList<int>{4, 5}));
    rules.capBytes = 10;
    // Even one 100-byte version exceeds 10 bytes, yet version 5, the newest, is kept.
    EXPECT_EQ(sorted(versionsToKeep(sameDay, now, rules)), (QList<int>{5}));
}

// Edit-save cycles three times a day over seven weeks, with an injected clock: the history holds every
// version of the last day, the day's last for the thirty days before, the week's last before that, and
// nothing else.
TEST(NoteHistory, WeeksOfSavesLeaveExactlyTheVersionsTheRulesKeep) {
    KeyedProgram program;
    const LibraryArchive library = program.library();
    const QString id = program.makeNotes(library, 1).first();
    TestClock clock;
    // Default retention rules with the hand-moved clock; the expected list below is built to match
    // those defaults.
    auto history = std::make_shared<NoteHistory>(program.paths().dataDir(), library.keyRing(),
                                                 RetentionRules{}, clock.clock());
    NoteFile file(program.paths().storeFile(id), id, library.keyRing());
    file.keepVersions(history, QStringLiteral("edit"));

    QList<QDateTime> saves;
    const QDateTime start = clock.now;
    // 49 days of three saves make 147 timed saves, and each day adds one save a minute after the
    // last.
    for (int day = 0; day < 49; ++day) {
        for (int hour : {8, 14, 20}) {
            clock.now = start.addDays(day).addSecs((hour - 8) * kHour);
            ASSERT_TRUE(file.write(BodyFormat::write(KeyedProgram::bodyText(
                                       QStringLiteral("day %1 hour %2").arg(day).arg(hour))),
                                   {}));
            saves.append(clock.now);
        }
        // A save a minute later keeps no version: the newest is younger than ten minutes.
        clock.now = clock.now.addSecs(60);
        ASSERT_TRUE(file.write(
            BodyFormat::write(KeyedProgram::bodyText(QStringLiteral("day %1 late").arg(day))), {}));
    }
    // Versions are thinned out when one is added, so the history stands as the last version left it.
    const QDateTime now = saves.last();

    QList<QDateTime> expected;
    QSet<QDate> days;
    QSet<qint64> weeks;
    // Walking newest first, the first save met in a date or week is the last of that date or week;
    // weeks are counted as whole days since the epoch divided by seven.
    for (auto it = saves.crbegin(); it != saves.crend(); ++it) {
        const QDate date = it->date();
        const qint64 week = it->toSecsSinceEpoch() / kDay / 7;
        const qint64 age = it->secsTo(now);
        const bool lastOfDay = !days.contains(date);
        const bool lastOfWeek = !weeks.contains(week);
        days.insert(date);
        weeks.insert(week);
        // Kept are the ten newest, anything within a day, the day's last within thirty days, and
        // each week's last.
        if (expected.size() < 10 || age <= kDay || (age <= 30 * kDay && lastOfDay) || lastOfWeek) {
            expected.append(*it);
        }
    }
    const Result<QList<NoteVersion>> versions = history->file(id).list();
    ASSERT_TRUE(versions) << versions.error().text().toStdString();
    QList<QDateTime> kept;
    for (const NoteVersion& version : versions.value()) {
        kept.append(version.time);
    }
    const auto text = [](const QList<QDateTime>& times) -> std::string {
        QStringList list;
        for (const QDateTime& time : times) {
            list.append(time.toString(Qt::ISODate));
        }
        return list.join(QLatin1Char(' ')).toStdString();
    };
    // Times are compared as ISO strings so a failure prints both lists; it also requires list() to
    // give the newest version first.
    EXPECT_EQ(text(kept), text(expected));
    // Far fewer than the 147 saves remain.
    EXPECT_LT(kept.size(), 50);
    EXPECT_TRUE(history->file(id).verify());
    // The newest version holds the hour-14 text the last hour-20 save replaced, so a version keeps
    // the body as it was before a write.
    EXPECT_EQ(versions->first().summary, QStringLiteral("day 48 hour 14"));
}

// A restore brings back text, formatting and pictures, and is undone by restoring the version it made.
TEST(NoteHistory, RestoreBringsBackTheBodyAndCanBeUndone) {
    KeyedProgram program;
    const LibraryArchive library = program.library();
    const QString id = program.makeNotes(library, 1).first();
    auto history = std::make_shared<NoteHistory>(program.paths().dataDir(), library.keyRing());

    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const StoredPicture picture = storablePicture(image);
    Body pictured = KeyedProgram::bodyText(QStringLiteral("bold words"));
    // Style 1 on the first item gives the body formatting that a restore has to bring back.
    pictured.paragraphs[0].items[0].style = 1;
    BodyItem item;
    item.kind = BodyItem::Kind::Picture;
    item.name = picture.key;
    pictured.paragraphs[0].items.append(item);
    NoteFile file(program.paths().storeFile(id), id, library.keyRing());
    file.keepVersions(history, QStringLiteral("edit"), true);
    ASSERT_TRUE(file.write(BodyFormat::write(pictured), {{picture.key, picture.bytes}}));
    const Body plain = KeyedProgram::bodyText(QStringLiteral("everything replaced"));
    // The second save passes no pictures, so the picture entry is removed from the note file.
    ASSERT_TRUE(file.write(BodyFormat::write(plain), {}));
    ASSERT_TRUE(file.read()->pictures.isEmpty());

    const Result<QList<NoteVersion>> before = history->file(id).list();
    ASSERT_TRUE(before);
    ASSERT_EQ(before->size(), 2);
    // The newest version holds the body as it was before the second save, so it is the one with
    // the picture.
    const int pictureVersion = before->first().number;
    NoteFile restoring(program.paths().storeFile(id), id, library.keyRing());
    // A second NoteFile on the same path records versions with the reason restore, so the restore
    // itself leaves an undo version.
    restoring.keepVersions(history, QStringLiteral("restore"), true);
    ASSERT_TRUE(restoreVersion(restoring, history->file(id).read(pictureVersion).value()));
    const NoteFileContent restored = file.read().value();
    EXPECT_EQ(BodyFormat::read(restored.body).body, pictured);
    EXPECT_EQ(restored.pictures.value(picture.key), picture.bytes);

    // The restore's own version holds the text it replaced, so restoring that version undoes it.
    const NoteVersion undo = history->file(id).list()->first();
    EXPECT_EQ(undo.reason, QStringLiteral("restore"));
    EXPECT_EQ(undo.summary, QStringLiteral("everything replaced"));
    ASSERT_TRUE(restoreVersion(restoring, history->file(id).read(undo.number).value()));
    EXPECT_EQ(BodyFormat::read(file.read()->body).body, plain);
    EXPECT_TRUE(history->file(id).verify());
}

// The history of one note copied over another's, or into another library, is refused, never shown.
TEST(NoteHistory, AnotherNotesOrLibrarysHistoryIsRefused) {
    KeyedProgram program;
    const LibraryArchive library = program.library();
    const QStringList ids = program.makeNotes(library, 2);
    auto history = std::make_shared<NoteHistory>(program.paths().dataDir(), library.keyRing());
    NoteFile file(program.paths().storeFile(ids.at(0)), ids.at(0), library.keyRing());
    file.keepVersions(history, QStringLiteral("write"), true);
    ASSERT_TRUE(file.write(BodyFormat::write(KeyedProgram::bodyText(QStringLiteral("new"))), {}));
    // Note 0's history file is copied over note 1's path, and listing it under note 1 must fail.
    ASSERT_TRUE(QFile::copy(history->file(ids.at(0)).path(), history->file(ids.at(1)).path()));
    const Result<QList<NoteVersion>> foreign = history->file(ids.at(1)).list();
    ASSERT_FALSE(foreign);
    EXPECT_TRUE(foreign.error().message.contains(QStringLiteral("belongs to the note")))
        << foreign.error().text().toStdString();

    KeyedProgram other;
    const LibraryArchive otherLibrary = other.library();
    const QString otherId = other.makeNotes(otherLibrary, 1).first();
    const NoteHistory otherHistory(other.paths().dataDir(), otherLibrary.keyRing());
    // The bytes of this library's history are written where the other library's note keeps its
    // history; that library's key ring must refuse both listing and verifying them.
    writeBytes(otherHistory.file(otherId).path(), readBytes(history->file(ids.at(0)).path()));
    EXPECT_FALSE(otherHistory.file(otherId).list());
    EXPECT_FALSE(otherHistory.file(otherId).verify());
}

// A re-key encrypts every history anew: afterwards each opens only with the current key, and still reads.
TEST(NoteHistory, RekeySealsTheVersionsAnew) {
    KeyedProgram program;
    const QStringList ids = program.makeNotes(program.library(), 2);
    {
        const LibraryArchive library = program.library();
        auto history = std::make_shared<NoteHistory>(program.paths().dataDir(), library.keyRing());
        NoteFile file(program.paths().storeFile(ids.at(0)), ids.at(0), library.keyRing());
        file.keepVersions(history, QStringLiteral("write"), true);
        ASSERT_TRUE(file.write(BodyFormat::write(KeyedProgram::bodyText(QStringLiteral("second"))), {}));
    }
    const QString path =
        NoteHistory(program.paths().dataDir(), program.library().keyRing()).file(ids.at(0)).path();
    const QString commentBefore = commentOf(path);
    // The first password is stored, the library is reopened and unlocked with it, then a second
    // password is stored with Rekey::Always so every sealed part is encrypted anew.
    ASSERT_TRUE(storePassword(program.library(), QStringLiteral("pw")).value());
    const LibraryArchive unlocked = program.library();
    ASSERT_TRUE(verifyPassword(unlocked, QStringLiteral("pw")).value());
    ASSERT_TRUE(storePassword(unlocked, QStringLiteral("pw2"), LibraryPassword::Rekey::Always).value());

    const LibraryArchive reopened = program.library();
    ASSERT_TRUE(verifyPassword(reopened, QStringLiteral("pw2")).value());
    EXPECT_NE(commentOf(path), commentBefore);
    // The sealed part of the history comment now opens with the current key only.
    EXPECT_TRUE(reopened.keyRing().sealedWithCurrentKey(sealedPartOfNoteComment(commentOf(path))));
    const NoteHistory history(program.paths().dataDir(), reopened.keyRing());
    const Result<VersionContent> version = history.file(ids.at(0)).read(1);
    ASSERT_TRUE(version) << version.error().text().toStdString();
    // Version 1 still decrypts under the new key and holds the note's earlier text.
    EXPECT_TRUE(QString::fromUtf8(version->body).contains(QStringLiteral("secret body 0")));
}

} // namespace zk::test
