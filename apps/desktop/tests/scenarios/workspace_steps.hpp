#pragma once

// Steps the workspace's scenarios share: where the menu bar's way into the
// workspace lies, and the workspace opened by it.
#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop_on_x.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/json/document.hpp"

namespace vorlinth_desktop::testing::workspace_steps {

using testing::menu_bar_node;

// The menu bar's "작업 공간" and its "작업 공간 열기".
struct OpenPlaces {
    std::optional<ui_toolkit::Rect> menu, open_row;
    bool found() const { return menu && open_row; }
};

// Read from a headless window of the program's size; `w` is left showing
// the workspace when given, for the places found on it next.
inline OpenPlaces open_places(FrameWindow& w) {
    OpenPlaces p;
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    const auto* menu = menu_bar_node(w, "작업 공간");
    EXPECT_NE(menu, nullptr);
    if (!menu) return p;
    p.menu = menu->rect;
    w.click(menu);
    const auto* open = w.node(ui_toolkit::AccessRole::MenuItem, "작업 공간 열기");
    EXPECT_NE(open, nullptr);
    if (!open) return p;
    p.open_row = open->rect;
    w.click(open);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    return p;
}
inline OpenPlaces open_places() {
    test_support::TempDir data{"vorlinth-workspace-open-places"};
    FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1180);
    return open_places(w);
}

// The menu bar's "작업 공간" clicked until its menu shows, then "작업 공간
// 열기" until `shown` holds of the window's picture.
inline bool open_workspace(ScenarioOnX& scenario, const OpenPlaces& at,
                           const std::function<bool(const ui_toolkit::Image&)>& shown) {
    const auto plain = scenario.run.shot();
    const bool menu = scenario.click_until(at.menu, [&](const ui_toolkit::Image& shot) {
        return restart_steps::changed_pixels(plain, shot, *at.open_row) > 60;
    });
    EXPECT_TRUE(menu) << "the workspace menu opens\n" << scenario.log();
    if (!menu) return false;
    const bool opened = scenario.click_until(at.open_row, shown);
    EXPECT_TRUE(opened) << "the workspace shows\n" << scenario.log();
    return opened;
}

// The menu bar's "작업 공간", its "저장된 보기" and, in that submenu, the
// saved configuration of a name.
struct SavedViewPlaces {
    std::optional<ui_toolkit::Rect> menu, saved_views, configuration;
    bool found() const { return menu && saved_views && configuration; }
};

// Read from a headless window of the program's size, whose menu is opened
// and, when `choose`, whose configuration `name` is chosen.
inline SavedViewPlaces saved_view_places(FrameWindow& w, std::string_view name, bool choose) {
    SavedViewPlaces p;
    const auto place_of = [](const ui_toolkit::AccessNode* n) { return n ? std::optional(n->rect) : std::nullopt; };
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
    };
    settle();
    p.menu = place_of(menu_bar_node(w, "작업 공간"));
    w.click(menu_bar_node(w, "작업 공간"));
    const auto* views = w.node(ui_toolkit::AccessRole::MenuItem, "저장된 보기");
    p.saved_views = place_of(views);
    if (!views) return p;
    w.platform().input(w.window())->push(ui_toolkit::PointerMoved{views->rect.center()});
    settle();
    const auto* configuration = w.node(ui_toolkit::AccessRole::MenuItem, name);
    p.configuration = place_of(configuration);
    if (!choose || !configuration) return p;
    w.click(configuration);
    settle();
    return p;
}

// In the program: the menu bar's "작업 공간" clicked until its menu shows,
// "저장된 보기" until its submenu shows, then the configuration, reached
// along the row so that the submenu stays open.
inline bool choose_saved_view(ScenarioOnX& scenario, const SavedViewPlaces& at) {
    if (!at.found()) return false;
    auto& run = scenario.run;
    auto& x = *run.x;
    const auto plain = run.shot();
    const bool menu = scenario.click_until(at.menu, [&](const ui_toolkit::Image& shot) {
        return restart_steps::changed_pixels(plain, shot, *at.saved_views) > 60;
    });
    EXPECT_TRUE(menu) << "the workspace menu opens\n" << scenario.log();
    if (!menu) return false;
    const auto open = run.shot();
    const int sx = static_cast<int>(at.saved_views->center().x), sy = static_cast<int>(at.saved_views->center().y);
    x.move(sx - 10, sy);
    const bool submenu = wait_until([&] {
        x.move(sx, sy);
        return restart_steps::changed_pixels(open, run.shot(), *at.configuration) > 40;
    });
    EXPECT_TRUE(submenu) << "the saved views' submenu opens\n" << scenario.log();
    if (!submenu) return false;
    scenario.shoot("saved-views");
    x.move(static_cast<int>(at.configuration->min.x) + 12, sy);
    x.click(static_cast<int>(at.configuration->center().x), static_cast<int>(at.configuration->center().y));
    return true;
}

