// A person lays out a workspace in the built program and finds it again,
// through X input alone: the workspace from the menu bar, its tool
// panel's two-column cell, a local terminal put into each column from the
// panel's list, the program closed by its window's close button (its
// question about the two live terminals answered "끝내기"); started
// again, the space comes back with both columns and both tabs, one started
// again from its tab's page and one from the card in its own column, and
// each column, clicked and typed into, is a shell of its own. And the area
// menu's "다른 작업 공간으로 이동" takes the user with the terminal to the
// space it goes to, and a space's chip menu takes its colour by keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "restart_steps.hpp"
#include "test_support/temp_dir.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_workspace/tool_panel_rows.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace workspace_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;
using testing::FrameWindow;
using testing::menu_bar_node;
using testing::restart_steps::changed_pixels;
using testing::restart_steps::saved_prefs;
using testing::workspace_steps::area_titles;
using testing::workspace_steps::context_menu_until;
using testing::workspace_steps::ProfileWindow;

constexpr int kWindowWidth = 1180;
// The tool panel is docked at the window's right edge, 288 points wide.
constexpr float kPanelLeft = kWindowWidth - 288;

// A widget of the tool panel (the menu bar and the tab strip name some of
// the same things).
const ui_toolkit::AccessNode* panel_node(const FrameWindow& w, std::string_view label) {
    for (const auto& n : const_cast<FrameWindow&>(w).last_output().access)
        if (n.label == label && n.rect.min.x >= kPanelLeft) return &n;
    return nullptr;
}

std::string_view columns_label() { return vorlinth_workspace::arrangement_label(records::Arrangement::Columns); }

// Clicks a headless window's widget twice, as a double click.
void double_click(FrameWindow& w, const ui_toolkit::AccessNode* n) {
    ASSERT_NE(n, nullptr);
    const auto at = n->rect.center();
    auto* input = w.platform().input(w.window());
    input->push(ui_toolkit::PointerMoved{at});
    w.frame();
    for (int i = 0; i < 2; ++i) {
        input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        w.frame();
    }
    w.frame();
}

// Where the scenario's widgets lie: each step played on the same window
// drawn headless, the places read where the program will show them.
struct WorkspacePlaces {
    std::optional<ui_toolkit::Rect> menu, open_row, columns, local_row, local_row_again, close;
    // The question closing the window asks about the two live terminals.
    std::optional<ui_toolkit::Rect> quit;
    // The body of each column, below its header.
    std::vector<ui_toolkit::Rect> areas;
};
WorkspacePlaces workspace_places() {
    WorkspacePlaces p;
    // A data file of its own: without one the page shows the storage error.
    test_support::TempDir data{"vorlinth-workspace-scenario-places"};
    FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), kWindowWidth);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    const auto take = [&](std::optional<ui_toolkit::Rect>& place, const ui_toolkit::AccessNode* n) {
        EXPECT_NE(n, nullptr);
        if (n) place = n->rect;
        return n;
    };
    w.click(take(p.menu, menu_bar_node(w, "작업 공간")));
    w.click(take(p.open_row, w.node(ui_toolkit::AccessRole::MenuItem, "작업 공간 열기")));
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    w.click(take(p.columns, panel_node(w, columns_label())));
    double_click(w, take(p.local_row, panel_node(w, "로컬 터미널")));
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    for (const ui_toolkit::Rect& title : area_titles(w))
        p.areas.push_back({{title.min.x, title.max.y + 4}, {title.min.x + 220, title.max.y + 330}});
    EXPECT_EQ(p.areas.size(), 2u) << "two columns";
    // Once a session is open the list starts with the open sessions'
    // section, folded: its one 26-point heading moves the row down.
    if (p.local_row) p.local_row_again = p.local_row->translate({0, 26});
    p.close = testing::restart_steps::close_button_place();
    p.quit = testing::quit_question_places(2).quit;
    return p;
}

// A terminal fills the area: its background is dark where the empty area
// is light.
bool terminal_in(const ui_toolkit::Image& shot, const ui_toolkit::Rect& area) {
    const int dark = testing::pixels_where(shot, static_cast<int>(area.min.x), static_cast<int>(area.min.y),
                                           static_cast<int>(area.max.x), static_cast<int>(area.max.y),
                                           [](ui_toolkit::Color c) { return c.r < 70 && c.g < 70 && c.b < 90; });
    return dark > static_cast<int>(area.width() * area.height()) * 3 / 4;
}

