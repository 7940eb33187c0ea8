#include "platform/LinuxPlatform.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <unistd.h>

namespace zk {

Platform& systemPlatform() {
    static LinuxPlatform platform;
    return platform;
}

LanguageFile LinuxPlatform::systemLanguage() const {
    // The interface languages honour LANGUAGE before LC_ALL, LC_MESSAGES and LANG, as other desktop
    // programs do; the formatting locale alone would pick Chinese texts for a user who only wants
    // Chinese dates.
    const QLocale system = QLocale::system();
    const QStringList preferred = system.uiLanguages();
    return languageFileForLocale(preferred.isEmpty() ? system.name() : preferred.first());
}

QString LinuxPlatform::runtimeFolder() const {
    // Qt checks that XDG_RUNTIME_DIR belongs to the user and is private, and otherwise makes a private
    // folder under the temporary folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/zelkor-") + userId();
    QDir().mkpath(folder);
    return folder;
}

QString LinuxPlatform::userId() const {
    return QString::number(::getuid());
}

} // namespace zk
