#pragma once

#include "ui/tree/NoteTreeView.h"

namespace zk {

// The bookmark tree `TreeSQ`: a note tree view with an open button at the right end of every row (the
// button column). A press on a button selects its row alone; the release over the same button reports it.
// The captions fill the width left of the buttons: a caption too long for it is cut short with an ellipsis
// and shown whole in its tool tip, so no text ever lies under a button or off to the side.
class BookmarkTreeView : public NoteTreeView {
    Q_OBJECT

public:
    static constexpr int ButtonColumnWidth = 20;

    explicit BookmarkTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The row whose open button lies under `pos` (viewport coordinates); invalid when none does.
    QModelIndex buttonAt(const QPoint& pos) const;
    // The open button of `index` in viewport coordinates.
    QRect buttonRect(const QModelIndex& index) const;

Q_SIGNALS:
    void openButtonClicked(const QModelIndex& index, const QPoint& globalPos);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void fitCaptionColumn();

    QPersistentModelIndex pressedButton_;
};

} // namespace zk
