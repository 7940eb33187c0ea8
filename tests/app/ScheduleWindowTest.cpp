#include "TestProgramFolder.h"
#include "app/MainWindow.h"
#include "app/ScheduleSide.h"
#include "panels/schedule/window/CalendarPanel.h"
#include "panels/schedule/window/SchedulePage.h"
#include "platform/FakePlatform.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zk;

// The schedule tab of the main window, in a program folder with or without the lunar table.
class ScheduleWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void theScheduleTabCoversTheEditorsAndGivesTheSidePanelBack();
    void aCollapsedSidePanelStaysCollapsedAfterTheSchedule();
    void aMissingTableIsNamedOnceAndTheGregorianDaysStillShow();

private:
    void start(bool withTable);
    QTabWidget& pages() const { return *window_->clientArea().pages; }
    void choose(const char* tab) {
        pages().setCurrentWidget(window_->findChild<QWidget*>(QLatin1String(tab)));
    }
    CalendarPanel& calendar() const {
        return *window_->findChild<CalendarPanel*>(QStringLiteral("Calendar"));
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FakePlatform> platform_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<MainWindow> window_;
};

void ScheduleWindowTest::start(bool withTable) {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const QString programDir = dir_->path() + QLatin1Char('/');
    QVERIFY(test::prepareProgramFolder(programDir, dir_->filePath(QStringLiteral("run"))));
    QVERIFY(test::copyFromDist(QStringLiteral("Language/ZelkorNoteBook_GB.SEK"), programDir));
    if (withTable)
        QVERIFY(test::copyFromDist(QStringLiteral("Language/ZelkorSystem/LunarTable.txt"), programDir));
    platform_ = std::make_unique<FakePlatform>();
    platform_->runtime = dir_->filePath(QStringLiteral("run"));
    dialogs_ = ScriptedDialogs();

    MainWindowSetup setup;
    setup.programDir = programDir;
    setup.languagePath = programDir + QStringLiteral("Language/ZelkorNoteBook_GB.SEK");
    setup.platform = platform_.get();
    setup.dialogs = &dialogs_;
    window_ = std::make_unique<MainWindow>(setup);
    QCOMPARE(window_->libraryStart(), LibraryCommands::Start::Opened);
    window_->prepareStart();
    window_->resize(1600, 960);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void ScheduleWindowTest::cleanup() {
    window_.reset();
    platform_.reset();
    dir_.reset();
}

void ScheduleWindowTest::theScheduleTabCoversTheEditorsAndGivesTheSidePanelBack() {
    start(true);
    const ClientArea& client = window_->clientArea();
    const int before = pages().width();
    choose("TabSheetRL");
    QCOMPARE(pages().width(), SchedulePage::TabStripWidth);
    QCOMPARE(client.splitter->width(), 1);
    QVERIFY(!client.splitter->isEnabled());
    QVERIFY(client.panelMain->isVisible());
    QVERIFY(!client.mdiArea->isVisible());
    QCOMPARE(calendar().grid().month, QDate::currentDate().month());
    QVERIFY(calendar().cellRect(QDate::currentDate()).isValid());
    QVERIFY(calendar().grid().cell(QDate(QDate::currentDate()))->lunar.has_value());
    QCOMPARE(dialogs_.questions().size(), 0);

    // The picture of the page on a month with a lunar festival and a solar term.
    calendar().setDate(QDate(2026, 2, 1));
    QVERIFY(window_->grab().save(QDir::currentPath() + QStringLiteral("/schedule-window.png")));

    choose("TabSheetSQ");
    QCOMPARE(pages().width(), before);
    QCOMPARE(client.splitter->width(), SchedulePage::SplitterWidth);
    QVERIFY(client.splitter->isEnabled());
    QVERIFY(!client.panelMain->isVisible());
    QVERIFY(client.mdiArea->isVisible());
}

void ScheduleWindowTest::aCollapsedSidePanelStaysCollapsedAfterTheSchedule() {
    start(true);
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
    QVERIFY(dialogs_.questions().front().text.contains(QStringLiteral("LunarTable.txt")));
    const DayCell* today = calendar().grid().cell(QDate::currentDate());
    QVERIFY(today);
    QVERIFY(!today->lunar);
    choose("TabSheetBJ");
    choose("TabSheetRL");
    QCOMPARE(dialogs_.questions().size(), 1);
}

QTEST_MAIN(ScheduleWindowTest)
#include "ScheduleWindowTest.moc"
