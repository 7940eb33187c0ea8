/*
 * Keeps one note's past bodies in an encrypted ZIP archive and prunes them by retention rules.
 * Reading, adding and verifying open the archive through openHistory, which unseals the password
 * from the archive comment with the key ring and refuses an archive whose id entry names another
 * note. versionsOf then parses the tab-separated list. add either opens the archive for writing or
 * creates it with a fresh sealed password, then writes the body and any pictures not yet stored.
 * It asks versionsToKeep which numbers survive, removes other bodies and unshown pictures,
 * rewrites the list and commits. Pictures are stored once by key and shared by every version that
 * lists them.
 */
#include "store/NoteHistoryFile.h"

#include "store/NoteComment.h"
#include "store/NoteFileLimits.h"
#include "store/NoteIds.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace zk {

namespace {

const QString kIdEntry = QStringLiteral("$set.txt");
const QString kListEntry = QStringLiteral("versions.txt");
const QString kPicturePrefix = QStringLiteral("$img/");
const QString kListHeader = QStringLiteral("ZelkorNoteHistory 1");
// The list names at most a few thousand versions, each on one short line.
constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

// Bodies are named by version number; version 12 is "v12.rtt", which entryLimit recognises by its
// "v" prefix and ".rtt" suffix.
QString bodyEntry(int number) {
    return QStringLiteral("v%1.rtt").arg(number);
}

// Zero-pads to the width, so digits(7, 3) gives "007"; this keeps the comment header at a fixed
// length.
QString digits(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The summary and the reason lie in a tab-separated line.
QString oneField(const QString& text) {
    // Tabs and line breaks would split the field or the line when read back, so they become
    // spaces; simplified() then collapses runs and trims, turning "a\tb\n c" into "a b c".
    QString field = text;
    for (QChar& c : field) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x2028)) {
            c = u' ';
        }
    }
    return field.simplified();
}

QByteArray listText(const QList<NoteVersion>& versions) {
    QString text = kListHeader + QLatin1Char('\n');
    for (const NoteVersion& version : versions) {
        // Each line holds the number, the UTC time with milliseconds, the reason, the byte count,
        // the comma-joined picture keys and the summary; each two-argument arg call fills two
        // placeholders at once.
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                    .arg(version.number)
                    .arg(version.time.toUTC().toString(Qt::ISODateWithMs), oneField(version.reason))
                    .arg(version.bytes)
                    .arg(version.pictureKeys.join(QLatin1Char(',')), oneField(version.summary));
    }
    return text.toUtf8();
}

Result<QList<NoteVersion>> parseList(const QByteArray& bytes, const QString& path) {
    // Empty lines are skipped, so the trailing newline adds no record, and the header must be
    // exactly the first non-empty line.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.first() != kListHeader) {
        return Result<QList<NoteVersion>>::fail(
            QStringLiteral("The list of versions is not one this program reads."), path);
    }
    QList<NoteVersion> versions;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        NoteVersion version;
        bool numberOk = false;
        bool bytesOk = false;
        // A line without exactly six fields leaves numberOk false and fails below, as does a
        // number of zero or less, a byte count that is not a number, or a time that does not
        // parse.
        if (fields.size() == 6) {
            version.number = fields.at(0).toInt(&numberOk);
            version.time = QDateTime::fromString(fields.at(1), Qt::ISODateWithMs);
            version.reason = fields.at(2);
            version.bytes = fields.at(3).toLongLong(&bytesOk);
            version.pictureKeys = fields.at(4).split(QLatin1Char(','), Qt::SkipEmptyParts);
            version.summary = fields.at(5);
        }
        if (!numberOk || version.number <= 0 || !bytesOk || !version.time.isValid()) {
            return Result<QList<NoteVersion>>::fail(
                QStringLiteral("Line %1 of the list of versions is damaged.").arg(i + 1), path);
        }
        versions.append(version);
    }
    // Sorting by number, highest first, puts the newest version first whatever order the file
    // held; add relies on this to number the next version.
    std::sort(versions.begin(), versions.end(),
              [](const NoteVersion& a, const NoteVersion& b) -> bool { return a.number > b.number; });
    return versions;
}

} // namespace

