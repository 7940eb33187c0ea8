#include "ui/TitleRoom.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace zk {

namespace {

// The frame's close button, the window menu's icon and their margins, as window managers draw them.
constexpr int kFrameButtons = 120;

} // namespace

int titleRoom(const QString& title) {
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) + kFrameButtons;
}

void makeRoomForTitle(QDialog& dialog) {
    const int room = titleRoom(dialog.windowTitle());
    // Message boxes and input dialogs size themselves from their layouts when they show, whatever their
    // minimum width says; a blank item as wide as the title widens the layout instead.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addItem(new QSpacerItem(room, 0), grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        return;
    }
    auto* column = qobject_cast<QBoxLayout*>(dialog.layout());
    if (column && column->direction() == QBoxLayout::TopToBottom) {
        column->addSpacerItem(new QSpacerItem(room, 0));
        return;
    }
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), room));
}

} // namespace zk
