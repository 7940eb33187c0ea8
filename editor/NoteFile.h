#pragma once

#include "base/Result.h"
#include "editor/Body.h"
#include "store/KeyRing.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace zk {

class NoteHistory;
class ZipArchive;

// What a note file holds for the editor.
struct NoteFileContent {
    bool hasBody = false; // false: the note has no body yet (its file is missing or empty)
    QByteArray body;
    PictureMap pictures;
    QList<Error> problems; // pictures that could not be read
};

// The note file <data folder>/<note id>.SKK: empty until the first save, then a ZIP archive (AES-128, deflate
// "fastest") whose comment carries a header and the archive's random password sealed by the key ring (with
// the library's data key; a password still scrambled the old way is sealed anew at the next save):
//   1 random letter or digit, "A", 4 random letters or digits, 3 random digits, the format version "001",
//   2 random digits, then the sealed password.
// Entries: id + "A1.rtt" the body (archive attribute), id + "$2.txt" empty (archive), id + "$FJ.txt" empty
// (hidden), id + "$set.txt" the note id (hidden), and one entry id + "$img/" + picture key per picture
// (archive, stored without compression). A file whose comment fails the header check is neither read nor
// written. Reads stop at the limits of store/NoteFileLimits.h and saves refuse to go beyond them.
class NoteFile {
public:
    static constexpr int kFormatVersion = 1;

    NoteFile(QString path, QString noteId, KeyRing keys);

    const QString& path() const { return path_; }
    const QString& noteId() const { return noteId_; }

    static QString bodyEntry(const QString& noteId) { return noteId + QStringLiteral("A1.rtt"); }
    static QString pictureEntry(const QString& noteId, const QString& key) {
        return noteId + QStringLiteral("$img/") + key;
    }
    // Position 2 is the capital "A" and positions 10-12 give a version of at most 1 (anything that is not a
    // number counts as 10).
    static bool headerCheck(const QString& comment);

    // True when the file holds a body: it exists and is not empty.
    bool hasBody() const;

    // The body and the pictures. A file without a body gives empty content. Errors, each naming the file: not
    // an archive, failed header check, a password that does not open the body, a missing, damaged, changed or
    // too large body. A picture that cannot be read, or that would take the note beyond its total limit, is
    // left out and named in the content's problems.
    Result<NoteFileContent> read() const;

    // The stored body alone, without the pictures; empty for a note without a body. Errors as read().
    Result<QByteArray> readBody() const;

    // Reads every entry of the file within its limits and keeps none: what `zelkor check` asks of a note. A
    // file of zero bytes passes. Errors as read(), and the first entry that is changed, damaged, in the clear
    // or too large.
    Status verify() const;

    // Saves `body` with `pictures`: the pictures the body shows, by key. The first save creates the archive
    // with all its entries; later saves replace the body, add the pictures the file lacks and drop the ones
    // no longer shown. A picture given without bytes keeps the entry the file has under its key. A body or a
    // picture beyond its limit, or a note beyond the total, is refused. On any error the file is left exactly
    // as it was.
    Status write(const QByteArray& body, const PictureMap& pictures) const;

    // Makes write() keep the body it replaces as a version of the note, marked with `reason`: when the
    // history says one is due, or every time with `always` (a restore, a body written from a document), in
    // which case a version that cannot be kept fails the save. The version is written before the note, so a
    // kill between the two leaves a version equal to the body, never a body without its version.
    void keepVersions(std::shared_ptr<NoteHistory> history, QString reason, bool always = false);

    // The first words of `body`, as the list of versions shows them.
    static QString versionSummary(const QByteArray& body);

private:
    Status keepReplacedBody(const ZipArchive& archive, const QByteArray& replaced,
                            const QByteArray& body) const;
    Result<QByteArray> bodyOf(const ZipArchive& archive) const;
    Status create(const QByteArray& body, const PictureMap& pictures) const;
    Status update(const QByteArray& body, const PictureMap& pictures) const;
    Status fail(const QString& message) const { return Status::fail(message, path_); }

    QString path_;
    QString noteId_;
    KeyRing keys_;
    std::shared_ptr<NoteHistory> history_;
    QString versionReason_;
    bool alwaysVersion_ = false;
};

} // namespace zk
