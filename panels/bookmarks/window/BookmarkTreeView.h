#pragma once

#include "ui/tree/NoteTreeView.h"

namespace zk {

// The bookmark tree `TreeSQ`: a note tree view with an open button at the right end of every row (the
// button column). A press on a button selects its row alone; the release over the same button reports it.
class BookmarkTreeView : public NoteTreeView {
    Q_OBJECT

public:
    static constexpr int ButtonColumnWidth = 20;

    explicit BookmarkTreeView(QWidget* parent = nullptr);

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

private:
    QPersistentModelIndex pressedButton_;
};

} // namespace zk
