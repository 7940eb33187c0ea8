/*
 * Builds a tool button whose icon draws a symbol above a bar in the current colour, and whose
 * instant popup offers a five-column grid of swatches plus an entry that opens the colour dialog.
 * Both ways of picking end in chooseColor, which stores the colour, redraws the icon and emits
 * colorChanged. setColor only stores and redraws, so copying an outside colour into the button
 * raises no signal.
 */
#include "app/ColorPickerButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace zk {

namespace {

// Twenty swatch colours; buildPalette lays them out five to a row, which gives four rows.
constexpr QRgb kPalette[] = {
    0x000000, 0x424242, 0x757575, 0xbdbdbd, 0xffffff, 0xc62828, 0xef6c00, 0xf9a825, 0x2e7d32, 0x00838f,
    0x1565c0, 0x6a1b9a, 0xff8a80, 0xffd180, 0xffff00, 0xb9f6ca, 0x84ffff, 0x82b1ff, 0xea80fc, 0x8d6e63,
};

// A 14×14 swatch with a grey outline. The rectangle shrinks by one pixel on the right and bottom
// so that the outline's last column and row stay inside the pixmap.
QIcon swatchIcon(const QColor& color) {
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x9e9e9e));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

ColorPickerButton::ColorPickerButton(Symbol symbol, QWidget* parent) : QToolButton(parent), symbol_(symbol) {
    // The palette opens as soon as the button is pressed.
    setPopupMode(QToolButton::InstantPopup);
    setMenu(buildPalette());
    refreshIcon();
}

void ColorPickerButton::setColor(const QColor& color) {
    color_ = color;
    refreshIcon();
}

void ColorPickerButton::setCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption);
}

QMenu* ColorPickerButton::buildPalette() {
    auto* menu = new QMenu(this);
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    int index = 0;
    for (QRgb rgb : kPalette) {
        auto* swatch = new QToolButton(grid);
        const QColor color(rgb);
        swatch->setIcon(swatchIcon(color));
        swatch->setAutoRaise(true);
        swatch->setToolTip(color.name());
        connect(swatch, &QToolButton::clicked, this, [this, menu, color] {
            menu->close();
            chooseColor(color);
        });
        // Row and column come from the running index: swatch 7 goes to row 1, column 2.
        layout->addWidget(swatch, index / 5, index % 5);
        ++index;
    }
    auto* gridAction = new QWidgetAction(menu);
    gridAction->setDefaultWidget(grid);
    menu->addAction(gridAction);
    menu->addSeparator();
    QAction* more = menu->addAction(QStringLiteral("…"));
    connect(more, &QAction::triggered, this, &ColorPickerButton::pickFromDialog);
    return menu;
}

void ColorPickerButton::pickFromDialog() {
    // A cancelled dialog returns an invalid colour, which leaves the button as it was.
    const QColor color = QColorDialog::getColor(color_, window(), caption_);
    if (color.isValid())
        chooseColor(color);
}

void ColorPickerButton::chooseColor(const QColor& color) {
    setColor(color);
    Q_EMIT colorChanged(color);
}

void ColorPickerButton::refreshIcon() {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels, 40×40 at a ratio of 2, while the drawing below uses
    // 20×20 logical coordinates.
    QPixmap pixmap(QSize(20, 20) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (symbol_ == Symbol::TextColor) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(QColor(0x37474f));
        painter.drawText(QRect(0, 0, 20, 15), Qt::AlignCenter, QStringLiteral("A"));
    } else {
        // A marker pen, tip down to the left.
        painter.setPen(QPen(QColor(0x37474f), 1.2));
        painter.setBrush(QColor(0xeceff1));
        const QPointF body[] = {{7, 11}, {13, 3}, {17, 7}, {11, 13}};
        painter.drawPolygon(body, 4);
        const QPointF tip[] = {{7, 11}, {11, 13}, {8, 15}, {5, 14}};
        painter.setBrush(QColor(0x37474f));
        painter.drawPolygon(tip, 4);
    }
    // The bar under either symbol shows the current colour.
    painter.setPen(QColor(0x9e9e9e));
    painter.setBrush(color_);
    painter.drawRect(QRectF(2.5, 15.5, 15, 3.5));
    painter.end();
    setIcon(QIcon(pixmap));
}

} // namespace zk
