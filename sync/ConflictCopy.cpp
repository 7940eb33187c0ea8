/*
 * Keeps the other side's body of a note that was changed on both sides, both as a note file of its
 * own and as a version in the original note's history, and derives a repeatable id and a caption
 * for that copy. keepConflictVersion places the incoming bytes first. It then reads the placed
 * file back through NoteFile and hands its body and pictures to NoteHistory::keep. A failure in
 * that second step reaches the caller only through versionProblem. conflictCopyId hashes the note
 * id with the other side's hash, so each repeat of a merge gets the same copy id.
 */
#include "sync/ConflictCopy.h"

#include "editor/NoteFile.h"
#include "editor/NoteVersions.h"
#include "platform/DurableFile.h"
#include "store/BundleNoteFile.h"
#include "store/NoteHistory.h"

#include <sodium.h>

namespace zk::sync {

namespace {

// The reason the history shows for a body another machine wrote while this one changed the note too.
const QString kConflictReason = QStringLiteral("conflict");

// Reads the copy just placed at `path` under its own id `copyId` and keeps its body as a version
// of `noteId`. It returns the error of either step, and nothing when the file holds no body or the
// version was kept.
std::optional<Error> keepAsVersion(const QString& path, const QString& noteId, const QString& copyId,
                                   const KeyRing& keys, NoteHistory& history) {
    const Result<NoteFileContent> content = NoteFile(path, copyId, keys).read();
    if (!content) {
        return content.error();
    }
    if (!content->hasBody) {
        return std::nullopt;
    }
    const PictureMap& pictures = content->pictures;
    NewVersion version;
    version.body = content->body;
    version.reason = kConflictReason;
    version.summary = versionSummary(content->body);
    version.pictureKeys = pictures.keys();
    // The lambda holds a reference into `content`, so it is usable only while this function runs,
    // that is, within the keep call.
    version.fetchPicture = [&pictures](const QString& key) -> Result<QByteArray> {
        return pictures.value(key);
    };
    const Result<int> kept = history.keep(noteId, std::move(version));
    if (!kept) {
        return kept.error();
    }
    return std::nullopt;
}

} // namespace

Status keepConflictVersion(const QString& dataDir, const QString& noteId, const QString& copyId,
                           const QByteArray& bytes, const KeyRing& keys, NoteHistory& history,
                           std::optional<Error>& versionProblem) {
    const QString path = dataDir + QLatin1Char('/') + copyId + QStringLiteral(".SKK");
    // Empty bytes become an empty file at the copy's path, with no placement and no version.
    if (bytes.isEmpty()) {
        return DurableFile::write(path, bytes);
    }
    if (Status placed = placeImportedNoteFile(bytes, noteId, copyId, path, std::nullopt, keys); !placed) {
        return placed;
    }
    // The status stays a success whatever the history did, because by now the copy is already in
    // place.
    versionProblem = keepAsVersion(path, noteId, copyId, keys, history);
    return {};
}

QString conflictCopyId(const QString& noteId, const QString& theirHash) {
    const QByteArray input =
        QByteArrayLiteral("zelkor conflict copy\n") + noteId.toUtf8() + '\n' + theirHash.toUtf8();
    unsigned char digest[8];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(input.constData()),
                       static_cast<unsigned long long>(input.size()), nullptr, 0);
    // The 8-byte BLAKE2b digest is read big-endian into one 64-bit number, reduced below 10^18 and
    // zero-padded to 18 digits. A remainder of 42 gives sixteen zeros followed by 42.
    quint64 number = 0;
    for (const unsigned char byte : digest) {
        number = (number << 8) | byte;
    }
    return QStringLiteral("%1").arg(number % 1000000000000000000ULL, 18, 10, QLatin1Char('0'));
}

QString conflictCaption(const QString& caption, const QString& machine, const QDateTime& when) {
    return QStringLiteral("%1 (conflict, %2, %3)")
        .arg(caption, machine, when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

} // namespace zk::sync
