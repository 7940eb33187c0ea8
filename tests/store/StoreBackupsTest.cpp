#include "store/StoreBackups.h"

#include "StoreFixture.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "store/DataKeyWrap.h"
#include "store/LibraryPassword.h"
#include "store/NoteIds.h"
#include "store/StoreRepair.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace zk;

namespace {

class SilentDialogs : public Dialogs {
public:
    void showInfo(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    QString askText(char, const QString&, const QString&) override { return QStringLiteral("[]"); }
};

class StoreBackupsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.refreshNotebookTabs(QStringLiteral("Main"), ids)); }

    // Backups taken an hour apart from a fixed day on.
    StoreBackups backupsAt(int hour) const {
        return StoreBackups(library, [hour]() -> QDateTime {
            return QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc()).addSecs(3600LL * hour);
        });
    }
    QString notebookFile() const { return folder.paths().storeFile(library.notebooks().value().first().id); }
    QString archiveName() const { return QFileInfo(library.path()).fileName(); }

    test::KeyedProgramFolder folder;
    LibraryArchive library{folder.paths(), folder.scrambler()};
    IdIssuer ids{folder.paths().dataDir()};
};

void flipByteOf(const QString& path, qint64 at) {
    QByteArray bytes = test::readBytes(path);
    ASSERT_LT(at, bytes.size());
    bytes[at] = char(bytes.at(at) ^ 0x5a);
    ASSERT_TRUE(test::writeBytes(path, bytes));
}

// The data keys a copy of the archive gives to someone who knows `passwords` and every key the program
// ships.
int keysOpenedIn(const QByteArray& archive, const Scrambler& scrambler, const QStringList& passwords) {
    const QTemporaryDir scratch;
    const AppPaths paths(scratch.path());
    QDir().mkpath(paths.dataDir());
    EXPECT_TRUE(test::writeBytes(paths.libraryPath(), archive));
    const Result<IniDocument> index = LibraryArchive(paths, scrambler).readIndex();
    EXPECT_TRUE(index) << index.error().text().toStdString();
    int opened = 0;
    for (const QString& name : {LibraryArchive::dataKeyKey(), LibraryArchive::retiringKeyKey()}) {
        const QString stored = index ? index->value(LibraryArchive::setSection(), name) : QString();
        opened += DataKeyWrap::unwrapWithWordList(stored, scrambler).ok() ? 1 : 0;
        for (const QString& password : passwords) {
            opened += DataKeyWrap::unwrapWithPassword(stored, password).ok() ? 1 : 0;
        }
    }
    return opened;
}

} // namespace

// The newest ten stay; past them a backup stays only while it holds the last copy of a store that has
// stopped reading since, so restarting with a damaged store never rotates its way back out.
TEST_F(StoreBackupsTest, RotationKeepsTenAndTheLastCopyOfADamagedStore) {
    for (int hour = 0; hour < 12; ++hour) {
        ASSERT_TRUE(backupsAt(hour).take());
    }
    QList<StoreBackup> kept = backupsAt(12).list();
    ASSERT_EQ(kept.size(), StoreBackups::kKept);
    EXPECT_EQ(kept.first().taken.time().hour(), 11);
    EXPECT_EQ(kept.last().taken.time().hour(), 2);
    ASSERT_EQ(kept.first().copies.size(), 2);

    ASSERT_TRUE(test::writeBytes(notebookFile(), test::readBytes(notebookFile()).left(40)));
    for (int hour = 12; hour < 30; ++hour) {
        QList<Error> leftOut;
        ASSERT_TRUE(backupsAt(hour).take(&leftOut));
        ASSERT_EQ(leftOut.size(), 1);
        EXPECT_EQ(leftOut.first().path, notebookFile());
    }
    kept = backupsAt(30).list();
    ASSERT_EQ(kept.size(), StoreBackups::kKept + 1);
    EXPECT_EQ(kept.last().taken.time().hour(), 11);
    const std::optional<StoreBackup> good =
        backupsAt(30).newestGoodCopy(QFileInfo(notebookFile()).fileName());
    ASSERT_TRUE(good);
    EXPECT_EQ(good->folder, kept.last().folder);
}

