#pragma once

#include "base/Result.h"
#include "store/KeyRing.h"
#include "store/VersionRetention.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace zk {

// One kept version of a note body, as the history lists it.
struct NoteVersion {
    int number = 0;
    QDateTime time; // UTC
    QString reason; // "edit", "restore", "write" or "import": what replaced this body
    qint64 bytes = 0;
    QStringList pictureKeys;
    QString summary; // the first words of its text
};

// A version's body with the pictures it shows, by key.
struct VersionContent {
    NoteVersion version;
    QByteArray body;
    QMap<QString, QByteArray> pictures;
};

// A body about to become a version. Pictures the history file does not hold yet are asked of `fetchPicture`.
struct NewVersion {
    QByteArray body;
    QStringList pictureKeys;
    QString reason;
    QString summary;
    QDateTime time;
    std::function<Result<QByteArray>(const QString& key)> fetchPicture;
};

// The versions of one note: <data folder>/ZelkorHistory/<note id>.SKV, an archive encrypted like the note
// file itself (AES-128 under a random password sealed with the library's data key, in a comment of the note
// file's shape, so a re-key seals it anew the same way). Entries: "$set.txt" the note id, "versions.txt" the
// list of versions, "v<number>.rtt" each version's body and "$img/<key>" each picture a version shows, shared
// by all versions that show it. Every change writes the whole file beside the old one and renames it over, so
// a kill leaves the old history or the new one, never a part. A file whose id is another note's, or whose
// password does not open with this library's key, is refused.
class NoteHistoryFile {
public:
    NoteHistoryFile(QString dataDir, QString noteId, KeyRing keys);

    static QString folder(const QString& dataDir) { return dataDir + QStringLiteral("ZelkorHistory/"); }
    static QString fileName(const QString& noteId) { return noteId + QStringLiteral(".SKV"); }
    // The most an entry named `name` may inflate to; a whole file holds at most notefile::kMaxTotalBytes.
    static qint64 entryLimit(const QString& name);

    const QString& path() const { return path_; }
    const QString& noteId() const { return noteId_; }
    bool exists() const;

    // The versions, newest first; none when the file is missing.
    Result<QList<NoteVersion>> list() const;
    // Version `number` with its pictures. Errors: no such version, a damaged or changed entry.
    Result<VersionContent> read(int number) const;
    // Adds `version` and drops the versions `rules` no longer keep at `version.time`, with the pictures no
    // kept version shows; returns the new version's number. On any error the file is left as it was.
    Result<int> add(const NewVersion& version, const RetentionRules& rules) const;
    // Reads every entry within its limit and checks that the list and the entries agree.
    Status verify() const;
    // Deletes the file (a note emptied from the trash takes its history along).
    Status remove() const;

private:
    Status fail(const QString& message) const { return Status::fail(message, path_); }

    QString path_;
    QString noteId_;
    KeyRing keys_;
};

} // namespace zk