// The main window's width in the workspace's scenarios, and where its
// docked tool panel (288 points wide) begins.
inline constexpr float kProgramWidth = 1180;
inline constexpr float kToolPanelLeft = kProgramWidth - 288;

// The header titles of the workspace's areas, left to right.
inline std::vector<ui_toolkit::Rect> area_titles(const FrameWindow& w) {
    std::vector<ui_toolkit::Rect> titles;
    for (const auto& n : const_cast<FrameWindow&>(w).last_output().access)
        if (n.role == ui_toolkit::AccessRole::Label && n.rect.min.y > 60 && n.rect.max.y < 140 &&
            n.rect.max.x < kToolPanelLeft && !n.label.empty())
            titles.push_back(n.rect);
    std::ranges::sort(titles, {}, [](const ui_toolkit::Rect& r) { return r.min.x; });
    return titles;
}

// A headless window of the program's size on preferences holding `desktop`
// (on a data file of its own), settled.
struct ProfileWindow {
    test_support::TempDir data{"vorlinth-workspace-profile-places"};
    FrameWindow w;
    explicit ProfileWindow(const workspace_records::Desktop& desktop)
        : w(vorlinth_vault_service::VaultService::open(data / "vault.json"), kProgramWidth, prefs_with(desktop)) {
        settle();
    }
    static vorlinth_desktop_prefs::UiPrefs prefs_with(const workspace_records::Desktop& desktop) {
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.desktop_tabs = desktop;
        return prefs;
    }
    // Frames past every fade.
    void settle() {
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
    }
    // A click of the secondary button at `at`, a context menu's way.
    void right_click(ui_toolkit::Vec2 at) {
        auto* input = w.platform().input(w.window());
        input->push(ui_toolkit::PointerMoved{at});
        input->push(
            ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = true});
        input->push(ui_toolkit::PointerButtonEvent{
            .pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = false});
        settle();
    }
};

// The secondary button clicked at `at` until `menu_row` shows (a click on a
// busy frame is tried again).
inline bool context_menu_until(ScenarioOnX& scenario, ui_toolkit::Vec2 at, const ui_toolkit::Rect& menu_row) {
    const auto plain = scenario.run.shot();
    for (int attempt = 0; attempt < 4; ++attempt) {
        scenario.run.x->right_click(static_cast<int>(at.x), static_cast<int>(at.y));
        if (scenario.run.wait_for_shot(
                [&](const ui_toolkit::Image& shot) {
                    return restart_steps::changed_pixels(plain, shot, menu_row) > 40;
                },
                std::chrono::seconds(10)))
            return true;
    }
    return false;
}

// An extra window's record of one empty area, put at `at` (desktop pixels,
// scale 1) at `size`.
inline workspace_records::Window extra_window_at(kestrune_ui_kit::PixelPoint at, std::array<float, 2> size) {
    workspace_records::Window extra;
    extra.id = Uuid::new_v4();
    kestrune_ui_kit::WindowPlacement place;
    place.position = at;
    place.scale = 1;
    extra.place = place.to_text();
    extra.size = size;
    return extra;
}

// One saved configuration `name` whose one space keeps `extra` (a window
// of one empty area), the desktop showing `shown` as it starts.
inline workspace_records::Settings configuration_with_window(std::string_view name,
                                                             const workspace_records::Window& extra,
                                                             workspace_records::Screen::Kind shown) {
    workspace_records::Space space{
        .id = Uuid::new_v4(), .name = "작업 공간 1", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
    space.layout.windows.push_back(extra);
    space.windows.push_back({.id = extra.id, .tabs = {}});
    workspace_records::Desktop desktop;
    desktop.spaces.push_back(space);
    desktop.selected = {.kind = shown, .id = shown == workspace_records::Screen::Kind::Workspace ? space.id : Uuid{}};
    workspace_records::Settings settings;
    settings.saved.push_back(
        {.id = Uuid::new_v4(), .name = std::string(name), .layout = space.layout, .desktop = desktop});
    return settings;
}

// The program started on a profile whose "ui.json" member `key` holds
// `value`, until its window shows.
template <class T>
bool start_with_member(ScenarioOnX& scenario, std::string_view key, const T& value) {
    const auto text = vorlinth_domain::json::to_text(value, vorlinth_domain::json::Layout::Compact);
    EXPECT_TRUE(text);
    if (!text) return false;
    scenario.run.ui_json_extra = ", \"" + std::string(key) + "\": " + *text;
    return scenario.start() && scenario.run.wait_for_shot(scenario_header_plain);
}

}  // namespace vorlinth_desktop::testing::workspace_steps