// Clicks `place` twice in quick succession until `taken` holds; a double
// click whose effect has shown is never repeated.
bool double_click_until(testing::ScenarioOnX& scenario, const ui_toolkit::Rect& place,
                        const std::function<bool(const ui_toolkit::Image&)>& taken) {
    auto& run = scenario.run;
    const int cx = static_cast<int>(place.center().x), cy = static_cast<int>(place.center().y);
    for (int attempt = 0; attempt < 4; ++attempt) {
        run.x->click(cx, cy);
        run.x->click(cx, cy);
        if (run.wait_for_shot(taken, std::chrono::seconds(15))) return true;
    }
    return false;
}

// The process id a column's shell wrote into "<name>.pid" in HOME.
std::optional<int> shell_pid(const testing::ScenarioOnX& scenario, const std::string& name) {
    const auto file = scenario.run.home / "home" / (name + ".pid");
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return std::nullopt;
    const std::string text = test_support::read_file(file);
    if (text.empty() || text.back() != '\n') return std::nullopt;
    return std::stoi(text);
}

// Whether `pid` is a live process started below the program's own.
bool shell_of(pid_t program, int pid) {
    for (int depth = 0; depth < 4 && pid > 1; ++depth) {
        const std::string stat = test_support::read_file("/proc/" + std::to_string(pid) + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) return false;
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return false;
        if (parent == program) return true;
        pid = parent;
    }
    return false;
}

// The lines of text a column shows: bands of rows with light ink (the
// terminal's text and cursor) on its dark page.
int text_lines(const ui_toolkit::Image& shot, const ui_toolkit::Rect& area) {
    int lines = 0;
    bool in_line = false;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y) && y < shot.height; ++y) {
        bool ink = false;
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x) && x < shot.width && !ink; ++x) {
            const ui_toolkit::Color c = shot.pixel(x, y);
            ink = c.r + c.g + c.b > 450;
        }
        if (ink && !in_line) ++lines;
        in_line = ink;
    }
    return lines;
}

// The column at `area` clicked (its shell takes the keys) and a line typed
// into it; its shell writes its process id into "<name>.pid" in HOME. The
// echo shows in that column and nowhere in the other.
void type_into_column(testing::ScenarioOnX& scenario, const ui_toolkit::Rect& area, const ui_toolkit::Rect& other,
                      const std::string& name) {
    auto& run = scenario.run;
    auto& x = *run.x;
    const auto before = run.shot();
    // Keys sent in the click's own frame would go to the column that had
    // the focus: the panel's "영역에 넣기" line names the clicked one first.
    const ui_toolkit::Rect caption{{kPanelLeft, 240}, {kWindowWidth, 266}};
    bool ran = false;
    for (int attempt = 0; attempt < 4 && !ran; ++attempt) {
        x.click(static_cast<int>(area.center().x), static_cast<int>(area.center().y));
        // (A column that had the focus already changes nothing there.)
        (void)run.wait_for_shot([&](const ui_toolkit::Image& shot) { return changed_pixels(before, shot, caption) > 10; },
                                std::chrono::seconds(5));
        ASSERT_TRUE(x.type("echo " + name + "-$$; echo $$ > \"$HOME/" + name + ".pid\"\n"));
        ran = testing::wait_until([&] { return shell_pid(scenario, name).has_value(); }, std::chrono::seconds(20));
    }
    ASSERT_TRUE(ran) << "the " << name << " column's shell runs what is typed into it\n" << scenario.log();
    // The shell has run the line once its file is there, but what it printed
    // may still be on its way to the screen: the typed line alone changes
    // the column enough, and a picture taken then for the next column would
    // see this one's answer and prompt arrive as a change. Two lines more:
    // the answer and the next prompt (the typed line takes the prompt's).
    const int lines_before = text_lines(before, area);
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(before, shot, area) > 500 && text_lines(shot, area) >= lines_before + 2;
    })) << "the line, its echo and the next prompt show in the " << name << " column";
    // A focused view's cursor may change its look; a line of text is more.
    EXPECT_LT(changed_pixels(before, run.shot(), other), 200) << "nothing typed shows in the other column";
}

