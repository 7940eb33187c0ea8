#pragma once

#include <QColor>
#include <QToolButton>

namespace zk {

// A tool button that shows a colour under its symbol and drops down a palette of common colours with a
// "more" entry that opens the colour dialog. Used for the text and highlight colours of the tool bar.
class ColorPickerButton : public QToolButton {
    Q_OBJECT

public:
    enum class Symbol { TextColor, Highlight };

    ColorPickerButton(Symbol symbol, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    // The caption shows as the title of the colour dialog and as the accessible name.
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

Q_SIGNALS:
    void colorChanged(const QColor& color);

private:
    void pickFromDialog();
    void chooseColor(const QColor& color);
    void refreshIcon();
    QMenu* buildPalette();

    Symbol symbol_;
    QColor color_ = Qt::black;
    QString caption_;
};

} // namespace zk
