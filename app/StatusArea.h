#pragma once

#include <QLabel>
#include <QProgressBar>
#include <array>

class QMainWindow;

namespace zk {

// The six panels of `StatusBar1` (`StatusPanel0` to `StatusPanel5`, left to right) and the two progress
// gauges that sit over the second and the third.
struct StatusArea {
    static constexpr int PanelCount = 6;
    QLabel* greeting = nullptr;
    QLabel* gaugePanel = nullptr; // under `Gauge1`
    QLabel* selection = nullptr;  // the characters selected in the active editor; under `Gauge2`
    QLabel* bodySize = nullptr;   // the size of the active editor's note
    QLabel* noteCount = nullptr;  // the notes of the open notebook
    QLabel* hints = nullptr;      // hints and the progress of long operations; takes the rest of the bar
    QProgressBar* gauge1 = nullptr;
    QProgressBar* gauge2 = nullptr;

    std::array<QLabel*, PanelCount> panels() const {
        return {greeting, gaugePanel, selection, bodySize, noteCount, hints};
    }
};

StatusArea buildStatusArea(QMainWindow& window);

} // namespace zk
