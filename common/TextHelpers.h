#pragma once

#include <QString>

namespace zk {

// A byte count as shown to the user: "1023B", "1.00KB", "2.50MB". The platform's error size 4294967295 shows
// as "0B".
QString sizeText(quint64 count);
// The size of a file as sizeText; a missing or unreadable file (or a folder) gives "0B".
QString fileSizeText(const QString& path);
// A one-line caption: line breaks removed, outer blanks trimmed, and with `brackets` square brackets turned
// into round ones (so the caption can never be mistaken for an INI section header).
QString cleanCaption(const QString& text, bool brackets);
// `n` characters of `text` from character `first` (counted from 1; below 1 counts as 1). A character is what
// the reader sees as one: a CJK character, a character outside the basic plane, or a letter with its
// combining marks each count as one and are never split.
QString leftChars(const QString& text, int first, int n);

} // namespace zk