// dataDir is joined as given, so it needs its trailing separator; folder() adds none before the
// history folder's name.
NoteHistoryFile::NoteHistoryFile(QString dataDir, QString noteId, KeyRing keys)
    : path_(folder(dataDir) + fileName(noteId)), noteId_(std::move(noteId)), keys_(std::move(keys)) {}

// The cap is chosen by the history's own entry names: "v3.rtt" gets the body cap, "versions.txt"
// the list cap, and "$set.txt" falls through to the small cap.
qint64 NoteHistoryFile::entryLimit(const QString& name) {
    if (name.startsWith(kPicturePrefix)) {
        return notefile::kMaxPictureBytes;
    }
    if (name == kListEntry) {
        return kMaxListBytes;
    }
    if (name.startsWith(u'v') && name.endsWith(QLatin1String(".rtt"))) {
        return notefile::kMaxBodyBytes;
    }
    return notefile::kMaxOtherEntryBytes;
}

bool NoteHistoryFile::exists() const {
    // QFileInfo reports size 0 for a missing path, so a missing file and an empty one both count
    // as no history.
    return QFileInfo(path_).size() > 0;
}

namespace {

// Opens the history file at `path` with its password set, refusing one of another note or another library.
Result<ZipArchive> openHistory(const QString& path, const QString& noteId, const KeyRing& keys,
                               ZipArchive::Mode mode) {
    Result<ZipArchive> archive = ZipArchive::open(path, mode);
    if (!archive) {
        return Result<ZipArchive>::fail(
            QStringLiteral("The history of the note could not be opened: %1").arg(archive.error().message),
            path);
    }
    const QString comment = archive->comment();
    // A comment without the note-file shape is refused without asking the key ring.
    const Result<QString> password = isNoteComment(comment)
                                         ? keys.openPassword(sealedPartOfNoteComment(comment))
                                         : Result<QString>::fail(QStringLiteral("its header is damaged"));
    // An empty unsealed password is refused too; the message adds the key ring's reason only when
    // unsealing itself failed.
    if (!password || password->isEmpty()) {
        return Result<ZipArchive>::fail(
            QStringLiteral(
                "The history of the note does not open with this library's key%1; it is passed over.")
                .arg(password ? QString()
                              : QStringLiteral(" (") + password.error().message + QLatin1Char(')')),
            path);
    }
    // These are set as they are for a new file in add, so both paths leave the archive with the
    // same password, cipher and level.
    archive->setPassword(password.value());
    archive->setCipher(ZipCipher::Aes128);
    archive->setLevel(ZipLevel::Fastest);
    const Result<QByteArray> id = archive->read(kIdEntry, notefile::kMaxOtherEntryBytes);
    if (!id) {
        return id.error();
    }
    // Only the first 40 characters of a foreign id go into the message, which bounds the text
    // taken from the file.
    if (QString::fromUtf8(id.value()) != noteId) {
        return Result<ZipArchive>::fail(
            QStringLiteral("The history file belongs to the note %1, not to %2; it is refused.")
                .arg(QString::fromUtf8(id.value()).left(40), noteId),
            path);
    }
    return archive;
}

Result<QList<NoteVersion>> versionsOf(const ZipArchive& archive) {
    const Result<QByteArray> list = archive.read(kListEntry, kMaxListBytes);
    if (!list) {
        return list.error();
    }
    return parseList(list.value(), archive.path());
}

} // namespace

Result<QList<NoteVersion>> NoteHistoryFile::list() const {
    // A missing or empty file gives an empty list rather than an error.
    if (!exists()) {
        return QList<NoteVersion>();
    }
    const Result<ZipArchive> archive = openHistory(path_, noteId_, keys_, ZipArchive::Mode::Read);
    if (!archive) {
        return archive.error();
    }
    return versionsOf(archive.value());
}

