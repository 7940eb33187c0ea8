/*
 * Checks how chooseProgramLanguage pairs each LanguageFile with its language file and read-me
 * under the program folder, including the fall-back read-me when the chosen one is absent. It also
 * checks that the built program folder has a read-me for every language suffix, and that
 * installQtTranslations loads nothing for English but does load a Simplified Chinese translation.
 */
#include "app/ProgramLanguage.h"

#include "common/AppPaths.h"
#include "common/QtTranslations.h"
#include "tests/support/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(ProgramLanguageTest, EachLanguageGetsItsFileAndReadMe) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const AppPaths paths(dir.path());
    // Empty files are enough here, because opening a file write-only creates it and only its
    // existence is looked at.
    for (const char* name : {"Readme GB.txt", "Readme BG5.txt", "Readme EN.txt"}) {
        QFile file(paths.programDir() + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        LanguageFile language;
        const char* file;
        const char* readme;
    } cases[] = {
        {LanguageFile::Simplified, "Language/ZelkorNoteBook_GB.SEK", "Readme GB.txt"},
        {LanguageFile::Traditional, "Language/ZelkorNoteBook_BG5.SEK", "Readme BG5.txt"},
        {LanguageFile::English, "Language/ZelkorNoteBook_EN.SEK", "Readme EN.txt"},
    };
    for (const auto& c : cases) {
        const ProgramLanguage chosen = chooseProgramLanguage(paths, c.language);
        // These joins add no slash, so the expectations rely on programDir() already ending in
        // one.
        EXPECT_EQ(chosen.languagePath, paths.programDir() + QLatin1String(c.file));
        EXPECT_EQ(chosen.readmeName, QLatin1String(c.readme));
    }
    // A folder without the read-me of its language offers the Simplified Chinese one.
    ASSERT_TRUE(QFile::remove(paths.programDir() + QStringLiteral("Readme EN.txt")));
    EXPECT_EQ(chooseProgramLanguage(paths, LanguageFile::English).readmeName,
              QStringLiteral("Readme GB.txt"));
}

TEST(ProgramLanguageTest, TheProgramFolderShipsAReadMeForEachLanguage) {
    for (const LanguageFile language :
         {LanguageFile::Simplified, LanguageFile::Traditional, LanguageFile::English}) {
        // The name is built from languageSuffix(), so a suffix that no longer matches the shipped
        // files fails here, and the streamed name says which one.
        const QString name = QStringLiteral("Readme ") + languageSuffix(language) + QStringLiteral(".txt");
        EXPECT_TRUE(QFile::exists(test::builtProgramDir() + QLatin1Char('/') + name)) << name.toStdString();
    }
}

TEST(ProgramLanguageTest, QtButtonsSpeakTheChosenChinese) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // translate() and translator installation need an application object, and argc stays alive in
    // this scope for as long as the application does.
    QCoreApplication app(argc, argv);
    EXPECT_FALSE(installQtTranslations(LanguageFile::English));
    ASSERT_TRUE(installQtTranslations(LanguageFile::Simplified));
    // A result that differs from the source text shows that a translator was really installed.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    // The file dialog's list names folders in a context of its own.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
              QCoreApplication::translate("QFileDialog", "Folder"));
    // Without this check, the equality above would also pass if neither context were translated.
    EXPECT_NE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("Folder"));
}

} // namespace
} // namespace zk
