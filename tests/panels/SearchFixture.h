#pragma once

#include "editor/Body.h"
#include "store/KeyRing.h"

#include <QList>
#include <QString>

namespace zk {
class NoteTreeModel;
}

namespace zk::test {

// One generated note: its id, caption and body text (one paragraph per line).
struct PlantedNote {
    QString id;
    QString caption;
    QString body;
};

// `count` notes with words planted at known places:
//   caption "Green APPLE pie <i>" when i % 10 == 0, otherwise "Note <i>";
//   body holds "今天吃了苹果派" (inside a run of Chinese) when i % 7 == 0 and "ZEBRA crossing" when i % 13 ==
//   0; every body holds "filler text <i>".
QList<PlantedNote> plantNotes(int count);

// How many of `count` notes have i % a == 0 or i % b == 0.
int multiplesOfEither(int count, int a, int b);

// A body of `text`, one paragraph per line.
Body bodyOf(const QString& text);

// Writes the note's file into `dataDir` (ending with "/").
void writeNoteFile(const QString& dataDir, const KeyRing& keys, const PlantedNote& note);

// Adds the notes to `tree` in order: note i is a child of note i - 1 when i % 5 is not 0, otherwise top
// level.
void addToTree(NoteTreeModel& tree, const QList<PlantedNote>& notes, const QString& notebookId);

// A key ring over a word list written into `dir`.
KeyRing keysIn(const QString& dir);

} // namespace zk::test
