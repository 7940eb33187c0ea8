#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace zk {

// The tab strip of the side panel, down its left edge. Chinese captions stand upright, one character under
// the other, as vertical Chinese is read, which keeps the strip one character wide; other captions are
// turned on their side as usual.
class SideTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit SideTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool standsUpright(int index) const;
    void paintTab(QPainter& painter, int index) const;
};

// The side page control `PageLis`, with its tabs on the left.
class SidePages : public QTabWidget {
    Q_OBJECT

public:
    explicit SidePages(QWidget* parent = nullptr);
};

} // namespace zk
