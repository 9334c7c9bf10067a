// The keyboard stays where the person typed, in the built program through X
// input alone: a click on a control that takes no text (the session
// panel's snippet ▶, the header's toggles, a panel's tab) leaves the keys
// with the shell; in a split, the right pane that held them gets them back
// after the palette, Settings and a click on the tab shown; the header's
// search field gets its keys back after the palette and after Settings
// opened by the gear; and a closed tab's card takes the Enter typed right
// after the tab's click. Each of these went elsewhere: the control took the
// keys (and the next Space or Return pressed it again), the left pane or the
// shell got them, and the first Enter only moved the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "page_shown.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "snippet_steps.hpp"
#include "terminal_steps.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace keyboard_holder_scenario_x11_test {

using testing::restart_steps::changed_pixels;
using testing::terminal_steps::dialog_shown;
using testing::terminal_steps::file_text;
using ui_toolkit::Rect;

constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::string_view kSnippet = "focus-snip";

// Where the steps click, read from the same window drawn headless with two
// connected local sessions, the first shown, and the snippet saved.
struct HolderPlaces {
    std::optional<Rect> first_tab, second_tab, gear, sidebar, theme, search, info_tab, snippet_run, split_button,
        split_row;
    bool found() const {
        return first_tab && second_tab && gear && sidebar && theme && search && info_tab && snippet_run &&
               split_button && split_row;
    }
};

HolderPlaces holder_places() {
    testing::HeadlessPage page("vorlinth-keyboard-holder-places");
    auto& app = *page.window.app;
    EXPECT_TRUE(app.store->create_snippet(std::string(kSnippet), "", "true", std::nullopt));
    app.refresh_vault_view();
    const auto workers = testing::terminal_steps::add_local_sessions(app, 2);
    app.current_tab = DesktopTab{DesktopTab::Session{0}};
    page.settle();
    HolderPlaces p;
    auto& w = page.window;
    p.gear = page.place(ui_toolkit::AccessRole::Button, "설정 (Ctrl+,)");
    p.sidebar = page.place(ui_toolkit::AccessRole::Button, "사이드바 (Ctrl+B)");
    p.theme = page.place(ui_toolkit::AccessRole::Button, "테마 전환");
    p.info_tab = page.place(ui_toolkit::AccessRole::SelectableLabel, "세션 정보");
    if (const auto* field = w.field("호스트 검색")) p.search = field->rect;
    std::vector<Rect> tabs;
    std::optional<Rect> snippet_title;
    for (const auto& n : w.last_output().access) {
        if (n.label.starts_with(testing::terminal_steps::local_terminal_title()) && n.rect.max.y < 100) tabs.push_back(n.rect);
        if (n.label == kSnippet && n.role == ui_toolkit::AccessRole::Button) snippet_title = n.rect;
    }
    EXPECT_EQ(tabs.size(), 2u);
    if (tabs.size() == 2) {
        p.first_tab = tabs[0];
        p.second_tab = tabs[1];
    }
    // The ▶ of the snippet's row.
    for (const auto& n : w.last_output().access)
        if (snippet_title && n.label == "실행" && n.rect.center().y > snippet_title->min.y &&
            n.rect.center().y < snippet_title->max.y)
            p.snippet_run = n.rect;
    const auto* split = w.button("화면 분할: 두 세션을 나란히");
    EXPECT_NE(split, nullptr);
    if (!split) return p;
    p.split_button = split->rect;
    w.click(split);
    page.settle();
    p.split_row = page.place(ui_toolkit::AccessRole::MenuItem, testing::terminal_steps::local_terminal_title());
    return p;
}

// The terminals' page, its text light on the dark page left of the rail.
int terminal_text(const ui_toolkit::Image& shot, int left = 0, int right = 810) {
    return testing::pixels_where(shot, left, 90, right, 690, [](ui_toolkit::Color c) { return c.r + c.g + c.b > 500; });
}

