#pragma once

#include "test_support/x11_connection.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

struct xcb_connection_t;

namespace test_support {

// A real X server for window tests: Xvfb (one screen, 1280x800 unless asked
// otherwise, no TCP) on a display number it picks itself, accepting only clients that show a fresh
// MIT-MAGIC-COOKIE-1. There is no window manager: windows are mapped where
// their program puts them, and what a window manager would read (hints,
// states, protocols) stays on them to be looked at. Killed when destroyed.
//
// Run the clients in child processes (`env()`): an X library that outlives
// its server, as Qt's application object does, ends its process when it
// notices.
class XvfbServer {
public:
    // `screen`: Xvfb's screen as width x height x depth.
    explicit XvfbServer(const std::string& screen = "1280x800x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False when the server could not start; error() tells why. A missing
    // Xvfb is an error: tests must fail, not skip.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }  // ":N"
    const std::filesystem::path& xauthority() const { return xauthority_; }
    // For a client process: DISPLAY and XAUTHORITY; the sanitizer build's
    // ASAN_OPTIONS without strict string checks (libxkbcommon-x11, Qt's
    // keyboard map on X11, hands strndup atom names that end at their
    // length, not at a NUL, which those checks report as overflows in every
    // X client); and, unless this process names a session bus, one that is
    // not there, so that no client launches one through the display.
    std::map<std::string, std::string> env() const;

private:
    TempDir dir_{"vorlinth-xvfb"};
    std::unique_ptr<ChildProcess> server_{};
    std::string error_;
    std::string display_;
    std::filesystem::path xauthority_;
};

// A client of an X server that looks at other clients' top-level windows
// and asks them to close, as a window manager and its close button do. It
// connects as any client does: to DISPLAY with the cookie in XAUTHORITY.
class X11Probe {
public:
    X11Probe() = default;
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool ok() const { return static_cast<bool>(connection_); }

    struct Geometry {
        int x = 0;  // of the window's top left on the screen
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Geometry&) const = default;
    };

    // The top-level window whose _NET_WM_NAME (or WM_NAME) is `title`.
    std::optional<std::uint32_t> find_window(const std::string& title);
    std::optional<Geometry> geometry(std::uint32_t window);
    bool viewable(std::uint32_t window);
    // The window that holds the keyboard focus (none: no window, or the
    // focus follows the pointer or the root).
    std::optional<std::uint32_t> input_focus();
    // The atoms of _NET_WM_STATE and _NET_WM_WINDOW_TYPE, by name.
    std::vector<std::string> net_wm_state(std::uint32_t window);
    std::vector<std::string> window_types(std::uint32_t window);
    // False when _MOTIF_WM_HINTS asks for no decorations.
    bool decorated(std::uint32_t window);
    // The WM_HINTS input field: whether the window takes the keyboard focus
    // when the window manager offers it (absent: it does).
    bool accepts_focus(std::uint32_t window);
    // _NET_WM_USER_TIME; 0 asks the window manager not to activate it on map.
    std::optional<std::uint32_t> user_time(std::uint32_t window);
    // Sends the ICCCM WM_DELETE_WINDOW message a close button sends.
    void send_delete(std::uint32_t window);
    // What the screen shows at a point of the root window, as 0xRRGGBB (a
    // 24-bit TrueColor screen, as Xvfb's default is); none off the screen.
    std::optional<std::uint32_t> screen_pixel(int x, int y);

private:
    std::uint32_t atom(const char* name);
    std::vector<std::uint32_t> atoms_of(std::uint32_t window, const char* property, std::uint32_t type);
    std::string atom_name(std::uint32_t atom);
    std::string text_property(std::uint32_t window, const char* property);

    X11Connection connection_;
};

}  // namespace test_support
