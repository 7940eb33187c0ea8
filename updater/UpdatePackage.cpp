/*
 * Opens signed update packages and installs them into a program folder. open verifies the detached
 * signature first. It then rejects the whole archive if any entry name fails safeRelativePath,
 * keeps the installable entries, and reads the version from the settings entry. install works in
 * two phases: every entry is written durably into a staging folder inside the target, and only
 * then is each renamed over its program file, with the old file moved into a backup folder. A
 * failure in the second phase undoes the earlier moves, newest first. Both temporary folders are
 * deleted when install returns, because QTemporaryDir removes its folder on destruction.
 */
#include "updater/UpdatePackage.h"

#include "common/IniDocument.h"
#include "platform/DurableFile.h"
#include "updater/Signature.h"
#include "updater/VersionNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

namespace zk {

namespace {

// The relative path is compared ignoring case, so "SET.INI" at the top level is a control file but
// "sub/set.ini" is installed.
bool isControlFile(const QString& relative) {
    return relative.compare(UpdatePackage::descriptionEntry(), Qt::CaseInsensitive) == 0 ||
           relative.compare(UpdatePackage::settingsEntry(), Qt::CaseInsensitive) == 0;
}

// Entries carry no Unix permissions, so a program file would arrive without its execute bit; the same test
// the platform uses to tell programs from documents decides.
bool looksLikeProgram(const QByteArray& data) {
    // The literal is split so the hex escape ends after 7f; written as one literal, the escape
    // would also take the hex digit E.
    return data.startsWith("\x7f"
                           "ELF") ||
           data.startsWith("#!");
}

// Returns the raw archive name, needed for reading, of the first entry whose normalized path
// equals `relative` ignoring case; "Set.INI" matches settingsEntry. Returns empty when none does.
QString entryNamed(const ZipArchive& archive, const QString& relative) {
    const QStringList names = archive.names();
    for (const QString& name : names) {
        if (UpdatePackage::safeRelativePath(name).compare(relative, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

// One replaced file. A record with an empty target only carries folders to remove.
struct Move {
    QString target;
    QString backup;          // empty when no file was there before
    QStringList createdDirs; // folders made for this file, deepest first
};

// Puts back what a failed commit already replaced, newest move first.
void undo(const std::vector<Move>& done) {
    // Newest first, so a folder's files are gone before rmdir reaches it, and each backup returns
    // to its own target.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        // The new file is removed first because QFile::rename does not overwrite an existing file.
        if (!it->target.isEmpty())
            QFile::remove(it->target);
        if (!it->backup.isEmpty())
            QFile::rename(it->backup, it->target);
        // rmdir only removes empty folders, which is why the list runs deepest first.
        for (const QString& folder : it->createdDirs)
            QDir().rmdir(folder);
    }
}

// Makes the folder `dir` and records every folder that had to be made, deepest first.
bool makeFolders(const QString& dir, QStringList* created) {
    QStringList missing;
    // Climbs until an existing ancestor is found. With only root present, root/a/b yields
    // [root/a/b, root/a].
    for (QFileInfo info(dir); !info.exists(); info = QFileInfo(info.absolutePath()))
        missing.append(info.absoluteFilePath());
    if (!QDir().mkpath(dir))
        return false;
    *created = missing;
    return true;
}

} // namespace

UpdatePackage::UpdatePackage(ZipArchive archive, QStringList files, QString version, qint64 number)
    : archive_(std::move(archive)), files_(std::move(files)), version_(std::move(version)), number_(number) {}

// Examples: "Language\\Upgrade\\x.cmd" gives "Language/Upgrade/x.cmd", and "a//b/" gives "a/b/".
// "../x", "/etc/x" and "C:x" give empty; the colon test also blocks drive letters. A trailing
// slash is kept to mark folder entries.
QString UpdatePackage::safeRelativePath(const QString& entryName) {
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')) ||
        name.contains(QChar(0)))
        return {};
    // SkipEmptyParts collapses doubled separators before the ".." and "." test.
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    for (const QString& part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return {};
    }
    QString relative = parts.join(QLatin1Char('/'));
    if (name.endsWith(QLatin1Char('/')))
        relative.append(QLatin1Char('/'));
    return relative;
}

Result<UpdatePackage> UpdatePackage::open(const QString& path, const QByteArray& publicKey,
                                          const QString& password) {
    // The signature is checked before the archive is opened, so the contents of an unsigned or
    // changed file are never parsed.
    if (!QFileInfo(path).isFile())
        return Result<UpdatePackage>::fail(QStringLiteral("The update package is missing."), path);
    if (Status signedOk = signature::verifyFile(path, publicKey); !signedOk)
        return signedOk.error();
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    if (!archive)
        return archive.error();
    archive->setPassword(password);

    QStringList files;
    const QStringList names = archive->names();
    for (const QString& name : names) {
        const QString relative = safeRelativePath(name);
        // One unsafe name rejects the whole package instead of skipping that entry.
        if (relative.isEmpty())
            return Result<UpdatePackage>::fail(
                QStringLiteral("The package holds the entry \"%1\", whose path leaves the program folder; "
                               "nothing was installed.")
                    .arg(name),
                path);
        // The original entry name is stored because the archive is read by it; install recomputes
        // the relative path.
        if (!relative.endsWith(QLatin1Char('/')) && !isControlFile(relative))
            files.append(name);
    }

    const QString settingsName = entryNamed(archive.value(), settingsEntry());
    if (settingsName.isEmpty())
        return Result<UpdatePackage>::fail(
            QStringLiteral("The package does not say which version it brings."), path);
    const Result<QByteArray> settings = archive->read(settingsName);
    if (!settings)
        return settings.error();
    // The version text comes from section "Package", key "Ver". A value versionNumber cannot read
    // makes open fail.
    const QString version =
        IniDocument::fromText(settings.value()).value(QStringLiteral("Package"), QStringLiteral("Ver"));
    const std::optional<qint64> number = versionNumber(version);
    if (!number)
        return Result<UpdatePackage>::fail(
            QStringLiteral("The package's version \"%1\" is not a version number.").arg(version), path);
    return UpdatePackage(std::move(archive.value()), std::move(files), version, *number);
}

QString UpdatePackage::description() const {
    const QString name = entryNamed(archive_, descriptionEntry());
    if (name.isEmpty())
        return {};
    const Result<QByteArray> data = archive_.read(name);
    // An entry that cannot be read is treated like an absent description.
    return data ? QString::fromUtf8(data.value()) : QString();
}

Status UpdatePackage::install(const QString& targetDir, const std::function<void(int)>& progress) const {
    // The path is made absolute so that target paths built by joining strings below are absolute
    // too.
    const QString root = QDir(targetDir).absolutePath();
    if (!QFileInfo(root).isDir())
        return Status::fail(QStringLiteral("The program folder is missing; nothing was installed."), root);

    // Staging inside the program folder keeps every later move on one file system, where a rename is
    // a single step.
    QTemporaryDir staging(root + QStringLiteral("/.TesmarSoftUp-staging-XXXXXX"));
    // The backups also live inside the program folder, so moving an old file aside is a rename on
    // the same file system.
    QTemporaryDir backups(root + QStringLiteral("/.TesmarSoftUp-previous-XXXXXX"));
    if (!staging.isValid() || !backups.isValid())
        return Status::fail(QStringLiteral("No room to unpack the update could be made: %1.")
                                .arg(staging.isValid() ? backups.errorString() : staging.errorString()),
                            root);

    QStringList relatives;
    // Phase one: any read or write failure returns before a program file is touched, and the
    // staging folder goes away with its object.
    for (qsizetype i = 0; i < files_.size(); ++i) {
        const QString& name = files_.at(i);
        const QString relative = safeRelativePath(name);
        const Result<QByteArray> data = archive_.read(name);
        if (!data)
            return Status::fail(data.error().message + QStringLiteral(" Nothing was installed."), path());
        const QString staged = staging.filePath(relative);
        QDir().mkpath(QFileInfo(staged).absolutePath());
        // On disk before it is moved over a program file, so a power cut cannot leave an empty program.
        if (const Status written = DurableFile::write(staged, data.value()); !written)
            return Status::fail(
                QStringLiteral("The entry \"%1\" could not be unpacked: %2 Nothing was installed.")
                    .arg(name, written.error().message),
                staged);
        // Only data that starts like a program gets execute bits for owner, group and others.
        // Other files keep the permissions they were written with.
        if (looksLikeProgram(data.value()))
            QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::ExeOwner |
                                              QFileDevice::ExeGroup | QFileDevice::ExeOther);
        relatives.append(relative);
        if (progress)
            progress(int((i + 1) * 100 / files_.size()));
    }

    std::vector<Move> done;
    // Phase two: each staged file is renamed over its target in the order extracted.
    for (const QString& relative : relatives) {
        const QString target = root + QLatin1Char('/') + relative;
        const QFileInfo info(target);
        Move move{target, {}, {}};
        // Undoes only what is already in `done`. A partly handled current file must be pushed
        // before this is called.
        const auto failed = [&](const QString& why) {
            undo(done);
            return Status::fail(why + QStringLiteral(" The program folder was left as it was."), target);
        };
        if (info.isDir())
            return failed(QStringLiteral("A folder stands where the update puts a file."));
        if (!makeFolders(info.absolutePath(), &move.createdDirs))
            return failed(QStringLiteral("The folder for this file could not be made."));
        // isSymLink is tested too, because exists() follows links; a dangling link would report
        // absent yet still block the rename.
        if (info.exists() || info.isSymLink()) {
            move.backup = backups.filePath(relative);
            QDir().mkpath(QFileInfo(move.backup).absolutePath());
            if (!QFile::rename(target, move.backup)) {
                // Only the folders made for this file are recorded; the empty target keeps undo
                // from removing anything.
                done.push_back(Move{{}, {}, move.createdDirs});
                return failed(QStringLiteral("The old file could not be moved aside."));
            }
        }
        if (!QFile::rename(staging.filePath(relative), target)) {
            // The old file for this target goes back before the earlier moves are undone.
            if (!move.backup.isEmpty())
                QFile::rename(move.backup, target);
            done.push_back(Move{{}, {}, move.createdDirs});
            return failed(QStringLiteral("The new file could not be moved into place."));
        }
        done.push_back(move);
    }

    // Removes any top-level files named like the control entries. The results are ignored, so
    // absent files are fine.
    QFile::remove(root + QLatin1Char('/') + descriptionEntry());
    QFile::remove(root + QLatin1Char('/') + settingsEntry());
    // The backup folder is deleted when this returns, so the replaced files are discarded only
    // after every move succeeded.
    return {};
}

} // namespace zk
