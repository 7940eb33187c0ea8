#pragma once

#include "base/Result.h"
#include "store/NodeRecord.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace zk {

class NoteTreeModel;

// The list of a store that holds its tree.
inline constexpr int kTreeList = 11;

struct LevelledRecord {
    int level = 0;
    NodeRecord record;
};

// What a load could not place in the tree.
struct TreeLoadReport {
    // Lines that hold a note but cannot be placed (their level is not a number). They are written back, after
    // the tree, by every save, so a save never drops a note the program failed to read.
    QStringList keptLines;
    // One entry per kept line and per skipped line that was not empty, naming the file and the line number.
    QList<Error> warnings;
};

// Appends records to `model`, rebuilding the nesting from the levels alone: level 0 is top level, one more
// than the previous line is a child of the previous node, a smaller level climbs back to the first ancestor
// above it, and anything else (the same level, or a jump of two or more) stays with the current parent.
void appendByLevels(NoteTreeModel& model, const std::vector<LevelledRecord>& records);

// Builds the tree from note lines, appending to what the model holds. Lines too short to hold a note (79
// characters or fewer) are skipped; `path` names the file in the warnings.
TreeLoadReport loadTree(const QStringList& lines, NoteTreeModel& model, const QString& path);

// The note lines of the whole tree in pre-order, each at its depth, followed by `keptLines`.
QStringList saveTree(const NoteTreeModel& model, const QStringList& keptLines = {});

} // namespace zk
