#pragma once

#include "platform/Platform.h"

#include <QBuffer>
#include <QDialog>
#include <QRect>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMovie;
class QScrollArea;

namespace zk {

class LanguageText;

// Where the viewer puts a picture inside its scrolling area of size `area`; every division is an integer one.
namespace PictureView {
// Its own size, centred (a position below 1 becomes 0).
QRect natural(const QSize& picture, const QSize& area);
// As large as fits the area with a two-pixel border, keeping its proportions, centred.
QRect fit(const QSize& picture, const QSize& area);
// As high as the area less 26 pixels (room for a scroll bar), at the top.
QRect fitHeight(const QSize& picture, const QSize& area);
// As wide as the area less 26 pixels, at the left.
QRect fitWidth(const QSize& picture, const QSize& area);
// A tenth larger, centred.
QRect zoomIn(const QRect& shown, const QSize& area);
// A tenth smaller, centred; unchanged once both sides are below 33 pixels.
QRect zoomOut(const QRect& shown, const QSize& area);
} // namespace PictureView

// The picture viewer of a note: one picture at a time, zoomed or fitted, stepping through all the note's
// pictures. Saving, backgrounds, the wallpaper and editing are asked of the owner through signals.
class PictureViewer : public QDialog {
    Q_OBJECT

public:
    enum class ViewMode { Natural = 1, Fit = 2 };

    // `pictures` names every picture of the note in document order and `current` is the one shown first;
    // `bytes` gives a picture by its name. `language` may be missing.
    PictureViewer(QStringList pictures, int current, std::function<QByteArray(const QString&)> bytes,
                  const LanguageText* language, QWidget* parent = nullptr);
    ~PictureViewer() override;

    int position() const { return position_; }
    QString currentPicture() const { return pictures_.value(position_); }
    QByteArray currentBytes() const { return bytes_(currentPicture()); }
    ViewMode viewMode() const { return viewMode_; }
    QSize naturalSize() const { return QSize(naturalWidth_, naturalHeight_); }
    QRect pictureRect() const;
    QSize areaSize() const;
    QMovie* movie() const { return movie_; }
    QAction* menuAction(const QString& name) const;

    // Shows the picture at the current position at its natural size.
    void showCurrentPicture();
    void showNextPicture();
    void showPreviousPicture();
    void zoomIn();
    void zoomOut();
    void showNaturalSize();
    void fitToArea();
    void fitToHeight();
    void fitToWidth();
    // Enter: natural size from fit, fit from natural size.
    void toggleFit();

Q_SIGNALS:
    void saveCopyRequested();
    void backgroundRequested();
    void wallpaperRequested(WallpaperStyle style);
    void editRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu(const LanguageText* language);
    void place(const QRect& rect);
    void scrollToTopLeft();

    QStringList pictures_;
    int position_ = 0;
    std::function<QByteArray(const QString&)> bytes_;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* canvas_ = nullptr;
    QLabel* pictureLabel_ = nullptr;
    QMenu* menu_ = nullptr;
    QMovie* movie_ = nullptr;
    QBuffer movieBytes_;
    ViewMode viewMode_ = ViewMode::Natural;
    int naturalWidth_ = 0;
    int naturalHeight_ = 0;
    QPoint dragStart_;
    bool dragging_ = false;
};

} // namespace zk
