/*
 * Derives the language file path and the read-me name from one suffix; only the read-me is checked
 * against the program folder.
 */
#include "app/ProgramLanguage.h"

#include "common/AppPaths.h"

#include <QFileInfo>

namespace zk {

ProgramLanguage chooseProgramLanguage(const AppPaths& paths, LanguageFile language) {
    const QString suffix = languageSuffix(language);
    ProgramLanguage chosen;
    chosen.languagePath =
        paths.languageDir() + QStringLiteral("ZelkorNoteBook_") + suffix + QStringLiteral(".SEK");
    chosen.readmeName = QStringLiteral("Readme ") + suffix + QStringLiteral(".txt");
    // The fallback "Readme GB.txt" is returned without checking that it exists.
    if (!QFileInfo::exists(paths.programDir() + chosen.readmeName))
        chosen.readmeName = QStringLiteral("Readme GB.txt");
    return chosen;
}

} // namespace zk
