/*
 * Builds the update settings from section "UP" of the settings file. It starts from the built-in
 * server and package password and replaces each only with a non-empty value from the file. It also
 * derives the version file address from the server.
 */
#include "updater/UpdateSettings.h"

#include "common/IniDocument.h"

namespace zk {

namespace {

const QString section = QStringLiteral("UP");

} // namespace

QString UpdateSettings::defaultServer() {
    return QStringLiteral("https://update.tesmarsoft.com");
}

QString UpdateSettings::defaultPackagePassword() {
    return QStringLiteral("Tz7qLm2RkV9sXw4NbH6pYc3Dj");
}

UpdateSettings UpdateSettings::read(const QString& settingsPath) {
    UpdateSettings settings{defaultServer(), defaultPackagePassword()};
    const Result<IniDocument> doc = IniDocument::load(settingsPath);
    if (!doc)
        return settings;
    if (const QString server = doc->value(section, QStringLiteral("Server")); !server.isEmpty())
        settings.server = server;
    if (const QString password = doc->value(section, QStringLiteral("PackagePassword")); !password.isEmpty())
        settings.packagePassword = password;
    return settings;
}

QString UpdateSettings::versionAddress() const {
    QString base = server;
    // Trailing slashes are chopped so that a server given as "host/" or "host//" still gets
    // exactly one slash before the fixed path.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/Up/ZR/JH/UPVer.Htm");
}

} // namespace zk
