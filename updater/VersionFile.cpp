/*
 * Reads and writes the signed version file of the update server. Reading verifies the signature
 * before any parsing, then requires a numeric version and a valid expiry day that has not passed.
 * Writing saves all keys first and then signs the saved file.
 */
#include "updater/VersionFile.h"

#include "common/IniDocument.h"
#include "updater/Signature.h"
#include "updater/VersionNumber.h"

namespace zk {

namespace {

const QString section = QStringLiteral("Ver");
const QString dateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int sourceCount = 4;

} // namespace

QString VersionFile::defaultPage() {
    return QStringLiteral("https://www.tesmarsoft.com");
}

Result<VersionFile> VersionFile::readSigned(const QString& path, const QByteArray& publicKey,
                                            const QDate& today) {
    if (Status signedOk = signature::verifyFile(path, publicKey); !signedOk)
        return signedOk.error();
    const Result<IniDocument> doc = IniDocument::load(path);
    if (!doc)
        return doc.error();

    VersionFile file;
    file.version = doc->value(section, QStringLiteral("Ver"), QStringLiteral("0"));
    const std::optional<qint64> number = versionNumber(file.version);
    // A version text with other characters, such as "V0.22b", fails here rather than being
    // compared as some other number.
    if (!number)
        return Result<VersionFile>::fail(
            QStringLiteral("The newest version \"%1\" is not a version number.").arg(file.version), path);
    file.number = *number;
    file.page = doc->value(section, QStringLiteral("VerMsg"), defaultPage());
    // All four source keys are read even when missing, so each entry keeps its position and an
    // empty entry means an empty slot.
    for (int i = 1; i <= sourceCount; ++i)
        file.sources.append(doc->value(section, QStringLiteral("VerPH%1").arg(i)));
    file.expires = QDate::fromString(doc->value(section, QStringLiteral("Expires")), dateFormat);
    if (!file.expires.isValid())
        return Result<VersionFile>::fail(QStringLiteral("The version file carries no expiry day."), path);
    // The expiry day itself still counts as valid; only a later day fails.
    if (today > file.expires)
        return Result<VersionFile>::fail(
            QStringLiteral("The version file expired on %1.").arg(file.expires.toString(dateFormat)), path);
    return file;
}

Status VersionFile::writeSigned(const QString& path, const QByteArray& secretKey) const {
    IniDocument doc;
    doc.setValue(section, QStringLiteral("Ver"), version);
    doc.setValue(section, QStringLiteral("VerMsg"), page);
    for (int i = 0; i < sourceCount; ++i)
        doc.setValue(section, QStringLiteral("VerPH%1").arg(i + 1), sources.value(i));
    doc.setValue(section, QStringLiteral("Expires"), expires.toString(dateFormat));
    if (Status saved = doc.save(path); !saved)
        return saved;
    return signature::signFile(path, secretKey);
}

} // namespace zk
