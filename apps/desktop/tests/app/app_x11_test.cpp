// The application's files as a person meets them on a real X server: what
// the preferences keep is on disk soon after a change, before any exit, and
// a data folder that cannot be written still shows its hosts.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

using AppGeometry = test_support::X11Probe::Geometry;
constexpr AppGeometry kAppPlace{0, 0, 1180, 760};
constexpr const char* kAppUiJson =
    R"({"lang": "ko", "theme": "light", "window": [1180, 760], "window_place": "0,0;1180,760;1"})";

// The program's main window once it is placed and has handed off.
std::optional<std::uint32_t> app_window(testing::DesktopOnX& desktop, test_support::X11Probe& probe) {
    std::optional<std::uint32_t> window;
    const bool shown = testing::wait_until([&] {
        return (window = probe.find_window("VORLINTH - 안전한 원격 작업 공간")) &&
               probe.geometry(*window) == kAppPlace && desktop.handed_off();
    });
    if (!shown) return std::nullopt;
    return window;
}

// Pixels of the toast stack's corner that are red, at full strength or under
// a dialog's scrim: an error toast. A warning's orange (green well above
// blue) is not one: a machine without a reachable secret store rightly warns
// that stored secrets are not used.
int app_red_toast_pixels(const ui_toolkit::Image& shot) {
    int count = 0;
    for (int py = 560; py < 725 && py < shot.height; ++py)
        for (int px = 800; px < 1175 && px < shot.width; ++px) {
            const auto p = shot.pixel(px, py);
            count += p.r > p.g + 60 && p.r > p.b + 60 && std::abs(p.g - p.b) < 35 ? 1 : 0;
        }
    return count;
}

bool dark_at(testing::XTestInput& x, int px, int py) {
    const auto shot = x.capture(kAppPlace);
    return shot.width == kAppPlace.width && shot.pixel(px, py).r < 60 && shot.pixel(px, py).g < 60;
}

// The theme switched from the command palette and a resized window are in
// "ui.json" while the program still runs, so a kill loses neither.
TEST(AppOnX11, TheThemeAndTheWindowSizeOutliveAKill) {
    testing::DesktopOnX desktop("vorlinth-desktop-app-x11");
    desktop.start(kAppUiJson);
    test_support::X11Probe probe;
    testing::XTestInput x(desktop.server.display());
    ASSERT_TRUE(probe.ok() && x.ok());
    const auto window = app_window(desktop, probe);
    ASSERT_TRUE(window) << desktop.log();

    // Ctrl+Shift+P, then the command's word and Enter.
    bool dark = false;
    for (int attempt = 0; attempt < 3 && !dark; ++attempt) {
        ASSERT_TRUE(x.chord('p', true));
        ASSERT_TRUE(x.type("theme\n"));
        dark = testing::wait_until([&] { return dark_at(x, 600, 700); }, std::chrono::seconds(10));
    }
    testing::keep_screenshot(x.capture(kAppPlace), "x11-app-theme-switched");
    ASSERT_TRUE(dark) << desktop.log();
    x.resize(*window, 900, 640);

    const auto ui_json = desktop.home / "ui.json";
    vorlinth_desktop_prefs::UiPrefs saved;
    const bool written = testing::wait_until(
        [&] {
            auto read = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(ui_json));
            if (!read) return false;
            saved = *read;
            return saved.theme == vorlinth_desktop_prefs::ThemeMode::Dark && saved.window &&
                   (*saved.window)[0] == 900 && (*saved.window)[1] == 640;
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(written) << test_support::read_file(ui_json);
    ::kill(desktop.child->pid(), SIGKILL);
    desktop.child->stop();
    auto after = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(ui_json));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->theme, vorlinth_desktop_prefs::ThemeMode::Dark);
}

// A data folder the program may read but not change: the hosts show (the
// first one is connected at start once its password is typed, so its address
// hears from the program), and no error stands in for them: no error toast
// shows before or after. (That a refused save names the folder is checked
// headless, in ReadOnlyDataFolder.)
TEST(AppOnX11, AReadOnlyDataFolderStillShowsItsHosts) {
    testing::DesktopOnX desktop("vorlinth-desktop-app-x11-read-only");
    const auto listener = test_support::listen_loopback();
    ASSERT_GE(listener.fd, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"host-add", "app-01", "127.0.0.1", "-u", "deploy", "-p",
                                   std::to_string(listener.port)},
          std::vector<std::string>{"host-add", "db-primary", "db.internal.example", "-u", "postgres"}}) {
        std::vector<std::string> argv{VORLINTH_CLI_PROGRAM, "--data-file", desktop.data_file().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = test_support::run_process(argv);
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }
    std::filesystem::remove(desktop.data_folder() / "vault.json.lock");
    // Root writes through any mode: the folder is mounted read-only in a
    // mount namespace of the program's own instead.
    std::vector<std::string> wrapper;
    if (::geteuid() == 0) {
        if (!test_support::run_process({"unshare", "-m", "true"}).ok()) GTEST_SKIP() << "no mount namespace";
        wrapper = {"unshare", "-m", "sh", "-c",
                   R"(mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$1")",
                   desktop.data_folder().string()};
    } else {
        std::filesystem::permissions(desktop.data_folder(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    desktop.start(kAppUiJson, {{"VORLINTH_OPEN", "host-term:monitoring"}}, wrapper);
    test_support::X11Probe probe;
    testing::XTestInput x(desktop.server.display());
    ASSERT_TRUE(probe.ok() && x.ok());
    ASSERT_TRUE(app_window(desktop, probe)) << desktop.log();

    // The list is by name, so "app-01" comes first; no password is stored,
    // so it is asked for before anything connects.
    const bool asked = testing::wait_until([&] {
        const auto shot = x.capture(kAppPlace);
        return shot.width == kAppPlace.width && shot.pixel(600, 20).r < 200;
    });
    testing::keep_screenshot(x.capture(kAppPlace), "x11-app-read-only-data-password");
    ASSERT_TRUE(asked) << desktop.log();
    EXPECT_EQ(app_red_toast_pixels(x.capture(kAppPlace)), 0) << "an error shows\n" << desktop.log();
    ASSERT_TRUE(x.type("any"));
    // Enter once the field shows the dots, so "연결" takes it.
    ASSERT_TRUE(testing::wait_until([&] {
        const auto shot = x.capture(kAppPlace);
        int dark = 0;
        for (int py = 378; shot.width == kAppPlace.width && py < 398; ++py)
            for (int px = 425; px < 740; ++px)
                dark += shot.pixel(px, py).r < 100 ? 1 : 0;
        return dark >= 10;
    }));
    ASSERT_TRUE(x.type("\n"));
    pollfd waiting{listener.fd, POLLIN, 0};
    const bool connected = ::poll(&waiting, 1, 60'000) == 1;
    const auto connecting = x.capture(kAppPlace);
    testing::keep_screenshot(connecting, "x11-app-read-only-data");
    EXPECT_TRUE(connected) << "the first host was never connected\n" << desktop.log();
    EXPECT_EQ(app_red_toast_pixels(connecting), 0) << "an error shows\n" << desktop.log();
    // Without a waiting connection accept would block for good.
    if (connected) {
        const int accepted = ::accept(listener.fd, nullptr, nullptr);
        if (accepted >= 0) ::close(accepted);
    }
    ::close(listener.fd);
    desktop.child.reset();
    std::filesystem::permissions(desktop.data_folder(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace vorlinth_desktop
