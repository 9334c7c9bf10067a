/*
 * Adds or removes the skip-taskbar and skip-pager states in an X11 window's state property,
 * talking to the server over Qt's own xcb connection. The property is read, changed in memory and
 * written back whole. Without the xcb platform or a connection it returns before touching the
 * window.
 */
#include "qt/x11_hints.hpp"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace ui_toolkit::qt {
namespace {

// xcb allocates replies with malloc, so they must go back through free, not delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Waits for a server round trip. The 0 argument makes the server create a missing atom, so
// XCB_ATOM_NONE means the request failed.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void set_skip_taskbar(QWindow& window, bool skip) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t ours[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    // Qt adds its own states to those already there when it maps the window,
    // so the others are kept and ours are added or taken out.
    std::vector<xcb_atom_t> atoms;
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A window without the property yields type None and format 0, which leaves the list empty.
    if (r && r->format == 32 && r->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
        // The length is in bytes and an atom takes four: 12 bytes give 3 atoms.
        atoms.assign(data, data + xcb_get_property_value_length(r.get()) / 4);
    }
    // Taking ours out first keeps repeated calls from adding duplicates.
    std::erase_if(atoms, [&](xcb_atom_t a) { return std::find(std::begin(ours), std::end(ours), a) != std::end(ours); });
    if (skip) atoms.insert(atoms.end(), std::begin(ours), std::end(ours));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(atoms.size()),
                        atoms.data());
    // Requests are only buffered until a flush.
    xcb_flush(c);
}

}  // namespace ui_toolkit::qt
