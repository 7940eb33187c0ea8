/*
 * Shows a note's pictures, fetching each one's bytes by name through the `bytes_` callback. The
 * picture sits in a label with scaled contents, on a canvas widget inside a scroll area. The
 * PictureView functions compute the label's rectangle, and place applies it and grows the canvas
 * so the scroll bars reach it. Animated pictures play through a QMovie reading the member buffer
 * `movieBytes_`; still ones show as a pixmap. Menu actions, keys and an event filter drive
 * stepping, zooming, fitting and dragging, while saving, backgrounds, wallpaper and editing are
 * only signalled. Nothing is shown until the owner calls showCurrentPicture.
 */
#include "editor/window/PictureViewer.h"

#include "common/LanguageText.h"
#include "editor/PictureKeys.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

namespace zk {

namespace PictureView {

namespace {

// Offset of a picture side along an area side: centred when the picture is smaller, else 1.
// Example: 100 in 300 gives 150 − 50 = 100; 400 in 300 gives 1.
int centredAt(int picture, int area) {
    return picture < area ? area / 2 - picture / 2 : 1;
}

QRect centred(const QSize& size, const QSize& area) {
    return QRect(QPoint(centredAt(size.width(), area.width()), centredAt(size.height(), area.height())),
                 size);
}

// Scales `natural` by other / otherNatural in integers, as `natural` plus its share of the change;
// a zero `otherNatural` returns `natural` unchanged. Example: a picture 400 wide and 300 high
// stretched to 896 wide gets a height of 300 + 300 × 496 / 400 = 672.
int proportional(int natural, int other, int otherNatural) {
    return otherNatural == 0 ? natural : natural + natural * (other - otherNatural) / otherNatural;
}

} // namespace

// Unlike centred, an offset below 1 becomes 0 here, so a picture wider than the area starts at the
// left edge: 800 wide in 600 gives 300 − 400 = −100, then 0.
QRect natural(const QSize& picture, const QSize& area) {
    const int left = area.width() / 2 - picture.width() / 2;
    const int top = area.height() / 2 - picture.height() / 2;
    return QRect(QPoint(left < 1 ? 0 : left, top < 1 ? 0 : top), picture);
}

// Landscape pictures are sized by width first, falling back to height when too tall; portrait ones
// are sized by height alone; a square one takes the area less four pixels each way. Example: 400 ×
// 300 in 900 × 650 first gets 896 × 672, too tall for 646. It then becomes 646 high and 400 + 400
// × 346 / 300 = 861 wide, placed at (20, 2).
QRect fit(const QSize& picture, const QSize& area) {
    const int w = picture.width();
    const int h = picture.height();
    QSize size;
    if (h < w) {
        size.setWidth(area.width() - 4);
        size.setHeight(proportional(h, size.width(), w));
        if (size.height() > area.height() - 4) {
            size.setHeight(area.height() - 4);
            size.setWidth(proportional(w, size.height(), h));
        }
    } else if (h > w) {
        size.setHeight(area.height() - 4);
        size.setWidth(proportional(w, size.height(), h));
    } else {
        size = QSize(area.width() - 4, area.height() - 4);
    }
    return centred(size, area);
}

QRect fitHeight(const QSize& picture, const QSize& area) {
    // The 26 pixels leave room for a scroll bar. The left edge is centred and moved a further 13
    // pixels left, never below 0, and the top is fixed at 2.
    const int height = area.height() - 26;
    const int width = proportional(picture.width(), height, picture.height());
    const int left = area.width() / 2 - width / 2 - 13;
    return QRect(left > 0 ? left : 0, 2, width, height);
}

QRect fitWidth(const QSize& picture, const QSize& area) {
    // Mirrors fitHeight with the sides swapped: the left is fixed at 2, and the top is centred
    // less 13 and never below 0.
    const int width = area.width() - 26;
    const int height = proportional(picture.height(), width, picture.width());
    const int top = area.height() / 2 - height / 2 - 13;
    return QRect(2, top > 0 ? top : 0, width, height);
}

QRect zoomIn(const QRect& shown, const QSize& area) {
    // Integer tenths: a side below 10 pixels gains nothing, so a 5 × 5 rectangle stays 5 × 5. The
    // result is recentred, dropping any dragged position.
    const QSize size(shown.width() + shown.width() / 10, shown.height() + shown.height() / 10);
    return centred(size, area);
}

QRect zoomOut(const QRect& shown, const QSize& area) {
    // Stops only when both sides are below 33, so 40 × 20 still shrinks to 36 × 18.
    if (shown.width() < 33 && shown.height() < 33) {
        return shown;
    }
    const QSize size(shown.width() - shown.width() / 10, shown.height() - shown.height() / 10);
    return centred(size, area);
}

} // namespace PictureView

// `current` is taken as given; currentPicture uses QStringList::value, so a position out of range
// hands an empty name to `bytes_`.
PictureViewer::PictureViewer(QStringList pictures, int current,
                             std::function<QByteArray(const QString&)> bytes, const LanguageText* language,
                             QWidget* parent)
    : QDialog(parent), pictures_(std::move(pictures)), position_(current), bytes_(std::move(bytes)) {
    setObjectName(QStringLiteral("TFSeeImg"));
    setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    const QString title =
        language ? language->text(QStringLiteral("CAP"), QStringLiteral("SeePicC")) : QString();
    setWindowTitle((title.isEmpty() ? QStringLiteral("看图") : title) + QLatin1Char(':'));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("ScrollBox1"));
    // Not resizable: the canvas keeps the size place gives it, which is what makes the scroll bars
    // follow the picture.
    scrollArea_->setWidgetResizable(false);
    canvas_ = new QWidget;
    pictureLabel_ = new QLabel(canvas_);
    pictureLabel_->setObjectName(QStringLiteral("Image1"));
    // With scaled contents the label's geometry is the drawn size, so zooming and fitting only
    // move and resize the label.
    pictureLabel_->setScaledContents(true);
    scrollArea_->setWidget(canvas_);
    layout->addWidget(scrollArea_);
    buildMenu(language);
    // Filtering the label, the canvas and the viewport lets presses, drags, double clicks and the
    // wheel reach eventFilter wherever they land in the picture area.
    for (QObject* watched : {static_cast<QObject*>(pictureLabel_), static_cast<QObject*>(canvas_),
                             static_cast<QObject*>(scrollArea_->viewport())}) {
        watched->installEventFilter(this);
    }
    setContextMenuPolicy(Qt::NoContextMenu);
    // Only the viewport offers the context menu; the dialog itself shows none.
    scrollArea_->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(scrollArea_->viewport(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) -> void { menu_->popup(scrollArea_->viewport()->mapToGlobal(at)); });
    resize(900, 650);
}