// A copy changed on disk is named by the check and passed over by a repair, which takes the older good one;
// a backup cut short is no backup, and the next one removes what it left.
TEST_F(StoreBackupsTest, DamagedBackupIsReportedAndPassedOver) {
    ASSERT_TRUE(backupsAt(0).take());
    const Result<StoreBackup> newer = backupsAt(1).take();
    ASSERT_TRUE(newer);
    flipByteOf(newer->folder + archiveName(), 200);
    const QList<Error> problems = backupsAt(2).verifyAll();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.first().path, newer->folder + archiveName());

    const QByteArray before = test::readBytes(library.path());
    flipByteOf(library.path(), 200);
    const QByteArray damagedBytes = test::readBytes(library.path());
    const QList<DamagedStore> damaged = findDamagedStores(backupsAt(2), library);
    ASSERT_EQ(damaged.size(), 1);
    ASSERT_TRUE(damaged.first().backup);
    EXPECT_EQ(damaged.first().backup->taken.time().hour(), 0);
    const Result<RestoredStore> restored = restoreStore(
        library, backupsAt(2), damaged.first(), QDateTime(QDate(2026, 3, 1), QTime(3, 0), QTimeZone::utc()));
    ASSERT_TRUE(restored) << restored.error().text().toStdString();
    EXPECT_EQ(test::readBytes(library.path()), before);
    EXPECT_EQ(test::readBytes(restored->keptAs), damagedBytes);
    EXPECT_TRUE(findDamagedStores(backupsAt(2), library).isEmpty());

    ASSERT_TRUE(QDir().mkpath(StoreBackups::folder(folder.paths().dataDir()) + QStringLiteral("x.partial")));
    EXPECT_EQ(backupsAt(3).leftovers().size(), 1);
    EXPECT_EQ(backupsAt(3).list().size(), 2);
    ASSERT_TRUE(backupsAt(3).take());
    EXPECT_TRUE(backupsAt(3).leftovers().isEmpty());
}

// Every change of the password, with a re-key or without, leaves no copy of the archive whose data key opens
// with a password the library no longer has, or with the key that wraps it without one.
TEST_F(StoreBackupsTest, NoBackupKeepsAKeyUnderAnEarlierPassword) {
    const LanguageText language(folder.filePath(QStringLiteral("none.SEK")));
    SilentDialogs dialogs;
    const LibraryPassword password(library, language, dialogs);
    const StoreBackups backups(library);
    ASSERT_TRUE(backups.take());
    QStringList earlier;
    const struct {
        const char* next;
        LibraryPassword::Rekey rekey;
    } steps[] = {
        {"first", LibraryPassword::Rekey::WhenFirst},
        {"second", LibraryPassword::Rekey::WhenFirst},
        {"third", LibraryPassword::Rekey::Always},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(backups.take());
        const Result<bool> stored = password.store(QString::fromUtf8(step.next), step.rekey);
        ASSERT_TRUE(stored) << stored.error().text().toStdString();
        int archiveCopies = 0;
        for (const StoreBackup& backup : backups.list()) {
            if (backup.copyOf(archiveName()) == nullptr) {
                EXPECT_FALSE(QFileInfo::exists(backup.folder + archiveName()));
                continue;
            }
            ++archiveCopies;
            const Result<QByteArray> copy = backups.readCopy(backup, archiveName());
            ASSERT_TRUE(copy);
            EXPECT_EQ(keysOpenedIn(copy.value(), library.scrambler(), earlier), 0)
                << "after setting " << step.next << ": " << backup.folder.toStdString();
        }
        EXPECT_EQ(archiveCopies, 1) << "a fresh backup follows the change";
        earlier.append(QString::fromUtf8(step.next));
    }
}
