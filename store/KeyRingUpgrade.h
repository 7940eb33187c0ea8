#pragma once

#include "base/Result.h"
#include "store/LibraryArchive.h"

namespace zk {

// Seals anew, with the library's data key, the password of every note file of the library that is still
// scrambled the old way (a library made before the data key). Only the archive comment changes; the entries
// are copied as they are. Files that are not note files are passed by. Returns how many scrambled note files
// could not be sealed (damaged ones); they stay as they were.
int resealScrambledNotes(const LibraryArchive& library);

// Whether a note file's comment (a note file header followed by the sealed password) carries a password in
// the old scrambled form. Note files keep their header in the first fourteen characters.
bool isScrambledNoteComment(const QString& comment);
QString sealedPartOfNoteComment(const QString& comment);

} // namespace zk
