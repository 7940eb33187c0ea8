/*
 * Builds the window's client area as one row. In order it holds the side page control with its
 * designed tabs, a thin splitter label, a hidden panel for the schedule, and the MDI editor area,
 * and every part is handed back in a ClientArea. The splitter resizes the side control by fixing
 * its width during a left-button drag. It collapses the control to one pixel below the threshold
 * and restores the designed width on a click while collapsed. The ClientArea page members are
 * filled through member pointers in a table, so the table's order is the tab order.
 */
#include "app/SidePanel.h"

#include "app/SidePages.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTabWidget>

namespace zk {

namespace {

// One designed tab: its object name, its caption, whether it is offered, and the ClientArea member
// that receives its page.
struct DesignedPage {
    const char* name;
    const char* caption; // UTF-8, designed caption
    bool visible;
    QWidget* ClientArea::*page;
};

// The diary, share and music pages exist for the stores that know them but are not offered in this program.
constexpr DesignedPage kPages[] = {
    {"TabSheetBJ", "笔记", true, &ClientArea::notesPage},
    {"TabSheetRJ", "日记", false, &ClientArea::diaryPage},
    {"TabSheetGX", "共享", false, &ClientArea::sharePage},
    {"TabSheetSQ", "书签", true, &ClientArea::bookmarkPage},
    {"TabSheetSS", "搜索", true, &ClientArea::searchPage},
    {"TabSheetYY", "音乐", false, &ClientArea::musicPage},
    {"TabSheetRL", "日程", true, &ClientArea::schedulePage},
    {"TabSheetHS", "回收站", true, &ClientArea::trashPage},
};

} // namespace

SidePanelSplitter::SidePanelSplitter(QWidget& sidePanel, QWidget* parent)
    : QLabel(parent), sidePanel_(sidePanel) {
    setObjectName(QStringLiteral("LabelPSSize"));
    setFixedWidth(4);
    setCursor(Qt::SizeHorCursor);
}

int SidePanelSplitter::widthForDrag(int proposed) {
    // For example, 149 gives 1 and 150 stays 150; there is no upper limit here.
    if (proposed < CollapseBelow)
        return 1;
    return proposed;
}

void SidePanelSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A press on a collapsed panel only restores the designed width and starts no drag.
    if (sidePanel_.width() <= 1) {
        sidePanel_.setFixedWidth(DesignedWidth);
        return;
    }
    dragging_ = true;
    // The grab point inside the splitter is kept so that the panel's edge follows the pointer
    // without jumping.
    grabOffset_ = int(event->position().x());
    Q_EMIT dragStarted();
}

void SidePanelSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    const int splitterLeft = mapTo(parentWidget(), QPoint(0, 0)).x();
    const int panelLeft = sidePanel_.mapTo(parentWidget(), QPoint(0, 0)).x();
    // The new width is the splitter's left edge measured from the panel's, plus the pointer's
    // movement since the grab. For example, a panel at 0, a splitter at 260, a grab at 2 and the
    // pointer now at 12 give 270.
    const int proposed = splitterLeft - panelLeft + int(event->position().x()) - grabOffset_;
    const int width = widthForDrag(proposed);
    sidePanel_.setFixedWidth(width);
    // Collapsing ends the drag at once, so the panel stays collapsed until a later click restores
    // it.
    if (width == 1)
        endDrag();
}

void SidePanelSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_)
        endDrag();
}

void SidePanelSplitter::endDrag() {
    dragging_ = false;
    Q_EMIT dragEnded();
}

ClientArea buildClientArea(QMainWindow& window) {
    auto* central = new QWidget(&window);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ClientArea area;
    area.pages = new SidePages(central);
    area.pages->setObjectName(QStringLiteral("PageLis"));
    area.pages->setTabPosition(QTabWidget::West);
    area.pages->setDocumentMode(true);
    area.pages->setFixedWidth(SidePanelSplitter::DesignedWidth);
    for (const DesignedPage& designed : kPages) {
        auto* page = new QWidget(area.pages);
        page->setObjectName(QLatin1String(designed.name));
        page->setProperty("zkTabSheet", true);
        const int index = area.pages->addTab(page, QString::fromUtf8(designed.caption));
        // Hidden tabs still get their pages, so every page pointer of ClientArea is set.
        area.pages->setTabVisible(index, designed.visible);
        area.*designed.page = page;
    }
    layout->addWidget(area.pages);

    area.splitter = new SidePanelSplitter(*area.pages, central);
    layout->addWidget(area.splitter);

    area.panelMain = new QWidget(central);
    area.panelMain->setObjectName(QStringLiteral("PanelMain"));
    area.panelMain->hide();
    // PanelMain and the MDI area share the stretch; while PanelMain is hidden, the editor area
    // takes all of the free width.
    layout->addWidget(area.panelMain, 1);

    area.mdiArea = new QMdiArea(central);
    area.mdiArea->setObjectName(QStringLiteral("MdiArea"));
    area.mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(area.mdiArea, 1);

    window.setCentralWidget(central);
    return area;
}

// Every other page, and the case of no current page, gives Other.
SidePage currentSidePage(const ClientArea& client) {
    const QWidget* current = client.pages->currentWidget();
    if (current == client.notesPage)
        return SidePage::Notes;
    if (current == client.diaryPage)
        return SidePage::Diary;
    if (current == client.bookmarkPage)
        return SidePage::Bookmarks;
    return SidePage::Other;
}

QString pageCaption(const ClientArea& client, const QWidget* page) {
    // A page not in the control gives index -1, for which tabText gives an empty string.
    return client.pages->tabText(client.pages->indexOf(page));
}

} // namespace zk