// Typed as a person types: the line writes the number of the shell that
// ran it into `name` under the program's folder; that number once the whole
// line and its Return reached a shell.
std::optional<std::string> shell_that_runs(testing::ScenarioOnX& scenario, const std::string& name) {
    const std::filesystem::path out = scenario.run.home / ("holder-" + name);
    if (!scenario.run.x->type("echo $$ > " + out.string() + "\n")) return std::nullopt;
    std::optional<std::string> pid;
    testing::wait_until(
        [&] {
            pid = file_text(out);
            return pid && pid->ends_with("\n");
        },
        std::chrono::seconds(30));
    return pid;
}

// Opens a local terminal from the tools menu and waits for its tab.
::testing::AssertionResult another_local_terminal(testing::ScenarioOnX& scenario,
                                                  const testing::terminal_steps::TerminalPlaces& menu,
                                                  const Rect& its_tab) {
    auto& run = scenario.run;
    const auto before = run.shot();
    if (!scenario.click_until(menu.tools, [&](const ui_toolkit::Image& shot) {
            return changed_pixels(before, shot, *menu.local_terminal) > 200;
        }))
        return ::testing::AssertionFailure() << "the tools menu opens";
    if (!scenario.click_until(menu.local_terminal, [&](const ui_toolkit::Image& shot) {
            return changed_pixels(before, shot, its_tab) > 300 && terminal_text(shot) > 40;
        }))
        return ::testing::AssertionFailure() << "a second terminal's tab and prompt";
    return ::testing::AssertionSuccess();
}

// The session panel's snippet ▶, the header's sidebar toggle and theme
// button and the panel's "세션 정보" tab, each clicked: the line typed next
// runs in the shell, and the Spaces and the Return in it press nothing (the
// snippet ran once, the theme stays as the click left it).
TEST(KeyboardHolderScenarioOnX11, AControlsClickLeavesTheKeysWithTheShell) {
    const auto menu = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(menu.found());
    const auto places = holder_places();
    ASSERT_TRUE(places.found());
    testing::ScenarioOnX scenario("keyboard-holder-controls");
    auto& run = scenario.run;
    const std::filesystem::path snippet_runs = run.home / "snippet-runs";
    ASSERT_TRUE(vorlinth_vault_service::VaultService::open(run.data_file())
                    .create_snippet(std::string(kSnippet), "", "echo run >> " + snippet_runs.string(), std::nullopt));
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, menu));
    ASSERT_TRUE(shell_that_runs(scenario, "opened")) << "the new terminal has the keyboard\n" << scenario.log();

    const auto runs = [&] {
        const auto text = file_text(snippet_runs);
        return text ? std::count(text->begin(), text->end(), '\n') : 0;
    };
    ASSERT_TRUE(scenario.click_until(places.snippet_run, [&](const ui_toolkit::Image&) { return runs() == 1; }))
        << "the snippet's ▶ runs it\n"
        << scenario.log();
    scenario.shoot("snippet-run");
    EXPECT_TRUE(shell_that_runs(scenario, "after-snippet")) << "a line typed after the ▶\n" << scenario.log();
    EXPECT_EQ(runs(), 1) << "the keys typed after it pressed the ▶ again";

    const auto click_changing = [&](const std::optional<Rect>& place, const Rect& area) {
        const auto before = run.shot();
        return scenario.click_until(place, [&](const ui_toolkit::Image& shot) {
            return changed_pixels(before, shot, area) > 40;
        });
    };
    ASSERT_TRUE(click_changing(places.sidebar, *places.sidebar)) << "the sidebar toggle\n" << scenario.log();
    scenario.shoot("sidebar-toggled");
    EXPECT_TRUE(shell_that_runs(scenario, "after-sidebar")) << "a line typed after the sidebar toggle\n"
                                                             << scenario.log();

    // The theme switches the header's look; a Space pressing the button
    // again would switch it back.
    const Rect header{{0, 0}, {500, 44}};
    ASSERT_TRUE(click_changing(places.theme, header)) << "the theme button\n" << scenario.log();
    ASSERT_TRUE(run.wait_for_shot([&, last = run.shot()](const ui_toolkit::Image& shot) mutable {
        const bool settled = changed_pixels(last, shot, header) == 0;
        last = shot;
        return settled;
    }));
    const auto themed = run.shot();
    scenario.shoot("theme-switched");
    EXPECT_TRUE(shell_that_runs(scenario, "after-theme")) << "a line typed after the theme button\n" << scenario.log();
    EXPECT_LT(changed_pixels(themed, run.shot(), header), 200) << "the theme stays as the click left it";

    ASSERT_TRUE(click_changing(places.info_tab, Rect{{places.info_tab->min.x, 100}, {1180, 400}}))
        << "the panel's \"세션 정보\" tab\n"
        << scenario.log();
    scenario.shoot("info-tab");
    EXPECT_TRUE(shell_that_runs(scenario, "after-info-tab")) << "a line typed after the panel's tab\n"
                                                              << scenario.log();
    EXPECT_EQ(runs(), 1);
}

