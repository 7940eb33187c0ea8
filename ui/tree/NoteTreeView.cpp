#include "ui/tree/NoteTreeView.h"

#include "store/NoteTreeModel.h"
#include "ui/tree/TreeItemDelegate.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <algorithm>

namespace zk {

namespace {

// The delay before a collapsed node under a dragged selection opens, in milliseconds.
constexpr int kAutoExpandDelay = 600;

} // namespace

NoteTreeView::NoteTreeView(const QString& objectName, QWidget* parent) : QTreeView(parent) {
    setObjectName(objectName);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    // Renaming starts from the rename command only; a click opens the note.
    setEditTriggers(NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setRootIsDecorated(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Not InternalMove: that mode trusts only the toolkit's drag source, which the model does not need. The
    // model accepts only nodes dragged from itself and only as a move.
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAutoExpandDelay(kAutoExpandDelay);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // The right button is handled on release, so a pop-up menu never opens while the press changes the
    // selection.
    setContextMenuPolicy(Qt::PreventContextMenu);
    header()->setStretchLastSection(false);

    auto* delegate = new TreeItemDelegate(*this);
    setItemDelegate(delegate);
    connect(delegate, &TreeItemDelegate::captionEdited, this, &NoteTreeView::captionEdited);
}

void NoteTreeView::setModel(QAbstractItemModel* model) {
    if (model != nullptr && qobject_cast<NoteTreeModel*>(model) == nullptr) {
        return;
    }
    if (QAbstractItemModel* old = QTreeView::model()) {
        disconnect(old, nullptr, this, nullptr);
    }
    QTreeView::setModel(model);
    if (model != nullptr) {
        // The model resets when the number of columns changes; the header has taken the new sections by now.
        connect(model, &QAbstractItemModel::modelReset, this, &NoteTreeView::applyColumns);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &NoteTreeView::applyColumns);
    }
    applyColumns();
}

NoteTreeModel* NoteTreeView::treeModel() const {
    return static_cast<NoteTreeModel*>(model());
}

void NoteTreeView::applyColumns() {
    // The caption column takes the width of its longest caption, so deep or long captions scroll instead of
    // being cut; the optional columns follow it at their fixed widths.
    header()->setSectionResizeMode(NoteTreeModel::CaptionColumn, QHeaderView::ResizeToContents);
    const NoteTreeModel* tree = treeModel();
    if (tree == nullptr || tree->columnCount() <= 1) {
        return;
    }
    // A time is never cut short, whatever the font: the designed width is a minimum.
    const int timeWidth = std::max(
        TimeColumnWidth, fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12);
    const std::pair<NoteTreeModel::Column, int> fixed[] = {
        {NoteTreeModel::SizeColumn, SizeColumnWidth},
        {NoteTreeModel::TimeColumn, timeWidth},
        {NoteTreeModel::PositionColumn, PositionColumnWidth},
    };
    for (const auto& [column, width] : fixed) {
        header()->setSectionResizeMode(column, QHeaderView::Fixed);
        header()->resizeSection(column, width);
        setColumnHidden(column, !tree->isColumnShown(column));
    }
}

QModelIndexList NoteTreeView::selectedNodes() const {
    const NoteTreeModel* tree = treeModel();
    if (tree == nullptr || selectionModel() == nullptr) {
        return {};
    }
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    if (rows.size() <= 1) {
        return rows;
    }
    const QSet<QModelIndex> picked(rows.begin(), rows.end());
    QModelIndexList ordered;
    for (const QModelIndex& node : tree->preOrder()) {
        if (picked.contains(node)) {
            ordered.append(node);
        }
    }
    return ordered;
}

QModelIndex NoteTreeView::firstSelected() const {
    const QModelIndexList nodes = selectedNodes();
    return nodes.isEmpty() ? QModelIndex() : nodes.first();
}

void NoteTreeView::selectOnly(const QModelIndex& index) {
    if (!index.isValid() || selectionModel() == nullptr) {
        return;
    }
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        expand(up);
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, PositionAtCenter);
}

void NoteTreeView::selectEveryNode() {
    const NoteTreeModel* tree = treeModel();
    if (tree == nullptr || selectionModel() == nullptr) {
        return;
    }
    QItemSelection all;
    for (const QModelIndex& node : tree->preOrder()) {
        all.select(node, node);
    }
    selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void NoteTreeView::invertSelection() {
    const NoteTreeModel* tree = treeModel();
    if (tree == nullptr || selectionModel() == nullptr) {
        return;
    }
    QItemSelection inverted;
    for (const QModelIndex& node : tree->preOrder()) {
        if (!selectionModel()->isRowSelected(node.row(), node.parent())) {
            inverted.select(node, node);
        }
    }
    selectionModel()->select(inverted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void NoteTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    // The toolkit's styles draw no lines between nodes; a deep notebook is much easier to follow with them.
    const int indent = indentation();
    const int midY = rect.center().y();
    painter->save();
    QPen pen(palette().color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    const auto hasNextSibling = [this](const QModelIndex& node) {
        return node.row() + 1 < model()->rowCount(node.parent());
    };
    // Lines stop short of the expand button of a node with children.
    const int gap = model()->hasChildren(index) ? 5 : 0;
    int x = rect.right() - indent / 2;
    const bool firstOfAll = !index.parent().isValid() && index.row() == 0;
    if (!firstOfAll) {
        painter->drawLine(x, rect.top(), x, midY - gap);
    }
    if (hasNextSibling(index)) {
        painter->drawLine(x, midY + gap, x, rect.bottom());
    }
    painter->drawLine(x + gap, midY, rect.right(), midY);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        x -= indent;
        if (hasNextSibling(up)) {
            painter->drawLine(x, rect.top(), x, rect.bottom());
        }
    }
    painter->restore();
    QTreeView::drawBranches(painter, rect, index);
}

void NoteTreeView::dragEnterEvent(QDragEnterEvent* event) {
    event->setDropAction(Qt::MoveAction);
    QTreeView::dragEnterEvent(event);
}

void NoteTreeView::dragMoveEvent(QDragMoveEvent* event) {
    // Nodes are always moved: a modifier key held during the drag never turns the move into a copy.
    event->setDropAction(Qt::MoveAction);
    QTreeView::dragMoveEvent(event);
}

void NoteTreeView::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::MoveAction);
    QTreeView::dropEvent(event);
}

void NoteTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        // Taken whole: the base class would otherwise select the node under the pointer.
        event->accept();
        Q_EMIT middleButtonPressed();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void NoteTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && !isEditing() && popupMenu_ != nullptr) {
        popupMenu_->popup(event->globalPosition().toPoint());
    }
}

void NoteTreeView::setEmptyHint(const QString& hint) {
    emptyHint_ = hint;
    viewport()->update();
}

void NoteTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (emptyHint_.isEmpty() || model() == nullptr || model()->rowCount() > 0) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyHint_);
}

} // namespace zk
