/*
 * Works on the X desktop through the xcb connection Qt already has: finding the topmost ordinary
 * window and the deepest window under the pointer, reading the pointer's position and buttons,
 * grabbing the pointer with a cross-hair cursor, raising windows, drawing inverted frames on the
 * root window, and checking for a clipboard manager. All server state lives in the private
 * Connection, which also holds the root window and the EWMH atoms. Each method first checks for a
 * connection and returns empty, false or nothing when Qt is not running on X11. sync makes a round
 * trip so that the requests sent before it have taken effect.
 */
#include "capture/tool/X11Desktop.h"

#include "capture/tool/SelectionPen.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace zk {

namespace {

// Replies of xcb are malloc'ed C structs.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
// A null raw reply gives an empty pointer, which callers test as false; a reply is freed when its
// pointer goes out of scope.
template <class T> Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

xcb_connection_t* qtConnection() {
    // Null when there is no QGuiApplication or the platform is not X11.
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The glyph of the standard cursor font that shows a cross-hair.
constexpr quint16 crossHairGlyph = 34;

} // namespace

// The connection is Qt's and is only borrowed: nothing here disconnects it. hasEwmh is true only
// when the EWMH atoms could be fetched; without it every EWMH check is skipped.
struct X11Desktop::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_ewmh_connection_t ewmh{};
    bool hasEwmh = false;

    // Reads the window's _NET_WM_STATE list; a missing property or failed request counts as not
    // having the state.
    bool hasState(xcb_window_t window, xcb_atom_t state) const {
        xcb_ewmh_get_atoms_reply_t states;
        if (!xcb_ewmh_get_wm_state_reply(
                const_cast<xcb_ewmh_connection_t*>(&ewmh),
                xcb_ewmh_get_wm_state(const_cast<xcb_ewmh_connection_t*>(&ewmh), window), &states, nullptr))
            return false;
        bool found = false;
        for (uint32_t i = 0; i < states.atoms_len; ++i)
            found = found || states.atoms[i] == state;
        // The reply's atom list is freed on every path that got a reply.
        xcb_ewmh_get_atoms_reply_wipe(&states);
        return found;
    }

    // True when any of the window's _NET_WM_WINDOW_TYPE atoms equals any of `types`; false when
    // the property cannot be read.
    bool hasType(xcb_window_t window, std::initializer_list<xcb_atom_t> types) const {
        xcb_ewmh_get_atoms_reply_t found;
        if (!xcb_ewmh_get_wm_window_type_reply(
                const_cast<xcb_ewmh_connection_t*>(&ewmh),
                xcb_ewmh_get_wm_window_type(const_cast<xcb_ewmh_connection_t*>(&ewmh), window), &found,
                nullptr))
            return false;
        bool match = false;
        for (uint32_t i = 0; i < found.atoms_len; ++i)
            for (const xcb_atom_t type : types)
                match = match || found.atoms[i] == type;
        xcb_ewmh_get_atoms_reply_wipe(&found);
        return match;
    }

    // The window's rectangle on the screen, border included.
    std::optional<QRect> screenRect(xcb_window_t window) const {
        // The geometry gives the size but a position relative to the parent, so the origin is
        // translated to root coordinates separately.
        auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        if (!geometry)
            return std::nullopt;
        auto origin = reply(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
        if (!origin)
            return std::nullopt;
        // The translated origin lies inside the border: a window whose origin is at (100,50) with
        // border 2 and size 300×200 gives (98,48) with size 304×204.
        const int border = geometry->border_width;
        return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                     geometry->height + 2 * border);
    }

    // The child of the root that holds `window`: the frame a window manager put around it.
    xcb_window_t topAncestor(xcb_window_t window) const {
        // The walk stops at 64 levels, so a broken tree cannot loop for ever; a failed query
        // returns the window reached so far.
        for (int depth = 0; depth < 64; ++depth) {
            auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
            if (!tree || tree->parent == root || tree->parent == XCB_NONE)
                return window;
            window = tree->parent;
        }
        return window;
    }
};

X11Desktop::X11Desktop() : x_(new Connection) {
    x_->c = qtConnection();
    if (x_->c == nullptr)
        return;
    // The root of the connection's first screen.
    x_->root = xcb_setup_roots_iterator(xcb_get_setup(x_->c)).data->root;
    // Fetching the atoms can fail, for example without a window manager; hasEwmh records the
    // outcome.
    x_->hasEwmh = xcb_ewmh_init_atoms_replies(&x_->ewmh, xcb_ewmh_init_atoms(x_->c, &x_->ewmh), nullptr) != 0;
}

// Releases a pointer grab still held and frees the cursor before the Connection is deleted.
X11Desktop::~X11Desktop() {
    releasePointer();
    if (cursor_ != 0)
        xcb_free_cursor(x_->c, cursor_);
    if (x_->hasEwmh)
        xcb_ewmh_connection_wipe(&x_->ewmh);
    delete x_;
}

bool X11Desktop::available() {
    return qtConnection() != nullptr;
}

