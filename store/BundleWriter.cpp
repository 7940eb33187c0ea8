#include "store/BundleWriter.h"

#include "store/BundleFormat.h"
#include "store/BundleNoteFile.h"
#include "store/NoteIds.h"
#include "store/NoteLine.h"
#include "store/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace zk {

namespace {

// Every line, including the last, ends in '\n', so an empty list gives empty text and a one-line
// list gives that line plus one newline.
QByteArray linesText(const QStringList& lines) {
    QByteArray text;
    for (const QString& line : lines) {
        text += line.toUtf8();
        text += '\n';
    }
    return text;
}

} // namespace

Result<BundleWriteReport> writeBundle(const QString& path, const QStringList& noteLines,
                                      const QString& typedPassword, const QString& dataDir,
                                      const KeyRing& keys, const Scrambler& scrambler,
                                      const BundleWriteProgress& progress) {
    if (noteLines.isEmpty()) {
        return Result<BundleWriteReport>::fail(QStringLiteral("There are no notes to export."), path);
    }
    const QString password = bundle::cleanPassword(typedPassword);
    bundle::KeyPayload payload;
    QString archivePassword;
    QString firstLine;
    // Without a typed password the bundle must open with no questions, so the random archive
    // password travels in the comment payload. With one, the payload only marks the password as
    // derived and carries the salt.
    if (password.isEmpty()) {
        archivePassword = randomPassword().trimmed();
        payload.archivePassword = archivePassword;
    } else {
        payload.derived = true;
        payload.salt = bundle::newSalt();
        Result<QString> derived = bundle::deriveArchivePassword(password, payload.salt);
        if (!derived) {
            return Result<BundleWriteReport>::fail(derived.error().message, path);
        }
        archivePassword = derived.value();
        firstLine = bundle::bundleVerifier(archivePassword);
    }
    Result<QString> comment = bundle::sealComment(scrambler, payload);
    if (!comment) {
        return Result<BundleWriteReport>::fail(comment.error().message, path);
    }

    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Create);
    if (!archive) {
        return archive.error();
    }
    archive->setPassword(archivePassword);
    archive->setCipher(ZipCipher::Aes128);
    archive->setLevel(ZipLevel::Fastest);
    if (Status s = archive->setComment(comment.value()); !s) {
        return s.error();
    }

    BundleWriteReport report;
    QStringList index{firstLine};
    QStringList keyLines;
    QSet<QString> stored;
    int done = 0;
    for (const QString& line : noteLines) {
        // Called once for each input line, before it is checked, so skipped lines count too: for
        // four lines the calls are (0,4) through (3,4).
        if (progress) {
            progress(done++, static_cast<int>(noteLines.size()));
        }
        NodeRecord record;
        int level = 0;
        // An importer refuses a bundle with a line it cannot read, so such a line would spoil the whole
        // export.
        if (parseNoteLine(line, record, level) != NoteLineStatus::Ok || !bundle::isNoteId(record.id)) {
            report.warnings.append(
                Error{QStringLiteral("A line of the note index is not a note line and was left out: %1")
                          .arg(line.left(80)),
                      path});
            continue;
        }
        index.append(line);
        ++report.notes;
        const QString id = record.id;
        // A note on several lines is stored once but counted on each line: three lines of one note
        // give notes 3 and noteFiles 1.
        if (stored.contains(id)) {
            continue;
        }
        const QString file = dataDir + bundle::noteEntry(id);
        const QFileInfo info(file);
        // A note without a file keeps its index line, and nothing is stored for it.
        if (!info.exists()) {
            continue;
        }
        stored.insert(id);
        // An empty file has no password to unseal. When unsealing fails, the file is still stored,
        // but it gets no key line and adds a warning.
        if (info.size() > 0) {
            Result<QString> notePassword = noteFilePassword(file, keys);
            if (notePassword) {
                keyLines.append(id + QLatin1Char('\t') + notePassword.value());
            } else {
                report.warnings.append(notePassword.error());
            }
        }
        if (Status s = archive->writeFile(bundle::noteEntry(id), file, kAttrArchive, info.lastModified());
            !s) {
            return s.error();
        }
        ++report.noteFiles;
    }
    // Reached when every line was skipped: the call fails before any index is written or the
    // archive is committed.
    if (report.notes == 0) {
        return Result<BundleWriteReport>::fail(QStringLiteral("There are no notes to export."), path);
    }
    if (Status s = archive->write(bundle::indexEntry(), linesText(index), kAttrHidden); !s) {
        return s.error();
    }
    // The keys entry only exists when at least one note password was unsealed.
    if (!keyLines.isEmpty()) {
        if (Status s = archive->write(bundle::keysEntry(), linesText(keyLines), kAttrHidden); !s) {
            return s.error();
        }
    }
    if (Status s = archive->commit(); !s) {
        return s.error();
    }
    return report;
}

} // namespace zk
