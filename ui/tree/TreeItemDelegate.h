#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace zk {

// Draws the node pictures and the hot-tracked node of a note tree, and reports an in-place rename together
// with the text exactly as typed (the model keeps a cleaned caption; an open editor shows the typed title).
class TreeItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TreeItemDelegate(QTreeView& view);

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

Q_SIGNALS:
    // The model accepted the new caption of `index`.
    void captionEdited(const QModelIndex& index, const QString& typedText) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QTreeView& view_;
};

} // namespace zk
