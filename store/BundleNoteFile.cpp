#include "store/BundleNoteFile.h"

#include "store/BundleFormat.h"
#include "store/NoteFileLimits.h"
#include "store/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

namespace zk {

namespace {

Result<QString> passwordOf(const ZipArchive& archive, const KeyRing& keys) {
    const QString comment = archive.comment();
    if (!bundle::headerCheck(comment)) {
        return Result<QString>::fail(
            QStringLiteral("The file is not a note file of this program, or its header is damaged."),
            archive.path());
    }
    Result<QString> password = keys.openPassword(comment.mid(bundle::kHeaderLength));
    if (!password || password->isEmpty()) {
        return Result<QString>::fail(
            QStringLiteral("The password of the note file could not be recovered from its comment."),
            archive.path());
    }
    return password;
}

Status rekey(const QString& path, const QString& oldId, const QString& newId,
             const std::optional<QString>& given, const KeyRing& keys) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Write);
    if (!archive) {
        return archive.status();
    }
    QString password;
    if (given) {
        password = *given;
    } else {
        Result<QString> sealed = passwordOf(archive.value(), keys);
        if (!sealed) {
            return sealed.status();
        }
        password = sealed.value();
    }
    archive->setPassword(password);
    archive->setCipher(ZipCipher::Aes128);
    archive->setLevel(ZipLevel::Fastest);
    // Every entry is read and authenticated before the file joins the library: one in the clear, changed,
    // or inflating beyond the note limits would otherwise be carried in as it is. A whole read also proves
    // the password, which the short AES check alone does not.
    if (Status verified = notefile::verifyEntries(archive.value(), oldId); !verified) {
        return Status::fail(QStringLiteral("The note file does not open whole with its password: %1")
                                .arg(verified.error().message),
                            path);
    }
    for (const QString& name : archive->names()) {
        if (name.startsWith(oldId)) {
            if (Status renamed = archive->rename(name, newId + name.mid(oldId.size())); !renamed) {
                return renamed;
            }
        }
    }
    if (archive->contains(newId + QStringLiteral("$set.txt"))) {
        if (Status s = archive->write(newId + QStringLiteral("$set.txt"), newId.toUtf8(), kAttrHidden); !s) {
            return s;
        }
    }
    Result<QString> sealed = keys.sealPassword(password);
    if (!sealed) {
        return Status(Error{sealed.error().message, path});
    }
    if (Status s = archive->setComment(bundle::newHeader() + sealed.value()); !s) {
        return s;
    }
    return archive->commit();
}

} // namespace

Result<QString> noteFilePassword(const QString& path, const KeyRing& keys) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    if (!archive) {
        return archive.error();
    }
    return passwordOf(archive.value(), keys);
}

Status placeImportedNoteFile(const QByteArray& bytes, const QString& oldId, const QString& newId,
                             const QString& path, const std::optional<QString>& password,
                             const KeyRing& keys) {
    // The bundle's bytes are sealed for the bundle, not for this library: they are made this library's under
    // a temporary name, which the next writer removes as a leftover when a kill comes first, and only then
    // take the note's name. A note file sealed for another library would stop every later re-key.
    const QString staged = path + QStringLiteral(".import");
    QFile file(staged);
    if (QFileInfo::exists(path) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return Status::fail(
            QStringLiteral("The imported note file could not be created: %1.").arg(file.errorString()), path);
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.close();
        QFile::remove(staged);
        return Status::fail(QStringLiteral("The imported note file could not be written: %1.").arg(why),
                            path);
    }
    file.close();
    Status placed = rekey(staged, oldId, newId, password, keys);
    // NewOnly again: an id is only handed out for a name no file has, so anything found there is not ours.
    if (placed && !QFile::rename(staged, path)) {
        placed = Status::fail(QStringLiteral("The imported note file could not take its name."), path);
    }
    if (!placed) {
        QFile::remove(staged);
    }
    return placed;
}

} // namespace zk
