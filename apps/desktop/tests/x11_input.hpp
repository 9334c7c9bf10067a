#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "test_support/xvfb.hpp"
#include "ui_toolkit/application.hpp"

namespace vorlinth_desktop::testing {

// Keys, clicks, window sizes and pixels on a test's X server, through a
// connection of the test's own (XTest).
class XTestInput {
public:
    explicit XTestInput(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        min_keycode_ = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto* reply = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, min_keycode_, count), nullptr);
        if (!reply) return;
        per_code_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }
    ~XTestInput() { xcb_disconnect(c_); }
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;
    bool ok() const { return root_ != 0 && per_code_ > 0; }

    // Printable ASCII and "\n" (Return), with Shift where the keymap wants it.
    bool type(std::string_view text) {
        for (char ch : text) {
            const xcb_keysym_t sym = ch == '\n' ? 0xff0d : static_cast<unsigned char>(ch);
            const auto key = find(sym);
            if (!key) return false;
            if (key->second) fake(XCB_KEY_PRESS, shift_code());
            fake(XCB_KEY_PRESS, key->first);
            fake(XCB_KEY_RELEASE, key->first);
            if (key->second) fake(XCB_KEY_RELEASE, shift_code());
        }
        xcb_flush(c_);
        return true;
    }
    // One key by its keysym (Escape is 0xff1b), with Ctrl held when asked.
    bool key(xcb_keysym_t sym, bool ctrl = false) {
        const auto found = find(sym);
        if (!found) return false;
        const std::uint8_t control = find(0xffe3).value_or(std::pair{std::uint8_t{37}, false}).first;
        if (ctrl) fake(XCB_KEY_PRESS, control);
        fake(XCB_KEY_PRESS, found->first);
        fake(XCB_KEY_RELEASE, found->first);
        if (ctrl) fake(XCB_KEY_RELEASE, control);
        xcb_flush(c_);
        return true;
    }
    // One key (a printable ASCII letter, or "\n") held with Control, and with
    // Shift or Alt too when asked.
    bool chord(char ch, bool shift = false, bool alt = false) {
        const auto key = find(ch == '\n' ? 0xff0d : static_cast<unsigned char>(ch));
        const auto control = find(0xffe3);
        const auto alt_key = find(0xffe9);
        if (!key || !control || (alt && !alt_key)) return false;
        fake(XCB_KEY_PRESS, control->first);
        if (shift) fake(XCB_KEY_PRESS, shift_code());
        if (alt) fake(XCB_KEY_PRESS, alt_key->first);
        fake(XCB_KEY_PRESS, key->first);
        fake(XCB_KEY_RELEASE, key->first);
        if (alt) fake(XCB_KEY_RELEASE, alt_key->first);
        if (shift) fake(XCB_KEY_RELEASE, shift_code());
        fake(XCB_KEY_RELEASE, control->first);
        xcb_flush(c_);
        return true;
    }
    void move(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
        xcb_flush(c_);
    }
    // The toolkit takes a frame's events in order, so the pointer's move, the
    // press and the release may arrive in one frame.
    void click(int x, int y) {
        move(x, y);
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
        xcb_flush(c_);
    }
    // The secondary button, for context menus.
    void right_click(int x, int y) {
        move(x, y);
        fake(XCB_BUTTON_PRESS, 3);
        fake(XCB_BUTTON_RELEASE, 3);
        xcb_flush(c_);
    }
    // The primary button alone, for drags.
    void press() {
        fake(XCB_BUTTON_PRESS, 1);
        xcb_flush(c_);
    }
    void release() {
        fake(XCB_BUTTON_RELEASE, 1);
        xcb_flush(c_);
    }
    // A key pressed or let go by its keysym (Alt_L is 0xffe9), for a key
    // held across frames.
    bool hold_key(xcb_keysym_t sym, bool down) {
        const auto found = find(sym);
        if (!found) return false;
        fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, found->first);
        xcb_flush(c_);
        return true;
    }
    // Control pressed or let go, for a drag with it held.
    bool hold_control(bool down) {
        const auto control = find(0xffe3);
        if (!control) return false;
        fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, control->first);
        xcb_flush(c_);
        return true;
    }
    // Wheel notches at a point: X reports each as a press and release of
    // button 5 (down) or 4 (up).
    void wheel(int x, int y, int notches, bool down) {
        move(x, y);
        const std::uint8_t button = down ? 5 : 4;
        for (int i = 0; i < notches; ++i) {
            fake(XCB_BUTTON_PRESS, button);
            fake(XCB_BUTTON_RELEASE, button);
        }
        xcb_flush(c_);
    }
    // Holds back the primary button's presses on `window` as a window
    // manager that focuses and raises on a click does (a synchronous grab):
    // the pointer stays frozen after a press until `let_click_through`,
    // while keys go on reaching the window.
    void hold_clicks(std::uint32_t window) {
        xcb_grab_button(c_, 0, window, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_SYNC,
                        XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 1, XCB_MOD_MASK_ANY);
        sync();
        held_window_ = window;
    }
    // Once everything sent before has reached the server, hands the held
    // press and what followed it to the window, and holds no more.
    void let_click_through() {
        sync();
        xcb_allow_events(c_, XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
        xcb_ungrab_button(c_, 1, held_window_, XCB_MOD_MASK_ANY);
        sync();
    }
    // A click where the pointer is, without moving it.
    void click_in_place() {
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
        xcb_flush(c_);
    }
    // Clicks until `done` holds, waiting up to ten seconds after each click
    // (a click that lands while the window is busy starting is not lost).
    template <class Done>
    bool click_until(int x, int y, Done done) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            click(x, y);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline) {
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return done();
    }
    void resize(std::uint32_t window, std::uint32_t width, std::uint32_t height) {
        const std::uint32_t values[] = {width, height};
        xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(c_);
    }
    // Moves and sizes the window, as a window manager does with a full-screen request.
    void place(std::uint32_t window, const test_support::X11Probe::Geometry& g) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(g.x), static_cast<std::uint32_t>(g.y),
                                        static_cast<std::uint32_t>(g.width), static_cast<std::uint32_t>(g.height)};
        xcb_configure_window(
            c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
            values);
        xcb_flush(c_);
    }
    ui_toolkit::Image capture(const test_support::X11Probe::Geometry& g) {
        auto* reply =
            xcb_get_image_reply(c_,
                                xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(g.x),
                                              static_cast<std::int16_t>(g.y), static_cast<std::uint16_t>(g.width),
                                              static_cast<std::uint16_t>(g.height), ~0u),
                                nullptr);
        if (!reply) return {};
        ui_toolkit::Image image{.width = g.width, .height = g.height, .rgba = {}};
        const std::uint8_t* data = xcb_get_image_data(reply);
        if (xcb_get_image_data_length(reply) >= g.width * g.height * 4) {
            image.rgba.resize(static_cast<std::size_t>(g.width) * g.height * 4);
            for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
                image.rgba[i] = data[i + 2];
                image.rgba[i + 1] = data[i + 1];
                image.rgba[i + 2] = data[i];
                image.rgba[i + 3] = 255;
            }
        }
        std::free(reply);
        return image;
    }

private:
    // A round trip: the server has dealt with every request before it.
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    void fake(std::uint8_t type, std::uint8_t detail) {
        xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    std::optional<std::pair<std::uint8_t, bool>> find(xcb_keysym_t sym) const {
        for (std::size_t i = 0; i < keysyms_.size(); ++i) {
            const std::size_t column = i % per_code_;
            if (keysyms_[i] == sym && column < 2)
                return std::pair{static_cast<std::uint8_t>(min_keycode_ + i / per_code_), column == 1};
        }
        return std::nullopt;
    }
    std::uint8_t shift_code() const { return find(0xffe1).value_or(std::pair{std::uint8_t{50}, false}).first; }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    std::uint8_t min_keycode_ = 8;
    std::size_t per_code_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    std::uint32_t held_window_ = 0;
};

}  // namespace vorlinth_desktop::testing
