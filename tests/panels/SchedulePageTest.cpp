/*
 * A Qt Test case for SchedulePage and its CalendarPanel, in a real window laid out like the main
 * one: a side panel, a splitter label, a hidden panel area holding the calendar, and an editor
 * area. init() builds a fresh window for each test function. The calendar reads the date through a
 * clock lambda over today_, so tests move "today" by assigning that field and then showing the
 * page or calling followToday(). Checks cover how showing and leaving swap the areas and narrow
 * and restore the side panel, which month is shown, and key and button navigation. They also cover
 * painting, judged by counting pixels of a colour inside a cell's rectangle of a grabbed image.
 */
#include "panels/schedule/window/SchedulePage.h"

#include "panels/schedule/window/CalendarPanel.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace zk {

namespace {

// Loads the table again for every window. A failed load ends the whole run with qFatal and the
// loader's error text.
LunarCalendar Table() {
    Result<LunarCalendar> table =
        LunarCalendar::load(QStringLiteral(ZK_TEST_SOURCE_DIR "/data/lunar/LunarTable.txt"));
    if (!table)
        qFatal("%s", qPrintable(table.error().text()));
    return std::move(table).value();
}

// How many pixels of a rectangle of the picture are close to a colour.
int PixelsLike(const QImage& image, const QRectF& area, const QColor& colour) {
    int count = 0;
    // toAlignedRect rounds out to whole pixels, and the intersection keeps the loops inside the
    // image for pixelColor.
    const QRect rect = area.toAlignedRect().intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

class SchedulePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The side panel starts at its designed 220 pixels, and the panel area starts hidden. The
    // calendar is a child of that area, so it appears and disappears with it.
    void init() {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window_.get());
        side_ = new QWidget(window_.get());
        side_->setFixedWidth(220);
        splitter_ = new QLabel(window_.get());
        splitter_->setFixedWidth(SchedulePage::SplitterWidth);
        panelMain_ = new QWidget(window_.get());
        panelMain_->hide();
        editors_ = new QWidget(window_.get());
        for (QWidget* part : {side_, static_cast<QWidget*>(splitter_), panelMain_, editors_})
            layout->addWidget(part);
        calendar_ = new CalendarPanel(Table(), panelMain_);
        // The lambda captures this, so every assignment to today_ is what the calendar reads next.
        calendar_->setClock([this]() -> QDate { return today_; });
        page_ = std::make_unique<SchedulePage>(*side_, *splitter_, *panelMain_, *editors_, *calendar_);
        window_->resize(1400, 900);
        window_->show();
    }

    // The page holds references to widgets owned by the window, so it is destroyed first.
    void cleanup() {
        page_.reset();
        window_.reset();
    }

