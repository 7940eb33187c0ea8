/*
 * Decides how far each entry of a note file may inflate and checks a whole archive against it:
 * entryLimit picks a cap from the entry's name relative to the note id, and verifyEntries reads
 * every entry under that cap while summing their sizes.
 */
#include "store/NoteFileLimits.h"

#include "store/ZipArchive.h"

namespace zk::notefile {

qint64 entryLimit(const QString& noteId, const QString& name) {
    if (name == noteId + QStringLiteral("A1.rtt")) {
        return kMaxBodyBytes;
    }
    if (name.startsWith(noteId + QStringLiteral("$img/"))) {
        return kMaxPictureBytes;
    }
    return kMaxOtherEntryBytes;
}

Status verifyEntries(const ZipArchive& archive, const QString& noteId) {
    qint64 total = 0;
    for (const QString& name : archive.names()) {
        const Result<QByteArray> data = archive.read(name, entryLimit(noteId, name));
        if (!data) {
            return data.status();
        }
        total += data->size();
        // The total is checked after each entry, so the error names the entry that crossed it: a
        // 60 MiB body, then pictures of 300 and 200 MiB, fails on the second picture at 560 MiB.
        if (total > kMaxTotalBytes) {
            return Status::fail(
                QStringLiteral(
                    "The entries of the note file up to \"%1\" inflate to more than %2 MiB together, "
                    "the most a note file may hold.")
                    .arg(name)
                    .arg(kMaxTotalBytes / (1024 * 1024)),
                archive.path());
        }
    }
    return {};
}

} // namespace zk::notefile
