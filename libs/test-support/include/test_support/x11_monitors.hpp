#pragma once

#include "test_support/x11_connection.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace test_support {

// The monitors an X server lists through RandR, changed the way plugging in
// and unplugging screens changes them: a test splits one wide screen into
// named monitors and takes one away again. Clients that follow RandR (Qt
// among them) see their screens come and go. Connects as any client does:
// to DISPLAY with the cookie in XAUTHORITY.
class X11Monitors {
public:
    X11Monitors();
    X11Monitors(const X11Monitors&) = delete;
    X11Monitors& operator=(const X11Monitors&) = delete;

    // False without a server, or when it has no RandR 1.5.
    bool ok() const { return static_cast<bool>(connection_) && randr_ != 0; }

    struct Monitor {
        std::string name;
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        bool primary = false;
        // The monitor takes the screen's first output, whose own monitor
        // (the whole screen) then goes from the list.
        bool owns_output = false;
    };
    // Adds the monitor, or replaces the one of that name; false on an error.
    bool set(const Monitor& monitor);
    bool remove(const std::string& name);
    // How many monitors the server lists now; none on an error.
    std::optional<std::uint32_t> count();

private:
    std::uint32_t atom(const std::string& name);
    std::optional<std::uint32_t> first_output();

    X11Connection connection_;
    std::uint8_t randr_ = 0;  // the extension's major opcode
};

}  // namespace test_support