PictureViewer::~PictureViewer() = default;

void PictureViewer::buildMenu(const LanguageText* language) {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    // Each caption is looked up in the language's Menu section as the name plus "->C", falling
    // back to the built-in Chinese caption. Every action is also added to the dialog with a window
    // shortcut, so its keys work without the menu open. A null handler leaves the action for the
    // caller to connect.
    const auto add = [this, language](const char* name, const char* caption, const QKeySequence& keys,
                                      void (PictureViewer::*handler)(), QMenu* menu) -> QAction* {
        const QString text =
            language ? language->text(QStringLiteral("Menu"), QLatin1String(name) + QStringLiteral("->C"))
                     : QString();
        auto* action = new QAction(text.isEmpty() ? QString::fromUtf8(caption) : text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        if (handler) {
            connect(action, &QAction::triggered, this, handler);
        }
        menu->addAction(action);
        addAction(action);
        return action;
    };
    // Stepping is disabled when there is a single picture; the step functions also return early
    // then.
    const bool several = pictures_.size() > 1;
    add("NxetPIC", "下一", QKeySequence(Qt::Key_PageDown), &PictureViewer::showNextPicture, menu_)
        ->setEnabled(several);
    add("SangFu", "上一", QKeySequence(Qt::Key_PageUp), &PictureViewer::showPreviousPicture, menu_)
        ->setEnabled(several);
    // Only the keypad's plus and minus keys zoom.
    add("Add10", "放大", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), &PictureViewer::zoomIn, menu_);
    add("Sub10", "缩小", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), &PictureViewer::zoomOut, menu_);
    menu_->addSeparator();
    // An exclusive group keeps one view mode checked. Each mode function checks its own action, so
    // the menu also follows changes made by keys or mouse.
    auto* modes = new QActionGroup(this);
    const struct {
        const char* name;
        const char* caption;
        Qt::Key key;
        void (PictureViewer::*handler)();
    } views[] = {{"P0", "原始", Qt::Key_F1, &PictureViewer::showNaturalSize},
                 {"Pwh", "合适", Qt::Key_F2, &PictureViewer::fitToArea},
                 {"Ph", "适应高", Qt::Key_F3, &PictureViewer::fitToHeight},
                 {"Pw", "适应宽", Qt::Key_F4, &PictureViewer::fitToWidth}};
    for (const auto& view : views) {
        QAction* action = add(view.name, view.caption, QKeySequence(view.key), view.handler, menu_);
        action->setCheckable(true);
        modes->addAction(action);
    }
    menu_->addSeparator();
    connect(add("PSeeTuYa", "涂鸦", {}, nullptr, menu_), &QAction::triggered, this,
            &PictureViewer::editRequested);
    connect(add("SetBJ", "背景", {}, nullptr, menu_), &QAction::triggered, this,
            &PictureViewer::backgroundRequested);
    const QString wallpaperCaption =
        language ? language->text(QStringLiteral("Menu"), QStringLiteral("SetWallP->C")) : QString();
    QMenu* wallpaper = menu_->addMenu(wallpaperCaption.isEmpty() ? QStringLiteral("墙纸") : wallpaperCaption);
    wallpaper->menuAction()->setObjectName(QStringLiteral("SetWallP"));
    const struct {
        const char* name;
        const char* caption;
        WallpaperStyle style;
    } styles[] = {{"JZ", "居中", WallpaperStyle::Centred},
                  {"PP", "平铺", WallpaperStyle::Tiled},
                  {"LS", "拉伸", WallpaperStyle::Stretched}};
    for (const auto& style : styles) {
        connect(add(style.name, style.caption, {}, nullptr, wallpaper), &QAction::triggered, this,
                [this, chosen = style.style]() -> void { Q_EMIT wallpaperRequested(chosen); });
    }
    connect(add("PSaveAs", "另存", QKeySequence(Qt::CTRL | Qt::Key_S), nullptr, menu_), &QAction::triggered,
            this, &PictureViewer::saveCopyRequested);
    add("Pcolse", "退出", QKeySequence(Qt::Key_Escape), nullptr, menu_);
    // The close action is found again by its object name and connected to reject, since add was
    // given no handler for it.
    connect(menuAction(QStringLiteral("Pcolse")), &QAction::triggered, this, &QDialog::reject);
}

