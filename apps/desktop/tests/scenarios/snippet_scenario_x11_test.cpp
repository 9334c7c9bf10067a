// A person keeps a command as a snippet in the built program and runs it
// in a terminal, through X input alone: a local terminal from the tools
// menu, the vault's snippets page, "새 스니펫" with a name and a command,
// "스니펫 저장" (the snippet in the data file), the user's own snippets
// the page turns to, and the card's "실행": the terminal's tab comes into view and its shell
// runs the command, which writes what only a shell that ran it can write.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "connection_steps.hpp"
#include "test_support/temp_dir.hpp"
#include "scenario_on_x.hpp"
#include "snippet_steps.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace snippet_scenario_x11_test {

using testing::restart_steps::changed_pixels;
using testing::snippet_steps::home_file;
using testing::snippet_steps::terminal_shown;
using testing::snippet_steps::terminal_text;

constexpr std::string_view kSnippetName = "scenario marker";
// The shell works out the number: a command only typed (not run), or run
// by anything but a shell, leaves no "ran 42".
constexpr std::string_view kSnippetScript = R"cmd(echo "ran $((6*7))" > "$HOME/snippet-ran.txt")cmd";

// From a terminal's view: the vault's snippets page, "새 스니펫" with the
// snippet's name and command, "스니펫 저장", and the user's own snippets the
// page then shows, whose card shows its "실행".
void make_snippet(testing::ScenarioOnX& scenario, const testing::snippet_steps::SnippetPlaces& at) {
    auto& run = scenario.run;
    auto& x = *run.x;
    // Back to the vault, its snippets page.
    ASSERT_TRUE(scenario.click_until(at.vault_tab, [](const ui_toolkit::Image& shot) { return !terminal_shown(shot); }))
        << scenario.log();
    scenario.shoot("vault");
    // The hosts page has no "대상 터미널" row where the snippets page has it.
    const auto hosts_page = run.shot();
    const bool page_shown = scenario.click_until(at.snippets_entry, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(hosts_page, shot, *at.target_label) > 100;
    });
    scenario.shoot("snippets-page");
    ASSERT_TRUE(page_shown) << "the snippets page shows\n" << scenario.log();

    // "새 스니펫": the dialog's name field has the keys at once.
    const auto page = run.shot();
    ASSERT_TRUE(scenario.click_until(at.new_snippet, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(page, shot, *at.script_field) > 500;
    })) << "the snippet dialog opens\n" << scenario.log();
    const auto empty_name = run.shot();
    ASSERT_TRUE(x.type(kSnippetName));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(empty_name, shot, *at.name_field) > 100;
    })) << "the name is typed into the focused field";
    ASSERT_TRUE(scenario.type_into(at.script_field, kSnippetScript)) << scenario.log();
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return testing::connection_steps::blue_face(shot, *at.save);
    })) << "\"스니펫 저장\" is offered once both are typed";
    scenario.shoot("snippet-typed");
    const auto saved = [&] {
        std::error_code ignored;
        return std::filesystem::exists(run.data_file(), ignored) &&
               test_support::read_file(run.data_file()).find(kSnippetName) != std::string::npos;
    };
    ASSERT_TRUE(x.click_until(static_cast<int>(at.save->center().x), static_cast<int>(at.save->center().y), saved))
        << "\"스니펫 저장\" keeps the snippet in the data file\n" << scenario.log();
    EXPECT_NE(test_support::read_file(run.data_file()).find("$((6*7))"), std::string::npos)
        << "the command is kept as typed";
    // Its scrim no longer darkens the sidebar. Judged by the sidebar's light
    // ground, not pixel for pixel: the entry the pointer left may have been
    // drawn hovered in the picture from before the dialog.
    const auto sidebar_light = [](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, 4, 160, 196, 440, [](ui_toolkit::Color c) { return c.r + c.g + c.b > 600; });
    };
    const int light_before = sidebar_light(page);
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return sidebar_light(shot) * 10 > light_before * 9;
    })) << "the dialog closes";

    // The page turns to the user's own snippets by itself: the saved one's
    // card with its "실행" where the built-in list was.
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(page, shot, *at.run) > 100;
    })) << "the user's snippets show\n" << scenario.log();
    scenario.shoot("own-snippets");

}

TEST(SnippetScenarioOnX11, ASnippetMadeOnTheLibraryPageRunsInAnOpenTerminal) {
    const auto at = testing::snippet_steps::snippet_places(std::string(kSnippetName));
    ASSERT_TRUE(at.found());

    testing::ScenarioOnX scenario("snippet");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    // The tools menu's local terminal: its dark page fills the window.
    const auto plain = run.shot();
    ASSERT_TRUE(scenario.click_until(at.tools, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(plain, shot, *at.local_terminal) > 200;
    })) << "the tools menu opens\n" << scenario.log();
    ASSERT_TRUE(scenario.click_until(at.local_terminal, terminal_shown)) << "a local terminal opens\n" << scenario.log();
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return terminal_text(shot) > 40; }))
        << "the shell's prompt shows\n" << scenario.log();
    const int prompt_ink = terminal_text(run.shot());
    scenario.shoot("terminal");

    make_snippet(scenario, at);
    if (::testing::Test::HasFatalFailure()) return;

    // "실행" sends the command to the terminal last worked in and brings
    // its tab into view; its shell then writes the file.
    ASSERT_TRUE(scenario.click_until(at.run, terminal_shown)) << "\"실행\" shows the terminal\n" << scenario.log();
    ASSERT_TRUE(testing::wait_until([&] { return home_file(scenario, "snippet-ran.txt").has_value(); }))
        << "the shell ran the snippet\n" << scenario.log();
    EXPECT_EQ(home_file(scenario, "snippet-ran.txt").value_or(""), "ran 42\n");
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return terminal_text(shot) > prompt_ink + 200;
    })) << "the command shows in the terminal's tab";
    scenario.shoot("snippet-ran");
}

