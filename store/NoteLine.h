#pragma once

#include "store/NodeRecord.h"

#include <QString>

namespace zk {

// Two decimal digits hold the level, so a tree deeper than this cannot be written.
inline constexpr int kMaxLevel = 99;
// The caption starts at column 80; a shorter line carries no note.
inline constexpr int kMinNoteLineLength = 80;

// The fixed-column line of a record at depth `level` (0..kMaxLevel). Line breaks in the caption are dropped,
// since a line break would split the line in the store.
QString noteLine(const NodeRecord& record, int level);

enum class NoteLineStatus { Ok, TooShort, BadLevel };

// Reads a note line. Columns count characters, not UTF-16 units. Carriage returns are dropped from the
// caption; a line without a caption is too short. On anything but Ok, `record` and `level` are left as they
// were.
NoteLineStatus parseNoteLine(const QString& line, NodeRecord& record, int& level);

// `count` characters of `text` from character `first` (from 1); fewer at the end of the text.
QString columnText(const QString& text, int first, int count = -1);
// The number of characters of `text` (a surrogate pair counts once).
int characterCount(const QString& text);
// Replaces characters first..first+count-1 of `text` by `replacement`.
QString replaceColumns(const QString& text, int first, int count, const QString& replacement);
// A two-digit decimal column; -1 when it is not exactly two digits.
int twoDigitValue(const QString& column);

// A caption as the tree stores it: carriage returns and line feeds removed, blanks trimmed at both ends.
QString oneLineCaption(const QString& text);

} // namespace zk
