/*
 * Keeps a note as a zip archive encrypted with AES-128. The archive comment carries a header and a
 * sealed copy of the archive's password, which the KeyRing opens or seals. Reads pass through
 * openChecked and fetch the body entry and the pictures under the note's "$img/" prefix, all
 * within the notefile size limits. write creates a new archive when the file is missing or empty
 * and updates it otherwise. An update first reads the old body back to prove the password and may
 * hand that body to the NoteHistory set by keepVersions. It then writes the new body, removes
 * pictures that were dropped, adds new ones and commits once.
 */
#include "editor/NoteFile.h"

#include "editor/BodyFormat.h"
#include "editor/PictureKeys.h"
#include "store/NoteComment.h"
#include "store/NoteFileLimits.h"
#include "store/NoteHistory.h"
#include "store/NoteIds.h"
#include "store/ZipArchive.h"

#include <QFileInfo>
#include <algorithm>

namespace zk {

namespace {

// Zero-padded decimal, for example digits(7, 3) gives "007".
QString digits(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString headerProblem() {
    return QStringLiteral("The file is not a note file of this program, or its header is damaged; it is left "
                          "as it is.");
}

// Opens an existing note file whose header passes, with its password set.
Result<ZipArchive> openChecked(const QString& path, ZipArchive::Mode mode, const KeyRing& keys) {
    Result<ZipArchive> archive = ZipArchive::open(path, mode);
    if (!archive) {
        return Result<ZipArchive>::fail(
            QStringLiteral("The note file could not be opened: %1").arg(archive.error().message), path);
    }
    const QString comment = archive->comment();
    if (!NoteFile::headerCheck(comment)) {
        return Result<ZipArchive>::fail(headerProblem(), path);
    }
    // An empty recovered password is treated like a failure to recover one.
    Result<QString> password = keys.openPassword(sealedPartOfNoteComment(comment));
    if (!password || password->isEmpty()) {
        return Result<ZipArchive>::fail(
            QStringLiteral("The password of the note file could not be recovered from its comment%1")
                .arg(password ? QStringLiteral(".") : QStringLiteral(": ") + password.error().message),
            path);
    }
    // Cipher and level are set on every open, so entries rewritten by update use the same settings
    // as create.
    archive->setPassword(password.value());
    archive->setCipher(ZipCipher::Aes128);
    archive->setLevel(ZipLevel::Fastest);
    return archive;
}

// For example note id "n1" gives "n1$img/"; what follows the prefix in an entry name is the
// picture key.
QString picturePrefix(const QString& noteId) {
    return noteId + QStringLiteral("$img/");
}

// Integer division rounds down, so 1.5 MiB shows as "1 MiB".
QString mebibytes(qint64 bytes) {
    return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
}

// What a later read would refuse is refused before it is written: a note must always open again.
Status checkSizes(const QString& path, qint64 bodyBytes, const PictureMap& pictures, qint64 keptBytes) {
    if (bodyBytes > notefile::kMaxBodyBytes) {
        return Status::fail(QStringLiteral("The note's text is larger than %1, the most a note may hold; "
                                           "nothing was saved.")
                                .arg(mebibytes(notefile::kMaxBodyBytes)),
                            path);
    }
    // Pictures that are kept without new bytes still count toward the total, through keptBytes.
    qint64 total = bodyBytes + keptBytes;
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
        if (it.value().size() > notefile::kMaxPictureBytes) {
            return Status::fail(
                QStringLiteral("A picture of the note is larger than %1, the most a picture may "
                               "be; nothing was saved.")
                    .arg(mebibytes(notefile::kMaxPictureBytes)),
                path);
        }
        total += it.value().size();
    }
    if (total > notefile::kMaxTotalBytes) {
        return Status::fail(
            QStringLiteral("The note's text and pictures together are larger than %1, the most "
                           "a note may hold; nothing was saved.")
                .arg(mebibytes(notefile::kMaxTotalBytes)),
            path);
    }
    return {};
}

} // namespace

NoteFile::NoteFile(QString path, QString noteId, KeyRing keys)
    : path_(std::move(path)), noteId_(std::move(noteId)), keys_(std::move(keys)) {}

// Following the layout create writes, character 1 must be 'A' and characters 9 to 11 hold the
// format version; for "xAabcd123002…" the version is 2. A comment whose version characters are not
// a number is treated as version 10.
bool NoteFile::headerCheck(const QString& comment) {
    bool number = false;
    int version = comment.mid(9, 3).toInt(&number);
    if (!number) {
        version = 10;
    }
    return comment.size() >= 2 && comment.at(1) == u'A' && version <= kFormatVersion;
}

// A missing or zero-length file counts as no note yet: read gives empty content, and write creates
// rather than updates.
bool NoteFile::hasBody() const {
    const QFileInfo file(path_);
    return file.exists() && file.size() > 0;
}

Result<NoteFileContent> NoteFile::read() const {
    NoteFileContent content;
    if (!hasBody()) {
        return content;
    }
    Result<ZipArchive> archive = openChecked(path_, ZipArchive::Mode::Read, keys_);
    if (!archive) {
        return archive.error();
    }
    Result<QByteArray> body = bodyOf(archive.value());
    if (!body) {
        return body.error();
    }
    content.hasBody = true;
    content.body = std::move(body).value();
    const QString prefix = picturePrefix(noteId_);
    // Pictures are limited by what the body leaves of the total, and each picture read shrinks
    // what the next may use.
    qint64 total = content.body.size();
    for (const QString& name : archive->names()) {
        if (!name.startsWith(prefix) || !isPictureKey(name.mid(prefix.size()))) {
            continue;
        }
        // The pictures share what is left of the note's total, so many pictures within their own limit
        // still cannot take more memory than one note may.
        const qint64 left = notefile::kMaxTotalBytes - total;
        // For example, if only 2 MiB of the total remains, the next picture may inflate to at most
        // 2 MiB even when a single picture may be larger.
        const qint64 limit = std::min(notefile::kMaxPictureBytes, left);
        Result<QByteArray> picture = archive->read(name, limit);
        if (picture) {
            total += picture->size();
            content.pictures.insert(name.mid(prefix.size()), picture.value());
        } else if (limit < notefile::kMaxPictureBytes) {
            content.problems.append(Error{
                QStringLiteral("The picture \"%1\" was not read: the note's text and pictures together may "
                               "inflate to at most %2 (%3)")
                    .arg(name, mebibytes(notefile::kMaxTotalBytes), picture.error().message),
                path_});
        } else {
            content.problems.append(picture.error());
        }
    }
    return content;
}

Result<QByteArray> NoteFile::bodyOf(const ZipArchive& archive) const {
    if (!archive.contains(bodyEntry(noteId_))) {
        return Result<QByteArray>::fail(
            QStringLiteral("The note file has no body entry \"%1\".").arg(bodyEntry(noteId_)), path_);
    }
    // Reading stops at kMaxBodyBytes, the same cap that checkSizes enforces when writing.
    return archive.read(bodyEntry(noteId_), notefile::kMaxBodyBytes);
}

Result<QByteArray> NoteFile::readBody() const {
    if (!hasBody()) {
        // An empty result here means there is no stored body to protect, and saveNoteBody skips
        // its format check.
        return QByteArray();
    }
    Result<ZipArchive> archive = openChecked(path_, ZipArchive::Mode::Read, keys_);
    if (!archive) {
        return archive.error();
    }
    return bodyOf(archive.value());
}

// A file with no body passes; otherwise the header, the password, the body entry and
// notefile::verifyEntries must all pass.
Status NoteFile::verify() const {
    if (!hasBody()) {
        return {};
    }
    Result<ZipArchive> archive = openChecked(path_, ZipArchive::Mode::Read, keys_);
    if (!archive) {
        return archive.status();
    }
    if (!archive->contains(bodyEntry(noteId_))) {
        return fail(QStringLiteral("The note file has no body entry \"%1\".").arg(bodyEntry(noteId_)));
    }
    return notefile::verifyEntries(archive.value(), noteId_);
}

Status NoteFile::write(const QByteArray& body, const PictureMap& pictures) const {
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
        // Every key is checked before the file is opened, so one bad name leaves the file
        // untouched.
        if (!isPictureKey(it.key())) {
            return fail(QStringLiteral("\"%1\" is not a picture name this program makes; nothing was saved.")
                            .arg(it.key()));
        }
    }
    return hasBody() ? update(body, pictures) : create(body, pictures);
}

