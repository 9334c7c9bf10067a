// A person goes through the settings window of the built program by X input
// alone: Ctrl+comma opens it, every page is chosen in its list, a switch of
// the window page and the display page's density are changed; the program
// closed by its close button and started again keeps both in "ui.json" and
// shows them as chosen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"

namespace vorlinth_desktop {
namespace settings_scenario_x11_test {

// A switch that is on has a blue track at its row's right end (the pointer's
// hover tints the rest of the row).
int track_blue(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return testing::pixels_where(shot, static_cast<int>(r.max.x) - 50, static_cast<int>(r.min.y),
                                 static_cast<int>(r.max.x), static_cast<int>(r.max.y),
                                 [](ui_toolkit::Color c) { return c.b > c.r + 60; });
}

using testing::FrameWindow;
using testing::restart_steps::saved_prefs;
using testing::restart_steps::changed_pixels;
using vorlinth_desktop_prefs::Density;

// Widgets right of the page list (the search looks in the same texts).
const ui_toolkit::AccessNode* page_node(const FrameWindow& w, std::string_view label) {
    for (const auto& n : const_cast<FrameWindow&>(w).last_output().access)
        if (n.label == label && n.rect.min.x > 420) return &n;
    return nullptr;
}

std::optional<ui_toolkit::Rect> on_page(SettingsPage page, std::string_view label,
                                        vorlinth_desktop_prefs::UiPrefs prefs = {}) {
    FrameWindow w(std::string("no data file"), 1180, std::move(prefs));
    w.app->settings_open = true;
    w.app->settings_page = static_cast<std::uint8_t>(page);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    const auto* n = page_node(w, label);
    EXPECT_NE(n, nullptr) << label;
    return n ? std::optional(n->rect) : std::nullopt;
}

std::vector<std::optional<ui_toolkit::Rect>> page_list_places() {
    std::vector<std::optional<ui_toolkit::Rect>> places;
    for (const SettingsPageRow& row : kSettingsPages)
        places.push_back(testing::headless_place(
            [](FrameWindow& w) { w.app->settings_open = true; },
            [&](const FrameWindow& w) { return w.node(ui_toolkit::AccessRole::ListItem, row.label); }));
    return places;
}

// The window's page, right of its list.
constexpr ui_toolkit::Rect kPageArea{{440, 120}, {1100, 640}};

TEST(SettingsScenarioOnX11, EveryPageOpensAndTwoChangedSettingsComeBackAfterARestart) {
    const auto list = page_list_places();
    for (const auto& place : list)
        ASSERT_TRUE(place);
    const auto sftp_switch = on_page(SettingsPage::Window, "SFTP 탭 표시");
    const auto compact = on_page(SettingsPage::Display, "조밀하게");
    ASSERT_TRUE(sftp_switch && compact);
    const auto close = testing::restart_steps::close_button_place();
    ASSERT_TRUE(close);

    testing::ScenarioOnX scenario("settings");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << "Ctrl+comma opens the settings\n" << scenario.log();

    // Every page in the list's order; each draws a page of its own.
    for (std::size_t i = 0; i < kSettingsPages.size(); ++i) {
        const auto before = run.shot();
        if (i > 0) {
            ASSERT_TRUE(scenario.click_until(list[i], [&](const ui_toolkit::Image& shot) {
                return changed_pixels(before, shot, kPageArea) > 500;
            })) << "the page \"" << kSettingsPages[i].label << "\" shows\n" << scenario.log();
        }
        scenario.shoot(std::string("page-") + std::string(kSettingsPages[i].id));
    }

    // The window page's switch; the change is saved in its frame.
    const auto on_window = run.shot();
    ASSERT_TRUE(scenario.click_until(list[static_cast<std::size_t>(SettingsPage::Window)],
                                     [&](const ui_toolkit::Image& shot) {
                                         return changed_pixels(on_window, shot, kPageArea) > 500;
                                     }));
    const auto switch_off = run.shot();
    ASSERT_TRUE(scenario.click_until(sftp_switch, [&](const ui_toolkit::Image&) {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->sftp_tab_visible;
    })) << "the SFTP tab's switch is saved\n" << scenario.log();
    // Wait for the switch drawn on, not for its first changed pixels: the
    // pointer's hover and the switch's slide change them first.
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return track_blue(shot, *sftp_switch) > 200; }));
    const auto switch_on = run.shot();
    scenario.shoot("window-sftp-on");

    // The display page's density last: it moves every row after it.
    const auto before_display = run.shot();
    ASSERT_TRUE(scenario.click_until(list[static_cast<std::size_t>(SettingsPage::Display)],
                                     [&](const ui_toolkit::Image& shot) {
                                         return changed_pixels(before_display, shot, kPageArea) > 500;
                                     }));
    const auto default_density = run.shot();
    ASSERT_TRUE(scenario.click_until(compact, [&](const ui_toolkit::Image&) {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->density == Density::Compact;
    })) << "the density is saved\n" << scenario.log();
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(default_density, shot, *compact) > 20;
    })) << "the compact segment shows as chosen";
    scenario.shoot("display-compact");

    ASSERT_TRUE(x.key(0xff1b));  // Escape
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << "Escape closes the settings";
    ASSERT_TRUE(testing::restart_steps::close_by_button(scenario, *close)) << scenario.log();
    const auto left = saved_prefs(scenario);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->sftp_tab_visible);
    EXPECT_EQ(left->density, Density::Compact);

    ASSERT_TRUE(testing::restart_steps::start_again(scenario));
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    const auto again = saved_prefs(scenario);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->sftp_tab_visible) << "the switch is read back";
    EXPECT_EQ(again->density, Density::Compact) << "the density is read back";
    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << scenario.log();
    scenario.shoot("again-display");
    // The window opens on its display page, the compact segment chosen as
    // it was left: unlike the default look, as after the click. (Not the
    // very picture after the click: the pointer rested on the segment then,
    // and its hover look may or may not have been drawn yet.)
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(default_density, shot, *compact) > 20;
    })) << "the display page shows the compact density chosen\n" << scenario.log();
    // With the compact density the page list moves (the window's pages do
    // not): the places again from a window drawn on the saved preferences.
    std::optional<ui_toolkit::Rect> compact_list;
    {
        FrameWindow w(std::string("no data file"), 1180, *again);
        w.app->settings_open = true;
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        if (const auto* n = w.node(ui_toolkit::AccessRole::ListItem, "윈도우")) compact_list = n->rect;
    }
    const auto compact_switch = on_page(SettingsPage::Window, "SFTP 탭 표시", *again);
    ASSERT_TRUE(compact_list && compact_switch);
    const auto shown = run.shot();
    ASSERT_TRUE(scenario.click_until(compact_list, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(shown, shot, kPageArea) > 500;
    }));
    scenario.shoot("again-window");
    EXPECT_GT(track_blue(run.shot(), *compact_switch), 200) << "the switch shows as on";
    EXPECT_GT(track_blue(switch_on, *sftp_switch), 200);
    EXPECT_LT(track_blue(switch_off, *sftp_switch), 50) << "the switch was off before";
}

}  // namespace settings_scenario_x11_test
}  // namespace vorlinth_desktop
