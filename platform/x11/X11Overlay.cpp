/*
 * Asks the X server about windows and sends it shape, property and test input requests over Qt's
 * own connection. The public calls fetch that connection anew and keep nothing between them, so
 * without X11 they fall through to false, zero or empty. Queries send a request, wait for its
 * reply and free that reply here. Changes to a window are only flushed, so their true means sent,
 * not carried out. The calls that fake input end in Sync, so the server has handled the events
 * when they return.
 */
#include "platform/x11/X11Overlay.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The connection stays Qt's: it is borrowed for one call and must not be closed here. It is null
// before the application object exists and on any platform other than X11.
xcb_connection_t* Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// winId() creates the native window if there is none yet, so even a query can bring one into
// being.
xcb_window_t WindowId(QWindow* window) {
    return window ? xcb_window_t(window->winId()) : XCB_NONE;
}

// Takes the first screen of the setup, the same one whose compositing selection HasCompositor
// looks up. With no screen left to iterate, data must not be read, hence the test of rem.
xcb_window_t RootWindow(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : XCB_NONE;
}

// The 0 lets the server create a name it does not know, so XCB_ATOM_NONE comes back only when the
// request fails. Each call costs a round trip.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window-typed values of a property (at most 4096 of them).
QVector<unsigned> WindowList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    QVector<unsigned> out;
    if (property == XCB_ATOM_NONE)
        return out;
    // The length counts 32-bit units, not bytes.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    // A property that is not set still gets a reply, with format 0, so a null test alone would not
    // do.
    if (reply && reply->format == 32) {
        const auto* ids = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes: 12 bytes are 3 windows.
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n; ++i)
            out.append(ids[i]);
    }
    std::free(reply);
    return out;
}

} // namespace

namespace X11Overlay {

bool IsAvailable() {
    return Connection() != nullptr;
}

bool HasCompositor() {
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    // The compositing manager of screen 0 owns this selection while it runs.
    static const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool on = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return on;
}

bool HasWindowManager() {
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, RootWindow(c), atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // One window id takes 4 bytes; a property that is missing or of another type has a value of
    // length 0.
    const bool on = reply && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    std::free(atom);
    return on;
}

bool SetInputShape(QWindow* window, const QVector<QRect>& rects) {
    xcb_connection_t* c = Connection();
    const xcb_window_t id = WindowId(window);
    if (!c || id == XCB_NONE)
        return false;
    QVector<xcb_rectangle_t> list;
    list.reserve(rects.size());
    for (const QRect& r : rects)
        list.append({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    // Set replaces the former input shape instead of adding to it. Unsorted promises the server
    // nothing about the order of the rectangles, so callers may pass them in any order. An empty
    // list is valid and leaves the window taking no pointer input at all.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         uint32_t(list.size()), list.constData());
    xcb_flush(c);
    return true;
}

bool ResetInputShape(QWindow* window) {
    xcb_connection_t* c = Connection();
    const xcb_window_t id = WindowId(window);
    if (!c || id == XCB_NONE)
        return false;
    // No mask removes the input shape, so the window's default region applies again. This is the
    // opposite of setting an empty list of rectangles.
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
    xcb_flush(c);
    return true;
}

QVector<QRect> InputShape(QWindow* window) {
    QVector<QRect> out;
    xcb_connection_t* c = Connection();
    const xcb_window_t id = WindowId(window);
    if (!c || id == XCB_NONE)
        return out;
    // Requests on one connection are handled in order, so the answer already reflects a
    // SetInputShape sent just before.
    xcb_shape_get_rectangles_reply_t* reply =
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, id, XCB_SHAPE_SK_INPUT), nullptr);
    if (!reply)
        return out;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    const int n = xcb_shape_get_rectangles_rectangles_length(reply);
    for (int i = 0; i < n; ++i)
        out.append(QRect(r[i].x, r[i].y, r[i].width, r[i].height));
    std::free(reply);
    return out;
}

bool ClickAt(const QPoint& global, int button) {
    xcb_connection_t* c = Connection();
    if (!c || button < 1 || button > 3)
        return false;
    const xcb_window_t root = RootWindow(c);
    const auto detail = uint8_t(button);
    // Detail 0 makes the coordinates absolute on the root window. The move must come first,
    // because press and release carry no position and happen wherever the pointer is.
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(global.x()),
                        int16_t(global.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
    return true;
}

unsigned WindowUnderPointerAt(const QPoint& global) {
    xcb_connection_t* c = Connection();
    if (!c)
        return 0;
    xcb_window_t window = RootWindow(c);
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, window, int16_t(global.x()),
                        int16_t(global.y()), 0);
    Sync();
    // Down the tree, each window's child under the pointer, to the innermost one.
    for (;;) {
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr);
        // A failed query counts as having no child, so the walk ends at the last window found.
        const xcb_window_t child = reply ? reply->child : XCB_NONE;
        std::free(reply);
        if (child == XCB_NONE)
            return window;
        window = child;
    }
}

