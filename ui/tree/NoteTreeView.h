#pragma once

#include <QMenu>
#include <QPointer>
#include <QTreeView>

namespace zk {

class NoteTreeModel;

// A note, diary or bookmark tree as the side panel shows it: in-place rename, several nodes selected as whole
// rows, nodes moved by dragging within the same tree (the model decides what may go where and saves once per
// drop), hot tracking, and the optional size, time and position columns. A middle click and a right click are
// reported; which tree's selection to clear and which menu to show is the owner's business.
class NoteTreeView : public QTreeView {
    Q_OBJECT

public:
    static constexpr int SizeColumnWidth = 60;
    static constexpr int TimeColumnWidth = 130;
    static constexpr int PositionColumnWidth = 20;

    explicit NoteTreeView(const QString& objectName, QWidget* parent = nullptr);

    // Takes a NoteTreeModel; any other model is refused.
    void setModel(QAbstractItemModel* model) override;
    NoteTreeModel* treeModel() const;

    // The menu shown at the cursor when the right button is released over the tree.
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* popupMenu() const { return popupMenu_; }

    bool isEditing() const { return state() == EditingState; }
    // Selected nodes (column 0) in tree order.
    QModelIndexList selectedNodes() const;
    // The first selected node in tree order; invalid when nothing is selected.
    QModelIndex firstSelected() const;
    // Selects `index` alone, focuses it and scrolls it to the middle, opening its ancestors.
    void selectOnly(const QModelIndex& index);
    // Selects every node, collapsed ones included.
    void selectEveryNode();
    // Inverts the selection of every node, collapsed ones included.
    void invertSelection();
    // Shows the optional columns that the model shows, at their fixed widths.
    void applyColumns();
    // The line shown in place of the nodes while the tree has none: how to add the first.
    void setEmptyHint(const QString& hint);
    QString emptyHint() const { return emptyHint_; }

Q_SIGNALS:
    // An in-place rename ended with a caption the model accepted.
    void captionEdited(const QModelIndex& index, const QString& typedText);
    void middleButtonPressed();

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QMenu> popupMenu_;
    QString emptyHint_;
};

} // namespace zk
