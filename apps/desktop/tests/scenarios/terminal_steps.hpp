#pragma once

// Steps of the terminal scenarios: where the tools menu, its "로컬 터미널"
// and the menu bar's first two titles lie, a local terminal opened from the
// tools menu with its shell's prompt shown, and the files its programs write.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "snippet_steps.hpp"
#include "vorlinth_elevation/helper_launch.hpp"

namespace vorlinth_desktop::testing::terminal_steps {

struct TerminalPlaces {
    std::optional<ui_toolkit::Rect> tools, local_terminal, first_title, second_title;
    bool found() const { return tools && local_terminal && first_title && second_title; }
};

// Read from the same window drawn headless at the program's size.
inline TerminalPlaces terminal_places() {
    TerminalPlaces p;
    snippet_steps::SnippetsPage page;
    auto& w = page.window;
    const auto rect_of = [&](std::string_view title) -> std::optional<ui_toolkit::Rect> {
        const auto* node = w.node(ui_toolkit::AccessRole::Menu, title);
        return node ? std::optional(node->rect) : std::nullopt;
    };
    p.first_title = rect_of("파일");
    p.second_title = rect_of("편집");
    const auto* tools = w.node(ui_toolkit::AccessRole::Menu, "도구");
    if (!tools) return p;
    p.tools = tools->rect;
    w.click(tools);
    p.local_terminal = page.place(ui_toolkit::AccessRole::MenuItem, "로컬 터미널");
    return p;
}

// As the program names its local terminals: run by root, each is an
// administrator's.
inline std::string local_terminal_title() {
    return vorlinth_elevation::is_process_elevated() ? "관리자 터미널" : "로컬";
}

// `count` connected local sessions named as the program names them, added to
// a headless window's app for the places of their tabs; the workers' ends,
// which the caller keeps while the window draws them.
inline std::vector<std::optional<vorlinth_sessions::TerminalWorkerEnds>> add_local_sessions(DesktopApp& app,
                                                                                            int count) {
    std::vector<std::optional<vorlinth_sessions::TerminalWorkerEnds>> workers;
    for (int i = 0; i < count; ++i) {
        auto live = live_session();
        live.session.title = local_terminal_title();
        workers.push_back(std::move(live.ends));
        app.session_registry.sessions.push_back(std::move(live.session));
    }
    return workers;
}

// A dialog's card (Settings, the palette, a question) lies over the middle
// of the terminal's dark page.
inline bool dialog_shown(const ui_toolkit::Image& shot) {
    return pixels_where(shot, 570, 360, 610, 400, [](ui_toolkit::Color c) { return c.r + c.g + c.b > 600; }) > 1200;
}

// A file's text once it exists (a program in the terminal writes it).
inline std::optional<std::string> file_text(const std::filesystem::path& file) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return std::nullopt;
    return test_support::read_file(file);
}

// Starts the program, opens a local terminal from the tools menu and waits
// for its shell's prompt.
inline ::testing::AssertionResult open_local_terminal(ScenarioOnX& scenario, const TerminalPlaces& places) {
    if (!scenario.start()) return ::testing::AssertionFailure() << "the program starts\n" << scenario.log();
    auto& run = scenario.run;
    if (!run.wait_for_shot(scenario_header_plain))
        return ::testing::AssertionFailure() << "the window shows\n" << scenario.log();
    const auto plain = run.shot();
    if (!scenario.click_until(places.tools, [&](const ui_toolkit::Image& shot) {
            return restart_steps::changed_pixels(plain, shot, *places.local_terminal) > 200;
        }))
        return ::testing::AssertionFailure() << "the tools menu opens\n" << scenario.log();
    if (!scenario.click_until(places.local_terminal, snippet_steps::terminal_shown))
        return ::testing::AssertionFailure() << "a local terminal opens\n" << scenario.log();
    if (!run.wait_for_shot([](const ui_toolkit::Image& shot) { return snippet_steps::terminal_text(shot) > 40; }))
        return ::testing::AssertionFailure() << "the shell's prompt shows\n" << scenario.log();
    return ::testing::AssertionSuccess();
}

}  // namespace vorlinth_desktop::testing::terminal_steps
