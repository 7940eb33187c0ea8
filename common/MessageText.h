#pragma once

#include "base/Result.h"

#include <QString>

namespace zk {

class LanguageText;

// The text of `key` in the language file's "Mess" section, or `fallback` (Simplified Chinese) when the file
// has none or no language file was chosen.
QString messageText(const LanguageText* language, const char* key, const QString& fallback);

// What a window shows for a failure the models describe in English: the sentence of `key` in the user's
// language, naming the file concerned on a line of its own. The English description, which the command-line
// tool prints as it is, goes to the log, so the cause is kept for whoever looks into it.
QString failureText(const LanguageText* language, const char* key, const QString& fallback,
                    const Error& error);

} // namespace zk
