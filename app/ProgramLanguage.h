#pragma once

#include "platform/Platform.h"

#include <QString>

namespace zk {

class AppPaths;

// The language file of the program folder that serves the user's language, and the read-me file that goes
// with it (relative to the program folder).
struct ProgramLanguage {
    QString languagePath;
    QString readmeName;
};

// The language file is chosen even when it is missing, so that every text is then empty, as for a damaged
// installation. A language without a read-me of its own gets the Simplified Chinese one.
ProgramLanguage chooseProgramLanguage(const AppPaths& paths, LanguageFile language);

} // namespace zk
