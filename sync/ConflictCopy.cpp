#include "sync/ConflictCopy.h"

#include "platform/DurableFile.h"
#include "store/BundleNoteFile.h"

namespace zk::sync {

Status keepConflictVersion(const QString& dataDir, const QString& noteId, const QString& copyId,
                           const QByteArray& bytes, const KeyRing& keys) {
    const QString path = dataDir + QLatin1Char('/') + copyId + QStringLiteral(".SKK");
    if (bytes.isEmpty()) {
        return DurableFile::write(path, bytes);
    }
    return placeImportedNoteFile(bytes, noteId, copyId, path, std::nullopt, keys);
}

QString conflictCaption(const QString& caption, const QString& machine, const QDateTime& when) {
    return QStringLiteral("%1 (conflict, %2, %3)")
        .arg(caption, machine, when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

} // namespace zk::sync
