// An extra workspace window open when the program ends is open again at the
// next start, where it was, in the built program through X input alone: a
// saved configuration chosen from the menu bar opens its window at its
// place beside the workspace, the program is closed by its window's close
// button and started again on the "ui.json" it left; the window is back at
// that place and the tool panel says of the configuration what it said
// before the restart (in use, not changed).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "program_on_x.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace extra_window_restart_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;

constexpr char kConfiguration[] = "beside";
// Below the main window's areas, clear of its tool panel's head.
constexpr int kWindowX = 100, kWindowY = 420;

// One saved configuration whose space, shown on the workspace tab, keeps
// an extra window of one empty area at (kWindowX, kWindowY).
records::Settings configuration_with_window() {
    return testing::workspace_steps::configuration_with_window(
        kConfiguration, testing::workspace_steps::extra_window_at({kWindowX, kWindowY}, {400, 300}),
        records::Screen::Kind::Workspace);
}

// Where the steps click and look, from a headless window of the program's
// size on the same configuration, chosen the same way: the menu bar's
// saved views, the tool panel's "저장" and its status once saved, the title
// bar's close button.
struct Places {
    testing::workspace_steps::SavedViewPlaces views;
    std::optional<ui_toolkit::Rect> save, status, close;
    bool found() const { return views.found() && save && status && close; }
};
Places places(const records::Settings& settings) {
    Places p;
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.terminal_layouts = settings;
    {
        test_support::TempDir data{"vorlinth-extra-window-restart-places"};
        testing::FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"),
                               testing::workspace_steps::kProgramWidth, prefs);
        p.views = testing::workspace_steps::saved_view_places(w, kConfiguration, true);
        const auto in_panel = [&](std::string_view label) -> const ui_toolkit::AccessNode* {
            for (const auto& n : w.last_output().access)
                if (n.label == label && n.rect.min.x >= testing::workspace_steps::kToolPanelLeft) return &n;
            return nullptr;
        };
        const auto* save = in_panel("저장");
        if (!save) return p;
        p.save = save->rect;
        w.click(save);
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        if (const auto* status = in_panel("활성")) p.status = status->rect;
    }
    p.close = testing::restart_steps::close_button_place();
    return p;
}

// The extra window shows at its place.
bool window_at_its_place(testing::ScenarioOnX& scenario) {
    auto& probe = *scenario.run.probe;
    return testing::wait_until([&] {
        const auto window = probe.find_window(workspace_window_title(1));
        if (!window || !probe.viewable(*window)) return false;
        const auto g = probe.geometry(*window);
        return g && g->x == kWindowX && g->y == kWindowY;
    });
}

// The status's dot, left of its text, is green: the configuration is in
// use unchanged (any other status has a grey one).
bool in_use(const ui_toolkit::Image& shot, const ui_toolkit::Rect& status) {
    return testing::pixels_where(shot, static_cast<int>(status.min.x) - 14, static_cast<int>(status.min.y),
                                 static_cast<int>(status.min.x) - 2, static_cast<int>(status.max.y),
                                 [](ui_toolkit::Color c) { return c.g > c.r + 40 && c.g > c.b; }) > 4;
}

TEST(ExtraWindowRestartScenarioOnX11, AWindowOpenAtTheEndIsOpenAgainWhereItWasAndTheConfigurationUnchanged) {
    const records::Settings settings = configuration_with_window();
    const Places at = places(settings);
    ASSERT_TRUE(at.found());
    testing::ScenarioOnX scenario("extra-window-restart");
    ASSERT_TRUE(testing::workspace_steps::start_with_member(scenario, "terminal_layouts", settings)) << scenario.log();
    auto& run = scenario.run;
    ASSERT_TRUE(testing::workspace_steps::choose_saved_view(scenario, at.views));
    ASSERT_TRUE(window_at_its_place(scenario)) << "the configuration's window opens at its place\n" << scenario.log();
    // Saved as it shows, the configuration is in use unchanged.
    ASSERT_TRUE(scenario.click_until(at.save, [&](const ui_toolkit::Image& shot) { return in_use(shot, *at.status); }))
        << scenario.log();
    scenario.shoot("window-open");

    ASSERT_TRUE(testing::restart_steps::close_by_button(scenario, *at.close)) << scenario.log();
    ASSERT_TRUE(testing::restart_steps::start_again(scenario));
    EXPECT_TRUE(window_at_its_place(scenario)) << "the window is open again where it was\n"
                                               << test_support::read_file(run.home / "log-2.txt");
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return in_use(shot, *at.status); }))
        << "the configuration is still in use, not changed";
    scenario.shoot("window-open-again");
}

