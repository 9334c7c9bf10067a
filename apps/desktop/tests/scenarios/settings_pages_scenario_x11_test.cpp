// A person changes a setting on each settings page the first settings
// scenario leaves alone, through X input alone: the app-lock page's
// "앱을 잠글 때 데스크톱 세션도 잠금" on, the terminal page's
// "연결 끊기 전 확인" off, a workspace shortcut registered on the shortcut
// page, the sync page's start-up check on, the update page's daily check
// off and the error-report consent on. Closed by its close button and
// started again, the program has each in the file it belongs to ("ui.json",
// "update.json", the error-report settings) and shows each as changed.
// (The about page has no setting. The app-lock page's password and the
// options its "저장" keeps are the app-lock scenario's.)
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "settings_pages_steps.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"

namespace vorlinth_desktop {
namespace settings_pages_scenario_x11_test {

using testing::restart_steps::saved_prefs;
using testing::settings_pages_steps::choose_page;
using testing::settings_pages_steps::list_place;
using testing::settings_pages_steps::page_place;
using testing::settings_pages_steps::page_red;
using testing::settings_pages_steps::scroll_page_until;
using testing::settings_pages_steps::switch_on;
using testing::settings_pages_steps::turn_switch;
using ui_toolkit::AccessRole;

constexpr std::string_view kChord = "Ctrl+Alt+J";

// A switch a page offers, and how it is left.
struct SwitchChange {
    SettingsPage page;
    std::string_view label;
    bool on;
};
constexpr std::array<SwitchChange, 5> kSwitches{{
    {SettingsPage::AppLock, "앱을 잠글 때 데스크톱 세션도 잠금", true},
    {SettingsPage::Terminal, "연결 끊기 전 확인", false},
    {SettingsPage::Sync, "시작할 때 원격 변경 확인 후 안전하면 내려받기", true},
    {SettingsPage::Update, "하루 한 번 자동으로 확인", false},
    {SettingsPage::ErrorReport, "오류 보고 사용에 동의합니다", true},
}};

struct PagesPlaces {
    std::array<std::optional<ui_toolkit::Rect>, kSwitches.size()> switches;
    std::optional<ui_toolkit::Rect> lock, terminal, sync, update, report, shortcuts, chord, register_chord, close;
};
PagesPlaces pages_places() {
    PagesPlaces p;
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        p.switches[i] = page_place(kSwitches[i].page, AccessRole::CheckBox, kSwitches[i].label);
    p.lock = list_place(SettingsPage::AppLock);
    p.terminal = list_place(SettingsPage::Terminal);
    p.sync = list_place(SettingsPage::Sync);
    p.update = list_place(SettingsPage::Update);
    p.report = list_place(SettingsPage::ErrorReport);
    p.shortcuts = list_place(SettingsPage::Shortcuts);
    // The workspace shortcut's form is the shortcut page's last.
    p.chord = page_place(SettingsPage::Shortcuts, AccessRole::TextField, "Ctrl+Alt+W", true);
    p.register_chord = page_place(SettingsPage::Shortcuts, AccessRole::Button, "단축키 등록", true);
    p.close = testing::restart_steps::close_button_place();
    return p;
}

const std::optional<ui_toolkit::Rect>& list_entry(const PagesPlaces& p, SettingsPage page) {
    switch (page) {
        case SettingsPage::AppLock:
            return p.lock;
        case SettingsPage::Terminal:
            return p.terminal;
        case SettingsPage::Sync:
            return p.sync;
        case SettingsPage::Update:
            return p.update;
        default:
            return p.report;
    }
}

TEST(SettingsPagesScenarioOnX11, ASettingOfEachRemainingPageIsKeptInItsFileAndShownAfterARestart) {
    const PagesPlaces at = pages_places();
    for (const auto& place : at.switches)
        ASSERT_TRUE(place);
    ASSERT_TRUE(at.lock && at.terminal && at.sync && at.update && at.report && at.shortcuts && at.chord && at.register_chord &&
                at.close);

    testing::ScenarioOnX scenario("settings-pages");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << "Ctrl+comma opens the settings\n" << scenario.log();

    for (std::size_t i = 0; i < kSwitches.size(); ++i) {
        const SwitchChange& change = kSwitches[i];
        const std::string name(kSettingsPages[static_cast<std::size_t>(change.page)].id);
        ASSERT_TRUE(choose_page(scenario, list_entry(at, change.page))) << name << "\n" << scenario.log();
        EXPECT_EQ(switch_on(run.shot(), *at.switches[i]), !change.on) << change.label << " starts the other way";
        ASSERT_TRUE(turn_switch(scenario, at.switches[i], change.on)) << change.label << "\n" << scenario.log();
        scenario.shoot(name);
    }

    // The shortcut page's form, at the page's foot: a chord typed and
    // registered shows its row with a red "삭제".
    ASSERT_TRUE(choose_page(scenario, at.shortcuts)) << scenario.log();
    const auto& reg = *at.register_chord;
    ASSERT_TRUE(scroll_page_until(scenario, [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(reg.min.x) + 4, static_cast<int>(reg.min.y) + 4,
                                     static_cast<int>(reg.max.x) - 4, static_cast<int>(reg.max.y) - 4,
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) >
               static_cast<int>((reg.width() - 8) * (reg.height() - 8)) / 2;
    })) << "the shortcut page scrolls to its form\n" << scenario.log();
    ASSERT_TRUE(scenario.type_into(at.chord, kChord)) << scenario.log();
    // The chord's row comes under the form, where the page ended, and the
    // page, longer by it, shows the row's red "삭제" at its end. A click
    // lost on a busy frame leaves the page as it was, the form where it was.
    const auto red = [](const ui_toolkit::Image& shot) { return page_red(shot) > 40; };
    bool listed = false;
    for (int attempt = 0; attempt < 3 && !listed; ++attempt) {
        x.click(static_cast<int>(reg.center().x), static_cast<int>(reg.center().y));
        listed = run.wait_for_shot(red, std::chrono::seconds(5)) || scroll_page_until(scenario, red);
    }
    ASSERT_TRUE(listed) << "\"단축키 등록\" lists the chord\n" << scenario.log();
    scenario.shoot("shortcut-registered");

