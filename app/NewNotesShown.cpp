/*
 * Brings notes into view and selection by their ids. Ids not found in the tree are dropped; the
 * first one found becomes the only selection, and each later one is added to the selection row by
 * row with its ancestor branches expanded.
 */
#include "app/NewNotesShown.h"

#include "store/NoteTreeModel.h"
#include "ui/tree/NoteTreeView.h"

#include <QItemSelectionModel>

namespace zk {

void showNewNotes(NoteTreeView& view, const QStringList& noteIds) {
    const NoteTreeModel* tree = view.treeModel();
    if (!tree || !view.selectionModel()) {
        return;
    }
    QModelIndexList found;
    for (const QString& id : noteIds) {
        const QModelIndex index = tree->findById(id);
        if (index.isValid()) {
            found.append(index);
        }
    }
    if (found.isEmpty()) {
        return;
    }
    // found keeps the order of noteIds, so the first id still present in the tree becomes current.
    view.selectOnly(found.first());
    for (const QModelIndex& index : found.mid(1)) {
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
            view.expand(up);
        }
        view.selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

} // namespace zk