// Where the restarted window shows what the scenario clicks: drawn
// headless on the preferences the first run left.
struct RestartPlaces {
    // The two closed sessions' tabs, left to right. The right one is started
    // first: a tab whose label changes moves only the tabs after it.
    std::vector<ui_toolkit::Rect> tabs;
    std::optional<ui_toolkit::Rect> reconnect, chip;
    // The left column's own card, which starts its terminal in place.
    std::optional<ui_toolkit::Rect> area_reconnect;
};
std::vector<ui_toolkit::Rect> closed_tabs(const FrameWindow& w) {
    std::vector<ui_toolkit::Rect> tabs;
    for (const auto& n : const_cast<FrameWindow&>(w).last_output().access)
        // The areas' headers carry the same title, below the strip.
        if (n.label == "로컬 · 실행 대기" && n.rect.max.y <= 90) tabs.push_back(n.rect);
    std::ranges::sort(tabs, {}, [](const ui_toolkit::Rect& r) { return r.min.x; });
    return tabs;
}
RestartPlaces restart_places(const vorlinth_desktop_prefs::UiPrefs& left) {
    RestartPlaces p;
    test_support::TempDir data{"vorlinth-workspace-scenario-again"};
    FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), kWindowWidth, left);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    p.tabs = closed_tabs(w);
    EXPECT_EQ(p.tabs.size(), 2u) << "both tabs come back closed";
    for (const auto& n : w.last_output().access)
        if (n.label == "다시 연결" && n.rect.max.x < kPanelLeft / 2) p.area_reconnect = n.rect;
    EXPECT_TRUE(p.area_reconnect) << "the restored left column offers to start its terminal";
    if (const auto* chip = w.node(left.desktop_tabs.spaces.at(0).name)) p.chip = chip->rect;
    if (p.tabs.empty()) return p;
    auto* input = w.platform().input(w.window());
    const auto at = p.tabs[0].center();
    input->push(ui_toolkit::PointerMoved{at});
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    if (const auto* button = w.button("다시 연결")) p.reconnect = button->rect;
    EXPECT_TRUE(p.reconnect) << "a closed tab offers to start again";
    EXPECT_TRUE(p.chip) << "the space's chip is in the strip";
    return p;
}

// A closed tab of the restored space started again from its own page, and
// the space shown again with it live in its column.
void start_tab_again(testing::ScenarioOnX& scenario, const RestartPlaces& at, const ui_toolkit::Rect& tab,
                     const ui_toolkit::Rect& column, const ui_toolkit::Rect& panel_cell, const std::string& step) {
    auto& run = scenario.run;
    const auto on_space = run.shot();
    ASSERT_TRUE(scenario.click_until(tab, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(on_space, shot, *at.reconnect) > 200;
    })) << "the " << step << " tab shows its page with \"다시 연결\"\n" << scenario.log();
    scenario.shoot(step + "-closed");
    const auto closed = run.shot();
    ASSERT_TRUE(scenario.click_until(at.reconnect, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(closed, shot, *at.reconnect) > 200;
    })) << "\"다시 연결\" starts the " << step << " shell\n" << scenario.log();
    // The space again: its tool panel where the session page has its rail,
    // the shell in its column.
    const auto page = run.shot();
    ASSERT_TRUE(scenario.click_until(at.chip, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(page, shot, panel_cell) > 40 && terminal_in(shot, column);
    })) << "the space shows the " << step << " shell in its column\n" << scenario.log();
}

