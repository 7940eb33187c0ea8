#include "platform/DurableFile.h"

#include "TestApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace zk {
namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A tmpfs of its own over a temporary folder, so a test can fill it or make it read-only. Needs the right to
// mount (root in a container); tests skip without it.
class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        const QByteArray options = QByteArrayLiteral("size=") + size;
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) !=
            0) {
            problem_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& problem() const { return problem_; }
    QString path() const { return dir_.path(); }
    bool makeReadOnly() const {
        return ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString problem_;
};

TEST(DurableFile, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingElse) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("store.ini"));
    writePlain(target, QByteArrayLiteral("old"));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(target, ownerOnly));

    const QByteArray text = QStringLiteral("[节]\nkey=值\n").toUtf8();
    const Status written = DurableFile::write(target, text);
    ASSERT_TRUE(written.ok()) << written.error().text().toStdString();
    EXPECT_EQ(readBytes(target), text);
    EXPECT_EQ(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser), ownerOnly);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("store.ini")});

    ASSERT_TRUE(DurableFile::write(dir.filePath(QStringLiteral("new.bin")), QByteArray()).ok());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("new.bin"))));
}

// The old bytes stay in place while the new ones are written, so a reader (or a crash) in between sees the
// complete old file; a header filled in at the end reaches the file with the rest.
TEST(DurableFile, StreamedContentAppearsOnlyAtCommit) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("speech.wav"));
    writePlain(target, QByteArrayLiteral("old audio"));

    DurableFile file(target);
    ASSERT_TRUE(file.open().ok());
    ASSERT_EQ(file.device().write("HEADxxxx"), 8);
    ASSERT_EQ(file.device().write("samples"), 7);
    EXPECT_EQ(readBytes(target), QByteArrayLiteral("old audio"));
    ASSERT_TRUE(file.device().seek(4));
    ASSERT_EQ(file.device().write("0015"), 4);
    const Status committed = file.commit();
    ASSERT_TRUE(committed.ok()) << committed.error().text().toStdString();
    EXPECT_EQ(readBytes(target), QByteArrayLiteral("HEAD0015samples"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("speech.wav")});
}

struct FailedWrite {
    const char* name;
    // Prepares the folder that holds the old file; false skips the case on this system.
    std::function<bool(SmallDisk&)> prepare;
    QByteArray bytes;
    std::function<Status(QIODevice&)> writer;
};

// Whatever stops a write, the old file stays byte for byte, no temporary file is left beside it, and the
// error names the file the caller asked for.
TEST(DurableFile, AFailedWriteLeavesTheOldFileAndNamesIt) {
    const QByteArray big(256 * 1024, 'n');
    const QByteArray old = QByteArrayLiteral("ZLC1 old list container bytes");
    const FailedWrite cases[] = {
        {"disk full", [](SmallDisk&) { return true; }, big, {}},
        {"read-only file system", [](SmallDisk& disk) { return disk.makeReadOnly(); }, "new", {}},
        {"writer gives up half way",
         [](SmallDisk&) { return true; },
         {},
         [](QIODevice& device) -> Status {
             device.write("half of the new");
             return Status::fail(QStringLiteral("The body could not be encoded."));
         }},
    };
    for (const FailedWrite& failure : cases) {
        SCOPED_TRACE(failure.name);
        SmallDisk disk("64k");
        if (!disk.mounted()) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.problem().toStdString() << ")";
        }
        const QString target = disk.path() + QStringLiteral("/notes.zlc");
        writePlain(target, old);
        if (!failure.prepare(disk)) {
            GTEST_SKIP() << "cannot prepare " << failure.name;
        }

        const Status written = failure.writer ? DurableFile::write(target, failure.writer)
                                              : DurableFile::write(target, failure.bytes);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().path, target);
        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(filesIn(disk.path()), QStringList{QStringLiteral("notes.zlc")});
    }
}

TEST(DurableFile, AMissingFolderIsReportedAndNotCreated) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("gone/settings.ini"));
    const Status written = DurableFile::write(target, QByteArrayLiteral("x"));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().path, target);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));

    const Status synced = DurableFile::syncReplaced(target);
    ASSERT_FALSE(synced.ok());
    EXPECT_EQ(synced.error().path, target);
}

} // namespace
} // namespace zk
