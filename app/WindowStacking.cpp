/*
 * Answers whether another window covers the program's window by asking the X server through xcb.
 * isWindowCovered() finds its own frame and screen rectangle, then takes the stacking order from
 * the window manager's EWMH hints through a short-lived Ewmh helper or, without them, from the
 * root's children. It walks the windows above its own and tests each viewable window that is not
 * set aside for overlap. Every xcb reply is freed by the Reply wrapper, and any question the
 * server cannot answer gives std::nullopt.
 */
#include "app/WindowStacking.h"

#include <QGuiApplication>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace zk {

namespace {

// Replies of xcb are malloc'ed C structs.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
// Takes ownership of a reply that may be null; a null reply gives an empty pointer, which the
// callers test.
template <class T> Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

// The atoms of the window manager's hints, for as long as one question takes.
class Ewmh {
public:
    explicit Ewmh(xcb_connection_t* c) {
        // The atom requests and their replies are both made here; ok_ records whether they came
        // back, and every later query checks it, so a failed start gives empty answers.
        ok_ = xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(c, &ewmh_), nullptr) != 0;
    }
    ~Ewmh() {
        // Only a connection whose atoms were filled is wiped.
        if (ok_)
            xcb_ewmh_connection_wipe(&ewmh_);
    }
    // Not copyable, so the wipe runs once.
    Ewmh(const Ewmh&) = delete;
    Ewmh& operator=(const Ewmh&) = delete;

    // The managed windows from the bottom up; empty when no window manager keeps the list.
    std::vector<xcb_window_t> stacking() {
        xcb_ewmh_get_windows_reply_t list;
        // Asks for the list of screen 0.
        if (!ok_ || !xcb_ewmh_get_client_list_stacking_reply(
                        &ewmh_, xcb_ewmh_get_client_list_stacking(&ewmh_, 0), &list, nullptr))
            return {};
        std::vector<xcb_window_t> windows(list.windows, list.windows + list.windows_len);
        // The ids are copied out before the reply is wiped.
        xcb_ewmh_get_windows_reply_wipe(&list);
        return windows;
    }

    // Windows that never count as covering: kept above the others, minimised, docks and desktops.
    bool setAside(xcb_window_t window) {
        if (!ok_)
            return false;
        bool found = false;
        xcb_ewmh_get_atoms_reply_t atoms;
        if (xcb_ewmh_get_wm_state_reply(&ewmh_, xcb_ewmh_get_wm_state(&ewmh_, window), &atoms, nullptr)) {
            // Once set, found stays true, and the || skips the comparisons for the remaining
            // atoms.
            for (uint32_t i = 0; i < atoms.atoms_len; ++i)
                found = found || atoms.atoms[i] == ewmh_._NET_WM_STATE_ABOVE ||
                        atoms.atoms[i] == ewmh_._NET_WM_STATE_HIDDEN;
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        // The same atoms struct is reused for the window type; the state reply was wiped before
        // this.
        if (xcb_ewmh_get_wm_window_type_reply(&ewmh_, xcb_ewmh_get_wm_window_type(&ewmh_, window), &atoms,
                                              nullptr)) {
            for (uint32_t i = 0; i < atoms.atoms_len; ++i)
                found = found || atoms.atoms[i] == ewmh_._NET_WM_WINDOW_TYPE_DOCK ||
                        atoms.atoms[i] == ewmh_._NET_WM_WINDOW_TYPE_DESKTOP;
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        return found;
    }

private:
    xcb_ewmh_connection_t ewmh_{};
    bool ok_ = false;
};

struct Display {
    xcb_connection_t* c;
    xcb_window_t root;

    // The child of the root that holds `window`: the frame a window manager put around it.
    xcb_window_t frameOf(xcb_window_t window) const {
        // Climbs at most 64 parents, so a malformed tree cannot loop forever; a failed query, or
        // reaching the root, stops with the last window reached.
        for (int depth = 0; depth < 64; ++depth) {
            auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
            if (!tree || tree->parent == root || tree->parent == XCB_NONE)
                return window;
            window = tree->parent;
        }
        return window;
    }

    std::optional<QRect> screenRect(xcb_window_t window) const {
        auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        // Translating the window's origin to the root gives its screen position; the geometry's x
        // and y are relative to the parent.
        auto origin = reply(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
        if (!geometry || !origin)
            return std::nullopt;
        const int border = geometry->border_width;
        // The border lies outside the geometry on every side: a 100×50 window at 10,10 with a
        // 2-pixel border gives 8,8 and 104×54.
        return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                     geometry->height + 2 * border);
    }

    bool viewable(xcb_window_t window) const {
        auto attributes =
            reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        // Override-redirect windows, which the window manager does not handle, are not counted.
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
               !attributes->override_redirect;
    }

    // The root's children from the bottom up: the frames, when no window manager keeps a list.
    std::vector<xcb_window_t> topLevels() const {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }
};

// Touching edges count as overlap.
bool overlapOrTouch(const QRect& a, const QRect& b) {
    // QRect::intersects needs a shared pixel, so growing both rectangles by one to the right and
    // bottom makes edge-sharing ones count: (0,0 10×10) and (10,0 10×10) then overlap.
    return a.adjusted(0, 0, 1, 1).intersects(b.adjusted(0, 0, 1, 1));
}

} // namespace

std::optional<bool> isWindowCovered(const QWidget& window) {
    // qGuiApp is null before the application exists, and the X11 interface is null on any other
    // platform.
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || !window.isWindow())
        return std::nullopt;
    const Display display{x11->connection(),
                          xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data->root};
    // winId() creates the native window if there is none yet.
    const auto own = xcb_window_t(window.winId());
    const xcb_window_t ownFrame = display.frameOf(own);
    const std::optional<QRect> ownRect = display.screenRect(ownFrame);
    if (!ownRect)
        return std::nullopt;

    Ewmh ewmh(display.c);
    std::vector<xcb_window_t> order = ewmh.stacking();
    const bool managed = !order.empty();
    if (!managed)
        order = display.topLevels();
    // The EWMH list holds client windows, so the own client is sought there; the root's children
    // are frames, so the own frame is sought among them.
    const xcb_window_t ownEntry = managed ? own : ownFrame;
    auto above = std::find(order.begin(), order.end(), ownEntry);
    // A window missing from the order gives no answer rather than false.
    if (above == order.end())
        return std::nullopt;
    // Both lists run from the bottom up, so every entry after the own one is above it.
    for (++above; above != order.end(); ++above) {
        const xcb_window_t other = *above;
        if (!display.viewable(other) || ewmh.setAside(other))
            continue;
        // Managed entries are clients and are measured by their frames, matching the frame
        // measured for the own window.
        const std::optional<QRect> otherRect = display.screenRect(managed ? display.frameOf(other) : other);
        if (otherRect && overlapOrTouch(*ownRect, *otherRect))
            return true;
    }
    return false;
}

} // namespace zk
