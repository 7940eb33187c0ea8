#pragma once

#include "ui/tree/SidePage.h"

#include <QLabel>

class QMainWindow;
class QMdiArea;
class QTabWidget;

namespace zk {

// The splitter `LabelPSSize` between the side page control and the editor area. Dragging it resizes the side
// panel; dropping below 150 pixels collapses the panel to one pixel, and a click on a collapsed splitter
// brings the panel back at its designed width.
class SidePanelSplitter : public QLabel {
    Q_OBJECT

public:
    SidePanelSplitter(QWidget& sidePanel, QWidget* parent = nullptr);

    static constexpr int DesignedWidth = 260;
    static constexpr int CollapseBelow = 150;
    // The side panel width for a drag that would give `proposed` pixels.
    static int widthForDrag(int proposed);

Q_SIGNALS:
    void dragStarted();
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void endDrag();

    QWidget& sidePanel_;
    bool dragging_ = false;
    int grabOffset_ = 0;
};

// The parts of the window's client area, all children of the central widget.
struct ClientArea {
    QTabWidget* pages = nullptr;     // `PageLis`, the side panel's pages in their designed order:
    QWidget* notesPage = nullptr;    // `TabSheetBJ`
    QWidget* diaryPage = nullptr;    // `TabSheetRJ`, not offered
    QWidget* sharePage = nullptr;    // `TabSheetGX`, not offered
    QWidget* bookmarkPage = nullptr; // `TabSheetSQ`
    QWidget* searchPage = nullptr;   // `TabSheetSS`
    QWidget* musicPage = nullptr;    // `TabSheetYY`, not offered
    QWidget* schedulePage = nullptr; // `TabSheetRL`
    QWidget* trashPage = nullptr;    // `TabSheetHS`
    SidePanelSplitter* splitter = nullptr;
    QWidget* panelMain = nullptr; // holds the schedule calendar; hidden until the schedule tab shows
    QMdiArea* mdiArea = nullptr;
};

ClientArea buildClientArea(QMainWindow& window);

// Which of the pages that hold trees is shown.
SidePage currentSidePage(const ClientArea& client);

// The tab caption of one of the pages.
QString pageCaption(const ClientArea& client, const QWidget* page);

} // namespace zk
