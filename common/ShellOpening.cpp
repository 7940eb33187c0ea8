/*
 * Builds the user-facing texts for opening a help page, home page, file or address through the
 * desktop. Addresses come from the [Web] section of the language file and messages from its [Mess]
 * section. A message falls back to the built-in text when the lookup is empty. shellFailureMessage
 * picks a message by the shell's result code and puts the target after it.
 */
#include "common/ShellOpening.h"

#include "common/LanguageText.h"
#include "platform/Platform.h"

namespace zk {

namespace {

// A message of the language file's "Mess" section; the Simplified Chinese text stands in when the file lacks
// the key.
QString message(const LanguageText& language, const QString& key, const QString& designed) {
    // An empty lookup takes the built-in text, whether the key is missing or set to nothing.
    const QString found = language.text(QStringLiteral("Mess"), key);
    return found.isEmpty() ? designed : found;
}

} // namespace

QString webAddress(const LanguageText& language, const QString& key) {
    return language.text(QStringLiteral("Web"), key);
}

QString noAddressMessage(const LanguageText& language) {
    return message(language, QStringLiteral("OpenNoAddress"), QStringLiteral("没有为这个页面设置地址。"));
}

QString shellFailureMessage(int result, const QString& target, const LanguageText& language) {
    QString text;
    switch (result) {
    case ShellFileNotFound:
        text = message(language, QStringLiteral("OpenNotFound"), QStringLiteral("找不到这个文件"));
        break;
    case ShellNoAssociation:
        text = message(language, QStringLiteral("OpenNoApp"),
                       QStringLiteral("这台电脑上没有能打开这个文件或地址的程序"));
        break;
    case ShellStartFailed:
        text = message(language, QStringLiteral("OpenNoRun"),
                       QStringLiteral("打开这个文件或地址的程序无法启动"));
        break;
    // Any other code, success included, gives an empty string, so the caller has nothing to show.
    default:
        return {};
    }
    // The colon and the blank line put the target on a line of its own under the message.
    return text + QStringLiteral(":\n\n") + target;
}

} // namespace zk
