/*
 * Builds an encrypted update archive from a folder in a fixed order. It checks the version, then
 * adds every file found under the folder. It adds the generated settings and description entries,
 * commits the archive and signs it. Any failed step returns at once, before the commit and the
 * signature, so a signature is only made over a committed archive.
 */
#include "updater/PackageBuilder.h"

#include "common/IniDocument.h"
#include "store/ZipArchive.h"
#include "updater/Signature.h"
#include "updater/UpdatePackage.h"
#include "updater/VersionNumber.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace zk {

Status buildPackage(const PackageRequest& request) {
    // Checked first, so a bad version never creates the archive.
    if (!versionNumber(request.version))
        return Status::fail(QStringLiteral("\"%1\" is not a version number.").arg(request.version));
    // Relative to an absolute folder: QDir hands a relative path back unchanged, so a folder given relative
    // would put itself in front of every entry name.
    const QDir source(QFileInfo(request.sourceDir).absoluteFilePath());
    if (!source.exists())
        return Status::fail(QStringLiteral("The folder to package is missing."), request.sourceDir);

    Result<ZipArchive> archive = ZipArchive::open(request.packagePath, ZipArchive::Mode::Create);
    if (!archive)
        return archive.status();
    archive->setPassword(request.password);
    archive->setCipher(ZipCipher::Aes256);
    archive->setLevel(ZipLevel::Fastest);

    // Files only, hidden ones included, from every subfolder; an empty folder has no files and
    // yields no entry.
    QDirIterator it(source.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        // Compares the whole relative path, so only top-level control files collide; a copy in a
        // subfolder is packed as usual. Case is ignored, so an upper-case name is refused too.
        if (relative.compare(UpdatePackage::descriptionEntry(), Qt::CaseInsensitive) == 0 ||
            relative.compare(UpdatePackage::settingsEntry(), Qt::CaseInsensitive) == 0)
            return Status::fail(QStringLiteral("The folder to package holds a control file of its own."),
                                file);
        if (Status written = archive->writeFile(relative, file, kAttrArchive); !written)
            return written;
    }

    // Written after the loop, so these entries can come only from the package itself.
    IniDocument settings;
    settings.setValue(QStringLiteral("Package"), QStringLiteral("Ver"), request.version);
    if (Status written = archive->write(UpdatePackage::settingsEntry(), settings.toText(), kAttrArchive);
        !written)
        return written;
    if (Status written =
            archive->write(UpdatePackage::descriptionEntry(), request.description.toUtf8(), kAttrArchive);
        !written)
        return written;
    if (Status committed = archive->commit(); !committed)
        return committed;
    // The signature is made over the committed file, so it covers the final bytes of the archive.
    return signature::signFile(request.packagePath, request.secretKey);
}

} // namespace zk
