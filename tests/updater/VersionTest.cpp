/*
 * Unit tests for the version checks. They check how versionNumber turns version text into a
 * number, how VersionFile writes and reads a signed file against a public key and a day, and how
 * AcceptedVersion stores the newest accepted number and refuses lower ones. The signing keys come
 * from the shared fixture, so a file can be signed with the release key or with a stranger's.
 */
#include "UpdaterFixture.h"
#include "updater/AcceptedVersion.h"
#include "updater/Signature.h"
#include "updater/VersionFile.h"
#include "updater/VersionNumber.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

using test::releaseKeys;
using test::strangerKeys;

TEST(VersionNumber, ReadsDigitsLeftAfterDotsAndVs) {
    const struct {
        const char* text;
        std::optional<qint64> number;
    } cases[] = {
        {"V0.22", 22},
        {"v0.23", 23},
        {"V1.0", 10},
        {"0", 0},
        {"V0.2.3", 23},
        {"V0.22b", std::nullopt},
        {"", std::nullopt},
        {"V.", std::nullopt},
        {"-5", std::nullopt},
        {" 22", std::nullopt},
        {"1234567890123456789", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

class VersionFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("UPVer.ini"));
    // A fixed day makes the expiry ten days later, and the expired case, reproducible.
    QDate today = QDate(2026, 12, 13);

    VersionFile sample() const {
        VersionFile file;
        file.version = QStringLiteral("V0.23");
        file.page = QStringLiteral("https://example.org/news");
        file.sources = {QString(), QStringLiteral("https://example.org/TMUP.SBG"), QString(), QString()};
        file.expires = today.addDays(10);
        return file;
    }
};

TEST_F(VersionFileTest, ReadsWhatWasSigned) {
    ASSERT_TRUE(sample().writeSigned(path, releaseKeys().secretKey));
    const Result<VersionFile> read = VersionFile::readSigned(path, releaseKeys().publicKey, today);
    ASSERT_TRUE(read) << read.error().text().toStdString();
    EXPECT_EQ(read->number, 23);
    EXPECT_EQ(read->page, QStringLiteral("https://example.org/news"));
    EXPECT_EQ(read->sources.value(1), QStringLiteral("https://example.org/TMUP.SBG"));
    EXPECT_EQ(read->sources.size(), 4);
}

TEST_F(VersionFileTest, RefusesChangedUnsignedForeignAndExpiredFiles) {
    const struct {
        const char* name;
        std::function<void()> spoil;
        QDate when;
        const char* message;
    } cases[] = {
        {"changed", [&] { test::writeBytes(path, test::readBytes(path).replace("V0.23", "V9.99")); }, today,
         "does not match its signature"},
        {"unsigned", [&] { QFile::remove(signature::signaturePathFor(path)); }, today, "not signed"},
        {"foreign key", [&] { EXPECT_TRUE(signature::signFile(path, strangerKeys().secretKey)); }, today,
         "does not match its signature"},
        {"expired", [] {}, QDate(2026, 12, 24), "expired on 2026-12-23"},
    };
    for (const auto& c : cases) {
        // The file is rewritten and signed in each case, so one case's spoiling does not carry
        // into the next.
        ASSERT_TRUE(sample().writeSigned(path, releaseKeys().secretKey));
        c.spoil();
        const Result<VersionFile> read = VersionFile::readSigned(path, releaseKeys().publicKey, c.when);
        ASSERT_FALSE(read) << c.name;
        EXPECT_TRUE(read.error().text().contains(QString::fromUtf8(c.message)))
            << c.name << ": " << read.error().text().toStdString();
        // Each error carries the path of the refused file.
        EXPECT_EQ(read.error().path, path) << c.name;
    }
}

TEST_F(VersionFileTest, RefusesAVersionThatIsNotANumberAndAFileWithoutExpiry) {
    VersionFile damaged = sample();
    damaged.version = QStringLiteral("V0.2x");
    ASSERT_TRUE(damaged.writeSigned(path, releaseKeys().secretKey));
    const Result<VersionFile> read = VersionFile::readSigned(path, releaseKeys().publicKey, today);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.contains(QStringLiteral("\"V0.2x\" is not a version number")));

    VersionFile endless = sample();
    // A file without an expiry day is refused even though it is signed.
    endless.expires = {};
    ASSERT_TRUE(endless.writeSigned(path, releaseKeys().secretKey));
    EXPECT_FALSE(VersionFile::readSigned(path, releaseKeys().publicKey, today));
}

TEST(AcceptedVersionTest, RefusesOnlyVersionsBelowTheNewestAccepted) {
    QTemporaryDir dir;
    const AcceptedVersion state(dir.filePath(QStringLiteral("ZelkorSystem/TesmarSoftUp.state")));
    EXPECT_EQ(state.newest(), 0);
    ASSERT_TRUE(state.accept(24));
    // Accepting a lower number leaves the newest at 24, and check lets 24 and above through.
    ASSERT_TRUE(state.accept(23));
    EXPECT_EQ(state.newest(), 24);
    EXPECT_TRUE(state.check(24, QStringLiteral("p")));
    EXPECT_TRUE(state.check(25, QStringLiteral("p")));
    const Status older = state.check(23, QStringLiteral("p"));
    ASSERT_FALSE(older);
    EXPECT_TRUE(older.error().message.contains(QStringLiteral("going back is refused")));
}

} // namespace
} // namespace zk
