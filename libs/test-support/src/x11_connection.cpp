#include "test_support/x11_connection.hpp"

#include <xcb/xcb.h>

namespace test_support {

void X11Connection::Disconnect::operator()(xcb_connection_t* c) const {
    xcb_disconnect(c);
}

X11Connection::X11Connection() {
    // A failed connect still returns an object, which must be given back.
    std::unique_ptr<xcb_connection_t, Disconnect> c(xcb_connect(nullptr, nullptr));
    if (!c || xcb_connection_has_error(c.get())) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    connection_ = std::move(c);
}

}  // namespace test_support