TEST(WorkspaceScenarioOnX11, TwoShellsInColumnsComeBackAfterARestartEachLiveInItsOwnColumn) {
    const WorkspacePlaces at = workspace_places();
    ASSERT_TRUE(at.menu && at.open_row && at.columns && at.local_row && at.local_row_again && at.close && at.quit &&
                at.areas.size() == 2);
    testing::ScenarioOnX scenario("workspace");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    scenario.shoot("started");

    // The menu bar's "작업 공간", its "작업 공간 열기": the workspace with
    // its tool panel.
    const auto plain = run.shot();
    ASSERT_TRUE(scenario.click_until(at.menu, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(plain, shot, *at.open_row) > 60;
    })) << "the workspace menu opens\n" << scenario.log();
    scenario.shoot("workspace-menu");
    const auto menu_open = run.shot();
    ASSERT_TRUE(scenario.click_until(at.open_row, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(menu_open, shot, *at.columns) > 60 && changed_pixels(menu_open, shot, *at.local_row) > 60;
    })) << "the workspace shows with its tool panel\n" << scenario.log();
    scenario.shoot("workspace");

    const auto single = run.shot();
    ASSERT_TRUE(scenario.click_until(at.columns, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(single, shot, *at.columns) > 40;
    })) << "the two-column cell is chosen\n" << scenario.log();
    scenario.shoot("columns");

    ASSERT_TRUE(double_click_until(scenario, *at.local_row, [&](const ui_toolkit::Image& shot) {
        return terminal_in(shot, at.areas[0]);
    })) << "a double click on the list's local terminal puts one into the focused left column\n"
        << scenario.log();
    // The right column takes the focus: the panel's "영역에 넣기" line names it.
    const auto left_placed = run.shot();
    ASSERT_TRUE(scenario.click_until(at.areas[1], [&](const ui_toolkit::Image& shot) {
        return changed_pixels(left_placed, shot, {{kPanelLeft, 60}, {kWindowWidth, 760}}) > 20;
    })) << "a click focuses the right column\n" << scenario.log();
    scenario.shoot("right-focused");
    const bool second_placed = double_click_until(scenario, *at.local_row_again, [&](const ui_toolkit::Image& shot) {
        return terminal_in(shot, at.areas[1]);
    });
    scenario.shoot("second-local");
    ASSERT_TRUE(second_placed) << "the second local terminal goes into the right column\n" << scenario.log();
    EXPECT_TRUE(terminal_in(run.shot(), at.areas[0])) << "the left column keeps its terminal";
    scenario.shoot("two-columns");

    // The layout is saved: one space in columns, a local tab in each.
    const auto placed = [&] {
        const auto prefs = saved_prefs(scenario);
        if (!prefs || prefs->desktop_tabs.spaces.size() != 1 || prefs->desktop_tabs.tabs.size() != 2) return false;
        const records::Space& space = prefs->desktop_tabs.spaces[0];
        return space.layout.arrangement == records::Arrangement::Columns && space.tabs[0] && space.tabs[1] &&
               *space.tabs[0] != *space.tabs[1];
    };
    ASSERT_TRUE(testing::wait_until(placed)) << test_support::read_file(run.home / "ui.json");
    const records::Desktop left = saved_prefs(scenario)->desktop_tabs;
    for (const records::TabRef& tab : left.tabs)
        EXPECT_EQ(tab.content.kind, records::TerminalRef::Kind::Local);

    // The window's close asks about the live terminals first; "끝내기" ends it.
    ASSERT_TRUE(testing::restart_steps::close_by_button(scenario, *at.close, at.quit)) << scenario.log();
    EXPECT_EQ(saved_prefs(scenario)->desktop_tabs.spaces, left.spaces) << "closing keeps the layout as it was";

    const vorlinth_desktop_prefs::UiPrefs written = *saved_prefs(scenario);
    const RestartPlaces again = restart_places(written);
    ASSERT_TRUE(again.tabs.size() == 2 && again.reconnect && again.chip && again.area_reconnect);

    ASSERT_TRUE(testing::restart_steps::start_again(scenario));
    const auto restored = run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return testing::scenario_header_plain(shot) && changed_pixels(plain, shot, *at.columns) > 40;
    });
    scenario.shoot("restarted");
    ASSERT_TRUE(restored) << "the workspace comes back with its tool panel\n"
                          << test_support::read_file(run.home / "log-2.txt");
    const auto prefs = saved_prefs(scenario);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->desktop_tabs.spaces, left.spaces) << "the space is read back as it was left";

    // The right tab started again from its page, the left one from its own
    // column: a restored column shows its terminal under the card.
    start_tab_again(scenario, again, again.tabs[1], at.areas[1], *at.columns, "right");
    scenario.shoot("left-column-closed");
    const auto left_closed = run.shot();
    ASSERT_TRUE(scenario.click_until(again.area_reconnect, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(left_closed, shot, *again.area_reconnect) > 200;
    })) << "the left column's \"다시 연결\" starts its shell in place\n" << scenario.log();
    EXPECT_TRUE(terminal_in(run.shot(), at.areas[0])) << "the left column shows its terminal";
    EXPECT_TRUE(terminal_in(run.shot(), at.areas[1])) << "the right column keeps its shell";
    scenario.shoot("both-live");

    type_into_column(scenario, at.areas[0], at.areas[1], "left");
    type_into_column(scenario, at.areas[1], at.areas[0], "right");
    scenario.shoot("typed");
    const auto left_pid = shell_pid(scenario, "left"), right_pid = shell_pid(scenario, "right");
    ASSERT_TRUE(left_pid && right_pid);
    EXPECT_NE(*left_pid, *right_pid) << "each column is a shell of its own";
    EXPECT_TRUE(shell_of(run.child->pid(), *left_pid));
    EXPECT_TRUE(shell_of(run.child->pid(), *right_pid));
}

