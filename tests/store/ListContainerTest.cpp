/*
 * Tests ListContainer's file form: a save and load round trip, growth when a list is set past the
 * end, refusal of damaged or absent files, and a save that fails partway. Each test works on
 * book.SKK in its own temporary directory. FileSizeLimit lowers the process file-size limit for
 * one scope, so a real write fails as on a full disk. Damaged cases are made by changing single
 * bytes of a good saved file.
 */
#include "store/ListContainer.h"

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using zk::ListContainer;
using zk::test::readBytes;
using zk::test::writeBytes;

namespace {

// While it lives, no file of this process can grow beyond `bytes`: a longer write fails (with EFBIG), as on
// a full disk, whoever runs the test. The signal that would end the process meanwhile is ignored.
class FileSizeLimit {
public:
    // SIGXFSZ is set to ignored before the limit is lowered, so an oversized write returns an
    // error instead of ending the process; only the soft limit changes, and the old limit is kept
    // for the destructor.
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse: the limit first, then the old signal handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Not copyable, so each limit is restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

class ListContainerFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Lies inside dir, so it is removed with the temporary directory.
    QString path = dir.filePath(QStringLiteral("book.SKK"));

    // Lists 11 and 20 include non-ASCII text and a trailing empty line, which the round trip must
    // keep; a failed save ends only this helper, so callers go on with whatever file exists.
    void saveSample() {
        ListContainer c = ListContainer::withLists();
        c.setList(11, {QStringLiteral("first line"), QStringLiteral("第二行 with Chinese"), QString()});
        c.setList(20, {QStringLiteral("last list")});
        ASSERT_TRUE(c.save(path).ok());
    }
};

TEST_F(ListContainerFile, RoundTripKeepsEveryListAndLine) {
    saveSample();
    auto loaded = ListContainer::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().text().toStdString();
    // withLists creates kStandardLists lists, and the load keeps that count.
    EXPECT_EQ(loaded->count(), ListContainer::kStandardLists);
    EXPECT_EQ(loaded->list(11),
              (QStringList{QStringLiteral("first line"), QStringLiteral("第二行 with Chinese"), QString()}));
    EXPECT_EQ(loaded->list(20), QStringList{QStringLiteral("last list")});
    // Unset list 0 and out-of-range list 99 both read as empty.
    EXPECT_TRUE(loaded->list(0).isEmpty());
    EXPECT_TRUE(loaded->list(99).isEmpty());
    // A saved file starts with the ASCII tag "ZLC1".
    EXPECT_TRUE(readBytes(path).startsWith("ZLC1"));
}

TEST_F(ListContainerFile, SettingAListBeyondTheEndGrowsTheContainer) {
    // An empty container grows to four lists when list 3 is set.
    ListContainer c;
    c.setList(3, {QStringLiteral("x")});
    EXPECT_EQ(c.count(), 4);
    ASSERT_TRUE(c.save(path).ok());
    EXPECT_EQ(ListContainer::load(path)->list(3), QStringList{QStringLiteral("x")});
}

// Every damaged form is refused with the file named, and the file is left exactly as it was.
TEST_F(ListContainerFile, DamagedFilesAreRefusedAndLeftAlone) {
    saveSample();
    const QByteArray good = readBytes(path);
    // Each copy of the good file is changed at a fixed offset; the case names say which part of
    // the file the test means to hit.
    QByteArray flippedPayload = good;
    flippedPayload[flippedPayload.size() - 3] =
        static_cast<char>(flippedPayload[flippedPayload.size() - 3] ^ 0x55);
    QByteArray hugeCount = good;
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = '\xff';
    QByteArray hugeRaw = good;
    hugeRaw[9] = hugeRaw[10] = hugeRaw[11] = hugeRaw[12] = '\x7f';
    QByteArray badCrc = good;
    badCrc[17] = static_cast<char>(badCrc[17] ^ 1);

    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"zero bytes", QByteArray()},
        {"foreign file", QByteArrayLiteral("PK\x03\x04 not a list file at all")},
        {"truncated", good.left(good.size() - 5)},
        {"header only", good.left(8)},
        {"trailing bytes", good + "junk"},
        {"flipped payload", flippedPayload},
        {"absurd list count", hugeCount},
        {"absurd raw length", hugeRaw},
        {"bad checksum", badCrc},
    };
    // Loading must fail, name the path, and leave the bytes on disk as written.
    for (const auto& [name, bytes] : cases) {
        ASSERT_TRUE(writeBytes(path, bytes)) << name;
        auto loaded = ListContainer::load(path);
        ASSERT_FALSE(loaded.ok()) << name;
        EXPECT_EQ(loaded.error().path, path) << name;
        EXPECT_EQ(readBytes(path), bytes) << name;
    }
}

TEST_F(ListContainerFile, MissingFileIsAnErrorNamingIt) {
    auto loaded = ListContainer::load(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().path, path);
}

// The save that fails is one over the very file, partly written when the disk gives out.
TEST_F(ListContainerFile, FailedSaveKeepsThePreviousFile) {
    saveSample();
    const QByteArray before = readBytes(path);
    ListContainer bigger = ListContainer::withLists();
    QStringList lines;
    // Two thousand long lines make the new file larger than the old one, so a limit of the old
    // size stops the write partway.
    for (int i = 0; i < 2000; ++i)
        lines.append(QStringLiteral("line %1 of a list longer than the file before").arg(i * 7919));
    bigger.setList(5, lines);
    zk::Status s;
    {
        const FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        s = bigger.save(path);
    }
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().path, path);
    EXPECT_EQ(readBytes(path), before);
    // Hidden files are listed too, so no temporary file may remain beside book.SKK.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("book.SKK")});
}

} // namespace
