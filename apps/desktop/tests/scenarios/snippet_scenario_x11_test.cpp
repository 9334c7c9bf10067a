// A person keeps a command as a snippet in the built program and runs it
// in a terminal, through X input alone: a local terminal from the tools
// menu, the vault's snippets page, "새 스니펫" with a name and a command,
// "스니펫 저장" (the snippet in the data file), the user's own snippets
// and the card's "실행": the terminal's tab comes into view and its shell
// runs the command, which writes what only a shell that ran it can write.
#include <gtest/gtest.h>

#include <string>

#include "connection_steps.hpp"
#include "scenario_on_x.hpp"
#include "snippet_steps.hpp"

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

TEST(SnippetScenarioOnX11, ASnippetMadeOnTheLibraryPageRunsInAnOpenTerminal) {
    const auto at = testing::snippet_steps::snippet_places(std::string(kSnippetName));
    ASSERT_TRUE(at.found());

    testing::ScenarioOnX scenario("snippet");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    auto& x = *run.x;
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

    // The user's own snippets: the saved one's card with its "실행".
    const auto builtin = run.shot();
    ASSERT_TRUE(scenario.click_until(at.own_tab, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(builtin, shot, *at.run) > 100;
    })) << "the user's snippets show\n" << scenario.log();
    scenario.shoot("own-snippets");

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

}  // namespace snippet_scenario_x11_test
}  // namespace vorlinth_desktop
