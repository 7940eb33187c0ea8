#pragma once

#include <QString>

namespace zk {

// The comment of a note file: a header of fourteen characters (the second one "A"), then the archive's
// password as the key ring sealed it.

// Whether `comment` has that shape and something sealed after the header.
bool isNoteComment(const QString& comment);
// Whether the sealed password is in the old scrambled form.
bool isScrambledNoteComment(const QString& comment);
QString headerOfNoteComment(const QString& comment);
QString sealedPartOfNoteComment(const QString& comment);

} // namespace zk