    // Three starting widths: the designed one, collapsed to 1 pixel, and dragged wider.
    void showingNarrowsTheSidePanelAndLeavingRestoresIt_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("designed") << 220;
        QTest::newRow("collapsed") << 1;
        QTest::newRow("dragged") << 310;
    }

    void showingNarrowsTheSidePanelAndLeavingRestoresIt() {
        QFETCH(int, width);
        side_->setFixedWidth(width);
        page_->show();
        QCOMPARE(side_->width(), SchedulePage::TabStripWidth);
        QCOMPARE(splitter_->width(), 1);
        QVERIFY(!splitter_->isEnabled());
        QVERIFY(panelMain_->isVisible());
        QVERIFY(!editors_->isVisible());
        // Showing again while shown must keep the width from before the first show, not the
        // narrowed tab strip width.
        page_->show();
        QCOMPARE(page_->rememberedWidth(), width);

        page_->leave();
        QCOMPARE(side_->width(), width);
        QCOMPARE(splitter_->width(), SchedulePage::SplitterWidth);
        QVERIFY(splitter_->isEnabled());
        QVERIFY(!panelMain_->isVisible());
        QVERIFY(editors_->isVisible());
    }

    // Five months on from February is July. After leaving, a show on a later day opens that day's
    // month, not the one turned to, and marks it.
    void showingOnALaterDayShowsThatDaysMonth() {
        today_ = QDate(2026, 2, 17);
        page_->show();
        QCOMPARE(calendar_->grid().month, 2);
        calendar_->turnMonths(5);
        QCOMPARE(calendar_->grid().month, 7);
        page_->leave();
        today_ = QDate(2026, 3, 2);
        page_->show();
        QCOMPARE(calendar_->grid().year, 2026);
        QCOMPARE(calendar_->grid().month, 3);
        QVERIFY(calendar_->grid().cell(today_)->today);
    }

    // Crossing midnight on 31 January moves both the page and the mark to February. Once the page
    // is turned to May, followToday leaves it there, and turning back shows the mark on 2 February
    // only.
    void theTodayMarkMovesAtMidnight() {
        today_ = QDate(2026, 1, 31);
        page_->show();
        today_ = QDate(2026, 2, 1);
        calendar_->followToday();
        QCOMPARE(calendar_->grid().month, 2);
        QVERIFY(calendar_->grid().cell(today_)->today);
        // A page turned to another month stays there; only the mark moves.
        calendar_->turnMonths(3);
        today_ = QDate(2026, 2, 2);
        calendar_->followToday();
        QCOMPARE(calendar_->grid().month, 5);
        calendar_->turnMonths(-3);
        QVERIFY(calendar_->grid().cell(today_)->today);
        QVERIFY(!calendar_->grid().cell(QDate(2026, 2, 1))->today);
    }

    // From December 2026, PageDown gives January 2027. Key_Up then lands in 2026, and the Previous
    // button gives December 2025, so Up went back a whole year to January 2026. Home returns to
    // today's month.
    void keysAndArrowsTurnTheMonths() {
        today_ = QDate(2026, 12, 20);
        page_->show();
        QTest::keyClick(calendar_, Qt::Key_PageDown);
        QCOMPARE(calendar_->grid().year, 2027);
        QCOMPARE(calendar_->grid().month, 1);
        QTest::keyClick(calendar_, Qt::Key_Up);
        QCOMPARE(calendar_->grid().year, 2026);
        calendar_->findChild<QWidget*>(QStringLiteral("CalendarPrevious"))->setFocus();
        QTest::mouseClick(calendar_->findChild<QWidget*>(QStringLiteral("CalendarPrevious")), Qt::LeftButton);
        QCOMPARE(calendar_->grid().month, 12);
        QCOMPARE(calendar_->grid().year, 2025);
        QTest::keyClick(calendar_, Qt::Key_Home);
        QCOMPARE(calendar_->grid().month, 12);
        QCOMPARE(calendar_->grid().year, 2026);
    }

    // The festivals of each list are painted in red on their days, the solar term in navy, and no red
    // reaches a day without a festival.
    void festivalsAndTermsArePaintedOnTheirDays() {
        // Each case sets today inside the checked day's month, so showing the page turns to it.
        // Present needs more than 10 matching pixels, absent needs none, and 26 February and 5
        // February serve as days without red and without navy.
        const struct {
            QDate today;
            QDate day;
            QColor colour;
            bool present;
        } cases[] = {
            {QDate(2026, 2, 1), QDate(2026, 2, 17), QColor(220, 0, 0), true},  // lunar: Spring Festival
            {QDate(2026, 5, 1), QDate(2026, 5, 10), QColor(220, 0, 0), true},  // week: Mother's Day
            {QDate(2026, 10, 1), QDate(2026, 10, 1), QColor(220, 0, 0), true}, // solar
            {QDate(2026, 2, 1), QDate(2026, 2, 26), QColor(220, 0, 0), false},
            {QDate(2026, 2, 1), QDate(2026, 2, 4), QColor(0, 0, 128), true}, // the beginning of spring
            {QDate(2026, 2, 1), QDate(2026, 2, 5), QColor(0, 0, 128), false},
        };
        today_ = QDate(2026, 2, 17);
        page_->show();
        // Writes a picture of the February 2026 page into the working folder, and the save must
        // succeed.
        QVERIFY(calendar_->grab().save(QDir::currentPath() + QStringLiteral("/schedule-2026-02.png")));
        for (const auto& check : cases) {
            today_ = check.today;
            page_->show();
            const QImage picture = calendar_->grab().toImage();
            const int found = PixelsLike(picture, calendar_->cellRect(check.day), check.colour);
            QVERIFY2(check.present ? found > 10 : found == 0,
                     qPrintable(check.day.toString(Qt::ISODate) + QStringLiteral(": %1").arg(found)));
        }
    }

    // Today's cell must hold more than 40 pixels in the palette's highlight colour and the next
    // day's none, so the frame stays inside its own cell.
    void todayIsFramed() {
        today_ = QDate(2026, 2, 17);
        page_->show();
        const QImage picture = calendar_->grab().toImage();
        const QColor highlight = calendar_->palette().color(QPalette::Highlight);
        QVERIFY(PixelsLike(picture, calendar_->cellRect(today_), highlight) > 40);
        QCOMPARE(PixelsLike(picture, calendar_->cellRect(QDate(2026, 2, 18)), highlight), 0);
    }

private:
    // Owns every other widget: the raw pointers below are its children and are deleted with it.
    std::unique_ptr<QWidget> window_;
    QWidget* side_ = nullptr;
    QLabel* splitter_ = nullptr;
    QWidget* panelMain_ = nullptr;
    QWidget* editors_ = nullptr;
    CalendarPanel* calendar_ = nullptr;
    std::unique_ptr<SchedulePage> page_;
    QDate today_ = QDate(2026, 2, 17);
};

} // namespace zk

QTEST_MAIN(zk::SchedulePageTest)
#include "SchedulePageTest.moc"
