// A person keeps a workspace configuration and picks a monitor in the built
// program, through X input alone: the workspace takes the monitor its window
// is on by itself; the tool panel's "저장" names a configuration, which
// records the window's 1180 x 760; the window made smaller takes that size
// back when the configuration is applied from the panel's configuration
// menu, which stands above its button with its last row in the window; and
// the footer's monitor menu moves it onto "모니터 1" without shrinking it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace workspace_configuration_scenario_x11_test {

using testing::FrameWindow;
using testing::restart_steps::changed_pixels;
using testing::restart_steps::saved_prefs;
using Geometry = test_support::X11Probe::Geometry;

constexpr int kWidth = 1180, kHeight = 760;
constexpr int kSmallWidth = 900, kSmallHeight = 600;
// The docked tool panel at the window's right edge.
constexpr float kPanelWidth = 288;
constexpr char kName[] = "night";

const ui_toolkit::AccessNode* find_node(const FrameWindow& w, const std::function<bool(const ui_toolkit::AccessNode&)>& test) {
    for (const auto& n : const_cast<FrameWindow&>(w).last_output().access)
        if (test(n)) return &n;
    return nullptr;
}
// The panel's widget (the menu bar and the list name some of the same things).
const ui_toolkit::AccessNode* panel_node(const FrameWindow& w, std::string_view label, float width = kWidth) {
    return find_node(w, [&](const auto& n) { return n.label == label && n.rect.min.x >= width - kPanelWidth; });
}
// The footer's monitor button: "모니터", with the assigned monitor's number.
const ui_toolkit::AccessNode* monitor_button(const FrameWindow& w) {
    return find_node(w, [](const auto& n) {
        return (n.label == "모니터" || n.label.starts_with("모니터 ")) && n.rect.min.x >= kWidth - kPanelWidth;
    });
}
const ui_toolkit::AccessNode* menu_item(const FrameWindow& w, std::function<bool(std::string_view)> label) {
    return find_node(w, [&](const auto& n) { return n.role == ui_toolkit::AccessRole::MenuItem && label(n.label); });
}

void on_workspace(FrameWindow& w) {
    ensure_workspace(*w.app);
    w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    w.app->workspace.tool_panel_open = true;
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
}
// The configuration saved and in use, as it is once "저장" named it.
void with_configuration(FrameWindow& w) {
    on_workspace(w);
    auto& settings = w.app->workspace.settings;
    settings.saved.push_back({.id = Uuid::new_v4(), .name = kName, .layout = settings.current, .desktop = {}});
    settings.active = settings.saved.back().id;
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
}
std::optional<ui_toolkit::Rect> place_of(const ui_toolkit::AccessNode* n) {
    EXPECT_NE(n, nullptr);
    return n ? std::optional(n->rect) : std::nullopt;
}

// Where the scenario's widgets lie, read from the same window drawn
// headless at the same size.
struct Places {
    testing::workspace_steps::OpenPlaces open;
    std::optional<ui_toolkit::Rect> save, name_field, monitor, monitor_item;
    // In the window made smaller: the tool panel's configuration button
    // and the configuration in its menu.
    std::optional<ui_toolkit::Rect> configurations, configuration, remove;
    bool found() const {
        return open.found() && save && name_field && monitor && monitor_item && configurations && configuration &&
               remove;
    }
};
Places places() {
    Places p;
    test_support::TempDir data{"vorlinth-workspace-configuration-places"};
    {
        FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), kWidth);
        p.open = testing::workspace_steps::open_places(w);
        p.save = place_of(panel_node(w, "저장"));
        p.monitor = place_of(monitor_button(w));
        if (p.save) w.click(panel_node(w, "저장"));
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        // The dialog's name field, left of the panel and below the header.
        p.name_field = place_of(find_node(w, [](const auto& n) {
            return n.role == ui_toolkit::AccessRole::TextField && n.rect.min.y > 80 && n.rect.max.x < kWidth - kPanelWidth;
        }));
    }
    {
        FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), kWidth);
        with_configuration(w);
        w.click(monitor_button(w));
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        p.monitor_item = place_of(menu_item(w, [](std::string_view l) { return l.starts_with("모니터 1 ·"); }));
    }
    {
        FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), kSmallWidth, {}, nullptr,
                      kSmallHeight);
        with_configuration(w);
        // The footer's button shows the configuration's name ("night · 변경됨"
        // once the window's size differs from the one it recorded).
        const auto* button = find_node(w, [](const auto& n) {
            return n.label.starts_with(kName) && n.role != ui_toolkit::AccessRole::MenuItem &&
                   n.rect.min.x >= kSmallWidth - kPanelWidth;
        });
        p.configurations = place_of(button);
        w.click(button);
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        p.configuration = place_of(menu_item(w, [](std::string_view l) { return l == kName; }));
        p.remove = place_of(menu_item(w, [](std::string_view l) { return l == "삭제"; }));
    }
    return p;
}