QAction* PictureViewer::menuAction(const QString& name) const {
    // Searches the dialog's children by object name. showNaturalSize and the fit functions use the
    // result without a null check, so their names must match those given in buildMenu.
    return findChild<QAction*>(name);
}

QRect PictureViewer::pictureRect() const {
    return pictureLabel_->geometry();
}

QSize PictureViewer::areaSize() const {
    return scrollArea_->viewport()->size();
}

void PictureViewer::showCurrentPicture() {
    // The old movie reads from `movieBytes_`, so it is stopped, detached and deleted before that
    // buffer is closed and refilled.
    if (movie_) {
        movie_->stop();
        pictureLabel_->setMovie(nullptr);
        delete movie_;
        movie_ = nullptr;
    }
    movieBytes_.close();
    const QByteArray bytes = currentBytes();
    // Turned as the camera said it held the picture; the stored bytes stay as they are.
    const QImage image = shownPicture(bytes);
    movieBytes_.setData(bytes);
    movieBytes_.open(QIODevice::ReadOnly);
    // A temporary reader probes the buffer for an animated format and moves its position, so the
    // buffer is rewound before QMovie reads it.
    if (QImageReader(&movieBytes_).supportsAnimation()) {
        movieBytes_.seek(0);
        movie_ = new QMovie(&movieBytes_, QByteArray(), this);
        // A movie of exactly one frame is dropped and shown as a still pixmap; any other count, 0
        // included, plays as a movie.
        if (movie_->isValid() && movie_->frameCount() != 1) {
            pictureLabel_->setMovie(movie_);
            movie_->start();
        } else {
            delete movie_;
            movie_ = nullptr;
        }
    }
    if (!movie_) {
        pictureLabel_->setPixmap(QPixmap::fromImage(image));
    }
    // The natural size comes from the still image even when a movie is playing.
    naturalWidth_ = image.width();
    naturalHeight_ = image.height();
    showNaturalSize();
}

