/*
 * Picks the language file's sentence for a message, falling back to built-in text, and for
 * failures adds the file path and logs the English cause.
 */
#include "common/MessageText.h"

#include "common/LanguageText.h"

#include <QtGlobal>

namespace zk {

QString messageText(const LanguageText* language, const char* key, const QString& fallback) {
    const QString found = language ? language->text(QStringLiteral("Mess"), QLatin1String(key)) : QString();
    // A key present with an empty value also falls back.
    return found.isEmpty() ? fallback : found;
}

QString failureText(const LanguageText* language, const char* key, const QString& fallback,
                    const Error& error) {
    qWarning("%s", qPrintable(error.text()));
    const QString sentence = messageText(language, key, fallback);
    return error.path.isEmpty() ? sentence : sentence + QLatin1Char('\n') + error.path;
}

} // namespace zk
