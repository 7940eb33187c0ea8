#pragma once

#include "base/Result.h"

#include <QObject>
#include <optional>

namespace zk {

class CalendarPanel;
class Dialogs;
class SchedulePage;
struct ClientArea;

// The schedule tab `TabSheetRL` of the side panel: choosing it covers the editor area with the month
// calendar and narrows the side panel to its tab strip; choosing any other tab puts both back.
class ScheduleSide : public QObject {
    Q_OBJECT

public:
    // `tablePath` is the lunar table; `languagePath` the language file, whose language names the weekdays.
    ScheduleSide(const ClientArea& client, const QString& tablePath, const QString& languagePath,
                 Dialogs& dialogs, QObject* parent);
    ~ScheduleSide() override;

    CalendarPanel& calendar() const { return *calendar_; }
    SchedulePage& page() const { return *page_; }

private:
    // The schedule's share of the side panel's tab change.
    void followSidePage(int index);

    const ClientArea& client_;
    Dialogs& dialogs_;
    CalendarPanel* calendar_ = nullptr;
    SchedulePage* page_ = nullptr;
    // Why the lunar table could not be read; told once, when the schedule is first shown.
    std::optional<Error> tableProblem_;
};

} // namespace zk
