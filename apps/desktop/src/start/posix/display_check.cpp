#include "vorlinth_desktop/start/display_check.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_desktop {
namespace {

std::string env_or(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::move(fallback);
}

std::vector<std::string> platform_candidates() {
    // Qt tries a ";"-separated list in order; its own default here is xcb.
    std::string text = env_or("QT_QPA_PLATFORM", "");
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        std::string name = text.substr(start, end - start);
        if (const auto colon = name.find(':'); colon != std::string::npos) name.resize(colon);  // plugin options
        if (!name.empty()) out.push_back(name);
        start = end + 1;
    }
    if (out.empty()) out.emplace_back("xcb");
    return out;
}

bool x_server_reachable() {
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    // xcb_connect returns an object in an error state rather than null.
    std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    return connection && xcb_connection_has_error(connection.get()) == 0;
}

bool wayland_socket_named() {
    return std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

std::expected<void, DesktopError> check_display() {
    std::string tried;
    for (const std::string& platform : platform_candidates()) {
        if (platform == "xcb") {
            if (x_server_reachable()) return {};
            const std::string display = env_or("DISPLAY", "");
            tried += (tried.empty() ? "" : "; ") +
                     (display.empty() ? std::string("DISPLAY is not set")
                                      : "cannot connect to the X server \"" + display + "\" (DISPLAY)");
        } else if (platform.starts_with("wayland")) {
            if (wayland_socket_named()) return {};
            tried += (tried.empty() ? "" : "; ") + std::string("WAYLAND_DISPLAY is not set");
        } else {
            // Platforms that need no display server (offscreen, minimal, vnc,
            // a frame buffer) are Qt's to judge.
            return {};
        }
    }
    return std::unexpected(DesktopError{DesktopError::Kind::DisplayUnavailable, tried, {}});
}

}  // namespace vorlinth_desktop
