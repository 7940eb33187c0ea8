/*
 * Tests how a library's data key is wrapped, checked and used. A key is wrapped under the folder's
 * word-list scrambler or under a password, and the stored string must open only with that same
 * secret. Damaged strings must be refused with a message. KeyRing seals passwords with the key
 * held in a DataKeySlot and still opens older scrambled seals. LibraryArchive::create writes the
 * word-list-wrapped key into the index, so a second archive on the same folder reads it back.
 */
#include "StoreFixture.h"
#include "store/DataKeyWrap.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"
#include "store/NoteIds.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Builds a DataKeySlot from a default Loader and fills it with the given key, so each ring in
// these tests carries a known key.
std::shared_ptr<DataKeySlot> slotWith(std::shared_ptr<const DataKey> key) {
    auto slot = std::make_shared<DataKeySlot>(DataKeySlot::Loader{});
    slot->set(std::move(key));
    return slot;
}

// Compares exactly DataKey::kSize raw bytes, so both keys must hold at least that many.
bool sameKey(const DataKey& a, const DataKey& b) {
    return std::equal(a.bytes(), a.bytes() + DataKey::kSize, b.bytes());
}

} // namespace

TEST(DataKey, WrapsUnderWordListAndPasswordAndOpensOnlyWithThem) {
    const KeyedProgramFolder folder;
    const std::shared_ptr<const DataKey> key = DataKey::generate().value();

    const QString underWords = DataKeyWrap::wrapWithWordList(*key, folder.scrambler()).value();
    EXPECT_EQ(DataKeyWrap::kindOf(underWords), DataKeyWrap::Kind::WordList);
    EXPECT_TRUE(sameKey(*DataKeyWrap::unwrapWithWordList(underWords, folder.scrambler()).value(), *key));
    // Changing one word of the sample list gives a second folder with a different scrambler, and
    // unwrapping under it must fail.
    QStringList otherWords = sampleWords();
    otherWords[24] = QStringLiteral("Other4");
    const KeyedProgramFolder other(otherWords);
    EXPECT_FALSE(DataKeyWrap::unwrapWithWordList(underWords, other.scrambler()));

    const QString underPassword = DataKeyWrap::wrapWithPassword(*key, QStringLiteral("geheim 密码")).value();
    EXPECT_EQ(DataKeyWrap::kindOf(underPassword), DataKeyWrap::Kind::Password);
    EXPECT_TRUE(sameKey(
        *DataKeyWrap::unwrapWithPassword(underPassword, QStringLiteral("geheim 密码")).value(), *key));
    // A password that is only the start of the right one is refused as well.
    EXPECT_FALSE(DataKeyWrap::unwrapWithPassword(underPassword, QStringLiteral("geheim")));
    // Nothing of the key shows in either form.
    const QByteArray raw(reinterpret_cast<const char*>(key->bytes()), DataKey::kSize);
    // Looking for the Base64 spelling of the raw key catches a wrapped form that carries the key
    // bytes merely re-encoded.
    EXPECT_FALSE(underWords.toLatin1().contains(raw.toBase64()));
    EXPECT_FALSE(underPassword.toLatin1().contains(raw.toBase64()));
}

// Changed, cut or hostile stored forms are refused with a message, never half-trusted or run for minutes.
TEST(DataKey, DamagedWrappedKeysAreRefused) {
    const std::shared_ptr<const DataKey> key = DataKey::generate().value();
    const QString good = DataKeyWrap::wrapWithPassword(*key, QStringLiteral("pw")).value();
    // The password form splits on '$'; parts 3 and 4 are reused below so each variant keeps real
    // fields while breaking one other thing.
    const QStringList parts = good.split(QLatin1Char('$'));
    QString flipped = good;
    // Picks B when the character was A and A otherwise, so the flipped string always differs from
    // good.
    flipped[flipped.size() - 3] = flipped.at(flipped.size() - 3) == u'A' ? u'B' : u'A';
    // In order: one character flipped, the last eight characters cut, one field dropped, field 1
    // set to 9999, field 2 set to a twelve-digit number, field 3 replaced by !!!, and every field
    // replaced by a single letter.
    const QStringList damaged{
        flipped,
        good.left(good.size() - 8),
        QStringLiteral("p1$2$67108864$%1").arg(parts.at(3)),
        QStringLiteral("p1$9999$67108864$%1$%2").arg(parts.at(3), parts.at(4)),
        QStringLiteral("p1$2$999999999999$%1$%2").arg(parts.at(3), parts.at(4)),
        QStringLiteral("p1$2$67108864$!!!$%1").arg(parts.at(4)),
        QStringLiteral("p1$x$y$z$w"),
    };
    for (const QString& stored : damaged) {
        const Result<std::shared_ptr<const DataKey>> opened =
            DataKeyWrap::unwrapWithPassword(stored, QStringLiteral("pw"));
        EXPECT_FALSE(opened) << stored.toStdString();
        // error() is read only on failure; a case that wrongly opens has already been reported
        // above.
        if (!opened) {
            EXPECT_FALSE(opened.error().message.isEmpty());
        }
    }
    // An unknown prefix reads as Unknown, while an empty string reads as None, so callers can tell
    // an absent key from an unreadable one.
    EXPECT_EQ(DataKeyWrap::kindOf(QStringLiteral("z9$abc")), DataKeyWrap::Kind::Unknown);
    EXPECT_EQ(DataKeyWrap::kindOf(QString()), DataKeyWrap::Kind::None);
}

