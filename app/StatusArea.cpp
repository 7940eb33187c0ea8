#include "app/StatusArea.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QStatusBar>

namespace zk {

namespace {

constexpr int kPanelWidths[StatusArea::PanelCount] = {220, 170, 170, 120, 120, 150};

QProgressBar* createGauge(QLabel& panel, const char* name) {
    auto* layout = new QHBoxLayout(&panel);
    layout->setContentsMargins(2, 2, 6, 2);
    auto* gauge = new QProgressBar(&panel);
    gauge->setObjectName(QLatin1String(name));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setFormat(QStringLiteral("%p%"));
    gauge->setAlignment(Qt::AlignCenter);
    gauge->setMaximumHeight(14);
    layout->addWidget(gauge);
    return gauge;
}

} // namespace

StatusArea buildStatusArea(QMainWindow& window) {
    auto* bar = new QStatusBar(&window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    window.setStatusBar(bar);

    StatusArea area;
    QLabel* StatusArea::*const panels[StatusArea::PanelCount] = {
        &StatusArea::greeting, &StatusArea::gaugePanel, &StatusArea::selection,
        &StatusArea::bodySize, &StatusArea::noteCount,  &StatusArea::hints};
    for (int i = 0; i < StatusArea::PanelCount; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAlignment(i == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        panel->setMinimumWidth(kPanelWidths[i]);
        if (i + 1 < StatusArea::PanelCount)
            panel->setMaximumWidth(kPanelWidths[i]);
        // Permanent widgets stay in place when a temporary message shows; the last panel takes the rest of
        // the bar so that hints and progress texts have room.
        bar->addPermanentWidget(panel, i + 1 < StatusArea::PanelCount ? 0 : 1);
        area.*panels[i] = panel;
    }
    area.gauge1 = createGauge(*area.gaugePanel, "Gauge1");
    area.gauge2 = createGauge(*area.selection, "Gauge2");
    area.gauge2->hide();
    return area;
}

} // namespace zk
