#include "app/ScheduleSide.h"

#include "app/MainWindow.h"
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
    if (languagePath.endsWith(QLatin1String("_GB.SEK"), Qt::CaseInsensitive))
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    if (languagePath.endsWith(QLatin1String("_BG5.SEK"), Qt::CaseInsensitive))
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    return QLocale();
}

} // namespace

ScheduleSide::ScheduleSide(MainWindow& window) : QObject(&window), window_(window) {
    Result<LunarCalendar> table = LunarCalendar::load(LunarCalendar::tablePath(window.paths()));
    if (!table)
        tableProblem_ = table.error();
    const ClientArea& client = window.clientArea();
    calendar_ = new CalendarPanel(table ? std::move(table).value() : LunarCalendar(), client.panelMain);
    calendar_->setLocale(calendarLocale(window.languagePath()));
    page_ = new SchedulePage(*client.pages, *client.splitter, *client.panelMain, *client.mdiArea, *calendar_,
                             this);
    connect(client.pages, &QTabWidget::currentChanged, this, &ScheduleSide::PageLisChange);
}

ScheduleSide::~ScheduleSide() = default;

void ScheduleSide::PageLisChange(int index) {
    const QWidget* chosen = window_.clientArea().pages->widget(index);
    if (!chosen || chosen->objectName() != QLatin1String("TabSheetRL")) {
        page_->leave();
        return;
    }
    page_->show();
    if (tableProblem_) {
        const Error problem = *tableProblem_;
        tableProblem_.reset();
        window_.dialogs().showInfo(problem.text());
    }
}

} // namespace zk
