#pragma once

#include "platform/Platform.h"

namespace zk {

// Qt's own texts (the Yes / No / Cancel buttons of questions, the file dialogs) in the user's Chinese.
// Returns false when Qt's translations are not installed, which leaves those texts in English.
bool installQtTranslations(LanguageFile language);

} // namespace zk