Result<VersionContent> NoteHistoryFile::read(int number) const {
    // If the archive does not open, the version list is empty and the lookup below reports no such
    // version; the archive is dereferenced only after a version was found, which requires it to
    // have opened.
    const Result<ZipArchive> archive = exists() ? openHistory(path_, noteId_, keys_, ZipArchive::Mode::Read)
                                                : Result<ZipArchive>::fail(QStringLiteral("missing"));
    const Result<QList<NoteVersion>> versions =
        archive ? versionsOf(archive.value()) : Result<QList<NoteVersion>>(QList<NoteVersion>());
    if (!versions) {
        return versions.error();
    }
    const auto found = std::find_if(versions->begin(), versions->end(),
                                    [number](const NoteVersion& v) -> bool { return v.number == number; });
    if (found == versions->end()) {
        return Result<VersionContent>::fail(
            QStringLiteral("The note %1 has no version %2 (`zelkor history %1` lists them).")
                .arg(noteId_)
                .arg(number),
            path_);
    }
    VersionContent content;
    content.version = *found;
    Result<QByteArray> body = archive->read(bodyEntry(number), notefile::kMaxBodyBytes);
    if (!body) {
        return body.error();
    }
    content.body = std::move(body).value();
    qint64 total = content.body.size();
    for (const QString& key : found->pictureKeys) {
        // Each picture's cap shrinks to what the total still allows: after a 10 MiB body the first
        // picture may take 320 MiB, but once 500 MiB have been read the next may take only 12.
        Result<QByteArray> picture = archive->read(
            kPicturePrefix + key, std::min(notefile::kMaxPictureBytes, notefile::kMaxTotalBytes - total));
        if (!picture) {
            return picture.error();
        }
        total += picture->size();
        content.pictures.insert(key, std::move(picture).value());
    }
    return content;
}

Result<int> NoteHistoryFile::add(const NewVersion& version, const RetentionRules& rules) const {
    // The folder is created on every add; mkpath also succeeds when it already exists.
    if (!QDir().mkpath(QFileInfo(path_).path())) {
        return Result<int>::fail(QStringLiteral("The history folder could not be created."),
                                 QFileInfo(path_).path());
    }
    const bool existing = exists();
    // An existing file opens through openHistory, so its password and id are checked; a new one is
    // created empty and gets its settings below.
    Result<ZipArchive> archive = existing ? openHistory(path_, noteId_, keys_, ZipArchive::Mode::Write)
                                          : ZipArchive::open(path_, ZipArchive::Mode::Create);
    if (!archive) {
        return archive.error();
    }
    QList<NoteVersion> versions;
    if (existing) {
        Result<QList<NoteVersion>> listed = versionsOf(archive.value());
        if (!listed) {
            return listed.error();
        }
        versions = std::move(listed).value();
    } else {
        // A new file gets its own random password, which is kept only in sealed form in the
        // comment.
        const QString password = randomPassword();
        const Result<QString> sealed = keys_.sealPassword(password);
        if (!sealed) {
            return sealed.error();
        }
        archive->setPassword(password);
        archive->setCipher(ZipCipher::Aes128);
        archive->setLevel(ZipLevel::Fastest);
        // The header is 1 random character, "A", 4 random characters, 3 random digits, "001" and 2
        // random digits, which makes 14 characters, so isNoteComment and sealedPartOfNoteComment
        // find the sealed password right after it.
        const QString comment = randomAlnum(1) + QStringLiteral("A") + randomAlnum(4) +
                                digits(randomBelow(1000), 3) + digits(1, 3) + digits(randomBelow(99), 2) +
                                sealed.value();
        if (Status s = archive->setComment(comment); !s) {
            return s.error();
        }
        // The id entry is written only at creation; openHistory compares it on every later open.
        if (Status s = archive->write(kIdEntry, noteId_.toUtf8(), kAttrHidden); !s) {
            return s.error();
        }
    }
    NoteVersion added;
    // The next number is one past the newest listed: 7 after a list headed by 6, and 1 for a new
    // file.
    added.number = versions.isEmpty() ? 1 : versions.first().number + 1;
    added.time = version.time.toUTC();
    added.reason = version.reason;
    added.summary = version.summary;
    added.pictureKeys = version.pictureKeys;
    // bytes starts at the body size and then adds the size the archive reports for each picture,
    // whether it was written now or was already held.
    added.bytes = version.body.size();
    if (Status s = archive->write(bodyEntry(added.number), version.body, kAttrArchive); !s) {
        return s.error();
    }
    for (const QString& key : version.pictureKeys) {
        const QString name = kPicturePrefix + key;
        // Pictures already in the archive are shared and not fetched again; only missing keys go
        // to fetchPicture, and a missing fetcher fails the add.
        if (!archive->contains(name)) {
            const Result<QByteArray> bytes =
                version.fetchPicture ? version.fetchPicture(key)
                                     : Result<QByteArray>::fail(QStringLiteral("no picture source"));
            if (!bytes) {
                return Result<int>::fail(
                    QStringLiteral("The picture \"%1\" of the version could not be kept (%2).")
                        .arg(key, bytes.error().message),
                    path_);
            }
            if (Status s = archive->write(name, bytes.value(), kAttrArchive); !s) {
                return s.error();
            }
        }
        if (const Result<ZipEntryInfo> info = archive->info(name); info) {
            added.bytes += info->size;
        }
    }
    // Prepending keeps the list newest first, the order parseList produces.
    versions.prepend(added);

    RetentionRules bounded = rules;
    // Retention is capped 16 MiB below the note total, so a setting of 1024 MiB is bounded to 512
    // − 16 = 496 MiB.
    bounded.capBytes = std::min(rules.capBytes, notefile::kMaxTotalBytes - 16LL * 1024 * 1024);
    QList<RetainedVersion> retained;
    for (const NoteVersion& v : std::as_const(versions)) {
        retained.append({v.number, v.time, v.bytes});
    }
    // versionsToKeep sees only numbers, times and sizes, and judges them at the new version's
    // time.
    const QSet<int> keep = versionsToKeep(retained, added.time, bounded);
    QList<NoteVersion> kept;
    QSet<QString> shown;
    for (const NoteVersion& v : std::as_const(versions)) {
        if (keep.contains(v.number)) {
            kept.append(v);
            for (const QString& key : v.pictureKeys) {
                shown.insert(key);
            }
        } else if (archive->contains(bodyEntry(v.number))) {
            if (Status s = archive->remove(bodyEntry(v.number)); !s) {
                return s.error();
            }
        }
    }
    // Any picture entry that no kept version lists is removed, including one written above for a
    // version the rules dropped at once.
    for (const QString& name : archive->names()) {
        if (name.startsWith(kPicturePrefix) && !shown.contains(name.mid(kPicturePrefix.size()))) {
            if (Status s = archive->remove(name); !s) {
                return s.error();
            }
        }
    }
    // The list is written with the kept versions only, so it names no removed body.
    if (Status s = archive->write(kListEntry, listText(kept), kAttrHidden); !s) {
        return s.error();
    }
    if (Status s = archive->commit(); !s) {
        return s.error();
    }
    // The new number is returned even when the rules did not keep that version.
    return added.number;
}

