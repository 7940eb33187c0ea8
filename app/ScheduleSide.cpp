/*
 * Loads the lunar table, builds the month calendar and the schedule page over the client area, and
 * follows the side panel's tab changes. Choosing the schedule tab shows the page; any other tab
 * makes it leave. A table that fails to load still yields a calendar on an empty table. Its error
 * is kept and shown once, the first time the schedule tab is chosen.
 */
#include "app/ScheduleSide.h"

#include "app/SidePanel.h"
#include "common/Dialogs.h"
#include "panels/schedule/LunarCalendar.h"
#include "panels/schedule/window/CalendarPanel.h"
#include "panels/schedule/window/SchedulePage.h"

#include <QMdiArea>
#include <QTabWidget>

namespace zk {

namespace {

// Weekday names follow the language the program speaks, not the desktop's.
QLocale calendarLocale(const QString& languagePath) {
    // Only the ending of the file name decides: "_GB.SEK" and "_BG5.SEK" pick Chinese locales, and
    // any other ending gives the default locale.
    if (languagePath.endsWith(QLatin1String("_GB.SEK"), Qt::CaseInsensitive))
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    if (languagePath.endsWith(QLatin1String("_BG5.SEK"), Qt::CaseInsensitive))
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    return QLocale();
}

} // namespace

ScheduleSide::ScheduleSide(const ClientArea& client, const QString& tablePath, const QString& languagePath,
                           Dialogs& dialogs, QObject* parent)
    : QObject(parent), client_(client), dialogs_(dialogs) {
    Result<LunarCalendar> table = LunarCalendar::load(tablePath);
    if (!table)
        tableProblem_ = table.error();
    calendar_ = new CalendarPanel(table ? std::move(table).value() : LunarCalendar(), client.panelMain);
    calendar_->setLocale(calendarLocale(languagePath));
    // English festival lists replace the calendar's own only for an "_EN.SEK" file; its locale
    // stays the default one.
    if (languagePath.endsWith(QLatin1String("_EN.SEK"), Qt::CaseInsensitive))
        calendar_->setFestivals(FestivalLists::english());
    page_ = new SchedulePage(*client.pages, *client.splitter, *client.panelMain, *client.mdiArea, *calendar_,
                             this);
    connect(client.pages, &QTabWidget::currentChanged, this, &ScheduleSide::followSidePage);
}

ScheduleSide::~ScheduleSide() = default;

void ScheduleSide::followSidePage(int index) {
    if (client_.pages->widget(index) != client_.schedulePage) {
        page_->leave();
        return;
    }
    page_->show();
    if (tableProblem_) {
        // The error is copied and cleared before the dialog, so later visits to the tab show
        // nothing.
        const Error problem = *tableProblem_;
        tableProblem_.reset();
        dialogs_.showInfo(problem.text());
    }
}

} // namespace zk
