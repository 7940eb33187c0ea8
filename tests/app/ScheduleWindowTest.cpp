/*
 * Checks what happens to the main window when its tabs switch to the schedule page and back. On
 * the schedule page the tab strip shrinks to SchedulePage::TabStripWidth, the splitter narrows to
 * one pixel and is disabled, and the main panel takes the place of the MDI area. Leaving the page
 * gives back the earlier width. Each test calls start() itself, choosing whether the lunar table
 * is copied in, and cleanup() tears the window down. Without the table, one message names the
 * missing file however often the page is shown, and the days still appear without lunar data.
 */
#include "MainWindowFixture.h"
#include "app/MainWindow.h"
#include "app/ScheduleSide.h"
#include "panels/schedule/window/CalendarPanel.h"
#include "panels/schedule/window/SchedulePage.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>

using namespace zk;

// The schedule tab of the main window, in a program folder with or without the lunar table.
class ScheduleWindowTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void theScheduleTabCoversTheEditorsAndGivesTheSidePanelBack();
    void aCollapsedSidePanelStaysCollapsedAfterTheSchedule();
    void aMissingTableIsNamedOnceAndTheGregorianDaysStillShow();

private:
    // A failing QVERIFY only returns from this helper and records the failure, so the calling test
    // goes on running.
    void start(bool withTable);
    QTabWidget& pages() const { return *window_->clientArea().pages; }
    // Selects a page by the object name of its widget, not by its index.
    void choose(const char* tab) {
        pages().setCurrentWidget(window_->findChild<QWidget*>(QLatin1String(tab)));
    }
    // Dereferences the lookup directly, so it assumes a CalendarPanel named "Calendar" exists.
    CalendarPanel& calendar() const {
        return *window_->findChild<CalendarPanel*>(QStringLiteral("Calendar"));
    }
};

void ScheduleWindowTest::start(bool withTable) {
    QVERIFY(prepareFolder());
    // The GB language file is always copied, because startWindow() is given it below; only the
    // lunar table depends on withTable.
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/ZelkorNoteBook_GB.SEK")));
    if (withTable)
        QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/ZelkorSystem/LunarTable.txt")));
    QVERIFY(startWindow(QStringLiteral("Language/ZelkorNoteBook_GB.SEK")));
    QVERIFY(showWindow(QSize(1600, 960)));
}

void ScheduleWindowTest::cleanup() {
    tearDown();
}

void ScheduleWindowTest::theScheduleTabCoversTheEditorsAndGivesTheSidePanelBack() {
    start(true);
    const ClientArea& client = window_->clientArea();
    // The width is taken before switching, so that leaving the schedule can be compared with it.
    const int before = pages().width();
    choose("TabSheetRL");
    QCOMPARE(pages().width(), SchedulePage::TabStripWidth);
    QCOMPARE(client.splitter->width(), 1);
    QVERIFY(!client.splitter->isEnabled());
    QVERIFY(client.panelMain->isVisible());
    QVERIFY(!client.mdiArea->isVisible());
    QCOMPARE(calendar().grid().month, QDate::currentDate().month());
    QVERIFY(calendar().cellRect(QDate::currentDate()).isValid());
    // A lunar value for today is only expected because start(true) copied the table in.
    QVERIFY(calendar().grid().cell(QDate(QDate::currentDate()))->lunar.has_value());
    QCOMPARE(dialogs_.questions().size(), 0);

    // The picture of the page on a month with a lunar festival and a solar term.
    calendar().setDate(QDate(2026, 2, 1));
    // The picture is written to the current working directory, and a failed save fails the test.
    QVERIFY(window_->grab().save(QDir::currentPath() + QStringLiteral("/schedule-window.png")));

    // Switching to any other page must undo every change made above.
    choose("TabSheetSQ");
    QCOMPARE(pages().width(), before);
    QCOMPARE(client.splitter->width(), SchedulePage::SplitterWidth);
    QVERIFY(client.splitter->isEnabled());
    QVERIFY(!client.panelMain->isVisible());
    QVERIFY(client.mdiArea->isVisible());
}

void ScheduleWindowTest::aCollapsedSidePanelStaysCollapsedAfterTheSchedule() {
    start(true);
    // A width of 1 stands for a collapsed side panel. The schedule still widens the strip to
    // TabStripWidth, but leaving it returns to 1, not to some default width.
    pages().setFixedWidth(1);
    choose("TabSheetRL");
    QCOMPARE(pages().width(), SchedulePage::TabStripWidth);
    choose("TabSheetBJ");
    QCOMPARE(pages().width(), 1);
}

void ScheduleWindowTest::aMissingTableIsNamedOnceAndTheGregorianDaysStillShow() {
    start(false);
    choose("TabSheetRL");
    QCOMPARE(dialogs_.questions().size(), 1);
    // The one recorded question must name the missing table file.
    QVERIFY(dialogs_.questions().front().text.contains(QStringLiteral("LunarTable.txt")));
    const DayCell* today = calendar().grid().cell(QDate::currentDate());
    QVERIFY(today);
    // The Gregorian cell exists but carries no lunar part.
    QVERIFY(!today->lunar);
    // Leaving and showing the schedule again must not add a second message.
    choose("TabSheetBJ");
    choose("TabSheetRL");
    QCOMPARE(dialogs_.questions().size(), 1);
}

QTEST_MAIN(ScheduleWindowTest)
#include "ScheduleWindowTest.moc"