Status NoteHistoryFile::verify() const {
    // An absent file passes verification.
    if (!exists()) {
        return {};
    }
    const Result<ZipArchive> archive = openHistory(path_, noteId_, keys_, ZipArchive::Mode::Read);
    if (!archive) {
        return archive.status();
    }
    const Result<QList<NoteVersion>> versions = versionsOf(archive.value());
    if (!versions) {
        return versions.status();
    }
    qint64 total = 0;
    // Every entry is read, whether listed or not, each under its name's cap and all under the note
    // total.
    for (const QString& name : archive->names()) {
        const Result<QByteArray> data = archive->read(name, entryLimit(name));
        if (!data) {
            return data.status();
        }
        total += data->size();
        if (total > notefile::kMaxTotalBytes) {
            return fail(QStringLiteral("The history holds more than a note file may."));
        }
    }
    // Each listed version must have its body and every picture it names; entries that no version
    // names are not reported.
    for (const NoteVersion& v : versions.value()) {
        QStringList needed{bodyEntry(v.number)};
        for (const QString& key : v.pictureKeys) {
            needed.append(kPicturePrefix + key);
        }
        for (const QString& name : std::as_const(needed)) {
            if (!archive->contains(name)) {
                return fail(
                    QStringLiteral("Version %1 of the note lacks the entry \"%2\".").arg(v.number).arg(name));
            }
        }
    }
    return {};
}

Status NoteHistoryFile::remove() const {
    // A missing file counts as removed; only a failed delete of an existing file is an error.
    if (QFile::exists(path_) && !QFile::remove(path_)) {
        return fail(QStringLiteral("The history of the note could not be deleted."));
    }
    return {};
}

} // namespace zk
