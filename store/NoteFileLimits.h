#pragma once

#include "base/Result.h"

#include <QString>

namespace zk {

class ZipArchive;

// How much a note file may hold once inflated. Every read of a note file, in the note program, `zelkor` and
// an import, stops at these limits while inflating, and a save refuses to write beyond them, so a note that
// was saved can always be opened again and a forged one can never ask for more memory than they allow.
namespace notefile {

// A body is the note's text and formatting; its pictures are entries of their own. The longest texts kept in
// one note, a whole book pasted in or years of a log, run to a few MiB of UTF-8 and about twice that as a
// body; 64 MiB leaves room ten times over and still loads into the editor.
inline constexpr qint64 kMaxBodyBytes = 64LL * 1024 * 1024;
// The editor inserts pictures of at most 64 Mi pixels, and a PNG of such a picture at four bytes a pixel,
// none of them compressible, is just over 256 MiB; camera photographs are a tenth of that.
inline constexpr qint64 kMaxPictureBytes = 320LL * 1024 * 1024;
// The id entry holds 18 characters and the two other companion entries are empty.
inline constexpr qint64 kMaxOtherEntryBytes = 1024 * 1024;
// The body and every picture together: without it, a thousand pictures within their own limit would still
// fill any memory. A note at this size already takes gigabytes once its pictures are shown.
inline constexpr qint64 kMaxTotalBytes = 512LL * 1024 * 1024;
// A whole note file as an export bundle carries it: its entries within the total plus their ZIP framing.
inline constexpr qint64 kMaxFileBytes = kMaxTotalBytes + 16LL * 1024 * 1024;

// The limit of the entry `name` in the note file of `noteId`.
qint64 entryLimit(const QString& noteId, const QString& name);

// Reads every entry of `archive`, a note file of `noteId` whose password is set, each within its limit and
// all within kMaxTotalBytes, keeping none of them: every byte is authenticated and no entry is in the clear.
// The first failure is returned, naming the file and the entry.
Status verifyEntries(const ZipArchive& archive, const QString& noteId);

} // namespace notefile

} // namespace zk
