#include "app/ProgramLanguage.h"

#include "common/AppPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace zk {

ProgramLanguage chooseProgramLanguage(const AppPaths& paths, LanguageFile language) {
    const QString suffix = languageSuffix(language);
    ProgramLanguage chosen;
    chosen.languagePath =
        paths.languageDir() + QStringLiteral("ZelkorNoteBook_") + suffix + QStringLiteral(".SEK");
    chosen.readmeName = QStringLiteral("Readme ") + suffix + QStringLiteral(".txt");
    if (!QFileInfo::exists(paths.programDir() + chosen.readmeName))
        chosen.readmeName = QStringLiteral("Readme GB.txt");
    return chosen;
}

bool installQtTranslations(LanguageFile language) {
    if (language == LanguageFile::English)
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString name = language == LanguageFile::Simplified ? QStringLiteral("qtbase_zh_CN")
                                                              : QStringLiteral("qtbase_zh_TW");
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace zk
