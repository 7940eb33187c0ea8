/*
 * Helpers shared by the tree tests: builders for note lines and notebook files, and readers that
 * turn a NoteTreeModel into comparable text or find a node by caption. The readers walk the model
 * through rowCount and index, or through preOrder, and do not modify it.
 */
#include "TreeFixtures.h"

#include "store/ListContainer.h"
#include "store/NoteTreeModel.h"

#include <gtest/gtest.h>

namespace zk::test {

// Builds 79 fixed characters followed by the caption: an 18-character id ending in number padded
// to five digits, the level as two digits in columns 19–20, 57 reserved characters in columns
// 21–77, then two more. For example, number 3 with level 2 ends the id in 00003, followed by 02.
QString sampleLine(int number, int level, const QString& caption) {
    return QStringLiteral("1234567890123%1").arg(number, 5, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0')) +
           QStringLiteral("17abcdefgh1234567ZZZZZZZZZZZZZZB0029999") + QStringLiteral("987654321098765432") +
           QStringLiteral("01") + caption;
}

QString treeShape(const NoteTreeModel& model, const QModelIndex& parent) {
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        QString part = model.record(child).caption;
        if (model.rowCount(child) > 0) {
            // Only nodes that have children get parentheses, so a leaf prints as its bare caption.
            part += QLatin1Char('(') + treeShape(model, child) + QLatin1Char(')');
        }
        parts.append(part);
    }
    return parts.join(QLatin1Char(','));
}

QStringList treeOutline(const NoteTreeModel& model) {
    QStringList outline;
    for (const QModelIndex& index : model.preOrder()) {
        outline.append(QStringLiteral("%1:%2:%3")
                           .arg(model.depth(index))
                           .arg(model.record(index).id, model.record(index).caption));
    }
    return outline;
}

QModelIndex findCaption(const NoteTreeModel& model, const QString& caption) {
    for (const QModelIndex& index : model.preOrder()) {
        if (model.record(index).caption == caption) {
            return index;
        }
    }
    ADD_FAILURE() << "no node captioned " << caption.toStdString();
    return {};
}

void writeNewNotebook(const QString& path, const QString& notebookId) {
    ListContainer container = ListContainer::withLists();
    for (int list = 0; list < ListContainer::kStandardLists; ++list) {
        container.setList(list, {QStringLiteral("[st]"), QStringLiteral("ph=") + notebookId});
    }
    // An ASSERT in a void helper returns from the helper only; the caller carries on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(container.save(path).ok());
}

} // namespace zk::test
