#pragma once

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace test_support {

// A client's connection to the X server, made as any client makes it: to
// DISPLAY with the cookie in XAUTHORITY. Empty when no server answered.
class X11Connection {
public:
    X11Connection();

    xcb_connection_t* get() const { return connection_.get(); }
    explicit operator bool() const { return connection_ != nullptr; }
    // The first screen's root window.
    std::uint32_t root() const { return root_; }

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const;
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    std::uint32_t root_ = 0;
};

}  // namespace test_support
