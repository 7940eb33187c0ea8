/*
 * Draws a round open button in a strip ButtonColumnWidth pixels wide at the right edge of every
 * row, and turns a left press and release on it into openButtonClicked with the row's column-0
 * index. The caption column is held in Fixed mode at the width the buttons and other visible
 * columns leave, refitted on resize, model reset and header changes. pressedButton_ links the
 * mouse handlers: a press on a button sets it, moves are swallowed while it is set, the release
 * clears it, and drawRow darkens that row's button.
 */
#include "panels/bookmarks/window/BookmarkTreeView.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

namespace zk {

namespace {

// A round button with an arrow pointing right: "go to the note".
void drawOpenButton(QPainter& painter, const QRectF& box, const QPalette& palette, bool pressed) {
    // Two pixels of margin on each side; for a 20 by 22 box the circle is 16 across and the unit u
    // below is 1.6.
    const qreal side = std::min(box.width(), box.height()) - 4;
    const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = palette.color(QPalette::Highlight);
    painter.setPen(QPen(fill.darker(pressed ? 160 : 125), 1));
    painter.setBrush(pressed ? fill.darker(115) : fill);
    painter.drawEllipse(circle);
    // The arrow is measured in tenths of the diameter, reaching at most 3.5u from the centre, so
    // it stays inside the circle at any row height.
    const qreal u = side / 10;
    QPainterPath arrow;
    arrow.moveTo(circle.center() + QPointF(-3 * u, -1 * u));
    arrow.lineTo(circle.center() + QPointF(0, -1 * u));
    arrow.lineTo(circle.center() + QPointF(0, -3 * u));
    arrow.lineTo(circle.center() + QPointF(3.5 * u, 0));
    arrow.lineTo(circle.center() + QPointF(0, 3 * u));
    arrow.lineTo(circle.center() + QPointF(0, 1 * u));
    arrow.lineTo(circle.center() + QPointF(-3 * u, 1 * u));
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::HighlightedText));
    painter.drawPath(arrow);
    painter.restore();
}

} // namespace

BookmarkTreeView::BookmarkTreeView(QWidget* parent) : NoteTreeView(QStringLiteral("TreeSQ"), parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
}

void BookmarkTreeView::setModel(QAbstractItemModel* model) {
    NoteTreeView::setModel(model);
    // Connected after the base view's own column set-up, which sizes the caption column to its contents.
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::modelReset, this, &BookmarkTreeView::fitCaptionColumn);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &BookmarkTreeView::fitCaptionColumn);
    }
    // Fitted at once as well, for a model that already holds rows.
    fitCaptionColumn();
}

void BookmarkTreeView::fitCaptionColumn() {
    QHeaderView* columns = header();
    if (columns->count() == 0) {
        return;
    }
    int others = 0;
    for (int section = 1; section < columns->count(); ++section) {
        others += columns->isSectionHidden(section) ? 0 : columns->sectionSize(section);
    }
    // For a 300 pixel viewport with no other visible column the caption gets 300 - 20 = 280
    // pixels; the minimum section size bounds it on a very narrow view.
    const int width =
        std::max(columns->minimumSectionSize(), viewport()->width() - ButtonColumnWidth - others);
    // Fixed mode keeps the header's own resizing, such as sizing to contents, from widening the
    // caption under the buttons.
    columns->setSectionResizeMode(0, QHeaderView::Fixed);
    if (columns->sectionSize(0) != width) {
        columns->resizeSection(0, width);
    }
}

void BookmarkTreeView::resizeEvent(QResizeEvent* event) {
    NoteTreeView::resizeEvent(event);
    // The width the caption is fitted to is known only after the base view has handled the resize.
    fitCaptionColumn();
}

bool BookmarkTreeView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && index.column() == 0) {
            const QString caption = index.data(Qt::DisplayRole).toString();
            const QRect cell = visualRect(index);
            // The caption starts after the node's picture; a tip is only needed when it was cut short.
            const int room = cell.width() - iconSize().width() - 8;
            if (fontMetrics().horizontalAdvance(caption) > room) {
                QToolTip::showText(help->globalPos(), caption, viewport(), cell);
            } else {
                QToolTip::hideText();
            }
            // True for every caption cell, so the base view shows no tip of its own there, also
            // when the caption fits.
            return true;
        }
    }
    return NoteTreeView::viewportEvent(event);
}

QRect BookmarkTreeView::buttonRect(const QModelIndex& index) const {
    // Only the row's vertical extent comes from the caption cell; a row that is not laid out gives
    // an empty rect.
    const QRect row = visualRect(index.siblingAtColumn(0));
    if (!row.isValid()) {
        return {};
    }
    return QRect(viewport()->width() - ButtonColumnWidth, row.top(), ButtonColumnWidth, row.height());
}

QModelIndex BookmarkTreeView::buttonAt(const QPoint& pos) const {
    if (pos.x() < viewport()->width() - ButtonColumnWidth || pos.x() >= viewport()->width()) {
        return {};
    }
    // The caption column may end before the buttons; the row is found at the caption's start instead.
    const QModelIndex row = indexAt(QPoint(columnViewportPosition(0) + 1, pos.y()));
    return row.isValid() ? row.siblingAtColumn(0) : QModelIndex();
}

void BookmarkTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    NoteTreeView::drawRow(painter, option, index);
    const QRect button(viewport()->width() - ButtonColumnWidth, option.rect.top(), ButtonColumnWidth,
                       option.rect.height());
    // Painted after the row so the button lies over its selection and text background.
    drawOpenButton(*painter, button, palette(), pressedButton_.isValid() && pressedButton_ == index);
}

void BookmarkTreeView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex button = buttonAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !button.isValid()) {
        NoteTreeView::mousePressEvent(event);
        return;
    }
    // A press on a button never starts a drag or a range selection: it picks the row it belongs to.
    pressedButton_ = button;
    selectionModel()->setCurrentIndex(button,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setFocus(Qt::MouseFocusReason);
    viewport()->update();
    event->accept();
}

void BookmarkTreeView::mouseMoveEvent(QMouseEvent* event) {
    // Moves are swallowed while a button is held, so the base view cannot start a drag or extend
    // the selection.
    if (pressedButton_.isValid()) {
        event->accept();
        return;
    }
    NoteTreeView::mouseMoveEvent(event);
}

void BookmarkTreeView::mouseReleaseEvent(QMouseEvent* event) {
    // Also covers a held row removed meanwhile, whose persistent index has turned invalid: the
    // release then goes to the base view.
    if (!pressedButton_.isValid() || event->button() != Qt::LeftButton) {
        NoteTreeView::mouseReleaseEvent(event);
        return;
    }
    const QModelIndex pressed = pressedButton_;
    // Cleared and repainted before the signal, so a handler that reloads the model finds no held
    // button.
    pressedButton_ = QPersistentModelIndex();
    viewport()->update();
    event->accept();
    // A release away from the pressed button, or over another row's button, cancels the click.
    if (buttonAt(event->position().toPoint()) == pressed) {
        Q_EMIT openButtonClicked(pressed, event->globalPosition().toPoint());
    }
}

} // namespace zk
