/*
 * Keeps no cache: each call reads the INI file again, so it sees what the file holds now. accept
 * and check both compare against newest. newest treats a missing, unreadable, non-numeric or
 * non-positive value as 0.
 */
#include "updater/AcceptedVersion.h"

#include "common/IniDocument.h"

#include <QDir>
#include <QFileInfo>

namespace zk {

namespace {

const QString section = QStringLiteral("Accepted");
const QString key = QStringLiteral("Ver");

} // namespace

qint64 AcceptedVersion::newest() const {
    const Result<IniDocument> doc = IniDocument::load(path_);
    if (!doc)
        return 0;
    bool ok = false;
    const qint64 number = doc->value(section, key).toLongLong(&ok);
    return ok && number > 0 ? number : 0;
}

Status AcceptedVersion::accept(qint64 number) const {
    // An equal or smaller number succeeds without writing, so the recorded number only grows; with
    // 23 recorded, accept(22) and accept(23) leave the file as it is.
    if (number <= newest())
        return {};
    Result<IniDocument> doc = IniDocument::load(path_);
    // An unreadable file is replaced by a new document that holds only this key.
    if (!doc)
        doc = IniDocument();
    doc->setValue(section, key, QString::number(number));
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return doc->save(path_);
}

Status AcceptedVersion::check(qint64 number, const QString& what) const {
    const qint64 accepted = newest();
    // An equal number passes, so the installed version may be installed again.
    if (number < accepted)
        return Status::fail(QStringLiteral("Version %1 is older than version %2, which is already installed; "
                                           "going back is refused.")
                                .arg(number)
                                .arg(accepted),
                            what);
    return {};
}

} // namespace zk
