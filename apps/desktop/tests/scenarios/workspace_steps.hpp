#pragma once

// Steps the workspace's scenarios share: where the menu bar's way into the
// workspace lies, and the workspace opened by it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "desktop_on_x.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"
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
