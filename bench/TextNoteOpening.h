#pragma once

#include "base/Result.h"

#include <QString>

namespace zk::bench {

// A long text note as an imported text file makes it: one plain paragraph per line.
struct TextNote {
    QString noteId;
    QString textPath; // the text it was made from, as a plain file beside the library
    int lines = 0;
    qint64 textBytes = 0;
};

// Writes a text file of `lines` lines of mixed Chinese and English (about 100 bytes each) into `work` and
// stores it as a new note of `home`.
Result<TextNote> makeTextNote(const QString& home, const QString& work, int lines);

struct TextNoteTimes {
    double openMs = -1; // the note shown in an editor window, median of the runs
    double readMs = -1; // its text read from the plain file into a string, median of the runs
};

// Opens the note in the editor windows as the note program does (the window showing another note first,
// so it is reused), against reading the text it was made from.
Result<TextNoteTimes> timeTextNoteOpening(const QString& home, const TextNote& note, int runs);

} // namespace zk::bench
