// The hosts page on a real X server: a person drags a host's card before
// another with the pointer, and the order is there for the next run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_vault_service/vault_service.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

// A vorlinth on its own X server over three hosts without a group.
struct HostsOnX {
    test_support::XvfbServer server;
    test_support::TempDir home{"vorlinth-hosts-x11"};
    std::optional<testing::ProbesOnX> probes_on_x;
    std::unique_ptr<test_support::ChildProcess> child;

    std::filesystem::path data_file() const { return home / "data" / "kestrune" / "ssh" / "vault.json"; }

    void seed() {
        using Seed = std::pair<const char*, const char*>;
        for (const auto& [name, address] : {Seed{"alpha", "10.0.0.1"}, Seed{"bravo", "10.0.0.2"}, Seed{"charlie", "10.0.0.3"}}) {
            const auto result = test_support::run_process({VORLINTH_CLI_PROGRAM, "--data-file", data_file().string(),
                                                           "host-add", name, address, "-u", "ops"});
            ASSERT_EQ(result.exit_code, 0) << result.err;
        }
    }
    void start() {
        ASSERT_TRUE(server.ok()) << server.error();
        test_support::write_file(home / "ui.json", R"({"lang": "ko", "theme": "light", "window": [1280, 800],
            "window_place": "0,0;1280,800;1", "hosts_sort": "oldest"})");
        const test_support::ProcessOptions options = testing::program_on_x_options(server, home.path());
        probes_on_x.emplace(server);
        child = std::make_unique<test_support::ChildProcess>(std::vector<std::string>{testing::program},
                                                             home / "log.txt", options);
    }
    ~HostsOnX() { child.reset(); }
    std::string log() { return test_support::read_file(home / "log.txt"); }
    std::vector<vorlinth_domain::Uuid> ids() {
        std::vector<vorlinth_domain::Uuid> ids;
        const auto hosts = vorlinth_vault_service::VaultService::open(data_file()).search_hosts(std::nullopt);
        if (hosts)
            for (const auto& host : *hosts)
                ids.push_back(host.id);
        return ids;
    }
};

// The program started over the three hosts, its window in place, and the
// pointer that a person moves.
struct StartedHostsOnX : HostsOnX {
    std::vector<vorlinth_domain::Uuid> stored;
    std::optional<test_support::X11Probe> x;
    std::optional<testing::XTestInput> pointer_input;
    const test_support::X11Probe::Geometry place{0, 0, 1280, 800};

    void launch() {
        seed();
        stored = ids();
        ASSERT_EQ(stored.size(), 3u);
        start();
        x.emplace();
        ASSERT_TRUE(x->ok());
        pointer_input.emplace(server.display());
        ASSERT_TRUE(pointer_input->ok());
        ASSERT_TRUE(testing::wait_until([&] {
            const auto window = x->find_window("VORLINTH - 안전한 원격 작업 공간");
            return window && x->geometry(*window) == place;
        })) << log();
    }
};

