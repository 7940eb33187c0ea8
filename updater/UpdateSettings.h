#pragma once

#include <QString>

namespace zk {

// The two values that tie the suite to one publisher, kept as settings so that a mirror or a re-keyed
// release needs no rebuild. Both live in section "UP" of the settings file ("Server", "PackagePassword");
// a missing or empty key gives the built-in value.
struct UpdateSettings {
    QString server;
    QString packagePassword;

    static QString defaultServer();
    static QString defaultPackagePassword();

    // Reads the settings file `settingsPath`; a missing or unreadable file gives the built-in values.
    static UpdateSettings read(const QString& settingsPath);

    // Where the version file lies on the server: the server address followed by "/Up/ZR/JH/UPVer.Htm".
    QString versionAddress() const;
};

} // namespace zk
