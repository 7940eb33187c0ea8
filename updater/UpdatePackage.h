#pragma once

#include "base/Result.h"
#include "store/ZipArchive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace zk {

// An update package (".sbg"): a ZIP archive, AES-256 under the package password, whose entries are paths
// relative to the note program's folder ("/" or "\" as separator). Two entries are control files that never
// reach the program folder: "xx.txt", the description shown before a local install, and "set.ini", whose
// section "Package" key "Ver" names the version the package brings. A new updater travels as
// "Language/Upgrade/TesmarSoftUp.cmd".
class UpdatePackage {
public:
    static QString descriptionEntry() { return QStringLiteral("xx.txt"); }
    static QString settingsEntry() { return QStringLiteral("set.ini"); }

    // Checks the signature file beside `path` before the archive is opened, then every entry name. Fails
    // with a message naming the package when it is unsigned or changed, cannot be opened with `password`,
    // holds an entry whose path is absolute, climbs with "..", or would land outside the program folder, or
    // carries no readable version.
    static Result<UpdatePackage> open(const QString& path, const QByteArray& publicKey,
                                      const QString& password);

    QString path() const { return archive_.path(); }
    QString version() const { return version_; }
    qint64 number() const { return number_; }
    // The description text, empty when the package carries none.
    QString description() const;

    // Extracts every entry but the control files into a staging folder inside `targetDir`, and only when
    // all of them were read whole and written does it move them over the program's files (each replaced
    // file kept until every move succeeded, and put back when one failed). Afterwards "xx.txt" and
    // "set.ini" are removed from `targetDir`. `progress` receives percent values while extracting.
    // On failure the program folder is as it was and the error names the entry or file.
    Status install(const QString& targetDir, const std::function<void(int)>& progress) const;

    // The entry name as a relative path with "/" separators; empty when the name is absolute, climbs out
    // with "..", or is otherwise unsafe to join to a folder.
    static QString safeRelativePath(const QString& entryName);

private:
    UpdatePackage(ZipArchive archive, QStringList files, QString version, qint64 number);

    ZipArchive archive_;
    QStringList files_; // entry names to install, control files and folder entries left out
    QString version_;
    qint64 number_ = 0;
};

} // namespace zk
