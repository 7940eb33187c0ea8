/*
 * Checks how locale strings are mapped to one of the three language files, and the file suffix
 * each of those files uses.
 */
#include "TestApp.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// One table row: the locale text passed in and the file expected for it.
struct LocaleCase {
    const char* name;
    LanguageFile expected;
};

class LanguageChoice : public testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageChoice, PicksTheFileForTheWritingSystem) {
    EXPECT_EQ(languageFileForLocale(QString::fromLatin1(GetParam().name)), GetParam().expected)
        << GetParam().name;
}

// Chinese with script Hans, or with region CN, SG or none, gives Simplified; TW, HK, MO or script
// Hant gives Traditional. The script wins over the region (zh-Hans-HK, zh-Hant-CN), an encoding
// suffix such as .UTF-8 is ignored, and every other text, empty or malformed included, falls back
// to English.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageChoice,
    testing::Values(
        LocaleCase{"zh_CN.UTF-8", LanguageFile::Simplified}, LocaleCase{"zh_SG", LanguageFile::Simplified},
        LocaleCase{"zh", LanguageFile::Simplified}, LocaleCase{"zh-Hans", LanguageFile::Simplified},
        LocaleCase{"zh-Hans-HK", LanguageFile::Simplified},
        LocaleCase{"zh_TW.UTF-8", LanguageFile::Traditional}, LocaleCase{"zh_HK", LanguageFile::Traditional},
        LocaleCase{"zh_MO", LanguageFile::Traditional}, LocaleCase{"zh-Hant", LanguageFile::Traditional},
        LocaleCase{"zh-Hant-CN", LanguageFile::Traditional}, LocaleCase{"en_US.UTF-8", LanguageFile::English},
        LocaleCase{"ja_JP", LanguageFile::English}, LocaleCase{"C", LanguageFile::English},
        LocaleCase{"", LanguageFile::English}, LocaleCase{"not a locale", LanguageFile::English}));

TEST(LanguageSuffix, NamesTheShippedFiles) {
    EXPECT_EQ(languageSuffix(LanguageFile::Simplified), QStringLiteral("GB"));
    EXPECT_EQ(languageSuffix(LanguageFile::Traditional), QStringLiteral("BG5"));
    EXPECT_EQ(languageSuffix(LanguageFile::English), QStringLiteral("EN"));
}

} // namespace
} // namespace zk