// Two local terminals side by side, the first tab's page: the right pane,
// clicked, gets the keys back after the palette (Ctrl+Shift+P, Escape),
// after Settings (the gear, Escape) and after a click on the tab shown.
TEST(KeyboardHolderScenarioOnX11, TheSplitsRightPaneKeepsTheKeysItHeld) {
    const auto menu = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(menu.found());
    const auto places = holder_places();
    ASSERT_TRUE(places.found());
    testing::ScenarioOnX scenario("keyboard-holder-split");
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, menu));
    ASSERT_TRUE(another_local_terminal(scenario, menu, *places.second_tab)) << scenario.log();
    // A line of its own, for the right pane to show once split.
    ASSERT_TRUE(shell_that_runs(scenario, "second")) << scenario.log();
    const auto second_shown = run.shot();
    ASSERT_TRUE(scenario.click_until(places.first_tab, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(second_shown, shot, *places.first_tab) > 100;
    })) << "the first tab shows\n"
        << scenario.log();
    ASSERT_TRUE(scenario.click_until(places.split_button, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(second_shown, shot, *places.split_row) > 200;
    })) << "the split picker opens\n"
        << scenario.log();
    scenario.shoot("split-picker");
    // The second terminal's line in the right half.
    ASSERT_TRUE(scenario.click_until(places.split_row,
                                     [](const ui_toolkit::Image& shot) { return terminal_text(shot, 420) > 400; }))
        << "the split shows both terminals\n"
        << scenario.log();
    scenario.shoot("split");

    const int left_x = 150, right_x = 650, pane_y = 500;
    x.click(left_x, pane_y);
    const auto left = shell_that_runs(scenario, "left");
    x.click(right_x, pane_y);
    const auto right = shell_that_runs(scenario, "right");
    ASSERT_TRUE(left && right && *left != *right) << "each pane runs its own shell\n" << scenario.log();

    // Palette and Settings: the same light card over the page's middle.
    const auto after_layer = [&](const std::string& name, const std::function<bool()>& open) {
        if (!open() || !run.wait_for_shot(dialog_shown)) return std::optional<std::string>("the layer opens");
        scenario.shoot(name + "-open");
        if (!x.key(kEscape) || !run.wait_for_shot([](const ui_toolkit::Image& s) { return !dialog_shown(s); }))
            return std::optional<std::string>("Escape closes it");
        const auto shell = shell_that_runs(scenario, name);
        return shell == right ? std::nullopt : std::optional<std::string>(shell == left ? "the left pane" : "no shell");
    };
    const auto palette = after_layer("palette", [&] { return x.chord('p', true); });
    EXPECT_FALSE(palette) << "a line typed after the palette closed: " << palette.value_or("") << "\n"
                          << scenario.log();
    x.click(right_x, pane_y);
    const auto settings = after_layer("settings", [&] {
        x.click(static_cast<int>(places.gear->center().x), static_cast<int>(places.gear->center().y));
        return true;
    });
    EXPECT_FALSE(settings) << "a line typed after Settings closed: " << settings.value_or("") << "\n"
                           << scenario.log();
    x.click(right_x, pane_y);

    // The tab shown, clicked as a person does to be sure where the keys go.
    x.click(static_cast<int>(places.first_tab->center().x), static_cast<int>(places.first_tab->center().y));
    EXPECT_EQ(shell_that_runs(scenario, "tab-clicked"), right) << "a line typed after the shown tab's click\n"
                                                                << scenario.log();
    scenario.shoot("typed");
}