Status NoteFile::create(const QByteArray& body, const PictureMap& pictures) const {
    if (Status sizes = checkSizes(path_, body.size(), pictures, 0); !sizes) {
        return sizes;
    }
    // Each new file gets a fresh random password, which the comment carries only in sealed form.
    const QString password = randomPassword();
    Result<QString> sealed = keys_.sealPassword(password);
    if (!sealed) {
        return sealed.status();
    }
    // Layout: one random character, 'A', four random characters, three random digits, the
    // three-digit format version, two random digits, then the sealed password.
    const QString comment = randomAlnum(1) + QStringLiteral("A") + randomAlnum(4) +
                            digits(randomBelow(1000), 3) + digits(kFormatVersion, 3) +
                            digits(randomBelow(99), 2) + sealed.value();
    Result<ZipArchive> archive = ZipArchive::open(path_, ZipArchive::Mode::Create);
    if (!archive) {
        return archive.status();
    }
    archive->setPassword(password);
    archive->setCipher(ZipCipher::Aes128);
    archive->setLevel(ZipLevel::Fastest);
    Status status = archive->setComment(comment);
    // After the first failed step, later adds do nothing, `status` keeps that first error and
    // commit is skipped.
    const auto add = [&](const QString& name, const QByteArray& data, quint8 attributes) {
        if (status) {
            status = archive->write(name, data, attributes);
        }
    };
    add(bodyEntry(noteId_), body, kAttrArchive);
    add(noteId_ + QStringLiteral("$2.txt"), {}, kAttrArchive);
    add(noteId_ + QStringLiteral("$FJ.txt"), {}, kAttrHidden);
    add(noteId_ + QStringLiteral("$set.txt"), noteId_.toUtf8(), kAttrHidden);
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
        // An empty picture means keeping an existing entry, but a new file has none, so it is left
        // out.
        if (!it.value().isEmpty()) {
            add(pictureEntry(noteId_, it.key()), it.value(), kAttrArchive);
        }
    }
    return status ? archive->commit() : status;
}

