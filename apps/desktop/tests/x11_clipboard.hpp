/*
 * Plays the requesting side of an X selection transfer in one blocking call: it asks the owner to
 * write the text into a property on a private window, polls for the answer, then reads the
 * property. The owner has to answer from another thread or process, since this one only waits. An
 * empty optional covers a failed connection, a refusal and a timeout alike, while an empty string
 * means the property held no bytes.
 */
#pragma once

// The text on a test's X server's clipboard (the CLIPBOARD selection as
// UTF-8), asked of its owner through a connection and window of the test's
// own.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace vorlinth_desktop::testing {

inline std::optional<std::string> x11_clipboard_text(const std::string& display,
                                                     std::chrono::seconds limit = std::chrono::seconds(20)) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    std::optional<std::string> text;
    if (xcb_connection_has_error(c)) {
        // A failed xcb_connect still returns an object that has to be released.
        xcb_disconnect(c);
        return text;
    }
    const auto atom = [&](const char* name) {
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                            nullptr);
        const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t property = atom("VORLINTH_TEST_CLIPBOARD");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    xcb_convert_selection(c, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    // Requests sit in xcb's buffer and polling does not send them, so the owner would never be
    // asked without this.
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // The top bit marks events sent by another client, as an owner's answer is: 159 & 0x7f
        // gives 31, XCB_SELECTION_NOTIFY.
        const bool notified = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        const bool refused = notified && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == XCB_NONE;
        std::free(event);
        if (!notified) continue;
        if (!refused) {
            auto* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr);
            if (reply) {
                const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
                text = std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
                std::free(reply);
            }
        }
        break;
    }
    xcb_destroy_window(c, window);
    xcb_disconnect(c);
    return text;
}

}  // namespace vorlinth_desktop::testing
