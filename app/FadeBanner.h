#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace zk {

// The tool bar's banner: shows its lines one after another, each fading in, resting and fading out. A click
// asks for the banner's target to be opened (the window decides how).
class FadeBanner : public QWidget {
    Q_OBJECT

public:
    explicit FadeBanner(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    QStringList lines() const { return lines_; }
    // Where a click leads; a banner without a target shows the normal cursor.
    void setTarget(const QString& target);
    QString target() const { return target_; }

    // As wide as the longest line, so no line is cut.
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked(const QString& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void step();

    QStringList lines_;
    QString target_;
    QTimer timer_;
    int line_ = 0;
    int tick_ = 0;
};

} // namespace zk