// A profile of two spaces, the first selected with a local terminal's tab
// in its area, the second ("다른 곳") empty.
struct TwoSpaces {
    records::Desktop desktop;
    Uuid first = Uuid::new_v4(), other = Uuid::new_v4(), tab = Uuid::new_v4();
};
constexpr char kOtherSpace[] = "다른 곳";
TwoSpaces two_spaces() {
    TwoSpaces p;
    records::Space first{.id = p.first, .name = "작업 공간 1", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
    first.tabs[0] = p.tab;
    records::Space other{.id = p.other, .name = kOtherSpace, .color = 1, .layout = {}, .tabs = {}, .windows = {}};
    p.desktop.spaces = {first, other};
    p.desktop.tabs.push_back({.id = p.tab, .content = {.kind = records::TerminalRef::Kind::Local, .id = {}}, .group = {}});
    p.desktop.selected = {.kind = records::Screen::Kind::Workspace, .id = p.first};
    return p;
}

// The program started on preferences holding `desktop`.
bool start_on(testing::ScenarioOnX& scenario, const records::Desktop& desktop) {
    return testing::workspace_steps::start_with_member(scenario, "desktop_tabs", desktop);
}

// Where the area's header, its menu's "다른 작업 공간으로 이동" and the
// submenu's "다른 곳" lie, from the same profile drawn headless.
struct MovePlaces {
    std::optional<ui_toolkit::Rect> header, move_row, other_row;
    // The top of the area's body, where its terminal shows above the card
    // of the ended session.
    std::optional<ui_toolkit::Rect> body_top;
    bool found() const { return header && move_row && other_row && body_top; }
};
MovePlaces move_places(const records::Desktop& desktop) {
    MovePlaces p;
    ProfileWindow profile(desktop);
    FrameWindow& w = profile.w;
    const auto titles = area_titles(w);
    EXPECT_EQ(titles.size(), 1u) << "the first space shows its one area";
    if (titles.empty()) return p;
    p.header = titles[0];
    p.body_top = ui_toolkit::Rect{{titles[0].min.x, titles[0].max.y + 8}, {titles[0].min.x + 220, titles[0].max.y + 120}};
    profile.right_click(titles[0].center());
    const auto* move = w.node(ui_toolkit::AccessRole::MenuItem, "다른 작업 공간으로 이동");
    EXPECT_NE(move, nullptr) << "the area menu offers the move";
    if (!move) return p;
    p.move_row = move->rect;
    w.platform().input(w.window())->push(ui_toolkit::PointerMoved{move->rect.center()});
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    if (const auto* other = w.node(ui_toolkit::AccessRole::MenuItem, kOtherSpace)) p.other_row = other->rect;
    EXPECT_TRUE(p.other_row) << "its submenu names the other space";
    return p;
}

TEST(WorkspaceScenarioOnX11, MovingATerminalToAnotherSpaceTakesTheUserThere) {
    const TwoSpaces profile = two_spaces();
    const MovePlaces at = move_places(profile.desktop);
    ASSERT_TRUE(at.found());
    testing::ScenarioOnX scenario("workspace-move");
    ASSERT_TRUE(start_on(scenario, profile.desktop)) << scenario.log();
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return terminal_in(shot, *at.body_top); }))
        << "the first space shows the restored terminal in its area\n" << scenario.log();
    scenario.shoot("first-space");

    // The header's context menu, then the submenu of its move.
    ASSERT_TRUE(context_menu_until(scenario, at.header->center(), *at.move_row)) << "the area menu opens\n" << scenario.log();
    const auto menu_open = run.shot();
    const int mx = static_cast<int>(at.move_row->center().x), my = static_cast<int>(at.move_row->center().y);
    ASSERT_TRUE(testing::wait_until([&] {
        x.move(mx - 10, my);
        x.move(mx, my);
        return changed_pixels(menu_open, run.shot(), *at.other_row) > 40;
    })) << "the move's submenu opens\n" << scenario.log();
    scenario.shoot("move-menu");
    // Along the row first, so the pointer's way to the submenu keeps it open.
    x.move(static_cast<int>(at.other_row->min.x) + 12, my);
    x.click(static_cast<int>(at.other_row->center().x), static_cast<int>(at.other_row->center().y));

    const auto moved = [&] {
        const auto prefs = saved_prefs(scenario);
        if (!prefs || prefs->desktop_tabs.spaces.size() != 2) return false;
        const auto& spaces = prefs->desktop_tabs.spaces;
        return prefs->desktop_tabs.selected == records::Screen{.kind = records::Screen::Kind::Workspace, .id = profile.other} &&
               spaces[1].tabs[0] == profile.tab && !spaces[0].tabs[0];
    };
    ASSERT_TRUE(testing::wait_until(moved))
        << "the other space is shown with the terminal in its area, the first one's area is free\n"
        << test_support::read_file(run.home / "ui.json");
    // The menu closed, the other space's area shows the terminal.
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(menu_open, shot, *at.move_row) > 60 && terminal_in(shot, *at.body_top);
    })) << "the terminal shows in the other space's area";
    scenario.shoot("other-space");
}

