/*
 * GoogleTest cases for BodyTextCacheFile, which saves a BodyTextCache encrypted with the key held
 * in a DataKeySlot and loads it into another cache, returning how many entries it read. The first
 * case checks that the saved bytes do not contain the text as UTF-8 or UTF-16, and that a loaded
 * entry is found only with the stamp it was stored under. The second case checks that a different,
 * absent or locked key, a changed byte, a shortened file, an empty file or a missing file all load
 * zero entries.
 */
#include "panels/search/BodyTextCacheFile.h"

#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {

namespace {

// A slot whose loader is empty and whose key is set at once; passing nullptr gives a slot with no
// key.
std::shared_ptr<DataKeySlot> slotWith(std::shared_ptr<const DataKey> key) {
    auto slot = std::make_shared<DataKeySlot>(DataKeySlot::Loader{});
    slot->set(std::move(key));
    return slot;
}

// The second field is the one named modified; a change to either field is meant to miss the cache.
const BodyTextCache::Stamp kStamp{1234, 1700000000000};

} // namespace

TEST(BodyTextCacheFile, KeepsTextEncryptedBetweenRuns) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(BodyTextCacheFile::fileName());
    const auto keys = slotWith(DataKey::generate().value());
    BodyTextCache cache;
    cache.insert(QStringLiteral("100000000000000001"), kStamp,
                 QStringLiteral("plain words 苹果派 zebra").toUtf8());
    cache.insert(QStringLiteral("100000000000000002"), {9, 9}, QByteArray("second note"));
    ASSERT_TRUE(BodyTextCacheFile(path, keys).save(cache));

    const QByteArray stored = test::readBytes(path);
    const QString plain = QStringLiteral("plain words");
    EXPECT_FALSE(stored.contains(plain.toUtf8()));
    // The same text as UTF-16 bytes, the other way it could appear unencrypted.
    EXPECT_FALSE(stored.contains(QByteArray(reinterpret_cast<const char*>(plain.utf16()), plain.size() * 2)));

    BodyTextCache loaded;
    // Both inserted entries must come back.
    EXPECT_EQ(BodyTextCacheFile(path, keys).load(loaded), 2);
    EXPECT_EQ(loaded.find(QStringLiteral("100000000000000001"), kStamp).value(),
              QStringLiteral("plain words 苹果派 zebra").toUtf8());
    // An entry is good only for the note file as it was.
    EXPECT_FALSE(loaded.find(QStringLiteral("100000000000000001"), {1235, kStamp.modified}));
}

// Another library's file, a changed byte, a cut file, a locked library: nothing is loaded, nothing crashes.
TEST(BodyTextCacheFile, ForeignDamagedOrLockedCachesAreIgnored) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(BodyTextCacheFile::fileName());
    const auto keys = slotWith(DataKey::generate().value());
    BodyTextCache cache;
    cache.insert(QStringLiteral("100000000000000001"), kStamp, QByteArray("text"));
    ASSERT_TRUE(BodyTextCacheFile(path, keys).save(cache));
    const QByteArray good = test::readBytes(path);

    BodyTextCache loaded;
    // A newly generated key, so it differs from the key used to save.
    EXPECT_EQ(BodyTextCacheFile(path, slotWith(DataKey::generate().value())).load(loaded), 0);
    EXPECT_EQ(BodyTextCacheFile(path, slotWith(nullptr)).load(loaded), 0);
    // The loader always fails, as a locked library would.
    const auto locked = std::make_shared<DataKeySlot>([](bool) -> Result<std::shared_ptr<const DataKey>> {
        return Result<std::shared_ptr<const DataKey>>::fail(QStringLiteral("locked"));
    });
    EXPECT_EQ(BodyTextCacheFile(path, locked).load(loaded), 0);
    // Saving with a locked key still reports success, but the next line shows that the file keeps
    // its earlier bytes.
    EXPECT_TRUE(BodyTextCacheFile(path, locked).save(cache));
    EXPECT_EQ(test::readBytes(path), good);

    QByteArray changed = good;
    // Flips the lowest bit of the middle byte.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    // Four damaged files: one changed byte, the last byte cut, only the first 10 bytes, and an
    // empty file.
    for (const QByteArray& bad : {changed, good.left(good.size() - 1), good.left(10), QByteArray()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad);
        file.close();
        EXPECT_EQ(BodyTextCacheFile(path, keys).load(loaded), 0);
    }
    // Nothing from any failed load reached the cache.
    EXPECT_EQ(loaded.size(), 0);
    // A file that does not exist also loads zero entries.
    EXPECT_EQ(BodyTextCacheFile(dir.filePath(QStringLiteral("missing")), keys).load(loaded), 0);
}

} // namespace zk