// Where the workspace's widgets lie: the menu bar's way to it, the tool
// panel's local terminal row and "저장", and its one area.
struct WorkspacePlaces {
    testing::workspace_steps::OpenPlaces open;
    std::optional<ui_toolkit::Rect> local_row, save, area;
    bool found() const { return open.found() && local_row && save && area; }
};
WorkspacePlaces workspace_places() {
    WorkspacePlaces p;
    test_support::TempDir data{"vorlinth-snippet-scenario-workspace"};
    testing::FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1180);
    p.open = testing::workspace_steps::open_places(w);
    const auto panel = [&](std::string_view label) -> std::optional<ui_toolkit::Rect> {
        for (const auto& n : w.last_output().access)
            if (n.label == label && n.rect.min.x >= 1180 - 288) return n.rect;
        ADD_FAILURE() << label;
        return std::nullopt;
    };
    p.local_row = panel("로컬 터미널");
    p.save = panel("저장");
    // The page reports itself under the space's name over its whole drawing
    // area; its one area lies left of the panel, below its header.
    for (const auto& n : w.last_output().access)
        if (n.label == "작업 공간 1" && n.rect.height() > 300) {
            const ui_toolkit::Rect page = n.rect;
            p.area = ui_toolkit::Rect{{page.min.x + 40, page.min.y + 60}, {page.max.x - 288 - 40, page.max.y - 40}};
        }
    return p;
}

// The workspace with its docked panel is on screen: the panel's blue
// "저장" shows (a terminal's own page has its rail there).
bool workspace_shown(const ui_toolkit::Image& shot, const ui_toolkit::Rect& save) {
    return testing::connection_steps::blue_face(shot, save);
}

TEST(SnippetScenarioOnX11, ASnippetForATerminalInTheWorkspaceBringsTheWorkspaceBack) {
    const auto at = testing::snippet_steps::snippet_places(std::string(kSnippetName));
    ASSERT_TRUE(at.found());
    const WorkspacePlaces ws = workspace_places();
    ASSERT_TRUE(ws.found());

    testing::ScenarioOnX scenario("snippet-workspace");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    // The workspace from the menu bar, a local terminal into its area from
    // the panel's list (a double click), and a click into that terminal,
    // the one the snippet then goes to.
    ASSERT_TRUE(testing::workspace_steps::open_workspace(
        scenario, ws.open, [&](const ui_toolkit::Image& shot) { return workspace_shown(shot, *ws.save); }));
    const int lx = static_cast<int>(ws.local_row->center().x), ly = static_cast<int>(ws.local_row->center().y);
    const auto in_area = [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(ws.area->min.x), static_cast<int>(ws.area->min.y),
                                     static_cast<int>(ws.area->max.x), static_cast<int>(ws.area->max.y),
                                     [](ui_toolkit::Color c) { return c.r < 70 && c.g < 70 && c.b < 90; }) >
               static_cast<int>(ws.area->width() * ws.area->height()) * 3 / 4;
    };
    bool placed = false;
    for (int attempt = 0; attempt < 4 && !placed; ++attempt) {
        x.click(lx, ly);
        x.click(lx, ly);
        placed = run.wait_for_shot(in_area, std::chrono::seconds(15));
    }
    ASSERT_TRUE(placed) << "a local terminal fills the area\n" << scenario.log();
    x.click(static_cast<int>(ws.area->center().x), static_cast<int>(ws.area->center().y));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return terminal_text(shot) > 40; }))
        << "the shell's prompt shows\n" << scenario.log();
    scenario.shoot("workspace-terminal");

    make_snippet(scenario, at);
    if (::testing::Test::HasFatalFailure()) return;

    // "실행": the workspace comes back with the terminal in its area, not
    // the terminal's own page, and its shell writes the file.
    ASSERT_TRUE(scenario.click_until(at.run, [&](const ui_toolkit::Image& shot) {
        return workspace_shown(shot, *ws.save) && in_area(shot);
    })) << "\"실행\" shows the workspace\n" << scenario.log();
    ASSERT_TRUE(testing::wait_until([&] { return home_file(scenario, "snippet-ran.txt").has_value(); }))
        << "the shell ran the snippet\n" << scenario.log();
    EXPECT_EQ(home_file(scenario, "snippet-ran.txt").value_or(""), "ran 42\n");
    EXPECT_TRUE(workspace_shown(run.shot(), *ws.save)) << "the view stays on the workspace";
    scenario.shoot("snippet-ran-in-workspace");
}

}  // namespace snippet_scenario_x11_test
}  // namespace vorlinth_desktop
