#pragma once

#include "base/Result.h"
#include "store/Scrambler.h"

#include <QByteArray>
#include <QString>

namespace zk {

// The export bundle (".bbg"): a ZIP archive whose entries are encrypted with WinZip AES-128.
//  - Comment: selector 30 scramble of a header: 1 random letter or digit, "A", 4 random letters or digits,
//    3 random digits, the format version "001", 2 random digits, then the key payload. Without a typed
//    password the payload is the selector 24 scramble of a random archive password. With one, it is "Z1" and
//    the base64 salt from which Argon2id derives the archive password from the typed one, so the comment
//    never carries what opens the bundle.
//  - "[st].txt" (hidden): line 0 empty, or for a typed password a verifier of the derived key (never the
//    password); then one note line per exported note in tree order.
//  - "<note id>.SKK" per exported note that has a note file: the note file as it lies in the data folder.
//  - "[keys].txt" (hidden): "<note id>\t<password>" per note file, because a note file's own comment seals
//  its
//    password for the library it came from and another library may not be able to unseal it.
namespace bundle {

inline constexpr int kFormatVersion = 1;
inline constexpr int kHeaderLength = 14;
inline constexpr int kCommentSelector = 30;
inline constexpr int kPasswordSelector = 24;

QString indexEntry();
QString keysEntry();
QString noteEntry(const QString& noteId);

// Position 2 is the capital "A" (any case) and positions 10-12 give a version of at most 1 (anything that is
// not a number counts as 10). Note files use the same test.
bool headerCheck(const QString& header);
// A fresh header of the current version.
QString newHeader();

// How the archive password of a bundle is kept in its comment.
struct KeyPayload {
    bool derived = false;    // true: a typed password derives it with `salt`
    QByteArray salt;         // derived only
    QString archivePassword; // not derived: the archive password itself
};

// The comment of a bundle with `payload`.
Result<QString> sealComment(const Scrambler& scrambler, const KeyPayload& payload);
// The payload of a comment; errors for a comment this program did not write or that was damaged.
Result<KeyPayload> openComment(const Scrambler& scrambler, const QString& comment);

inline constexpr int kSaltBytes = 16;
QByteArray newSalt();
// The archive password that the typed `password` derives with `salt` (Argon2id, interactive limits).
Result<QString> deriveArchivePassword(const QString& password, const QByteArray& salt);
// Line 0 of "[st].txt" for a derived archive password.
QString bundleVerifier(const QString& archivePassword);

// The typed password as the export dialog keeps it: line breaks removed, blanks trimmed.
QString cleanPassword(const QString& typed);

// An entry a bundle may hold: no folder part, nothing that could climb out of the data folder.
bool isPlainEntryName(const QString& name);
// A note id as it names a file: 18 letters or digits.
bool isNoteId(const QString& id);

} // namespace bundle

} // namespace zk
