#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace zk {

// The version file "UPVer.ini" of the update server, section "Ver": "Ver" (newest version, default "0"),
// "VerMsg" (description page, default the publisher's home page), "VerPH1" to "VerPH4" (package sources)
// and "Expires" (last valid day, "yyyy-MM-dd", UTC). It is trusted only with a valid signature file beside
// it and before its expiry day has passed, so an old file replayed by a third party stops working.
struct VersionFile {
    QString version = QStringLiteral("0");
    qint64 number = 0;
    QString page;
    QStringList sources; // always four entries, empty ones included
    QDate expires;

    static QString defaultPage();

    // Checks the signature first and reads nothing from an unsigned or changed file. Fails with a message
    // naming the file when the signature does not match, when the file has no expiry day or is past it on
    // `today`, or when "Ver" is not a version number.
    static Result<VersionFile> readSigned(const QString& path, const QByteArray& publicKey,
                                          const QDate& today);

    // Writes the file and its signature file.
    Status writeSigned(const QString& path, const QByteArray& secretKey) const;
};

} // namespace zk