// Prefers the window manager's stacking list, bottom to top; without it, it falls back to the
// root's children, which X also returns bottom to top.
std::optional<X11Desktop::Window> X11Desktop::topOrdinaryWindow(const QList<quint32>& ignored) const {
    if (x_->c == nullptr)
        return std::nullopt;
    std::vector<xcb_window_t> bottomToTop;
    xcb_ewmh_get_windows_reply_t stacking;
    if (x_->hasEwmh && xcb_ewmh_get_client_list_stacking_reply(
                           &x_->ewmh, xcb_ewmh_get_client_list_stacking(&x_->ewmh, 0), &stacking, nullptr)) {
        bottomToTop.assign(stacking.windows, stacking.windows + stacking.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&stacking);
    } else if (auto tree = reply(xcb_query_tree_reply(x_->c, xcb_query_tree(x_->c, x_->root), nullptr))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        bottomToTop.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }

    // Walks from the top of the stack down and returns the first window that passes every filter.
    for (auto it = bottomToTop.rbegin(); it != bottomToTop.rend(); ++it) {
        const xcb_window_t window = *it;
        // A window is skipped when either the client itself or its frame is in `ignored`.
        if (ignored.contains(window) || ignored.contains(x_->topAncestor(window)))
            continue;
        auto attributes =
            reply(xcb_get_window_attributes_reply(x_->c, xcb_get_window_attributes(x_->c, window), nullptr));
        // Unmapped or unviewable windows and override-redirect windows are skipped.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect)
            continue;
        // Windows kept above, hidden windows, desktops and docks are not ordinary windows.
        if (x_->hasEwmh &&
            (x_->hasState(window, x_->ewmh._NET_WM_STATE_ABOVE) ||
             x_->hasState(window, x_->ewmh._NET_WM_STATE_HIDDEN) ||
             x_->hasType(window, {x_->ewmh._NET_WM_WINDOW_TYPE_DESKTOP, x_->ewmh._NET_WM_WINDOW_TYPE_DOCK})))
            continue;
        // The rectangle is the frame's, decorations included, while the returned id is the client
        // window's.
        if (const auto rect = x_->screenRect(x_->topAncestor(window)))
            return Window{window, *rect};
    }
    return std::nullopt;
}

void X11Desktop::bringToFront(quint32 window) const {
    if (x_->c == nullptr)
        return;
    // The frame is raised directly, then the window manager is asked to activate the client; sync
    // waits until the server has both requests.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x_->c, x_->topAncestor(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    if (x_->hasEwmh)
        xcb_ewmh_request_change_active_window(&x_->ewmh, 0, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                              XCB_CURRENT_TIME, XCB_NONE);
    sync();
}

// Starts at the root's child under the pointer and descends through child windows at the pointer
// position until none is left, giving the deepest window there, such as a control inside a window.
std::optional<X11Desktop::Window> X11Desktop::windowUnderPointer() const {
    if (x_->c == nullptr)
        return std::nullopt;
    auto pointer = reply(xcb_query_pointer_reply(x_->c, xcb_query_pointer(x_->c, x_->root), nullptr));
    if (!pointer || pointer->child == XCB_NONE)
        return std::nullopt;
    xcb_window_t window = pointer->child;
    for (int depth = 0; depth < 64; ++depth) {
        auto inside = reply(xcb_translate_coordinates_reply(
            x_->c, xcb_translate_coordinates(x_->c, x_->root, window, pointer->root_x, pointer->root_y),
            nullptr));
        if (!inside || inside->child == XCB_NONE)
            break;
        window = inside->child;
    }
    const auto rect = x_->screenRect(window);
    if (!rect)
        return std::nullopt;
    return Window{window, *rect};
}

QPoint X11Desktop::pointerPosition() const {
    if (x_->c == nullptr)
        return {};
    auto pointer = reply(xcb_query_pointer_reply(x_->c, xcb_query_pointer(x_->c, x_->root), nullptr));
    // A failed query gives the point (0,0).
    return pointer ? QPoint(pointer->root_x, pointer->root_y) : QPoint();
}

bool X11Desktop::leftButtonDown() const {
    if (x_->c == nullptr)
        return false;
    auto pointer = reply(xcb_query_pointer_reply(x_->c, xcb_query_pointer(x_->c, x_->root), nullptr));
    // Button 1 is the left button.
    return pointer && (pointer->mask & XCB_BUTTON_MASK_1) != 0;
}

