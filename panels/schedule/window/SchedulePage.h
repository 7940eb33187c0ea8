#pragma once

#include <QObject>

class QWidget;

namespace zk {

class CalendarPanel;

// Shows the schedule over the editor area and puts the side panel back afterwards. Showing it narrows the
// side panel to its tab strip (23 pixels), shrinks the splitter to one disabled pixel and turns the calendar
// to today's month; leaving gives the side panel the width it had before, even a collapsed one.
class SchedulePage : public QObject {
    Q_OBJECT

public:
    static constexpr int TabStripWidth = 23;
    static constexpr int SplitterWidth = 4;
    // The calendar keeps this distance from every edge of the panel that holds it.
    static constexpr int Border = 50;

    // `mainPanel` takes the calendar into its layout and takes the place of `editorArea` while shown. The
    // widgets outlive this object (they share the window as parent).
    SchedulePage(QWidget& sidePanel, QWidget& splitter, QWidget& mainPanel, QWidget& editorArea,
                 CalendarPanel& calendar, QObject* parent = nullptr);

    bool isShown() const { return shown_; }
    void show();
    void leave();
    // The remembered width of the side panel while the schedule is shown.
    int rememberedWidth() const { return rememberedWidth_; }

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    QWidget& sidePanel_;
    QWidget& splitter_;
    QWidget& mainPanel_;
    QWidget& editorArea_;
    CalendarPanel& calendar_;
    bool shown_ = false;
    int rememberedWidth_ = 0;
};

} // namespace zk
