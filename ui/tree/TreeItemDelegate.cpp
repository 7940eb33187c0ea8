/*
 * Adjusts each item's style option before the base delegate paints it, and wraps the commit of a
 * rename so that the typed text is reported. The picture is chosen from the model and the view at
 * paint time, so expanding, collapsing or selecting a node changes it at the next repaint.
 */
#include "ui/tree/TreeItemDelegate.h"

#include "ui/tree/TreeImages.h"

#include <QLineEdit>
#include <QTreeView>

namespace zk {

TreeItemDelegate::TreeItemDelegate(QTreeView& view) : QStyledItemDelegate(&view), view_(view) {}

void TreeItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Applies to every column of the row under the pointer, not only the caption.
    if (option->state & QStyle::State_MouseOver) {
        option->font.setUnderline(true);
    }
    if (index.column() != 0) {
        return;
    }
    TreeImage image = TreeImage::Leaf;
    // A node with children shows a folder by its expanded state; a node without children shows the
    // written sheet only while selected.
    if (index.model()->hasChildren(index)) {
        image = view_.isExpanded(index) ? TreeImage::Expanded : TreeImage::Collapsed;
    } else if (option->state & QStyle::State_Selected) {
        image = TreeImage::LeafSelected;
    }
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = treeImage(image);
    option->decorationSize = QSize(16, 16);
}

void TreeItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString typed = line->text();
    // The signal fires only when setData returns true; a refused caption emits nothing.
    if (model->setData(index, typed, Qt::EditRole)) {
        Q_EMIT captionEdited(index, typed);
    }
}

} // namespace zk