bool has_size(const std::optional<Geometry>& g, int width, int height) {
    return g && g->width == width && g->height == height;
}
std::string geometry_text(const std::optional<Geometry>& g) {
    if (!g) return "no window";
    return std::to_string(g->x) + "," + std::to_string(g->y) + " " + std::to_string(g->width) + "x" +
           std::to_string(g->height);
}

TEST(WorkspaceConfigurationScenarioOnX11, AConfigurationAndAMonitorPickKeepTheWindowsRecordedSize) {
    const Places at = places();
    ASSERT_TRUE(at.found());
    testing::ScenarioOnX scenario("workspace-configuration");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    // The menu bar's "작업 공간" › "작업 공간 열기": the tool panel's blue "저장".
    ASSERT_TRUE(testing::workspace_steps::open_workspace(scenario, at.open, [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(at.save->min.x) + 4, static_cast<int>(at.save->min.y) + 4,
                                     static_cast<int>(at.save->max.x) - 4, static_cast<int>(at.save->max.y) - 4,
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > 100;
    }));

    // The workspace takes the monitor its window is on, with nothing asked.
    const auto assigned = [&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->terminal_layouts.current.monitor == std::array<std::int32_t, 2>{640, 400};
    };
    EXPECT_TRUE(testing::wait_until(assigned)) << test_support::read_file(run.home / "ui.json");
    scenario.shoot("monitor-assigned");

    // "저장" names a configuration: "night" and Enter in its dialog.
    const auto panel = run.shot();
    ASSERT_TRUE(scenario.click_until(at.save, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(panel, shot, *at.name_field) > 200;
    })) << "the naming dialog opens\n" << scenario.log();
    // The field has the keys as soon as the dialog shows.
    ASSERT_TRUE(x.type(std::string(kName) + "\n"));
    const auto saved = [&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->terminal_layouts.saved.size() == 1 && prefs->terminal_layouts.saved[0].name == kName &&
               prefs->terminal_layouts.active == prefs->terminal_layouts.saved[0].id;
    };
    ASSERT_TRUE(testing::wait_until(saved)) << test_support::read_file(run.home / "ui.json");
    {
        const auto written = saved_prefs(scenario);
        ASSERT_TRUE(written);
        const auto& layout = written->terminal_layouts.saved[0].layout;
        EXPECT_EQ(layout.size, (std::array<float, 2>{kWidth, kHeight})) << "the configuration records the window's size";
        EXPECT_FALSE(layout.place.empty()) << "and its place";
    }
    scenario.shoot("saved");

    // The user makes the window smaller; the program follows it.
    x.place(*run.window, {0, 0, kSmallWidth, kSmallHeight});
    ASSERT_TRUE(testing::wait_until([&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->window == std::array<float, 2>{kSmallWidth, kSmallHeight};
    })) << test_support::read_file(run.home / "ui.json");

    // The tool panel's configurations, "night": the window takes the size
    // the configuration recorded again.
    const auto small = x.capture({0, 0, kSmallWidth, kSmallHeight});
    ASSERT_TRUE(x.click_until(static_cast<int>(at.configurations->min.x) + 16,
                              static_cast<int>(at.configurations->center().y), [&] {
                                  return changed_pixels(small, x.capture({0, 0, kSmallWidth, kSmallHeight}),
                                                        *at.configuration) > 60;
                              }))
        << "the configuration menu opens\n" << scenario.log();
    scenario.shoot("configuration-menu");
    // The footer lies at the window's foot: the menu stands above its
    // button, its last row "삭제" drawn inside the window, not below its edge.
    EXPECT_LE(at.remove->max.y, at.configurations->min.y) << "the menu opens upwards";
    EXPECT_GT(changed_pixels(small, x.capture({0, 0, kSmallWidth, kSmallHeight}), *at.remove), 30)
        << "\"삭제\" is drawn in the window";
    x.click(static_cast<int>(at.configuration->min.x) + 24, static_cast<int>(at.configuration->center().y));
    ASSERT_TRUE(testing::wait_until([&] { return has_size(run.probe->geometry(*run.window), kWidth, kHeight); }))
        << "applied, the configuration gives the window its size back: "
        << geometry_text(run.probe->geometry(*run.window)) << "\n" << scenario.log();
    scenario.shoot("applied");

    // The footer's monitor menu, "모니터 1 · 1280 × 800": the window is put
    // in the middle of that monitor at the same size.
    const auto applied = run.shot();
    ASSERT_TRUE(scenario.click_until(at.monitor, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(applied, shot, *at.monitor_item) > 40;
    })) << "the monitor menu opens\n" << scenario.log();
    scenario.shoot("monitor-menu");
    const Geometry centred{(1280 - kWidth) / 2, (800 - kHeight) / 2, kWidth, kHeight};
    ASSERT_TRUE(run.x->click_until(static_cast<int>(at.monitor_item->center().x),
                                   static_cast<int>(at.monitor_item->center().y),
                                   [&] { return run.probe->geometry(*run.window) == centred; }))
        << "moved onto the monitor, not made smaller: " << geometry_text(run.probe->geometry(*run.window)) << "\n"
        << scenario.log();
}

}  // namespace workspace_configuration_scenario_x11_test
}  // namespace vorlinth_desktop
