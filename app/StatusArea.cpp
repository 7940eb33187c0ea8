/*
 * Builds the main window's status bar: six framed label panels are created left to right as
 * permanent widgets, stored into a StatusArea through a table of member pointers, and given two
 * percentage gauges laid inside the second and third panels. NoteCountPanel keeps the last
 * notebook count text it was given. Each time that text or the trash changes, it asks its callback
 * for the trashed count and writes the combined text to its label. showNotebookCount stores the
 * text and then recounts, while recount alone reuses the stored text.
 */
#include "app/StatusArea.h"

#include "common/LanguageText.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QStatusBar>

namespace zk {

namespace {

// Minimum widths in pixels, indexed like the panels. Every panel except the count panel and the
// last is also capped at its width.
constexpr int kPanelWidths[StatusArea::PanelCount] = {220, 170, 170, 120, 120, 150};
// Index of the noteCount field in the member-pointer table below.
constexpr int kCountPanel = 4;

// The layout is owned by the label, so the gauge fills the label's area and is deleted with it.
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
    // The order here must match kPanelWidths and kCountPanel, since one index picks both the width
    // and the field.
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
        // The count panel grows when the trash's count joins the notebook's.
        if (i + 1 < StatusArea::PanelCount && i != kCountPanel)
            panel->setMaximumWidth(kPanelWidths[i]);
        // Permanent widgets stay in place when a temporary message shows; the last panel takes the rest of
        // the bar so that hints and progress texts have room.
        bar->addPermanentWidget(panel, i + 1 < StatusArea::PanelCount ? 0 : 1);
        area.*panels[i] = panel;
    }
    area.gauge1 = createGauge(*area.gaugePanel, "Gauge1");
    area.gauge2 = createGauge(*area.selection, "Gauge2");
    // Gauge2 starts hidden, so the selection panel shows its own text.
    area.gauge2->hide();
    return area;
}

NoteCountPanel::NoteCountPanel(QLabel& panel, const LanguageText& language, std::function<int()> trashedNotes,
                               QObject* parent)
    : QObject(parent), panel_(panel), language_(language), trashedNotes_(std::move(trashedNotes)) {}

void NoteCountPanel::showNotebookCount(const QString& text) {
    notebookText_ = text;
    recount();
}

void NoteCountPanel::recount() {
    // The callback is called on every recount, so the trash count is never cached here.
    const int trashed = trashedNotes_();
    if (trashed == 0) {
        panel_.setText(notebookText_);
        return;
    }
    QString format = language_.text(QStringLiteral("Mess"), QStringLiteral("TrashInCount"));
    // An empty lookup means the language file lacks the key, so the built-in format is used.
    if (format.isEmpty()) {
        format = QStringLiteral("回收站 %1");
    }
    const QString trashText = format.arg(trashed);
    // For example, a notebook text of "1234" and 5 trashed notes give "1234 · " followed by the
    // format filled with 5. With an empty notebook text, only the trash part shows.
    panel_.setText(notebookText_.isEmpty() ? trashText : notebookText_ + QStringLiteral(" · ") + trashText);
}

} // namespace zk