// The header's search field holding text keeps the keys through the
// palette and through Settings opened by the gear: what is typed after
// either closes lands in the field, not in the shell (where a search term
// and Enter run as a command).
TEST(KeyboardHolderScenarioOnX11, TheHeaderSearchFieldGetsItsKeysBack) {
    const auto menu = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(menu.found());
    const auto places = holder_places();
    ASSERT_TRUE(places.found());
    testing::ScenarioOnX scenario("keyboard-holder-search");
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, menu));
    ASSERT_TRUE(scenario.type_into(places.search, "xq")) << scenario.log();
    const Rect field = *places.search;
    const auto typed_into_field = [&](const std::string& text) {
        const int before = sftp_steps::ink(run.shot(), field);
        const int shell_before = terminal_text(run.shot());
        return x.type(text) && run.wait_for_shot([&](const ui_toolkit::Image& shot) {
            return sftp_steps::ink(shot, field) > before + 20;
        }, std::chrono::seconds(20)) && terminal_text(run.shot()) < shell_before + 20;
    };
    ASSERT_TRUE(typed_into_field("xq")) << "the field takes the keys\n" << scenario.log();

    ASSERT_TRUE(x.chord('p', true) && run.wait_for_shot(dialog_shown)) << "the palette opens\n" << scenario.log();
    ASSERT_TRUE(x.key(kEscape) && run.wait_for_shot([](const ui_toolkit::Image& s) { return !dialog_shown(s); }));
    scenario.shoot("palette-closed");
    EXPECT_TRUE(typed_into_field("zz")) << "the keys typed after the palette closed\n" << scenario.log();

    ASSERT_TRUE(scenario.click_until(places.gear, dialog_shown)) << "the gear opens Settings\n" << scenario.log();
    ASSERT_TRUE(x.key(kEscape) && run.wait_for_shot([](const ui_toolkit::Image& s) { return !dialog_shown(s); }));
    scenario.shoot("settings-closed");
    EXPECT_TRUE(typed_into_field("yy")) << "the keys typed after Settings closed\n" << scenario.log();
}

// A second terminal whose shell ended: its tab clicked from the first
// tab's page, the Enter typed right after it reconnects the session, and
// the line typed next runs in its new shell.
TEST(KeyboardHolderScenarioOnX11, AClosedTabsCardTakesEnterRightAfterItsClick) {
    const auto menu = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(menu.found());
    const auto places = holder_places();
    ASSERT_TRUE(places.found());
    testing::ScenarioOnX scenario("keyboard-holder-closed-tab");
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, menu));
    ASSERT_TRUE(another_local_terminal(scenario, menu, *places.second_tab)) << scenario.log();
    const auto first = shell_that_runs(scenario, "second");
    ASSERT_TRUE(first) << scenario.log();

    // The card at the foot of the terminal: a light panel on the dark page.
    const auto card_shown = [](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, 250, 600, 560, 700, [](ui_toolkit::Color c) { return c.r + c.g + c.b > 600; }) >
               4000;
    };
    ASSERT_TRUE(x.type("exit\n") && run.wait_for_shot(card_shown)) << "the ended shell's card\n" << scenario.log();
    ASSERT_TRUE(scenario.click_until(places.first_tab, [&](const ui_toolkit::Image& s) { return !card_shown(s); }))
        << scenario.log();
    EXPECT_TRUE(shell_that_runs(scenario, "first")) << "the first terminal takes the keys\n" << scenario.log();

    ASSERT_TRUE(scenario.click_until(places.second_tab, card_shown)) << "the closed tab's card\n" << scenario.log();
    scenario.shoot("closed-tab-clicked");
    ASSERT_TRUE(x.key(kReturn));
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& s) { return !card_shown(s); }, std::chrono::seconds(30)))
        << "the first Enter after the click reconnects\n"
        << scenario.log();
    const auto again = shell_that_runs(scenario, "reconnected");
    EXPECT_TRUE(again && again != first) << "the line runs in the session's new shell\n" << scenario.log();
    scenario.shoot("reconnected");
}

}  // namespace keyboard_holder_scenario_x11_test
}  // namespace vorlinth_desktop
