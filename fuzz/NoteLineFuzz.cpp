// The note-line parser and the tree built from note lines.
#include "FuzzInput.h"
#include "store/NoteLine.h"
#include "store/NoteTreeModel.h"
#include "store/TreeIo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = zk::fuzz::linesOf(data, size);
    for (const QString& line : lines) {
        zk::NodeRecord record;
        int level = -1;
        if (zk::parseNoteLine(line, record, level) == zk::NoteLineStatus::Ok &&
            (level < 0 || level > zk::kMaxLevel)) {
            zk::fuzz::Broken("a note line gave a level out of range");
        }
    }
    zk::NoteTreeModel model(zk::NoteTreeModel::Kind::Notes);
    const zk::TreeLoadReport report = zk::loadTree(lines, model, QStringLiteral("fuzz"));
    // Saving keeps every note: what a save wrote loads into a tree that saves to the very same lines.
    const QStringList saved = zk::saveTree(model, report.keptLines);
    zk::NoteTreeModel reloaded(zk::NoteTreeModel::Kind::Notes);
    const zk::TreeLoadReport again = zk::loadTree(saved, reloaded, QStringLiteral("fuzz"));
    if (zk::saveTree(reloaded, again.keptLines) != saved) {
        zk::fuzz::Broken("a saved tree did not load back to itself");
    }
    return 0;
}