// A person's 1x place of both windows on a 1920 x 1080 screen: the main
// window with its top-left at (300, 150), an extra window of the shown space
// at (900, 560), below the main window's header.
constexpr test_support::X11Probe::Geometry kMainAt{300, 150, 1180, 760}, kExtraAt{900, 560, 600, 400};
vorlinth_desktop_prefs::UiPrefs placed_at_one_times() {
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.lang = vorlinth_i18n::UiLanguage::Ko;
    prefs.theme = vorlinth_desktop_prefs::ThemeMode::Light;
    prefs.window = std::array<float, 2>{1180, 760};
    prefs.window_place = "300,150;890,530;1";
    const records::Window extra = testing::workspace_steps::extra_window_at({kExtraAt.x, kExtraAt.y}, {600, 400});
    records::Space space{.id = vorlinth_domain::Uuid::new_v4(),
                         .name = "작업 공간 1",
                         .color = 0,
                         .layout = {},
                         .tabs = {},
                         .windows = {}};
    space.layout.windows.push_back(extra);
    space.windows.push_back({.id = extra.id, .tabs = {}});
    prefs.desktop_tabs.spaces.push_back(space);
    prefs.desktop_tabs.selected = {.kind = records::Screen::Kind::Workspace, .id = space.id};
    prefs.terminal_layouts.current = space.layout;
    return prefs;
}

// What the program last wrote of both windows' centres (their middle in
// the desktop's pixels, which they keep wherever they stand).
struct SavedCentres {
    std::optional<kestrune_ui_kit::PixelPoint> main, extra;
    friend bool operator==(const SavedCentres&, const SavedCentres&) = default;
};
SavedCentres saved_centres(const test_support::TempDir& home) {
    const auto saved = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(home / "ui.json"));
    if (!saved) return {};
    SavedCentres out{.main = kestrune_ui_kit::WindowPlacement::parse(saved->window_place).centre, .extra = {}};
    if (!saved->terminal_layouts.current.windows.empty())
        out.extra =
            kestrune_ui_kit::WindowPlacement::parse(saved->terminal_layouts.current.windows.front().place).centre;
    return out;
}
kestrune_ui_kit::PixelPoint centre_of(const test_support::X11Probe::Geometry& g) {
    return {g.x + g.width / 2, g.y + g.height / 2};
}

