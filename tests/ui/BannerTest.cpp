/*
 * Checks readBanner, which turns the banner section of a file into display lines and a click
 * target. Each shipped language file points through bannerPath to a banner that must give
 * non-blank lines and a target. A hand-written file fixes how entries map to lines. An empty path,
 * a missing file, a folder and unreadable bytes must each give an empty Banner instead of failing.
 */
#include "ui/Banner.h"

#include "UiTestFiles.h"
#include "common/LanguageText.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

using namespace Qt::StringLiterals;

// The parameter is a language file name that test::shippedLanguageFile resolves in the source
// tree.
class ShippedBanner : public testing::TestWithParam<const char*> {};

TEST_P(ShippedBanner, LiesBesideItsLanguageFileWithLinesAndAClickTarget) {
    const LanguageText language(test::shippedLanguageFile(QLatin1String(GetParam())));
    const Banner banner = readBanner(language.bannerPath());
    // The path is streamed so that a failure names the banner file that gave no lines.
    ASSERT_FALSE(banner.lines.isEmpty()) << language.bannerPath().toStdString();
    for (const QString& line : banner.lines)
        EXPECT_FALSE(line.trimmed().isEmpty());
    EXPECT_FALSE(banner.clickTarget.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedBanner,
                         testing::Values("ZelkorNoteBook_GB.SEK", "ZelkorNoteBook_BG5.SEK",
                                         "ZelkorNoteBook_EN.SEK"));

// Only the entries of the [led] section become lines, with their names trimmed and kept in file
// order, and a "=1" value or an empty value makes no difference. Comments and blank lines are
// skipped, entries of other sections are ignored, and the Click value of [SET] has its blanks
// trimmed.
TEST(Banner, LinesAreTheEntryNamesInFileOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ZelkorNoteBook_GBLCD.SEK"_s);
    ASSERT_TRUE(test::writeBytes(path, "[SET]\r\nClick = https://example.org/help \r\n"
                                       "[led]\r\n"
                                       "  欢迎使用 =1\r\n"
                                       "; a comment is no line\r\n"
                                       "\r\n"
                                       "second=\r\n"
                                       "a line without equals sign\r\n"
                                       "[Other]\r\nnot=a banner line\r\n"));
    const Banner banner = readBanner(path);
    // A line without "=" names no entry: it shows as an empty line, as the file's author wrote it.
    EXPECT_EQ(banner.lines, (QStringList{u"欢迎使用"_s, u"second"_s, QString()}));
    EXPECT_EQ(banner.clickTarget, u"https://example.org/help"_s);
}

// Each input here cannot be read as a banner: no path, a path that does not exist, a folder with
// the file suffix, and a file of arbitrary bytes.
TEST(Banner, UnusableFilesGiveAnEmptyBanner) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath(u"garbage.SEK"_s);
    // The length is given because the bytes contain NULs, which would cut a plain C string short.
    ASSERT_TRUE(test::writeBytes(garbage, QByteArray("\xFF\xFE\x00\x01[LED\x00]\n\x80\x81=\xFE\n", 16)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.SEK"_s));

    for (const QString& path :
         {QString(), dir.filePath(u"missing.SEK"_s), dir.filePath(u"folder.SEK"_s), garbage}) {
        const Banner banner = readBanner(path);
        EXPECT_TRUE(banner.lines.isEmpty()) << path.toStdString();
        EXPECT_TRUE(banner.clickTarget.isEmpty()) << path.toStdString();
    }
}

} // namespace
} // namespace zk
