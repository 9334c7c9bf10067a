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
test_support::ProcessOptions program_on_x_options(const test_support::XvfbServer& server,
                                                  const std::filesystem::path& home);

// The test's own probes connect to the server as any client does: DISPLAY
// and XAUTHORITY name it while this lives, and are as before after.
class ProbesOnX {
public:
    explicit ProbesOnX(const test_support::XvfbServer& server);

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
               std::vector<std::string> wrapper = {});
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