bool X11Desktop::grabPointer() {
    if (x_->c == nullptr)
        return false;
    // The cursor is made once, from glyph 34 and its mask 35 of the standard cursor font, black on
    // white, and reused by later grabs; the font can close once the cursor exists.
    if (cursor_ == 0) {
        const xcb_font_t font = xcb_generate_id(x_->c);
        xcb_open_font(x_->c, font, 6, "cursor");
        cursor_ = xcb_generate_id(x_->c);
        xcb_create_glyph_cursor(x_->c, cursor_, font, font, crossHairGlyph, crossHairGlyph + 1, 0, 0, 0,
                                0xffff, 0xffff, 0xffff);
        xcb_close_font(x_->c, font);
    }
    // The grab covers the root window, so motion anywhere on the screen shows the cross-hair
    // cursor.
    auto grab = reply(xcb_grab_pointer_reply(
        x_->c,
        xcb_grab_pointer(x_->c, 0, x_->root, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_RELEASE,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor_, XCB_CURRENT_TIME),
        nullptr));
    // grabbed_ is set only on success, so releasePointer does nothing after a failed grab.
    grabbed_ = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
    return grabbed_;
}

void X11Desktop::releasePointer() {
    if (!grabbed_ || x_->c == nullptr)
        return;
    xcb_ungrab_pointer(x_->c, XCB_CURRENT_TIME);
    grabbed_ = false;
    sync();
}

// GXequiv sets each pixel to NOT(source XOR destination), the same operation as
// SelectionPen::drawInverted, so drawing the same frame twice restores the screen.
// INCLUDE_INFERIORS draws over the windows on top of the root instead of beneath them.
void X11Desktop::drawInvertedFrame(const QRect& rect, const SelectionPen& pen) const {
    if (x_->c == nullptr || rect.isEmpty())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_->c)).data;
    // Pixel values of a true-colour screen; the X server's only visual under the tested setups.
    const auto pixel = [](const QColor& colour) -> uint32_t {
        // Packs red, green and blue into one pixel value: (255,0,0) gives 0xff0000.
        return (uint32_t(colour.red()) << 16) | (uint32_t(colour.green()) << 8) | uint32_t(colour.blue());
    };
    const xcb_gcontext_t gc = xcb_generate_id(x_->c);
    const uint32_t values[] = {XCB_GX_EQUIV, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_create_gc(x_->c, gc, screen->root, XCB_GC_FUNCTION | XCB_GC_SUBWINDOW_MODE, values);

    if (pen.fills()) {
        const uint32_t fill = pixel(pen.brush().color());
        xcb_change_gc(x_->c, gc, XCB_GC_FOREGROUND, &fill);
        // The rectangle is narrowed to the 16-bit coordinate types of the X protocol.
        const xcb_rectangle_t area{int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                                   uint16_t(rect.height())};
        xcb_poly_fill_rectangle(x_->c, screen->root, gc, 1, &area);
    }
    if (pen.drawsOutline()) {
        const QPen& qpen = pen.pen();
        const bool dashed = qpen.style() != Qt::SolidLine;
        const uint32_t line[] = {pixel(qpen.color()), uint32_t(qpen.width()),
                                 dashed ? uint32_t(XCB_LINE_STYLE_ON_OFF_DASH)
                                        : uint32_t(XCB_LINE_STYLE_SOLID)};
        xcb_change_gc(x_->c, gc, XCB_GC_FOREGROUND | XCB_GC_LINE_WIDTH | XCB_GC_LINE_STYLE, line);
        if (dashed) {
            std::vector<uint8_t> dashes;
            const int w = qMax(1, qpen.width());
            // Qt gives dash lengths in pen widths and X wants pixels: Qt's dash pattern 4,2 at
            // width 3 becomes 12,6, each length kept within 1–255.
            for (const qreal d : qpen.dashPattern())
                dashes.push_back(uint8_t(qBound(1, qRound(d * w), 255)));
            xcb_set_dashes(x_->c, gc, 0, uint16_t(dashes.size()), dashes.data());
        }
        const QRect outline = pen.outlineRect(rect);
        // An X outline rectangle covers width + 1 pixels, so subtracting 1 keeps the outline on
        // the rectangle's own pixels.
        const xcb_rectangle_t frame{int16_t(outline.x()), int16_t(outline.y()), uint16_t(outline.width() - 1),
                                    uint16_t(outline.height() - 1)};
        xcb_poly_rectangle(x_->c, screen->root, gc, 1, &frame);
    }
    xcb_free_gc(x_->c, gc);
    sync();
}

void X11Desktop::sync() const {
    if (x_->c == nullptr)
        return;
    // A reply to this request arrives only after the server has handled every earlier request; it
    // is freed unread.
    std::free(xcb_get_input_focus_reply(x_->c, xcb_get_input_focus(x_->c), nullptr));
}

bool X11Desktop::clipboardManagerRunning() const {
    if (x_->c == nullptr)
        return false;
    static const char name[] = "CLIPBOARD_MANAGER";
    // only_if_exists is set, so if no program ever created the atom, the reply is XCB_NONE and no
    // manager is running.
    auto atom =
        reply(xcb_intern_atom_reply(x_->c, xcb_intern_atom(x_->c, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_NONE)
        return false;
    auto owner =
        reply(xcb_get_selection_owner_reply(x_->c, xcb_get_selection_owner(x_->c, atom->atom), nullptr));
    // A manager holds the CLIPBOARD_MANAGER selection while it runs.
    return owner && owner->owner != XCB_NONE;
}

} // namespace zk
