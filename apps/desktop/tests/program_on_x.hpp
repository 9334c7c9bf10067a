#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support/process.hpp"
#include "test_support/xvfb.hpp"

namespace vorlinth_desktop::testing {

// How the desktop program is started on a test's X server: its settings and
// data in `home`, its hand-off trace in "handoff.txt" there.
inline test_support::ProcessOptions program_on_x_options(const test_support::XvfbServer& server,
                                                         const std::filesystem::path& home) {
    test_support::ProcessOptions options;
    options.env = server.env();
    options.env["QT_QPA_PLATFORM"] = "xcb";
    options.env["VORLINTH_CONFIG_DIR"] = home.string();
    options.env["KESTRUNE_DATA_HOME"] = (home / "data").string();
    options.env["KESTRUNE_HANDOFF_TRACE"] = (home / "handoff.txt").string();
    // libxkbcommon-x11 hands strndup'ed atom names without their NUL to
    // strict string checks of the sanitizer build.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":strict_string_checks=0";
    return options;
}

// The test's own probes connect to the server as any client does.
inline void connect_test_to_x(const test_support::XvfbServer& server) {
    for (const auto& [k, v] : server.env())
        ::setenv(k.c_str(), v.c_str(), 1);
}

}  // namespace vorlinth_desktop::testing
