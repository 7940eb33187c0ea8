#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

namespace zk {

class SelectionPen;

// What the capture tool asks of the X11 display beyond Qt: the stacking order, the window under the pointer,
// the pointer's buttons, and drawing over other programs' windows. Usable only while the application runs
// on the xcb platform (see available()).
class X11Desktop {
public:
    struct Window {
        quint32 id = 0;
        QRect rect; // in screen coordinates, border (and for top-level windows the frame) included
    };

    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    static bool available();

    // The top-most top-level window that is shown, not minimised and not kept above others, skipping
    // desktops, docks and `ignored` windows. Uses the window manager's stacking list when one runs,
    // otherwise the root window's children. Its rectangle is that of its frame.
    std::optional<Window> topOrdinaryWindow(const QList<quint32>& ignored) const;
    // Raises the window and asks the window manager to make it the active one.
    void bringToFront(quint32 window) const;

    // The deepest window under the pointer (a child control where there is one); none over the bare desktop.
    std::optional<Window> windowUnderPointer() const;
    QPoint pointerPosition() const;
    bool leftButtonDown() const;

    // Takes the pointer for the whole screen with a cross-hair cursor, so clicks and moves during a pick
    // reach no other program. Returns false when another program holds it.
    bool grabPointer();
    void releasePointer();

    // Draws the selection rectangle over whatever is on screen at `rect`, inverting (NOT XOR): drawing the
    // same rectangle again restores the screen.
    void drawInvertedFrame(const QRect& rect, const SelectionPen& pen) const;

    // Waits until the server has carried out every request sent so far.
    void sync() const;
    // Whether a clipboard manager runs that takes over the clipboard when its owner ends.
    bool clipboardManagerRunning() const;

private:
    struct Connection;
    Connection* x_;
    quint32 cursor_ = 0;
    bool grabbed_ = false;
};

} // namespace zk
