/*
 * Tests the scrambled word-list file whose lines hold the scrambler's keys and the title. The
 * cases are the file shipped in the build's dist folder, one the fixture writes, a missing,
 * damaged or differently keyed file, and a file key taken from the settings file.
 */
#include "store/WordList.h"

#include "StoreFixture.h"
#include "common/SettingsFile.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

TEST(WordList, BuiltWordListFillsTheLinesTheProgramReads) {
    const QString dist = QStringLiteral(ZK_TEST_DIST_DIR);
    const WordList words(AppPaths(dist).wordListPath());
    Result<QStringList> lines = words.lines();
    ASSERT_TRUE(lines) << lines.error().text().toStdString();
    // Strictly greater, so index kTitleLine exists.
    ASSERT_GT(lines->size(), WordList::kTitleLine);
    for (const int keyLine : {10, 11, 23, 24, 29}) {
        // Measured in UTF-8 bytes, since keys are byte strings; every line that ScrambleTest uses
        // as a key is covered.
        EXPECT_GE(lines->at(keyLine).toUtf8().size(), 6) << keyLine;
    }
    EXPECT_FALSE(lines->at(WordList::kTitleLine).trimmed().isEmpty());
    // The stored file is scrambled: none of its keys can be read from it directly.
    EXPECT_FALSE(test::readBytes(words.path()).contains(lines->at(23).toUtf8()));
}

TEST(WordList, LinesComeBackAsWritten) {
    test::KeyedProgramFolder folder;
    const WordList words(folder.paths().wordListPath());
    EXPECT_EQ(words.lines().value(), test::sampleWords());
    EXPECT_EQ(words.line(70).value(), QStringLiteral(" title"));
    Result<QString> beyond = words.line(80);
    ASSERT_FALSE(beyond);
    EXPECT_TRUE(beyond.error().message.contains(QStringLiteral("80")));
}

TEST(WordList, MissingDamagedOrOtherKeyIsAClearError) {
    test::KeyedProgramFolder folder(QStringList{});
    const QString path = folder.paths().wordListPath();
    Result<QStringList> missing = WordList(path).lines();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().path, path);
    EXPECT_TRUE(missing.error().message.contains(QStringLiteral("missing")));

    // Overwrites the file with a number that has a letter inside it, which the reader must refuse.
    test::writeBytes(path, QByteArrayLiteral("12.x3.4"));
    EXPECT_FALSE(WordList(path).lines());

    ASSERT_TRUE(WordList::write(path, test::sampleWords(), QByteArrayLiteral("Other!")));
    // Written under another key, the file fails with the default key and reads only when that key
    // is passed in.
    EXPECT_FALSE(WordList(path).lines());
    EXPECT_TRUE(WordList(path, QByteArrayLiteral("Other!")).lines());
}

TEST(WordList, FileKeyComesFromTheSettingsWhenSet) {
    test::KeyedProgramFolder folder;
    const AppPaths& paths = folder.paths();
    // The settings hold no key yet, so forProgram uses the default.
    EXPECT_EQ(WordList::forProgram(paths).fileKey(), WordList::defaultFileKey());
    const QByteArray own = QByteArrayLiteral("MyKey9");
    ASSERT_TRUE(WordList::write(paths.wordListPath(), test::sampleWords(), own));
    ASSERT_TRUE(SettingsFile(paths.settingsPath())
                    .write(WordList::fileKeySection(), WordList::fileKeyName(), QString::fromLatin1(own)));
    const WordList words = WordList::forProgram(paths);
    EXPECT_EQ(words.fileKey(), own);
    EXPECT_EQ(words.line(24).value(), QStringLiteral("Note24"));
}

} // namespace