// The canvas is at least the viewport's size and reaches one pixel past the rectangle's right and
// bottom edges. Example: (20, 2, 861, 646) ends at 880, so a 900-wide area keeps the canvas 900
// wide.
void PictureViewer::place(const QRect& rect) {
    pictureLabel_->setGeometry(rect);
    const QSize area = areaSize();
    canvas_->resize(std::max(area.width(), rect.right() + 2), std::max(area.height(), rect.bottom() + 2));
}

void PictureViewer::scrollToTopLeft() {
    scrollArea_->horizontalScrollBar()->setValue(0);
    scrollArea_->verticalScrollBar()->setValue(0);
}

void PictureViewer::showNextPicture() {
    if (pictures_.size() < 2) {
        return;
    }
    // Wraps around: with 3 pictures, position 2 steps to 0.
    position_ = (position_ + 1) % pictures_.size();
    showCurrentPicture();
}

void PictureViewer::showPreviousPicture() {
    if (pictures_.size() < 2) {
        return;
    }
    // Adding size − 1 instead of subtracting 1 keeps the remainder non-negative: from 0 with 3
    // pictures it gives 2.
    position_ = (position_ + pictures_.size() - 1) % pictures_.size();
    showCurrentPicture();
}

void PictureViewer::zoomIn() {
    place(PictureView::zoomIn(pictureRect(), areaSize()));
}

void PictureViewer::zoomOut() {
    place(PictureView::zoomOut(pictureRect(), areaSize()));
}

void PictureViewer::showNaturalSize() {
    viewMode_ = ViewMode::Natural;
    menuAction(QStringLiteral("P0"))->setChecked(true);
    // The scroll bars go to the top left before the picture is placed.
    scrollToTopLeft();
    place(PictureView::natural(naturalSize(), areaSize()));
}

void PictureViewer::fitToArea() {
    viewMode_ = ViewMode::Fit;
    menuAction(QStringLiteral("Pwh"))->setChecked(true);
    scrollToTopLeft();
    place(PictureView::fit(naturalSize(), areaSize()));
}

void PictureViewer::fitToHeight() {
    // fitToHeight and fitToWidth leave viewMode_ as it was, so toggleFit then acts on the natural
    // or fit mode chosen before.
    menuAction(QStringLiteral("Ph"))->setChecked(true);
    scrollToTopLeft();
    place(PictureView::fitHeight(naturalSize(), areaSize()));
}

void PictureViewer::fitToWidth() {
    menuAction(QStringLiteral("Pw"))->setChecked(true);
    scrollToTopLeft();
    place(PictureView::fitWidth(naturalSize(), areaSize()));
}

void PictureViewer::toggleFit() {
    if (viewMode_ == ViewMode::Fit) {
        showNaturalSize();
    } else {
        fitToArea();
    }
}

// Enter toggles fit and Space steps on; other keys, Escape among them, go to QDialog.
void PictureViewer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        toggleFit();
        return;
    case Qt::Key_Space:
        showNextPicture();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void PictureViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Once a picture has been shown, any resize returns to the natural size, dropping zoom, fit
    // and drag.
    if (naturalWidth_ > 0) {
        showNaturalSize();
    }
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton) {
            toggleFit();
            return true;
        }
        // Alt with the left button starts a drag. Global positions are used because the label
        // being dragged moves under the mouse.
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::AltModifier)) {
            dragging_ = true;
            dragStart_ = mouse->globalPosition().toPoint();
            setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The picture follows only while the left button and Alt are both held. The start point
        // advances each step, so each move shifts the picture by that step's change. Letting go of
        // Alt stops the motion, but the drag ends only when the button is released.
        if (dragging_ && (mouse->buttons() & Qt::LeftButton) && (mouse->modifiers() & Qt::AltModifier)) {
            const QPoint now = mouse->globalPosition().toPoint();
            place(pictureRect().translated(now - dragStart_));
            dragStart_ = now;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            dragging_ = false;
            unsetCursor();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // A double click anywhere in the picture area steps to the next picture.
        showNextPicture();
        return true;
    case QEvent::Wheel: {
        // Only the vertical wheel zooms, but every wheel event is consumed, so the wheel never
        // scrolls the area.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta > 0) {
            zoomIn();
        } else if (delta < 0) {
            zoomOut();
        }
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zk
