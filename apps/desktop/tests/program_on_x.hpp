#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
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

// The test's own probes connect to the server as any client does: DISPLAY
// and XAUTHORITY name it while this lives, and are as before after.
class ProbesOnX {
public:
    explicit ProbesOnX(const test_support::XvfbServer& server)
        : display_("DISPLAY", server.env().at("DISPLAY")), xauthority_("XAUTHORITY", server.env().at("XAUTHORITY")) {}

private:
    test_support::ScopedEnv display_;
    test_support::ScopedEnv xauthority_;
};

// The desktop program on an X server of its own, with its settings, data
// folder ("data/kestrune/ssh" in `home`) and log in a fresh folder.
struct DesktopOnX {
    explicit DesktopOnX(const std::string& name) : home(name) {}
    ~DesktopOnX() { child.reset(); }

    std::filesystem::path data_folder() const { return home / "data" / "kestrune" / "ssh"; }
    std::filesystem::path data_file() const { return data_folder() / "vault.json"; }

    // Starts the program with "ui.json" holding `ui_json`; `env` adds to its
    // environment, `wrapper` comes before the program on its command line.
    void start(const std::string& ui_json, const std::map<std::string, std::string>& env = {},
               std::vector<std::string> wrapper = {}) {
        ASSERT_TRUE(server.ok()) << server.error();
        test_support::write_file(home / "ui.json", ui_json);
        test_support::ProcessOptions options = program_on_x_options(server, home.path());
        for (const auto& [name, value] : env)
            options.env[name] = value;
        probes_on_x.emplace(server);
        wrapper.push_back(program);
        child = std::make_unique<test_support::ChildProcess>(wrapper, home / "log.txt", options);
    }
    std::string log() const { return test_support::read_file(home / "log.txt"); }
    bool handed_off() const {
        std::error_code ignored;
        return std::filesystem::exists(home / "handoff.txt", ignored) &&
               test_support::read_file(home / "handoff.txt").find("-> ready=true") != std::string::npos;
    }

    test_support::XvfbServer server;
    test_support::TempDir home;
    std::optional<ProbesOnX> probes_on_x;
    std::unique_ptr<test_support::ChildProcess> child;
};

}  // namespace vorlinth_desktop::testing
