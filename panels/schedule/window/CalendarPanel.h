#pragma once

#include "panels/schedule/FestivalLists.h"
#include "panels/schedule/LunarCalendar.h"
#include "panels/schedule/MonthGrid.h"

#include <QDate>
#include <QRectF>
#include <QWidget>
#include <functional>

class QToolButton;

namespace zk {

// The large month calendar of the schedule page (`Calendar`): a title with the month and its lunar year,
// weekday names, ISO week numbers, and per day the Gregorian day, the lunar date, the solar term and the
// festivals, over the month's number drawn large behind the days. Today is framed. The arrows, Page Up and
// Page Down and the mouse wheel turn the months; Home and a click on the title come back to today's month.
class CalendarPanel : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<QDate()>;

    CalendarPanel(LunarCalendar calendar, QWidget* parent = nullptr);

    // The festival names shown, in the interface's language; the standard (Chinese) lists by default.
    void setFestivals(const FestivalLists& festivals);

    // Where today comes from; tests set a fixed day.
    void setClock(Clock clock);
    QDate today() const { return clock_(); }

    // Shows the month of `date`, with today marked as the clock gives it.
    void setDate(const QDate& date);
    // Shows today's month.
    void showToday();
    // Turns the page by `months` (negative goes back).
    void turnMonths(int months);
    // Moves the today mark when the day has changed since the page was drawn; a page that showed the old
    // day's month follows to the new day's month. A timer calls it every minute while the calendar shows.
    void followToday();

    // The page as it is drawn.
    const MonthGrid& grid() const { return grid_; }
    // The rectangle of a day's cell, empty when the page does not show that day.
    QRectF cellRect(const QDate& date) const;

Q_SIGNALS:
    void monthChanged(int year, int month);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Layout {
        QRectF title;
        QRectF weekdays;
        QRectF weekNumbers;
        QRectF days;
        qreal cellWidth = 0;
        qreal cellHeight = 0;
    };
    Layout layout() const;
    void rebuild();
    void placeButtons();
    // The factor by which the day fonts grow with the cells.
    qreal textScale(const Layout& layout) const;

    void paintTitle(QPainter& painter, const Layout& layout) const;
    void paintWeekdays(QPainter& painter, const Layout& layout) const;
    void paintMonthNumber(QPainter& painter, const Layout& layout) const;
    void paintCell(QPainter& painter, const DayCell& cell, const QRectF& rect, qreal scale) const;
    QString hintFor(const DayCell& cell) const;

    LunarCalendar calendar_;
    const FestivalLists* festivals_ = &FestivalLists::standard();
    Clock clock_;
    QDate shown_;
    QDate markedToday_;
    MonthGrid grid_;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
};

} // namespace zk
