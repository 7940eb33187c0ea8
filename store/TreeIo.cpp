/*
 * Converts between the lines of a note index and the tree model. loadTree parses each line with
 * parseNoteLine. Lines that parse become levelled records, lines with an unreadable level are kept
 * verbatim, and both kinds of problem line produce a warning. appendByLevels then rebuilds the
 * nesting from the levels. saveTree writes the tree back in pre-order, each node at its depth, and
 * then appends the kept lines so they survive a load and save round trip.
 */
#include "store/TreeIo.h"

#include "store/NoteLine.h"
#include "store/NoteTreeModel.h"

namespace zk {

void appendByLevels(NoteTreeModel& model, const std::vector<LevelledRecord>& records) {
    // `parent` is where the next record goes, `last` is the node just inserted, and `previous` is
    // its level. A first record at level 1 finds no `last` and so lands at top level.
    QModelIndex parent;
    QModelIndex last;
    int previous = 0;
    for (const LevelledRecord& entry : records) {
        const int level = entry.level;
        if (level == 0) {
            parent = {};
        } else if (level == previous + 1) {
            if (last.isValid()) {
                parent = last;
            }
        } else if (level < previous) {
            // Climbs until the parent's depth is below the new level. After levels 0, 1, 2 the
            // parent is the level-1 node; a following 1 climbs past it to the level-0 node and
            // becomes that node's child.
            while (parent.isValid() && model.depth(parent) >= level) {
                parent = parent.parent();
            }
        }
        // Each record is appended as the last child of `parent`.
        last = model.insertNode(parent, model.rowCount(parent), entry.record);
        previous = level;
    }
}

TreeLoadReport loadTree(const QStringList& lines, NoteTreeModel& model, const QString& path) {
    TreeLoadReport report;
    std::vector<LevelledRecord> records;
    records.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        LevelledRecord entry;
        switch (parseNoteLine(lines.at(i), entry.record, entry.level)) {
        case NoteLineStatus::Ok:
            records.push_back(std::move(entry));
            break;
        // Empty lines are dropped silently; other short lines get a 1-based line number in the
        // warning. Neither is kept, so the next save loses them.
        case NoteLineStatus::TooShort:
            if (!lines.at(i).isEmpty()) {
                report.warnings.append(
                    Error{QStringLiteral("Line %1 of the note index is too short to hold a note "
                                         "and is skipped; the next save drops it.")
                              .arg(i + 1),
                          path});
            }
            break;
        // The raw line goes into `keptLines` unchanged so saveTree can write it back.
        case NoteLineStatus::BadLevel:
            report.keptLines.append(lines.at(i));
            report.warnings.append(Error{
                QStringLiteral("Line %1 of the note index has a level that is not a number; the note \"%2\" "
                               "is kept in the file but not shown.")
                    .arg(i + 1)
                    .arg(columnText(lines.at(i), kMinNoteLineLength)),
                path});
            break;
        }
    }
    // Skipped and kept lines never reach `records`, so levels are compared only between lines that
    // parsed.
    appendByLevels(model, records);
    return report;
}

QStringList saveTree(const NoteTreeModel& model, const QStringList& keptLines) {
    QStringList lines;
    const QModelIndexList nodes = model.preOrder();
    lines.reserve(nodes.size() + keptLines.size());
    for (const QModelIndex& index : nodes) {
        lines.append(noteLine(model.record(index), model.depth(index)));
    }
    lines.append(keptLines);
    return lines;
}

} // namespace zk
