#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace zk {

// What the release tool needs to make an update package.
struct PackageRequest {
    QString sourceDir;    // laid out like the program folder
    QString packagePath;  // the ".sbg" to write; its signature file is written beside it
    QString version;      // "V0.23"
    QString description;  // becomes "xx.txt"; may be empty
    QString password;     // the package password the updater is set to
    QByteArray secretKey; // the release's signing key
};

// Writes every file below `sourceDir` as an entry relative to it (AES-256, fastest deflate), plus "set.ini"
// naming the version and "xx.txt" with the description, then signs the package. Fails naming the file it
// could not read or write; a "xx.txt" or "set.ini" in the source folder is refused since the package makes
// its own.
Status buildPackage(const PackageRequest& request);

} // namespace zk
