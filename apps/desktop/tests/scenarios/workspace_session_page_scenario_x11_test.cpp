// A session shown in an extra workspace window, in the built program
// through X input alone: a saved configuration opens the window with the
// host's remembered tab in its area; the host's card on the hosts page, the
// drawer's "열기" for that session; its page in the main window shows only
// "이 세션은 작업 공간에서 열려 있습니다" and "작업 공간", and the button
// gives that window the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/windows/window_state.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_vault_service/vault_service.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace workspace_session_page_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;
using testing::FrameWindow;
using testing::restart_steps::changed_pixels;

constexpr char kConfiguration[] = "extra window";
constexpr std::string_view kNote = "이 세션은 작업 공간에서 열려 있습니다";

// One saved configuration whose space keeps an extra window, placed in the
// screen's bottom-right corner over a little of the main window, whose one
// area holds the remembered tab of the host `host`.
records::Settings configuration_with_window(const Uuid& host) {
    const Uuid tab = Uuid::new_v4(), window = Uuid::new_v4(), space = Uuid::new_v4();
    records::Window extra;
    extra.id = window;
    extra.layout.arrangement = records::Arrangement::Single;
    extra.layout.panes[0] = {records::Pane::Kind::Host, host};
    kestrune_ui_kit::WindowPlacement place;
    place.position = kestrune_ui_kit::PixelPoint{980, 560};
    place.scale = 1;
    extra.place = place.to_text();
    extra.size = {400, 300};
    records::Space first{.id = space, .name = "작업 공간 1", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
    first.layout.windows.push_back(extra);
    records::SpaceWindow shown{.id = window, .tabs = {}};
    shown.tabs[0] = tab;
    first.windows.push_back(shown);
    records::Desktop desktop;
    desktop.spaces.push_back(first);
    desktop.tabs.push_back({.id = tab, .content = {.kind = records::TerminalRef::Kind::Ssh, .id = host}, .group = {}});
    desktop.selected = {.kind = records::Screen::Kind::Vault, .id = {}};
    records::Settings settings;
    records::SavedLayout saved;
    saved.id = Uuid::new_v4();
    saved.name = kConfiguration;
    saved.layout = first.layout;
    saved.desktop = desktop;
    settings.saved.push_back(saved);
    return settings;
}

// Where the steps click, from the same profile drawn headless and walked
// through the same way.
struct PagePlaces {
    testing::workspace_steps::SavedViewPlaces saved;
    std::optional<ui_toolkit::Rect> vault_tab, card, open_row, note, workspace_button;
    bool found() const { return saved.found() && vault_tab && card && open_row && note && workspace_button; }
};
std::optional<ui_toolkit::Rect> place_of(const ui_toolkit::AccessNode* n) {
    return n ? std::optional(n->rect) : std::nullopt;
}
// The lowest widget of the role and label: a page's button below the title
// bar's or the tab strip's of the same name.
const ui_toolkit::AccessNode* lowest(FrameWindow& w, ui_toolkit::AccessRole role, std::string_view label) {
    const ui_toolkit::AccessNode* found = nullptr;
    for (const auto& n : w.last_output().access)
        if (n.role == role && n.label == label && (!found || n.rect.min.y > found->rect.min.y)) found = &n;
    return found;
}
PagePlaces page_places(const std::filesystem::path& data, const records::Settings& settings) {
    PagePlaces p;
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.terminal_layouts = settings;
    FrameWindow w(open_named_data_file(data), 1180, prefs);
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
    };
    p.saved = testing::workspace_steps::saved_view_places(w, kConfiguration, true);
    EXPECT_EQ(w.app->workspace.windows.size(), 1u) << "the configuration opened its extra window";
    // It shows the workspace; the vault tab leads back to the hosts page.
    p.vault_tab = place_of(w.node("볼트"));
    w.click(w.node("볼트"));
    settle();
    p.card = place_of(w.node(ui_toolkit::AccessRole::ListItem, "web-01"));
    w.click(w.node(ui_toolkit::AccessRole::ListItem, "web-01"));
    settle();
    p.open_row = place_of(lowest(w, ui_toolkit::AccessRole::Button, "열기"));
    w.click(lowest(w, ui_toolkit::AccessRole::Button, "열기"));
    settle();
    p.note = place_of(w.node(kNote));
    p.workspace_button = place_of(lowest(w, ui_toolkit::AccessRole::Button, "작업 공간"));
    return p;
}

TEST(WorkspaceSessionPageScenarioOnX11, TheHostDrawerOpensAPageThatBringsTheSessionsWorkspaceWindowForward) {
    testing::ScenarioOnX scenario("workspace-session-page");
    auto& run = scenario.run;
    run.cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy"});
    const auto hosts = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
    ASSERT_TRUE(hosts && hosts->size() == 1);
    const records::Settings settings = configuration_with_window(hosts->front().id);
    test_support::TempDir mirror{"workspace-session-page-mirror"};
    std::filesystem::copy_file(run.data_file(), mirror / "vault.json");
    const PagePlaces at = page_places(mirror / "vault.json", settings);
    ASSERT_TRUE(at.found());

    ASSERT_TRUE(testing::workspace_steps::start_with_member(scenario, "terminal_layouts", settings)) << scenario.log();
    auto& x = *run.x;
    auto& probe = *run.probe;

    // The configuration from the menu bar's "작업 공간" › "저장된 보기".
    ASSERT_TRUE(testing::workspace_steps::choose_saved_view(scenario, at.saved));
    const std::string title = workspace_window_title(1);
    std::optional<std::uint32_t> extra;
    ASSERT_TRUE(testing::wait_until([&] {
        extra = probe.find_window(title);
        return extra && probe.viewable(*extra);
    })) << "the configuration's extra window shows\n"
        << scenario.log();
    scenario.shoot("configuration-applied");
    (void)ui_toolkit::save_png(x.capture({0, 0, 1280, 800}), scenario.shots() / "screen-with-extra-window.png");

    // The vault tab, the host's card, then the drawer's "열기" of the
    // session the window shows.
    const auto workspace_page = run.shot();
    ASSERT_TRUE(scenario.click_until(
        at.vault_tab,
        [&](const ui_toolkit::Image& shot) { return changed_pixels(workspace_page, shot, *at.card) > 60; }))
        << "the hosts page shows\n"
        << scenario.log();
    const auto hosts_page = run.shot();
    ASSERT_TRUE(scenario.click_until(
        at.card, [&](const ui_toolkit::Image& shot) { return changed_pixels(hosts_page, shot, *at.open_row) > 60; }))
        << "the drawer lists the host's session\n"
        << scenario.log();
    scenario.shoot("drawer");
    const auto drawer = run.shot();
    ASSERT_TRUE(scenario.click_until(at.open_row,
                                     [&](const ui_toolkit::Image& shot) {
                                         return changed_pixels(drawer, shot, *at.note) > 60 &&
                                                changed_pixels(drawer, shot, *at.workspace_button) > 60;
                                     }))
        << "the session's page shows the note and its button\n"
        << scenario.log();
    scenario.shoot("session-page-note");
    ASSERT_TRUE(testing::wait_until([&] { return probe.input_focus() != extra; }))
        << "the main window holds the keyboard while the user works in it";

    // "작업 공간" gives the extra window the keyboard.
    ASSERT_TRUE(scenario.click_until(at.workspace_button,
                                     [&](const ui_toolkit::Image&) { return probe.input_focus() == extra; }))
        << "the workspace window comes forward\n"
        << scenario.log();
    scenario.shoot("window-forward");
}

}  // namespace workspace_session_page_scenario_x11_test
}  // namespace vorlinth_desktop
