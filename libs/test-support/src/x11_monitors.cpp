// RandR's monitor requests, written out by hand: the build has libxcb's core
// protocol only, and these four requests are all a test needs.
#include "test_support/x11_monitors.hpp"

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace test_support {
namespace {

struct X11MonitorsFree {
    void operator()(void* p) const { std::free(p); }
};
using X11MonitorsReply = std::unique_ptr<std::uint8_t, X11MonitorsFree>;

xcb_extension_t x11_monitors_randr{"RANDR", 0};

// RandR's minor opcodes.
constexpr std::uint8_t kRandrQueryVersion = 0;
constexpr std::uint8_t kRandrGetScreenResourcesCurrent = 25;
constexpr std::uint8_t kRandrGetMonitors = 42;
constexpr std::uint8_t kRandrSetMonitor = 43;
constexpr std::uint8_t kRandrDeleteMonitor = 44;

// One request of 32-bit words after the 4-byte header xcb fills in; the
// reply's bytes, or for a request without a reply an empty buffer when it
// succeeded; none on an error.
std::optional<X11MonitorsReply> x11_monitors_request(xcb_connection_t* c, std::uint8_t minor,
                                                     std::vector<std::uint32_t> body, bool has_reply) {
    body.insert(body.begin(), 0);  // the header: major, minor and length, xcb's to fill
    std::array<iovec, 3> parts{};
    parts[2].iov_base = body.data();
    parts[2].iov_len = body.size() * sizeof(std::uint32_t);
    xcb_protocol_request_t request{};
    request.count = 1;
    request.ext = &x11_monitors_randr;
    request.opcode = minor;
    request.isvoid = has_reply ? 0 : 1;
    const unsigned sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts.data() + 2, &request);
    if (sequence == 0) return std::nullopt;
    if (!has_reply) {
        xcb_generic_error_t* error = xcb_request_check(c, xcb_void_cookie_t{sequence});
        if (error) {
            std::free(error);
            return std::nullopt;
        }
        return X11MonitorsReply{};
    }
    xcb_generic_error_t* error = nullptr;
    X11MonitorsReply reply(static_cast<std::uint8_t*>(xcb_wait_for_reply(c, sequence, &error)));
    if (error) {
        std::free(error);
        return std::nullopt;
    }
    if (!reply) return std::nullopt;
    return reply;
}

template <class T>
T x11_monitors_read(const std::uint8_t* bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

}  // namespace

X11Monitors::X11Monitors() {
    if (!connection_) return;
    xcb_connection_t* c = connection_.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &x11_monitors_randr);
    if (!extension || !extension->present) return;
    // Monitors came with 1.5; the server answers in the version asked for.
    const auto version = x11_monitors_request(c, kRandrQueryVersion, {1, 6}, true);
    if (!version || !*version) return;
    const auto major = x11_monitors_read<std::uint32_t>(version->get(), 8);
    const auto minor = x11_monitors_read<std::uint32_t>(version->get(), 12);
    if (major > 1 || (major == 1 && minor >= 5)) randr_ = extension->major_opcode;
}

std::uint32_t X11Monitors::atom(const std::string& name) {
    std::unique_ptr<xcb_intern_atom_reply_t, X11MonitorsFree> r(xcb_intern_atom_reply(
        connection_.get(), xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return r ? r->atom : std::uint32_t{XCB_ATOM_NONE};
}

std::optional<std::uint32_t> X11Monitors::first_output() {
    const auto reply =
        x11_monitors_request(connection_.get(), kRandrGetScreenResourcesCurrent, {connection_.root()}, true);
    if (!reply || !*reply) return std::nullopt;
    const auto crtcs = x11_monitors_read<std::uint16_t>(reply->get(), 16);
    const auto outputs = x11_monitors_read<std::uint16_t>(reply->get(), 18);
    if (outputs == 0) return std::nullopt;
    return x11_monitors_read<std::uint32_t>(reply->get(), 32 + 4 * static_cast<std::size_t>(crtcs));
}

bool X11Monitors::set(const Monitor& m) {
    if (!ok()) return false;
    std::vector<std::uint32_t> outputs;
    if (m.owns_output) {
        const auto output = first_output();
        if (!output) return false;
        outputs.push_back(*output);
    }
    const auto pack16 = [](std::uint16_t low, std::uint16_t high) {
        return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
    };
    // The window, then the monitor: name; primary, automatic and the
    // output count; x and y; width and height; its size in millimetres;
    // its outputs.
    std::vector<std::uint32_t> body = {
        connection_.root(),
        atom(m.name),
        pack16(static_cast<std::uint16_t>(m.primary ? 1 : 0), static_cast<std::uint16_t>(outputs.size())),
        pack16(static_cast<std::uint16_t>(m.x), static_cast<std::uint16_t>(m.y)),
        pack16(m.width, m.height),
        // About 96 dots per inch.
        static_cast<std::uint32_t>(m.width) * 254 / 960,
        static_cast<std::uint32_t>(m.height) * 254 / 960,
    };
    body.insert(body.end(), outputs.begin(), outputs.end());
    return x11_monitors_request(connection_.get(), kRandrSetMonitor, std::move(body), false).has_value();
}

bool X11Monitors::remove(const std::string& name) {
    if (!ok()) return false;
    return x11_monitors_request(connection_.get(), kRandrDeleteMonitor, {connection_.root(), atom(name)}, false)
        .has_value();
}

std::optional<std::uint32_t> X11Monitors::count() {
    if (!ok()) return std::nullopt;
    const auto reply = x11_monitors_request(connection_.get(), kRandrGetMonitors, {connection_.root(), 1}, true);
    if (!reply || !*reply) return std::nullopt;
    return x11_monitors_read<std::uint32_t>(reply->get(), 12);
}

}  // namespace test_support