namespace {
// The key that carries the keysym in the server's present keyboard mapping; 0 when none does.
int KeycodeOf(xcb_connection_t* c, unsigned keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248 keys.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), uint8_t(count)), nullptr);
    if (!mapping)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKey = mapping->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping);
    int keycode = 0;
    // The keysyms lie key after key, perKey to each, and the first match in any column wins. With
    // first 8 and perKey 7, index 9 gives 8 + 9 / 7 = 9. The test of perKey guards that division.
    for (int i = 0; i < length && perKey > 0; ++i) {
        if (syms[i] == keysym) {
            keycode = first + i / perKey;
            break;
        }
    }
    std::free(mapping);
    return keycode;
}
} // namespace

bool PressKey(unsigned keysym, unsigned modifierKeysym) {
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    const int keycode = KeycodeOf(c, keysym);
    const int modifier = modifierKeysym ? KeycodeOf(c, modifierKeysym) : 0;
    // Both keys are looked up before anything is sent, so a failure leaves no modifier held down.
    if (keycode == 0 || (modifierKeysym && modifier == 0))
        return false;
    if (modifier)
        xcb_test_fake_input(c, XCB_KEY_PRESS, uint8_t(modifier), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_PRESS, uint8_t(keycode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, uint8_t(keycode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    if (modifier)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, uint8_t(modifier), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
    return true;
}

// For points A, B and C the server gets move A, press, move B, move C, release. A single point
// becomes a plain click there.
bool DragAlong(const QVector<QPoint>& points, int button) {
    xcb_connection_t* c = Connection();
    if (!c || points.isEmpty() || button < 1 || button > 3)
        return false;
    const xcb_window_t root = RootWindow(c);
    const auto moveTo = [&](const QPoint& p) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(p.x()), int16_t(p.y()),
                            0);
    };
    moveTo(points.first());
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (const QPoint& p : points.mid(1))
        moveTo(p);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
    return true;
}

QImage WindowImage(QWindow* window) {
    xcb_connection_t* c = Connection();
    // Only a null window means the screen; a window without a native id yields a null image
    // instead.
    const xcb_window_t id = window ? WindowId(window) : (c ? RootWindow(c) : XCB_NONE);
    if (!c || id == XCB_NONE)
        return QImage();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (!geometry)
        return QImage();
    const int w = geometry->width, h = geometry->height, depth = geometry->depth;
    std::free(geometry);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, uint16_t(w), uint16_t(h), ~0u), nullptr);
    if (!reply)
        return QImage();
    QImage image;
    // 24- and 32-bit windows come as 32 bits a pixel; only the 32-bit one holds an alpha.
    if (xcb_get_image_data_length(reply) >= w * h * 4) {
        // raw merely wraps the reply's memory, so the deep copy has to be made before the reply is
        // freed. A 16-bit window of 10 by 10 brings about 200 bytes, short of the 400 needed, and
        // leaves the image null.
        const QImage raw(xcb_get_image_data(reply), w, h, w * 4,
                         depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        image = raw.copy();
    }
    std::free(reply);
    return image;
}

bool SetTransientFor(QWindow* window, QWindow* owner) {
    xcb_connection_t* c = Connection();
    const xcb_window_t id = WindowId(window);
    const xcb_window_t ownerId = WindowId(owner);
    if (!c || id == XCB_NONE || ownerId == XCB_NONE)
        return false;
    // Taken away first: a window manager that reads the property only when its value changes then
    // looks the owner up again, also when the same value was set before it knew the owner.
    xcb_delete_property(c, id, XCB_ATOM_WM_TRANSIENT_FOR);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &ownerId);
    xcb_flush(c);
    return true;
}

QVector<unsigned> ClientStacking() {
    xcb_connection_t* c = Connection();
    if (!c)
        return {};
    return WindowList(c, RootWindow(c), Atom(c, "_NET_CLIENT_LIST_STACKING"));
}

// The focus itself is of no interest: waiting for any reply sends what is buffered and proves that
// the earlier requests were handled. It does not show that other programs have reacted to them.
void Sync() {
    if (xcb_connection_t* c = Connection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool HasInputFocus(QWindow* window) {
    xcb_connection_t* c = Connection();
    const xcb_window_t id = WindowId(window);
    if (!c || id == XCB_NONE)
        return false;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    // The ids must be equal: focus on a child of the window does not count.
    const bool focused = reply && reply->focus == id;
    std::free(reply);
    return focused;
}

} // namespace X11Overlay
