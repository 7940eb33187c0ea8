#pragma once

#include <QLabel>
#include <QProgressBar>
#include <array>

class QMainWindow;

namespace zk {

// The six panels of `StatusBar1` and the two progress gauges that sit over panels 1 and 2. Panel 0 greets,
// panel 4 counts the notes of the open notebook, panel 5 shows hints and the progress of long operations.
struct StatusArea {
    static constexpr int PanelCount = 6;
    std::array<QLabel*, PanelCount> panels{};
    QProgressBar* gauge1 = nullptr;
    QProgressBar* gauge2 = nullptr;
};

StatusArea buildStatusArea(QMainWindow& window);

} // namespace zk