Status NoteFile::update(const QByteArray& body, const PictureMap& pictures) const {
    Result<ZipArchive> archive = openChecked(path_, ZipArchive::Mode::Write, keys_);
    if (!archive) {
        return archive.status();
    }
    // A password that only passes the short AES check would encrypt the new body with a wrong key and leave
    // the file mixed; the body must read back whole first.
    const QString check =
        archive->contains(bodyEntry(noteId_)) ? bodyEntry(noteId_) : noteId_ + QStringLiteral("$set.txt");
    if (archive->contains(check)) {
        const Result<QByteArray> probe = archive->read(check, notefile::entryLimit(noteId_, check));
        if (!probe) {
            return fail(
                QStringLiteral("The note file does not open with its own password, or is damaged; it is "
                               "left as it is (%1)")
                    .arg(probe.error().message));
        }
        // Only a probe of the body entry yields the body that is about to be replaced, which the
        // history may keep.
        if (check == bodyEntry(noteId_)) {
            if (Status kept = keepReplacedBody(archive.value(), probe.value(), body); !kept) {
                return kept;
            }
        }
    }
    // Pictures handed over without bytes keep the entries the file has; they count as much as those hold.
    qint64 keptBytes = 0;
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
        if (it.value().isEmpty()) {
            // A missing entry adds nothing here; the entry is simply not written later.
            if (const Result<ZipEntryInfo> kept = archive->info(pictureEntry(noteId_, it.key())); kept) {
                keptBytes += kept->size;
            }
        }
    }
    if (Status sizes = checkSizes(path_, body.size(), pictures, keptBytes); !sizes) {
        return sizes;
    }
    // A note of a library older than its data key is sealed with that key when it is first saved.
    const QString comment = archive->comment();
    // Only scrambled comments are resealed, and the header part of the comment is kept as it is.
    if (keys_.hasLibrary() && isScrambledNoteComment(comment)) {
        Result<QString> password = keys_.openPassword(sealedPartOfNoteComment(comment));
        const Result<QString> sealed = password ? keys_.sealPassword(password.value()) : password;
        if (!sealed) {
            return fail(
                QStringLiteral("The note could not be sealed with the library's key; nothing was saved (%1)")
                    .arg(sealed.error().message));
        }
        if (Status s = archive->setComment(headerOfNoteComment(comment) + sealed.value()); !s) {
            return s;
        }
    }
    if (Status s = archive->write(bodyEntry(noteId_), body, kAttrArchive); !s) {
        return s;
    }
    const QString prefix = picturePrefix(noteId_);
    // `pictures` is the full set to keep, so every picture entry whose key is absent from it is
    // removed.
    for (const QString& name : archive->names()) {
        const QString key = name.mid(prefix.size());
        if (name.startsWith(prefix) && isPictureKey(key) && !pictures.contains(key)) {
            if (Status s = archive->remove(name); !s) {
                return s;
            }
        }
    }
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
        const QString name = pictureEntry(noteId_, it.key());
        if (it.value().isEmpty() || archive->contains(name)) {
            continue; // named by content: an entry under the same key already holds these bytes
        }
        if (Status s = archive->write(name, it.value(), kAttrArchive); !s) {
            return s;
        }
    }
    // Nothing reaches the file before commit, so every early return above leaves it unchanged.
    return archive->commit();
}