// Where the other space's chip in the tab strip and, in the menu its
// secondary click opens, the first colour swatch lie.
struct ChipPlaces {
    std::optional<ui_toolkit::Rect> chip, first_swatch;
};
ChipPlaces chip_places(const records::Desktop& desktop) {
    ChipPlaces p;
    ProfileWindow profile(desktop);
    FrameWindow& w = profile.w;
    for (const auto& n : w.last_output().access)
        if (n.label == kOtherSpace && n.rect.min.y > 44 && n.rect.max.y <= 90) p.chip = n.rect;
    EXPECT_TRUE(p.chip) << "the strip shows the other space's chip";
    if (!p.chip) return p;
    profile.right_click(p.chip->center());
    if (const auto* swatch = w.node("탭 색 1")) p.first_swatch = swatch->rect;
    EXPECT_TRUE(p.first_swatch) << "the chip's menu shows the colour swatches";
    return p;
}

TEST(WorkspaceScenarioOnX11, TheKeyboardChoosesASpacesColourInItsChipsMenu) {
    const TwoSpaces profile = two_spaces();
    const ChipPlaces at = chip_places(profile.desktop);
    ASSERT_TRUE(at.chip && at.first_swatch);
    testing::ScenarioOnX scenario("workspace-space-colour");
    ASSERT_TRUE(start_on(scenario, profile.desktop)) << scenario.log();
    auto& run = scenario.run;
    auto& x = *run.x;

    // The chip's secondary click: its menu, the name field holding the keys.
    const ui_toolkit::Rect swatch = *at.first_swatch;
    ASSERT_TRUE(context_menu_until(scenario, at.chip->center(), swatch)) << "the chip's menu opens\n" << scenario.log();
    scenario.shoot("chip-menu");

    // Tab reaches the first swatch: its focus ring is drawn round it.
    const auto before = run.shot();
    ASSERT_TRUE(x.key(0xff09));  // Tab
    const ui_toolkit::Rect ring = swatch.expand(4);
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return changed_pixels(before, shot, ring) > 20; }))
        << "the first swatch shows the keyboard's focus\n" << scenario.log();
    scenario.shoot("swatch-focused");
    // Space chooses it: the space takes the first colour.
    ASSERT_TRUE(x.key(' '));
    const bool chosen = testing::wait_until([&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->desktop_tabs.spaces.size() == 2 && prefs->desktop_tabs.spaces[1].color == 0;
    });
    scenario.shoot("swatch-chosen");
    EXPECT_TRUE(chosen) << "the other space's colour is the first swatch's\n"
                        << test_support::read_file(run.home / "ui.json");
}

}  // namespace workspace_scenario_x11_test
}  // namespace vorlinth_desktop
