#pragma once

#include "store/NodeRecord.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>

namespace zk {
class NoteTreeModel;
}

namespace zk::test {

// A note line with the given id suffix, level and caption; the reserved columns carry values that differ from
// the start values, so a test can see that they survive.
QString sampleLine(int number, int level, const QString& caption);

// The tree's shape as text: captions, children in parentheses, siblings separated by commas:
// "a(b(c),d),e".
QString treeShape(const NoteTreeModel& model, const QModelIndex& parent = {});

// Every node in pre-order as "depth:id:caption", for comparing whole trees.
QStringList treeOutline(const NoteTreeModel& model);

// The first node whose caption is `caption`.
QModelIndex findCaption(const NoteTreeModel& model, const QString& caption);

// Writes a notebook file as a new notebook has it: 21 lists, each "[st]" and "ph=" + id.
void writeNewNotebook(const QString& path, const QString& notebookId);

} // namespace zk::test