TEST(HostsOnX11, DraggingACardBeforeAnotherKeepsTheOrderForTheNextRun) {
    StartedHostsOnX desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.launch());
    const std::vector<vorlinth_domain::Uuid>& stored = desktop.stored;
    testing::XTestInput& pointer = *desktop.pointer_input;
    const test_support::X11Probe::Geometry place = desktop.place;

    // The cards of one row in a window 1,280 points wide: the quick-target
    // card, then alpha, bravo and charlie, each 255 wide and 8 apart (drawn
    // once the first host's tile is green).
    const int card_top = 227;
    const auto card_x = [](int cell) { return 217 + cell * 263; };
    ui_toolkit::Image shot;
    const bool drawn = testing::wait_until([&] {
        shot = pointer.capture(place);
        if (shot.width != 1280) return false;
        const ui_toolkit::Color tile = shot.pixel(card_x(1) + 16, card_top + 20);
        return tile.g > tile.r + 60 && tile.g > tile.b + 60;
    });
    testing::keep_screenshot(shot, "x11-hosts-cards");
    ASSERT_TRUE(drawn) << desktop.log();

    // Charlie's card pressed near its left edge (so that the ghost following
    // the pointer leaves the target's left edge in view), carried over
    // alpha's left half and let go.
    const int from_x = card_x(3) + 20, from_y = card_top + 56;
    const int to_x = card_x(1) + 30, to_y = card_top + 56;
    pointer.move(from_x, from_y);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pointer.press();
    for (int step = 1; step <= 10; ++step) {
        pointer.move(from_x + (to_x - from_x) * step / 10, from_y + (to_y - from_y) * step / 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // The target shows where the card will go: the accent bar on its left.
    ui_toolkit::Image over;
    const bool marked = testing::wait_until(
        [&] {
            over = pointer.capture(place);
            const ui_toolkit::Color bar = over.pixel(card_x(1), card_top + 48);
            return over.width == 1280 && bar.b > bar.r + 80;
        },
        std::chrono::seconds(10));
    testing::keep_screenshot(over, "x11-hosts-card-dragged");
    EXPECT_TRUE(marked);
    pointer.release();

    // The program writes its preferences at once; the test reads them as
    // the next run will.
    const test_support::ScopedEnv config_dir("VORLINTH_CONFIG_DIR", desktop.home.path().string());
    const auto manual = [] {
        return vorlinth_desktop_prefs::load_ui_prefs().hosts_sort == vorlinth_desktop_prefs::HostSort::Manual;
    };
    const bool saved = testing::wait_until(manual, std::chrono::seconds(20));
    ASSERT_TRUE(saved) << desktop.log();
    // The page shows the new order: bravo's card, last now, no longer faded.
    ui_toolkit::Image after;
    const bool redrawn = testing::wait_until(
        [&] {
            after = pointer.capture(place);
            const ui_toolkit::Color tile = after.pixel(card_x(3) + 16, card_top + 20);
            return after.width == 1280 && tile.r < 60 && tile.g > 140;
        },
        std::chrono::seconds(10));
    testing::keep_screenshot(after, "x11-hosts-card-dropped");
    EXPECT_TRUE(redrawn);

    // Closed, the order is the one of the drop.
    EXPECT_TRUE(pointer.click_until(1280 - 23, 20, [&] { return !desktop.child->running(); }));
    const vorlinth_desktop_prefs::UiPrefs read = vorlinth_desktop_prefs::load_ui_prefs();
    EXPECT_EQ(read.hosts_sort, vorlinth_desktop_prefs::HostSort::Manual);
    EXPECT_EQ(read.hosts_order, (std::vector<vorlinth_domain::Uuid>{stored[2], stored[0], stored[1]}));
}

TEST(HostsOnX11, AClickedHostOpensTheDrawerWhoseStarAndCloseButtonAct) {
    StartedHostsOnX desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.launch());
    testing::XTestInput& pointer = *desktop.pointer_input;
    const int card_top = 227;
    const auto green = [](ui_toolkit::Color c) { return c.g > c.r + 60 && c.g > c.b + 60; };
    ui_toolkit::Image shot;
    ASSERT_TRUE(testing::wait_until([&] {
        shot = pointer.capture(desktop.place);
        return shot.width == 1280 && green(shot.pixel(217 + 263 + 16, card_top + 20));
    })) << desktop.log();

    // Alpha's card clicked: the drawer docks at the right with alpha's
    // green tile in its header, 360 points wide.
    pointer.click(217 + 263 + 120, card_top + 40);
    const int tile_x = 1280 - 360 + 17, header_y = 108;
    const bool opened = testing::wait_until([&] {
        shot = pointer.capture(desktop.place);
        return shot.width == 1280 && green(shot.pixel(tile_x, header_y - 9));
    });
    testing::keep_screenshot(shot, "x11-host-drawer-open");
    ASSERT_TRUE(opened) << desktop.log();

    // The star writes the favourite into the data file.
    pointer.click(1280 - 54, header_y + 1);
    const auto favourite = [&] {
        const auto host =
            vorlinth_vault_service::VaultService::open(desktop.data_file()).find_host_by_reference(desktop.stored[0].hyphenated());
        return host && host->favorite;
    };
    EXPECT_TRUE(testing::wait_until(favourite, std::chrono::seconds(20))) << desktop.log();

    // "상세 닫기": the drawer is gone.
    pointer.click(1280 - 22, header_y + 1);
    const bool closed = testing::wait_until(
        [&] {
            shot = pointer.capture(desktop.place);
            return shot.width == 1280 && !green(shot.pixel(tile_x, header_y - 9));
        },
        std::chrono::seconds(20));
    testing::keep_screenshot(shot, "x11-host-drawer-closed");
    EXPECT_TRUE(closed) << desktop.log();
    EXPECT_TRUE(pointer.click_until(1280 - 23, 20, [&] { return !desktop.child->running(); }));
}

}  // namespace
}  // namespace vorlinth_desktop
