// Built-in themes after a library colour theme, through the built program:
// a library theme installed and applied before the start (as the account's
// theme library leaves it), the window painted with it; the header's theme
// button then turns the window to the built-in dark look and back to the
// light one, and Settings › 표시 › "어둡게" turns it dark again, each time
// without a restart, and "ui.json" keeps what was chosen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "settings_pages_steps.hpp"
#include "test_support/scoped_env.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_desktop {
namespace library_theme_scenario_x11_test {

// A point of the header's bar left of its search, where only the bar's
// own fill is.
constexpr int kBarX = 300, kBarY = 12;

// The library theme's surfaces are a plum no built-in theme has.
bool plum(ui_toolkit::Color c) {
    return c.r > c.g + 50 && c.b > c.g + 30;
}
// The built-in dark look: a dark grey; the light one: near white.
bool built_in_dark(ui_toolkit::Color c) {
    return c.r + c.g + c.b < 3 * 80 && !plum(c);
}
bool built_in_light(ui_toolkit::Color c) {
    return c.r + c.g + c.b > 3 * 225;
}
bool bar_is(const ui_toolkit::Image& shot, bool (*look)(ui_toolkit::Color)) {
    return look(shot.pixel(kBarX, kBarY));
}

// The theme package and its record, installed for "ssh" in the store the
// program will use, and chosen there as the applied library theme.
void install_plum_theme(const std::filesystem::path& store) {
    const test_support::ScopedEnv at("KESTRUNE_THEME_STORE", store.string());
    const nlohmann::ordered_json mode = {{"bg_surface", "#6B2A5E"}, {"bg_inset", "#55204B"}, {"text", "#FBEFF7"},
                                         {"text_muted", "#E2C6D9"}, {"accent", "#F2A541"},   {"border", "#8A4A7D"},
                                         {"success", "#6CC58F"},    {"danger", "#F07470"}};
    const std::string payload = nlohmann::ordered_json{{"schemaVersion", 1},
                                                       {"format", "kestrune-theme-design"},
                                                       {"product", "ssh"},
                                                       {"name", "Plum"},
                                                       {"modes", {{"light", mode}, {"dark", mode}}}}
                                    .dump();
    const auto digest = vorlinth_secrets::lower_hex(
        vorlinth_secrets::sha256(std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size())));
    ASSERT_TRUE(kestrune_ui_kit::store_cached_theme("ssh", "plum", "v-1", payload, digest, 1));
    ASSERT_TRUE(kestrune_ui_kit::apply_installed_theme("ssh", "plum", "v-1"));
}

TEST(LibraryThemeScenarioOnX11, AfterALibraryThemeBuiltInThemesAreChosenAgainWithoutARestart) {
    testing::ScenarioOnX scenario("library-theme");
    auto& run = scenario.run;
    install_plum_theme(run.home / "store" / "color-themes.json");
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot([](const auto& shot) { return bar_is(shot, plum); }))
        << "the library theme paints the window\n"
        << scenario.log();
    scenario.shoot("library-theme");

    const auto toggle = testing::headless_place([](testing::FrameWindow&) {},
                                                [](const testing::FrameWindow& w) { return w.button("테마 전환"); });
    ASSERT_TRUE(toggle);
    ASSERT_TRUE(scenario.click_until(toggle, [](const auto& shot) { return bar_is(shot, built_in_dark); }))
        << "the header's button leaves the library theme for the built-in dark look";
    scenario.shoot("header-dark");
    ASSERT_TRUE(scenario.click_until(toggle, [](const auto& shot) { return bar_is(shot, built_in_light); }))
        << "and turns it light again";
    scenario.shoot("header-light");
    ASSERT_TRUE(testing::wait_until([&] {
        const auto prefs = testing::restart_steps::saved_prefs(scenario);
        return prefs && prefs->theme == vorlinth_desktop_prefs::ThemeMode::Light;
    }));

    // Settings › 표시, the first page: the theme box and its "어둡게".
    namespace steps = testing::settings_pages_steps;
    vorlinth_desktop_prefs::UiPrefs light;
    light.theme = vorlinth_desktop_prefs::ThemeMode::Light;
    const auto box = steps::page_place(SettingsPage::Display, ui_toolkit::AccessRole::ComboBox, "밝게", false, light);
    const auto dark_entry = testing::headless_place(
        [](testing::FrameWindow& w) {
            w.app->settings_open = true;
            w.app->app_lock.loaded = true;
            w.app->theme = vorlinth_desktop_prefs::ThemeMode::Light;
            for (int i = 0; i < 3; ++i)
                w.frame();
            ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ComboBox, "밝게")));
        },
        [](const testing::FrameWindow& w) { return w.node(ui_toolkit::AccessRole::MenuItem, "어둡게"); });
    ASSERT_TRUE(box && dark_entry);
    ASSERT_TRUE(testing::open_settings_by_chord(scenario));
    const auto before = run.shot();
    ASSERT_TRUE(scenario.click_until(box, [&](const auto& shot) {
        return testing::restart_steps::changed_pixels(before, shot, *dark_entry) > 100;
    })) << "the theme list opens";
    scenario.shoot("settings-theme-list");
    ASSERT_TRUE(scenario.click_until(dark_entry, [](const auto& shot) {
        return built_in_dark(
            shot.pixel(static_cast<int>(steps::kPageArea.max.x) - 20, static_cast<int>(steps::kPageArea.max.y) - 20));
    })) << "the settings' \"어둡게\" turns the window dark";
    scenario.shoot("settings-dark");
    ASSERT_TRUE(testing::wait_until([&] {
        const auto prefs = testing::restart_steps::saved_prefs(scenario);
        return prefs && prefs->theme == vorlinth_desktop_prefs::ThemeMode::Dark;
    }));
}

}  // namespace library_theme_scenario_x11_test
}  // namespace vorlinth_desktop