TEST(DataKey, KeyRingSealsWithTheDataKeyAndStillOpensScrambledPasswords) {
    const KeyedProgramFolder folder;
    const auto ours = slotWith(DataKey::generate().value());
    const KeyRing ring(folder.scrambler(), ours);
    const QString sealed = ring.sealPassword(QStringLiteral("Ab8fN7mK6xZ65626936")).value();
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("K1")));
    EXPECT_EQ(KeyRing::sealOf(sealed), KeyRing::Seal::DataKey);
    EXPECT_NE(ring.sealPassword(QStringLiteral("Ab8fN7mK6xZ65626936")).value(), sealed); // a fresh nonce
    EXPECT_EQ(ring.openPassword(sealed).value(), QStringLiteral("Ab8fN7mK6xZ65626936"));

    // A ring built without a slot seals with the scrambler alone; the keyed ring must still open
    // such older seals.
    const QString scrambled = KeyRing(folder.scrambler()).sealPassword(QStringLiteral("old one")).value();
    EXPECT_EQ(KeyRing::sealOf(scrambled), KeyRing::Seal::Scrambled);
    EXPECT_EQ(ring.openPassword(scrambled).value(), QStringLiteral("old one"));

    // A ring over the same scrambler but with a freshly generated key stands for another library,
    // and its error must say so.
    const KeyRing theirs(folder.scrambler(), slotWith(DataKey::generate().value()));
    const Result<QString> foreign = theirs.openPassword(sealed);
    ASSERT_FALSE(foreign);
    EXPECT_TRUE(foreign.error().message.contains(QStringLiteral("another library")));
    // Without a library (bundles) a data-key seal is refused, not misread.
    EXPECT_FALSE(KeyRing(folder.scrambler()).openPassword(sealed));
    // K1 followed by forty characters that are not Base64, a bare K1 and an unknown prefix are all
    // refused.
    EXPECT_FALSE(ring.openPassword(QStringLiteral("K1") + QString(40, u'!')));
    EXPECT_FALSE(ring.openPassword(QStringLiteral("K1")));
    EXPECT_FALSE(ring.openPassword(QStringLiteral("Z7abc")));
}

TEST(DataKey, NewLibraryHoldsItsWrappedKeyAndMarksEveryNoteSealed) {
    const KeyedProgramFolder folder;
    const LibraryArchive library(folder.paths(), folder.scrambler());
    IdIssuer ids(folder.paths().dataDir());
    // Creating the library writes the wrapped key, of word-list kind, and an all-sealed flag of 1
    // into the index's set section.
    ASSERT_TRUE(library.create(QStringLiteral("Notes"), ids));
    const IniDocument index = library.readIndex().value();
    EXPECT_EQ(DataKeyWrap::kindOf(index.value(LibraryArchive::setSection(), LibraryArchive::dataKeyKey())),
              DataKeyWrap::Kind::WordList);
    EXPECT_EQ(index.value(LibraryArchive::setSection(), LibraryArchive::allSealedKey()), QStringLiteral("1"));

    // Another program on the same folder loads the same key from the index.
    const QString sealed = library.keyRing().sealPassword(QStringLiteral("pw123")).value();
    // The second archive gets only the same paths and scrambler, so opening the seal shows the key
    // is read back from the index.
    const LibraryArchive again(folder.paths(), folder.scrambler());
    EXPECT_EQ(again.keyRing().openPassword(sealed).value(), QStringLiteral("pw123"));
}

} // namespace zk::test
