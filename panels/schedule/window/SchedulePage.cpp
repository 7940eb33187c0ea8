/*
 * Swaps the editor area for the panel holding the calendar and back again, saving the side panel's
 * width before the swap and restoring it afterwards. shown_ makes a repeated show or leave do
 * nothing, except that show always turns the calendar to today's month.
 */
#include "panels/schedule/window/SchedulePage.h"

#include "panels/schedule/window/CalendarPanel.h"

#include <QVBoxLayout>
#include <QWidget>

namespace zk {

SchedulePage::SchedulePage(QWidget& sidePanel, QWidget& splitter, QWidget& mainPanel, QWidget& editorArea,
                           CalendarPanel& calendar, QObject* parent)
    : QObject(parent), sidePanel_(sidePanel), splitter_(splitter), mainPanel_(mainPanel),
      editorArea_(editorArea), calendar_(calendar) {
    auto* layout = new QVBoxLayout(&mainPanel);
    layout->setContentsMargins(Border, Border, Border, Border);
    layout->addWidget(&calendar);
}

void SchedulePage::show() {
    calendar_.showToday();
    if (shown_)
        return;
    shown_ = true;
    // Read before the side panel is narrowed, so leave can restore the earlier width.
    rememberedWidth_ = sidePanel_.width();
    splitter_.setFixedWidth(1);
    splitter_.setEnabled(false);
    sidePanel_.setFixedWidth(TabStripWidth);
    editorArea_.hide();
    mainPanel_.show();
    calendar_.setFocus();
    Q_EMIT shownChanged(true);
}

void SchedulePage::leave() {
    if (!shown_)
        return;
    shown_ = false;
    mainPanel_.hide();
    editorArea_.show();
    sidePanel_.setFixedWidth(rememberedWidth_);
    splitter_.setFixedWidth(SplitterWidth);
    splitter_.setEnabled(true);
    Q_EMIT shownChanged(false);
}

} // namespace zk