// The program at QT_SCALE_FACTOR `scale` on `server`, its settings in
// `home`, until its main window has handed off, both windows stand at
// `main` and `extra`, and "ui.json" has their centres there (the program's
// frames saw them there and saved what they keep); then closed by the
// window manager's close message. False (with the test failed) when any of
// it never comes or the program does not end with success.
bool run_until_placed(const test_support::XvfbServer& server, const test_support::TempDir& home, int scale,
                      const test_support::X11Probe::Geometry& main, const test_support::X11Probe::Geometry& extra) {
    std::error_code ignored;
    std::filesystem::remove(home / "handoff.txt", ignored);
    for (const char* folder : {"home", "home/.config", "home/.local/share", "home/.cache"})
        std::filesystem::create_directories(home / folder, ignored);
    test_support::ProcessOptions options = testing::program_on_x_options(server, home.path());
    options.env["QT_SCALE_FACTOR"] = std::to_string(scale);
    options.env["HOME"] = (home / "home").string();
    options.env["XDG_CONFIG_HOME"] = (home / "home/.config").string();
    options.env["XDG_DATA_HOME"] = (home / "home/.local/share").string();
    options.env["XDG_CACHE_HOME"] = (home / "home/.cache").string();
    options.env["SHELL"] = "/bin/sh";
    const std::filesystem::path log = home / ("log-" + std::to_string(scale) + "x.txt");
    test_support::ChildProcess child({testing::program}, log, options);
    test_support::X11Probe probe;
    std::optional<std::uint32_t> main_window;
    std::optional<test_support::X11Probe::Geometry> main_seen, extra_seen;
    const SavedCentres wanted{.main = centre_of(main), .extra = centre_of(extra)};
    const bool placed = testing::wait_until([&] {
        main_window = probe.find_window("VORLINTH - 안전한 원격 작업 공간");
        const auto extra_window = probe.find_window("VORLINTH - 작업 공간 1");
        main_seen = main_window ? probe.geometry(*main_window) : std::nullopt;
        extra_seen = extra_window && probe.viewable(*extra_window) ? probe.geometry(*extra_window) : std::nullopt;
        return main_seen == main && extra_seen == extra &&
               test_support::read_file(home / "handoff.txt").find("-> ready=true") != std::string::npos &&
               saved_centres(home) == wanted;
    });
    const auto text = [](const std::optional<test_support::X11Probe::Geometry>& g) {
        return g ? fmt::format("{},{} {}x{}", g->x, g->y, g->width, g->height) : std::string("none");
    };
    EXPECT_TRUE(placed) << scale << "x: the main window at " << text(main_seen) << ", the extra window at "
                        << text(extra_seen) << "\n"
                        << test_support::read_file(home / "ui.json") << "\n"
                        << test_support::read_file(log);
    if (!placed || !main_window) return false;
    probe.send_delete(*main_window);
    EXPECT_TRUE(testing::wait_until([&] { return !child.running(); })) << "closed by the window manager";
    const int status = child.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::read_file(log);
    return placed;
}

// Three times the scale on a 1920 x 1080 screen is 640 x 360 points: neither
// window fits where it was, and both are pushed into the screen's top-left
// corner, the main window as large as the screen and the extra one 1800 x
// 1080 pixels at x 120. The next start at 1x puts both back where the 1x run
// had them, not where the 3x run had to squeeze them (the extra window over
// the main window's menus).
TEST(ExtraWindowRestartScenarioOnX11, AfterARunAtThreeTimesTheScaleBothWindowsOpenWhereTheyWereAtOneTimes) {
    test_support::XvfbServer server{"1920x1080x24"};
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::TempDir home{"vorlinth-scaled-restart"};
    ASSERT_TRUE(vorlinth_desktop_prefs::save_ui_prefs_at(home / "ui.json", placed_at_one_times()));
    const testing::ProbesOnX probes(server);
    ASSERT_TRUE(run_until_placed(server, home, 3, {0, 0, 1920, 1080}, {120, 0, 1800, 1080}));
    const auto saved = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(home / "ui.json"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(kestrune_ui_kit::WindowPlacement::parse(saved->window_place).position,
              (kestrune_ui_kit::PixelPoint{kMainAt.x, kMainAt.y}))
        << saved->window_place;
    EXPECT_EQ(saved->window, (std::array<float, 2>{1180, 760}));
    ASSERT_EQ(saved->terminal_layouts.current.windows.size(), 1u);
    const records::Window& extra = saved->terminal_layouts.current.windows.front();
    EXPECT_EQ(kestrune_ui_kit::WindowPlacement::parse(extra.place).position,
              (kestrune_ui_kit::PixelPoint{kExtraAt.x, kExtraAt.y}))
        << extra.place;
    EXPECT_EQ(extra.size, (std::array<float, 2>{600, 400}));

    EXPECT_TRUE(run_until_placed(server, home, 1, kMainAt, kExtraAt)) << "both where they were at 1x";
}

}  // namespace extra_window_restart_scenario_x11_test
}  // namespace vorlinth_desktop
