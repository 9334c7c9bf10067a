/*
 * Looks at the windows of an X display from outside the program that owns them, and can ask one to
 * close. find_window turns a title into the window id the other methods take; those that read
 * properties go through atoms_of or text_property, which resolve the property's name with atom
 * first. Every query blocks until the server answers, and a failed request comes back as an empty
 * value, nullopt or false, with the X error dropped. Only find_window and screen_pixel check for a
 * connection, so the rest need one that is already open.
 */
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "test_support/xvfb.hpp"

namespace test_support {
namespace {

// xcb allocates its replies with malloc, so they must go back through free, not delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t motif_decorations_flag = 2;

}  // namespace

// The 0 passed as only_if_exists makes the server create an unknown name, so XCB_ATOM_NONE means
// the request failed, not that the name was new.
std::uint32_t X11Probe::atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        connection_.get(), xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return r ? r->atom : std::uint32_t{XCB_ATOM_NONE};
}

// The name in the reply has no terminating null, so its length must come from the reply.
std::string X11Probe::atom_name(std::uint32_t a) {
    Reply<xcb_get_atom_name_reply_t> r(
        xcb_get_atom_name_reply(connection_.get(), xcb_get_atom_name(connection_.get(), a), nullptr));
    if (!r) return {};
    return std::string(xcb_get_atom_name_name(r.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
}

// Reads at most 1024 32-bit values. A missing property has format 0 and gives an empty list, and
// so does one whose type differs from the requested one, as the server then sends no data.
std::vector<std::uint32_t> X11Probe::atoms_of(std::uint32_t window, const char* property, std::uint32_t type) {
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        connection_.get(), xcb_get_property(connection_.get(), 0, window, atom(property), type, 0, 1024), nullptr));
    if (!r || r->format != 32) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // The length is in bytes: 12 bytes make three values.
    return {data, data + xcb_get_property_value_length(r.get()) / 4};
}

// Accepts any property type, so both STRING and UTF8_STRING titles are read; the bytes are
// returned unconverted.
std::string X11Probe::text_property(std::uint32_t window, const char* property) {
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        connection_.get(),
        xcb_get_property(connection_.get(), 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!r || r->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

// Searches only the direct children of the root, so a window that a window manager has put inside
// a frame is not found. Of several windows with the same title, the lowest in the stacking order
// wins, as the server lists children from bottom to top.
std::optional<std::uint32_t> X11Probe::find_window(const std::string& title) {
    if (!connection_.get()) return std::nullopt;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_.get(), xcb_query_tree(connection_.get(), connection_.root()), nullptr));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const std::string name = text_property(children[i], "_NET_WM_NAME");
        // WM_NAME counts only where _NET_WM_NAME is missing or empty; a different _NET_WM_NAME
        // rules the window out.
        if (name == title || (name.empty() && text_property(children[i], "WM_NAME") == title)) return children[i];
    }
    return std::nullopt;
}

std::optional<X11Probe::Geometry> X11Probe::geometry(std::uint32_t window) {
    Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(connection_.get(), xcb_get_geometry(connection_.get(), window), nullptr));
    if (!g) return std::nullopt;
    // The position in the geometry reply is relative to the parent, so the window's own origin (0,
    // 0) is translated to root coordinates instead.
    Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
        connection_.get(), xcb_translate_coordinates(connection_.get(), window, connection_.root(), 0, 0), nullptr));
    if (!t) return std::nullopt;
    return Geometry{t->dst_x, t->dst_y, g->width, g->height};
}

// A mapped window below an unmapped ancestor is not viewable, so this is stricter than asking
// whether it is mapped.
bool X11Probe::viewable(std::uint32_t window) {
    Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(
        connection_.get(), xcb_get_window_attributes(connection_.get(), window), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<std::uint32_t> X11Probe::input_focus() {
    Reply<xcb_get_input_focus_reply_t> f(
        xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr));
    // These two values are markers rather than window ids, so no caller can mistake them for a
    // window.
    if (!f || f->focus == XCB_NONE || f->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return std::nullopt;
    return f->focus;
}

std::vector<std::string> X11Probe::net_wm_state(std::uint32_t window) {
    std::vector<std::string> names;
    for (std::uint32_t a : atoms_of(window, "_NET_WM_STATE", XCB_ATOM_ATOM))
        names.push_back(atom_name(a));
    return names;
}

std::vector<std::string> X11Probe::window_types(std::uint32_t window) {
    std::vector<std::string> names;
    for (std::uint32_t a : atoms_of(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM))
        names.push_back(atom_name(a));
    return names;
}

bool X11Probe::decorated(std::uint32_t window) {
    const auto hints = atoms_of(window, "_MOTIF_WM_HINTS", XCB_GET_PROPERTY_TYPE_ANY);
    // Decorations are the default, and only an explicit zero turns them off: {2, 0, 0} gives
    // false, while {1, 0, 0} gives true because the flag for the third field is not set.
    return hints.size() < 3 || !(hints[0] & motif_decorations_flag) || hints[2] != 0;
}

bool X11Probe::accepts_focus(std::uint32_t window) {
    // WM_HINTS: flags, input, ...; flag bit 0 says the input field is set.
    const auto hints = atoms_of(window, "WM_HINTS", XCB_ATOM_WM_HINTS);
    // A window that says nothing counts as accepting focus: {1, 0} gives false, {2, 0} gives true.
    return hints.size() < 2 || !(hints[0] & 1) || hints[1] != 0;
}

// A stored time of 0 is returned as 0; nullopt means that neither the window nor its helper has a
// value.
std::optional<std::uint32_t> X11Probe::user_time(std::uint32_t window) {
    const auto values = atoms_of(window, "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL);
    if (!values.empty()) return values.front();
    // Qt keeps the time on a helper window named by _NET_WM_USER_TIME_WINDOW.
    const auto helper = atoms_of(window, "_NET_WM_USER_TIME_WINDOW", XCB_ATOM_WINDOW);
    if (helper.empty()) return std::nullopt;
    const auto times = atoms_of(helper.front(), "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL);
    return times.empty() ? std::nullopt : std::optional(times.front());
}

// This is a request to the client, not a forced close: the window stays until its program acts on
// the message.
void X11Probe::send_delete(std::uint32_t window) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(connection_.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    // No reply is awaited here, so without the flush the message could stay in xcb's output
    // buffer.
    xcb_flush(connection_.get());
}

std::optional<std::uint32_t> X11Probe::screen_pixel(int x, int y) {
    if (!connection_.get() || x < 0 || y < 0) return std::nullopt;
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection_.get(),
        xcb_get_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, connection_.root(), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr));
    // A point outside the screen makes the request fail and ends here too; the length check keeps
    // the copy below within the data.
    if (!image || xcb_get_image_data_length(image.get()) < 4) return std::nullopt;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), sizeof pixel);
    // Drops the byte above the 24 colour bits, whose content carries no colour: 0xff123456 becomes
    // 0x123456.
    return pixel & 0xffffffu;
}

}  // namespace test_support
