/*
 * Puts a library's data folder on a 1 MB tmpfs of its own, fills that file system to a chosen
 * level and checks that saves, adds and renames which run out of room fail loudly while the stored
 * body and tree stay as they were. SmallDataDisk copies the folder's files onto the new mount,
 * Fill then eats the free space, and IncompressibleText makes bodies and captions large enough
 * that no compression lets them fit.
 */
#include "../cli/ZelkorRunner.h"
#include "CrashBodies.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <utility>
#include <vector>

using namespace zk;
using test::ToolRun;
using test::ZelkorHome;

namespace {

// A body that deflate cannot shrink much: random Chinese characters.
QString IncompressibleText(int characters) {
    // The fixed seed makes every call with the same count return the same text.
    std::mt19937 random(7);
    QString text;
    // Room for the characters plus one newline per 60 of them.
    text.reserve(characters + characters / 60);
    for (int i = 0; i < characters; ++i) {
        // Each character is drawn from 0x4E00 up to 0x4E00 + 0x4FFF.
        text += QChar(static_cast<char16_t>(0x4E00 + random() % 0x5000));
        if (i % 60 == 59) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

qint64 FreeBytes(const QString& dir) {
    struct statvfs info {};
    if (statvfs(QFile::encodeName(dir).constData(), &info) != 0) {
        return -1;
    }
    // Blocks free to an unprivileged writer times the fragment size; -1 when statvfs fails, which
    // ends Fill's loop at once.
    return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize);
}

// Fills the file system of `dir` until at most `leave` bytes are free.
void Fill(const QString& dir, qint64 leave) {
    QFile filler(dir + QStringLiteral("/filler.bin"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append));
    const QByteArray block(4096, 'x');
    // Free space may end up to one block below `leave`; with `leave` 0 the loop ends only when a
    // write or flush fails.
    while (FreeBytes(dir) > leave) {
        // The flush makes each block count against free space before the next check; a short write
        // means the disk is full.
        if (filler.write(block) != block.size() || !filler.flush()) {
            break;
        }
    }
}

// The data folder of a program folder on a small tmpfs of its own, holding what it held before.
class SmallDataDisk {
public:
    explicit SmallDataDisk(const QString& dataDir) : dataDir_(dataDir) {
        // Read before mounting, since the mount hides what the folder held; only plain files are
        // kept, not subfolders.
        const QStringList files = QDir(dataDir).entryList(QDir::Files);
        for (const QString& name : files) {
            QFile file(dataDir + name);
            if (file.open(QIODevice::ReadOnly)) {
                saved_.emplace_back(name, file.readAll());
            }
        }
        // Needs the right to mount; on failure the reason is kept and the test skips.
        if (::mount("tmpfs", QFile::encodeName(dataDir).constData(), "tmpfs", 0, "size=1m") != 0) {
            problem_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
        for (const auto& [name, bytes] : saved_) {
            QFile file(dataDir + name);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(bytes);
            }
        }
    }
    ~SmallDataDisk() {
        if (mounted_) {
            ::umount2(QFile::encodeName(dataDir_).constData(), MNT_DETACH);
        }
    }
    // Copying would unmount the same folder twice.
    SmallDataDisk(const SmallDataDisk&) = delete;
    SmallDataDisk& operator=(const SmallDataDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& problem() const { return problem_; }

private:
    QString dataDir_;
    std::vector<std::pair<QString, QByteArray>> saved_;
    bool mounted_ = false;
    QString problem_;
};

} // namespace

// A save that runs out of room reports an error and leaves what was stored before readable, whether the disk
// was full from the start or filled up in the middle of the write; once there is room again, work goes on.
TEST(CrashSafety, FullDiskKeepsThePreviousVersion) {
    // 0 leaves the disk full before the save starts; 12 KB and 40 KB let the save begin and run
    // out of room partway.
    for (const qint64 leave : {qint64(0), qint64(12 * 1024), qint64(40 * 1024)}) {
        SCOPED_TRACE(leave);
        ZelkorHome home;
        ASSERT_EQ(home.run({QStringLiteral("init")}).code, 0);
        const QString note = home.value({QStringLiteral("add"), QStringLiteral("before 之前")});
        const QString before = test::crashBodyText(note, 0, 0);
        ASSERT_TRUE(test::saveBodyText(home.dir(), note, before).ok());
        // Captured before the mount so the tree can be compared after the failed commands.
        const QString treeBefore = home.run({QStringLiteral("tree"), QStringLiteral("--raw")}).out;

        // Declared after `home`, so the tmpfs is unmounted before the library folder is cleaned up
        // at the end of each pass.
        SmallDataDisk disk(home.dataDir());
        if (!disk.mounted()) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.problem().toStdString() << ")";
        }
        Fill(home.dataDir(), leave);

        // 200000 characters are far more than the 12 or 40 KB left.
        const Status saved = test::saveBodyText(home.dir(), note, IncompressibleText(200000));
        EXPECT_FALSE(saved.ok()) << "a save onto a full disk was reported as done";
        const Result<QString> stored = test::storedBodyText(home.dir(), note);
        ASSERT_TRUE(stored.ok()) << stored.error().text().toStdString();
        EXPECT_EQ(stored.value(), before);

        // Captions stay below the kernel's limit for one program argument (128 KB).
        const QString longCaption = IncompressibleText(40000).remove(QLatin1Char('\n'));
        for (const QStringList& command : {QStringList{QStringLiteral("add"), longCaption},
                                           QStringList{QStringLiteral("rename"), note, longCaption}}) {
            const ToolRun run = home.run(command);
            EXPECT_NE(run.code, 0) << command.first().toStdString()
                                   << " onto a full disk was reported as done";
            EXPECT_FALSE(run.err.isEmpty()) << command.first().toStdString();
        }
        const ToolRun check = home.run({QStringLiteral("check")});
        EXPECT_EQ(check.code, 0) << check.err.toStdString();
        EXPECT_EQ(home.run({QStringLiteral("tree"), QStringLiteral("--raw")}).out, treeBefore);

        // Freeing the filler gives the room back, so the next save must succeed and pass `check`.
        QFile::remove(home.dataDir() + QStringLiteral("/filler.bin"));
        const QString after = test::crashBodyText(note, 0, 1);
        EXPECT_TRUE(test::saveBodyText(home.dir(), note, after).ok());
        EXPECT_EQ(test::storedBodyText(home.dir(), note).value(), after);
        EXPECT_EQ(home.run({QStringLiteral("check")}).code, 0);
    }
}