    ASSERT_TRUE(x.key(0xff1b));  // Escape
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << "Escape closes the settings";
    ASSERT_TRUE(testing::restart_steps::close_by_button(scenario, *at.close)) << scenario.log();

    const auto check_files = [&](std::string_view when) {
        const auto prefs = saved_prefs(scenario);
        ASSERT_TRUE(prefs) << when;
        EXPECT_TRUE(prefs->lock_os_screen) << when;
        EXPECT_FALSE(prefs->term_confirm_disconnect) << when;
        EXPECT_TRUE(prefs->sync_auto_check) << when;
        const auto& bindings = prefs->terminal_layouts.bindings;
        ASSERT_EQ(bindings.size(), 1u) << when;
        EXPECT_EQ(bindings[0].chord, kChord) << when;
        EXPECT_FALSE(testing::settings_pages_steps::saved_update_settings(scenario).auto_check) << when;
        const auto reporting = testing::settings_pages_steps::saved_report_settings(scenario);
        ASSERT_TRUE(reporting) << when;
        EXPECT_TRUE(reporting->enabled) << when;
    };
    check_files("after closing");

    ASSERT_TRUE(testing::restart_steps::start_again(scenario));
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    check_files("after the restart");
    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << scenario.log();
    for (std::size_t i = 0; i < kSwitches.size(); ++i) {
        const SwitchChange& change = kSwitches[i];
        const std::string name(kSettingsPages[static_cast<std::size_t>(change.page)].id);
        ASSERT_TRUE(choose_page(scenario, list_entry(at, change.page))) << name << "\n" << scenario.log();
        EXPECT_TRUE(run.wait_for_shot(
            [&](const ui_toolkit::Image& shot) { return switch_on(shot, *at.switches[i]) == change.on; },
            std::chrono::seconds(10)))
            << change.label << " shows as it was left";
        scenario.shoot("again-" + name);
    }
    ASSERT_TRUE(choose_page(scenario, at.shortcuts)) << scenario.log();
    EXPECT_TRUE(scroll_page_until(scenario, [&](const ui_toolkit::Image& shot) { return page_red(shot) > 40; }))
        << "the registered chord is listed again";
    scenario.shoot("again-shortcuts");
}

}  // namespace settings_pages_scenario_x11_test
}  // namespace vorlinth_desktop
