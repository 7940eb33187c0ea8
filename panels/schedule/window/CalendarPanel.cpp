/*
 * Draws a month page of the schedule from a MonthGrid that rebuild() makes for the shown month and
 * the clock's today, and turns that page from the buttons, keys, wheel and a click on the title.
 * Every navigation path goes through setDate, which keeps shown_ on the first of a month, rebuilds
 * the grid and emits monthChanged; a one-minute timer calls followToday to move the today mark
 * across midnight. layout() computes the geometry afresh from the widget size for each paint,
 * resize and hit test. Painting runs background, watermark, title, weekday band, cells, grid
 * lines, border and finally the today frame.
 */
#include "panels/schedule/window/CalendarPanel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace zk {

namespace {

constexpr qreal kTitleHeight = 40;
constexpr qreal kWeekdayHeight = 34;
constexpr qreal kWeekNumberWidth = 36;
// The month number behind the days is drawn 2.5 times as wide and 4 times as high as its font, as far as
// the page holds it.
constexpr qreal kNumberScaleX = 2.5;
constexpr qreal kNumberScaleY = 4;
// The designed festival font is 5 pixels, which no screen shows legibly; it never drops below this.
constexpr qreal kSmallestText = 12;

QFont fontOf(const QStringList& families, qreal pixels, bool bold = false, bool italic = false) {
    QFont font;
    font.setFamilies(families);
    // Pixel sizes are rounded and kept at least 1, so a tiny scale never asks for a zero or
    // negative pixel size.
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont latinFont(qreal pixels) {
    return fontOf({QStringLiteral("Arial Black"), QStringLiteral("DejaVu Sans")}, pixels, true);
}

QFont chineseFont(qreal pixels) {
    return fontOf({QStringLiteral("Microsoft YaHei"), QString::fromUtf8("微软雅黑"),
                   QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")},
                  pixels);
}

QFont monthNumberFont() {
    return fontOf({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                   QStringLiteral("DejaVu Serif")},
                  111, true, true);
}

const QColor kNavy(0, 0, 128);
const QColor kRed(220, 0, 0);
// The same two on a dark page, where navy and deep red would not read.
const QColor kLightBlue(0x8a, 0xb4, 0xf8);
const QColor kLightRed(0xff, 0x85, 0x85);

bool isDarkPage(const QPalette& palette) {
    // A base colour with lightness under 0.4 counts as a dark page.
    return palette.color(QPalette::Base).lightnessF() < 0.4;
}

// The month's large number lies behind the days as a watermark: a shade off the page, never in the way
// of the festival names written over it.
QColor watermarkColour(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // The watermark is the base colour moved 14% of the way toward the text colour: white base
    // with black text gives 1 - 0.14 = 0.86 in each channel.
    constexpr qreal kShare = 0.14;
    return QColor::fromRgbF(base.redF() + (text.redF() - base.redF()) * kShare,
                            base.greenF() + (text.greenF() - base.greenF()) * kShare,
                            base.blueF() + (text.blueF() - base.blueF()) * kShare);
}

// Text with a soft shadow one pixel down and right, as the calendar's shadowed fonts are drawn.
void drawShadowed(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                  const QColor& colour) {
    // Light colours such as the white title get a shadow at alpha 90, darker ones at alpha 40.
    QColor shadow = colour.lightness() > 160 ? QColor(0, 0, 0, 90) : QColor(0, 0, 0, 40);
    painter.setPen(shadow);
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
}

QStringList festivalNames(const QList<Festival>& festivals) {
    QStringList names;
    for (const Festival& festival : festivals)
        names.append(festival.name);
    return names;
}

} // namespace

CalendarPanel::CalendarPanel(LunarCalendar calendar, QWidget* parent)
    : QWidget(parent), calendar_(std::move(calendar)),
      clock_([]() -> QDate { return QDate::currentDate(); }) {
    setObjectName(QStringLiteral("Calendar"));
    setFocusPolicy(Qt::StrongFocus);
    // With WA_OpaquePaintEvent Qt does not clear the background before painting, which is why
    // paintEvent fills the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(420, 320);
    previous_ = new QToolButton(this);
    previous_->setObjectName(QStringLiteral("CalendarPrevious"));
    previous_->setArrowType(Qt::LeftArrow);
    previous_->setAutoRaise(true);
    next_ = new QToolButton(this);
    next_->setObjectName(QStringLiteral("CalendarNext"));
    next_->setArrowType(Qt::RightArrow);
    next_->setAutoRaise(true);
    for (QToolButton* button : {previous_, next_})
        button->setFocusPolicy(Qt::NoFocus);
    connect(previous_, &QToolButton::clicked, this, [this]() -> void { turnMonths(-1); });
    connect(next_, &QToolButton::clicked, this, [this]() -> void { turnMonths(1); });
    auto* dayWatch = new QTimer(this);
    dayWatch->setInterval(60 * 1000);
    // Runs only while the panel is visible; a hidden panel keeps its old today mark until a later
    // tick finds it visible.
    connect(dayWatch, &QTimer::timeout, this, [this]() -> void {
        if (isVisible())
            followToday();
    });
    dayWatch->start();
    // Sets shown_ and builds the first grid with the default festival lists.
    showToday();
}

void CalendarPanel::setFestivals(const FestivalLists& festivals) {
    // Only the pointer is kept, so the lists must outlive the panel; rebuild dereferences it on
    // every month change.
    festivals_ = &festivals;
    if (shown_.isValid())
        rebuild();
}

void CalendarPanel::setClock(Clock clock) {
    clock_ = std::move(clock);
    // Rebuilds at once so the today mark follows the new clock; the shown month stays as it was.
    rebuild();
}

void CalendarPanel::setDate(const QDate& date) {
    if (!date.isValid())
        return;
    // Normalised to the 1st, so addMonths in turnMonths never has to clamp a day such as the 31st.
    shown_ = QDate(date.year(), date.month(), 1);
    rebuild();
    // Emitted on every call, even when the month is unchanged, as when Home is pressed while
    // today's month already shows.
    Q_EMIT monthChanged(shown_.year(), shown_.month());
}

void CalendarPanel::showToday() {
    setDate(today());
}

void CalendarPanel::turnMonths(int months) {
    // From the 1st of January, -1 gives the 1st of December of the year before, and 12 gives the
    // 1st of January of the next year.
    setDate(shown_.addMonths(months));
}

void CalendarPanel::followToday() {
    const QDate now = today();
    if (now == markedToday_)
        return;
    // Compares the month of the old mark, not of the new day. Across midnight from the last day of
    // one month to the 1st of the next, a page on the old month turns to the new one. A page the
    // user turned elsewhere keeps its month and only gains or loses the mark.
    const bool showedToday = markedToday_.year() == shown_.year() && markedToday_.month() == shown_.month();
    if (showedToday)
        setDate(now);
    else
        rebuild();
}

void CalendarPanel::rebuild() {
    // today() is read once and stored, so the grid, the today frame and followToday all agree on
    // one day even if the clock moves on.
    markedToday_ = today();
    grid_ = MonthGrid::build(shown_.year(), shown_.month(), markedToday_, calendar_, *festivals_);
    update();
}

CalendarPanel::Layout CalendarPanel::layout() const {
    Layout parts;
    // Everything is inset one pixel so the outer border drawn in paintEvent does not cover
    // content.
    const QRectF all = QRectF(rect()).adjusted(1, 1, -1, -1);
    parts.title = QRectF(all.left(), all.top(), all.width(), kTitleHeight);
    // Weekday and day columns start right of the week-number column. A 500 by 400 widget gives 462
    // pixels of days, 66 per column, and 398 - 74 = 324 pixels of rows, 64.8 each over five weeks.
    parts.weekdays = QRectF(all.left() + kWeekNumberWidth, parts.title.bottom(),
                            all.width() - kWeekNumberWidth, kWeekdayHeight);
    parts.days = QRectF(parts.weekdays.left(), parts.weekdays.bottom(), parts.weekdays.width(),
                        all.bottom() - parts.weekdays.bottom());
    parts.weekNumbers = QRectF(all.left(), parts.days.top(), kWeekNumberWidth, parts.days.height());
    parts.cellWidth = parts.days.width() / 7;
    // A grid with no weeks gets zero row height instead of a division by zero.
    parts.cellHeight = grid_.weeks.isEmpty() ? 0 : parts.days.height() / grid_.weeks.size();
    return parts;
}

qreal CalendarPanel::textScale(const Layout& parts) const {
    // Fonts grow with the smaller of height/48 and width/90, held between 1 and 2.6. A 66 by 64.8
    // cell gives min(1.35, 0.73), raised to 1.0; a 180 by 120 cell gives 2.0.
    return std::clamp(std::min(parts.cellHeight / 48, parts.cellWidth / 90), 1.0, 2.6);
}

QRectF CalendarPanel::cellRect(const QDate& date) const {
    const Layout parts = layout();
    // Finds the day's row and column in the grid and maps them through the same layout paintEvent
    // uses, so hit tests and drawing line up.
    for (qsizetype row = 0; row < grid_.weeks.size(); ++row) {
        const QList<DayCell>& days = grid_.weeks[row].days;
        for (qsizetype column = 0; column < days.size(); ++column) {
            if (days[column].date == date)
                return QRectF(parts.days.left() + column * parts.cellWidth,
                              parts.days.top() + row * parts.cellHeight, parts.cellWidth, parts.cellHeight);
        }
    }
    return {};
}

void CalendarPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

void CalendarPanel::placeButtons() {
    const QRectF title = layout().title;
    // The buttons are square: 40 - 8 = 32 pixels, 4 pixels inside the title's top and 6 pixels in
    // from its sides.
    const int size = int(title.height()) - 8;
    previous_->setGeometry(int(title.left()) + 6, int(title.top()) + 4, size, size);
    next_->setGeometry(int(title.right()) - size - 6, int(title.top()) + 4, size, size);
}

void CalendarPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const Layout parts = layout();
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // The watermark goes first so the title band, the weekday band and the cell text paint over
    // it.
    paintMonthNumber(painter, parts);
    paintTitle(painter, parts);
    paintWeekdays(painter, parts);

    const qreal scale = textScale(parts);
    const QColor grid = palette().color(QPalette::Mid);
    for (qsizetype row = 0; row < grid_.weeks.size(); ++row) {
        const WeekRow& week = grid_.weeks[row];
        const qreal top = parts.days.top() + row * parts.cellHeight;
        // Week numbers sit in the left column, one per row, in a fixed 12-pixel font that does not
        // scale with the cells.
        painter.setFont(chineseFont(12));
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(QRectF(parts.weekNumbers.left(), top, parts.weekNumbers.width(), parts.cellHeight),
                         Qt::AlignCenter, QString::number(week.isoWeek));
        for (qsizetype column = 0; column < week.days.size(); ++column) {
            const QRectF cell(parts.days.left() + column * parts.cellWidth, top, parts.cellWidth,
                              parts.cellHeight);
            paintCell(painter, week.days[column], cell, scale);
        }
    }
    painter.setPen(QPen(grid, 1));
    // Eight vertical lines bound the seven columns and run up through the weekday band; the
    // horizontal lines, one more than the rows, also cross the week-number column.
    for (int column = 0; column <= 7; ++column) {
        const qreal x = parts.days.left() + column * parts.cellWidth;
        painter.drawLine(QPointF(x, parts.weekdays.top()), QPointF(x, parts.days.bottom()));
    }
    for (qsizetype row = 0; row <= grid_.weeks.size(); ++row) {
        const qreal y = parts.days.top() + row * parts.cellHeight;
        painter.drawLine(QPointF(parts.weekNumbers.left(), y), QPointF(parts.days.right(), y));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    // The half-pixel inset puts the one-pixel pen on whole pixels at the widget edge.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    // Today is framed last, over the grid lines.
    const QRectF todayCell = cellRect(markedToday_);
    if (!todayCell.isEmpty()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        // Inset by 2 pixels so the 3-pixel pen stays inside the cell rather than spilling onto its
        // neighbours.
        painter.drawRect(todayCell.adjusted(2, 2, -2, -2));
    }
}

void CalendarPanel::paintTitle(QPainter& painter, const Layout& parts) const {
    QLinearGradient band(parts.title.topLeft(), parts.title.bottomLeft());
    const QColor caption = palette().color(QPalette::Highlight);
    band.setColorAt(0, caption.lighter(125));
    band.setColorAt(1, caption.darker(115));
    painter.fillRect(parts.title, band);
    // The month is padded to two digits, so month 2 reads 02.
    QString title = QStringLiteral("%1-%2").arg(shown_.year()).arg(shown_.month(), 2, 10, QLatin1Char('0'));
    // A month that holds the Spring Festival belongs to two lunar years; the title names both.
    const std::optional<LunarDate> first = calendar_.lunarDate(shown_);
    const std::optional<LunarDate> last = calendar_.lunarDate(shown_.addMonths(1).addDays(-1));
    if (first)
        title += QStringLiteral("   ") + LunarCalendar::yearName(first->year);
    // A second name is added when the last day lies in another lunar year than the first, or when
    // only the last day lies in the table; each name comes from that day's own lunar year.
    if (last && (!first || last->year != first->year))
        title += QStringLiteral(" / ") + LunarCalendar::yearName(last->year);
    painter.setFont(latinFont(16));
    // Always drawn in white, since the band is made from the highlight colour.
    drawShadowed(painter, parts.title, Qt::AlignCenter, title, Qt::white);
}

void CalendarPanel::paintWeekdays(QPainter& painter, const Layout& parts) const {
    // The band also covers the corner above the week-number column.
    painter.fillRect(parts.weekdays.united(QRectF(parts.weekNumbers.left(), parts.weekdays.top(),
                                                  parts.weekNumbers.width(), parts.weekdays.height())),
                     palette().color(QPalette::AlternateBase));
    painter.setFont(chineseFont(20));
    painter.setPen(palette().color(QPalette::Highlight));
    for (int column = 0; column < 7; ++column) {
        const QRectF rect(parts.weekdays.left() + column * parts.cellWidth, parts.weekdays.top(),
                          parts.cellWidth, parts.weekdays.height());
        // QLocale numbers the days from 1 for Monday to 7 for Sunday, matching the Monday-first
        // columns.
        painter.drawText(rect, Qt::AlignCenter, locale().dayName(column + 1, QLocale::ShortFormat));
    }
}

void CalendarPanel::paintMonthNumber(QPainter& painter, const Layout& parts) const {
    const QString number = QString::number(shown_.month());
    const QFont font = monthNumberFont();
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.tightBoundingRect(number);
    if (bounds.isEmpty())
        return;
    // fit is at most 1, so the number never grows past its 111-pixel design. If the ink box were
    // 60 by 80 on a 462 by 324 day area, width would allow 462*0.9/150 = 2.77 and height
    // 324*0.9/320 = 0.91, so the stretch becomes 2.28 by 3.64.
    const qreal fit = std::min({1.0, parts.days.width() * 0.9 / (bounds.width() * kNumberScaleX),
                                parts.days.height() * 0.9 / (bounds.height() * kNumberScaleY)});
    // save and restore keep the translate and the scale from reaching the painting that follows.
    painter.save();
    painter.translate(parts.days.center());
    painter.scale(kNumberScaleX * fit, kNumberScaleY * fit);
    painter.setFont(font);
    painter.setPen(watermarkColour(palette()));
    // Drawing at minus the ink box's centre puts the centre of the digits, not the baseline
    // origin, on the centre of the day area.
    painter.drawText(QPointF(-bounds.center().x(), -bounds.center().y()), number);
    painter.restore();
}

void CalendarPanel::paintCell(QPainter& painter, const DayCell& cell, const QRectF& rect, qreal scale) const {
    // The today tint goes under the text; paintEvent draws the frame later.
    if (cell.today) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(40);
        painter.fillRect(rect, fill);
    }
    const QColor text = palette().color(QPalette::Text);
    const QColor faded = palette().color(QPalette::PlaceholderText);
    const qreal pad = 4 * scale;
    // Horizontal padding is 4 pixels times the scale, vertical padding half of that.
    QRectF area = rect.adjusted(pad, pad * 0.5, -pad, -pad * 0.5);

    const QFont dayFont = latinFont(15 * scale);
    painter.setFont(dayFont);
    const qreal dayHeight = QFontMetricsF(dayFont).height();
    drawShadowed(painter, QRectF(area.left(), area.top(), area.width(), dayHeight),
                 Qt::AlignLeft | Qt::AlignTop, QString::number(cell.date.day()), cell.inMonth ? text : faded);

    // The lunar date stands to the right of the day number; the term and festivals go below.
    const QFont lunarFont = chineseFont(std::max(kSmallestText, 9 * scale));
    painter.setFont(lunarFont);
    const QFontMetricsF lunarMetrics(lunarFont);
    painter.setPen(cell.inMonth ? text : faded);
    const QRectF lunarRect(area.left(), area.top(), area.width(), dayHeight);
    painter.drawText(lunarRect, Qt::AlignRight | Qt::AlignVCenter,
                     lunarMetrics.elidedText(cell.lunarText, Qt::ElideRight, area.width() / 2));
    // y tracks the next free line below the day number.
    qreal y = area.top() + dayHeight;
    if (!cell.solarTerm.isEmpty()) {
        const QFont termFont = chineseFont(std::max(kSmallestText, 11 * scale));
        painter.setFont(termFont);
        painter.setPen(cell.inMonth ? (isDarkPage(palette()) ? kLightBlue : kNavy) : faded);
        const qreal height = QFontMetricsF(termFont).height();
        painter.drawText(QRectF(area.left(), y, area.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                         cell.solarTerm);
        y += height;
    }
    // 5 times a scale of at most 2.6 is at most 13, so festival names are almost always at the
    // 12-pixel floor.
    const QFont festivalFont = chineseFont(std::max(kSmallestText, 5 * scale));
    const QFontMetricsF festivalMetrics(festivalFont);
    painter.setFont(festivalFont);
    QColor red = isDarkPage(palette()) ? kLightRed : kRed;
    if (!cell.inMonth)
        red.setAlpha(110);
    painter.setPen(red);
    for (const Festival& festival : cell.festivals) {
        // Drawing stops at the first name that would pass the area bottom by more than a pixel;
        // the tooltip still lists every name.
        if (y + festivalMetrics.height() > area.bottom() + 1)
            break;
        painter.drawText(QRectF(area.left(), y, area.width(), festivalMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         festivalMetrics.elidedText(festival.name, Qt::ElideRight, area.width()));
        y += festivalMetrics.height();
    }
}

QString CalendarPanel::hintFor(const DayCell& cell) const {
    // The lines are the ISO date, then the lunar year, month and day names, then the term, then
    // the festivals joined by spaces, each only when the cell has it.
    QStringList lines{cell.date.toString(Qt::ISODate)};
    if (cell.lunar) {
        lines.append(LunarCalendar::yearName(cell.lunar->year) + QLatin1Char(' ') +
                     LunarCalendar::monthName(cell.lunar->month, cell.lunar->leap) +
                     LunarCalendar::dayName(cell.lunar->day));
    }
    if (!cell.solarTerm.isEmpty())
        lines.append(cell.solarTerm);
    const QStringList festivals = festivalNames(cell.festivals);
    if (!festivals.isEmpty())
        lines.append(festivals.join(QLatin1Char(' ')));
    return lines.join(QLatin1Char('\n'));
}

bool CalendarPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const WeekRow& week : grid_.weeks) {
            for (const DayCell& cell : week.days) {
                // cellRect recomputes the layout for each cell, so the hit boxes match the cells
                // as painted.
                if (cellRect(cell.date).contains(help->pos())) {
                    QToolTip::showText(help->globalPos(), hintFor(cell), this);
                    return true;
                }
            }
        }
        QToolTip::hideText();
        // Over no cell the tip is hidden and the event ignored, but true is still returned so
        // QWidget does not handle it further.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CalendarPanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        turnMonths(-1);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        turnMonths(1);
        break;
    case Qt::Key_Up:
        // Up and Down turn a whole year.
        turnMonths(-12);
        break;
    case Qt::Key_Down:
        turnMonths(12);
        break;
    case Qt::Key_Home:
        showToday();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CalendarPanel::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units of angleDelta; smaller deltas truncate to 0 and are dropped,
    // and a notch up turns back a month.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        turnMonths(-steps);
    // Accepted even without a step, so the wheel does not reach the parent widget.
    event->accept();
}

void CalendarPanel::mousePressEvent(QMouseEvent* event) {
    // Clicking takes keyboard focus so the month keys work afterwards.
    setFocus();
    // The arrow buttons are child widgets over the title and get their own clicks, so only the
    // rest of the title band leads here.
    if (event->button() == Qt::LeftButton && layout().title.contains(event->position()))
        showToday();
    QWidget::mousePressEvent(event);
}

} // namespace zk