// A null history turns versioning off; `always` both forces a version on every save and makes
// failing to keep one fail the save.
void NoteFile::keepVersions(std::shared_ptr<NoteHistory> history, QString reason, bool always) {
    history_ = std::move(history);
    versionReason_ = std::move(reason);
    alwaysVersion_ = always;
}

// Joins the text items of each paragraph with spaces, stops once more than 120 characters are
// gathered, collapses whitespace and keeps the first 60; paragraphs "Hello" and "world" give
// "Hello world". Pictures add nothing.
QString NoteFile::versionSummary(const QByteArray& body) {
    constexpr int kLength = 60;
    QString text;
    for (const BodyParagraph& paragraph : BodyFormat::read(body).body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind == BodyItem::Kind::Text) {
                text += item.text;
            }
        }
        text += QLatin1Char(' ');
        if (text.size() > kLength * 2) {
            break;
        }
    }
    return text.simplified().left(kLength);
}

Status NoteFile::keepReplacedBody(const ZipArchive& archive, const QByteArray& replaced,
                                  const QByteArray& body) const {
    // Unless `alwaysVersion_` is set, an unchanged body, or a history that says no version is due,
    // keeps nothing.
    if (history_ == nullptr || (!alwaysVersion_ && (replaced == body || !history_->versionDue(noteId_)))) {
        return {};
    }
    NewVersion version;
    version.body = replaced;
    version.reason = versionReason_;
    version.summary = versionSummary(replaced);
    const QString prefix = picturePrefix(noteId_);
    for (const QString& name : archive.names()) {
        if (name.startsWith(prefix) && isPictureKey(name.mid(prefix.size()))) {
            version.pictureKeys.append(name.mid(prefix.size()));
        }
    }
    // The fetch captures the archive by reference, so it may be called only while update's open
    // archive still exists.
    version.fetchPicture = [&archive, prefix](const QString& key) -> Result<QByteArray> {
        return archive.read(prefix + key, notefile::kMaxPictureBytes);
    };
    const Result<int> kept = history_->keep(noteId_, std::move(version));
    if (kept) {
        return {};
    }
    // Failing to keep a version is logged and the save goes on, except when versions are forced.
    if (!alwaysVersion_) {
        // While editing, the body matters more than its history: the save goes on, and `zelkor check` names a
        // history that cannot take versions.
        qWarning("%s", qPrintable(kept.error().text()));
        return {};
    }
    return fail(QStringLiteral("The body the save would replace could not be kept as a version; nothing was "
                               "saved (%1)")
                    .arg(kept.error().message));
}

} // namespace zk
