/*
 * Paints the side tab strip so that, on a left or right tab bar, a tab whose caption is all Han
 * characters is drawn upright, one character per line, and sized to fit that stack. Every other
 * tab is sized and drawn by the style as usual. standsUpright decides for each tab, and both the
 * size hint and the painting ask it, so size and drawing agree.
 */
#include "app/SidePages.h"

#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

namespace zk {

namespace {

constexpr int kSideMargin = 6;
constexpr int kEndMargin = 10;

// An empty caption is not Han, so its tab keeps the style's own size and drawing.
bool isHan(const QString& text) {
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

} // namespace

SideTabBar::SideTabBar(QWidget* parent) : QTabBar(parent) {}

bool SideTabBar::standsUpright(int index) const {
    const bool vertical = shape() == QTabBar::RoundedWest || shape() == QTabBar::TriangularWest ||
                          shape() == QTabBar::RoundedEast || shape() == QTabBar::TriangularEast;
    return vertical && isHan(tabText(index));
}

QSize SideTabBar::tabSizeHint(int index) const {
    if (!standsUpright(index))
        return QTabBar::tabSizeHint(index);
    const QString text = tabText(index);
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QChar c : text)
        widest = std::max(widest, metrics.horizontalAdvance(c));
    // Width is the widest character plus 6 pixels on each side; height is one line per character
    // plus 10 pixels at each end. For example, three characters with a 16-pixel line give 48 + 20
    // = 68.
    return {widest + 2 * kSideMargin, int(text.size()) * metrics.height() + 2 * kEndMargin};
}

void SideTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    // The current tab overlaps its neighbours, so it is drawn last.
    for (int i = 0; i < count(); ++i) {
        if (i != currentIndex() && isTabVisible(i))
            paintTab(painter, i);
    }
    if (currentIndex() >= 0)
        paintTab(painter, currentIndex());
}

void SideTabBar::paintTab(QPainter& painter, int index) const {
    QStyleOptionTab option;
    initStyleOption(&option, index);
    if (!standsUpright(index)) {
        style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
        return;
    }
    // Only the tab's shape comes from the style; the caption is drawn here instead of the style's
    // turned label.
    style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
    const QString text = tabText(index);
    const int lineHeight = fontMetrics().height();
    // The stack is centred vertically: the first line starts half the stack's height above the
    // tab's centre.
    QRect line(option.rect.left(), option.rect.center().y() - int(text.size()) * lineHeight / 2,
               option.rect.width(), lineHeight);
    for (const QChar c : text) {
        style()->drawItemText(&painter, line, Qt::AlignCenter, option.palette,
                              option.state & QStyle::State_Enabled, QString(c), QPalette::WindowText);
        line.translate(0, lineHeight);
    }
}

SidePages::SidePages(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new SideTabBar(this));
}

} // namespace zk
