#pragma once

#include <QDialog>
#include <QImage>

class QLineEdit;
class QPushButton;
class QWebEngineView;

namespace zk {

class PictureDelivery;

// The web page mode's window: the user loads an address or a local page, then "抓图" scrolls the page view
// tile by tile and stitches the tiles into one picture of the page's whole scroll size.
class WebPageCapture : public QDialog {
    Q_OBJECT

public:
    // Pages whose picture would take more memory than this are refused with a message, not captured.
    static constexpr qint64 maxPixels = 64LL * 1024 * 1024;
    static constexpr int maxSide = 32767;

    explicit WebPageCapture(PictureDelivery& delivery);

private:
    void goToPage();
    void chooseLocalFile();
    void capturePage();
    // Runs a script in the page and waits for its value; an invalid value when the page gave none in time.
    QVariant evaluate(const QString& script);
    // Scrolls the page to `position` and puts the probe in a corner of the view, in one script so that one
    // frame shows both; `reached` gets the scroll position the page took, which differs from the one asked
    // for at the page's right and bottom edges. False when the page did not answer.
    bool scrollWithProbe(QPoint position, bool topLeft, const QColor& colour, QPoint& reached);
    // Grabs the view until its pixel at `corner` shows `colour`: then the frame drawn after the last script
    // is on screen. A null image when no such frame came in time or the window closed.
    QImage grabShowing(QPoint corner, const QColor& colour);
    // The view drawn at the page's `position`, without the probe; a null image when the page was not drawn
    // there in time.
    QImage tileAt(QPoint position, QPoint& reached);
    // The whole page put together from tiles; a null image when a tile failed.
    QImage stitch(QSize total);

    PictureDelivery& delivery_;
    QLineEdit* address_ = nullptr;
    QPushButton* capture_ = nullptr;
    QWebEngineView* view_ = nullptr;
    bool closing_ = false;
};

} // namespace zk
