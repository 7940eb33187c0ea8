/*
 * Checks LanguageText: bannerPathFor puts "LCD" before the extension of the language file's name,
 * or at its end when it has none, and keeps an empty path empty; text() finds a section and key
 * whatever their letter case, trims the value, and gives an empty string for a missing key, an
 * empty path or a missing file.
 */
#include "common/LanguageText.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TextPrinting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(LanguageText, TheBannerFileSitsBesideTheLanguageFile) {
    // The dot in the folder "v1.2" is ignored, so only the file name's own extension counts.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/Language/ZelkorNoteBook_GB.SEK", "/p/Language/ZelkorNoteBook_GBLCD.SEK"},
        {"/p/v1.2/Language/ZelkorNoteBook_BG5", "/p/v1.2/Language/ZelkorNoteBook_BG5LCD"},
        {"", ""},
    };
    for (const auto& [language, banner] : cases)
        EXPECT_EQ(LanguageText::bannerPathFor(QString::fromLatin1(language)), QString::fromLatin1(banner));
}

TEST(LanguageText, TextsAreTrimmedAndEmptyWhenMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZelkorNoteBook_GB.SEK"));
    test::writeBytes(path, QStringLiteral("[CAP]\nSQsys =  历史记录 \n").toUtf8());
    const LanguageText language(path);
    EXPECT_EQ(language.text(QStringLiteral("cap"), QStringLiteral("sqsys")), QStringLiteral("历史记录"));
    EXPECT_EQ(language.text(QStringLiteral("CAP"), QStringLiteral("none")), QString());
    // Neither an empty path nor a missing file raises an error; both give empty texts.
    EXPECT_EQ(LanguageText(QString()).text(QStringLiteral("CAP"), QStringLiteral("SQsys")), QString());
    EXPECT_EQ(LanguageText(dir.filePath(QStringLiteral("missing.SEK")))
                  .text(QStringLiteral("CAP"), QStringLiteral("SQsys")),
              QString());
}

} // namespace
} // namespace zk
