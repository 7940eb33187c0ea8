#include "store/ListContainer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zk::ListContainer;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ListContainerFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("book.SKK"));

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
    EXPECT_EQ(loaded->count(), ListContainer::kStandardLists);
    EXPECT_EQ(loaded->list(11),
              (QStringList{QStringLiteral("first line"), QStringLiteral("第二行 with Chinese"), QString()}));
    EXPECT_EQ(loaded->list(20), QStringList{QStringLiteral("last list")});
    EXPECT_TRUE(loaded->list(0).isEmpty());
    EXPECT_TRUE(loaded->list(99).isEmpty());
    EXPECT_TRUE(readAll(path).startsWith("ZLC1"));
}

TEST_F(ListContainerFile, SettingAListBeyondTheEndGrowsTheContainer) {
    ListContainer c;
    c.setList(3, {QStringLiteral("x")});
    EXPECT_EQ(c.count(), 4);
    ASSERT_TRUE(c.save(path).ok());
    EXPECT_EQ(ListContainer::load(path)->list(3), QStringList{QStringLiteral("x")});
}

// Every damaged form is refused with the file named, and the file is left exactly as it was.
TEST_F(ListContainerFile, DamagedFilesAreRefusedAndLeftAlone) {
    saveSample();
    const QByteArray good = readAll(path);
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
    for (const auto& [name, bytes] : cases) {
        writeAll(path, bytes);
        auto loaded = ListContainer::load(path);
        ASSERT_FALSE(loaded.ok()) << name;
        EXPECT_EQ(loaded.error().path, path) << name;
        EXPECT_EQ(readAll(path), bytes) << name;
    }
}

TEST_F(ListContainerFile, MissingFileIsAnErrorNamingIt) {
    auto loaded = ListContainer::load(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().path, path);
}

TEST_F(ListContainerFile, FailedSaveKeepsThePreviousFile) {
    saveSample();
    const QByteArray before = readAll(path);
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/book.SKK"));
    zk::Status s = ListContainer::withLists().save(missingFolder);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().path, missingFolder);
    EXPECT_EQ(readAll(path), before);
}

} // namespace
