#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

// A scenario's program ended as a person ends it and started again on what
// it left: its window's close button (and the question it asks while
// sessions are live), then a second run over the same folders that reads
// the "ui.json" the first one wrote (the first start writes its own; this
// one must not).
namespace vorlinth_desktop::testing::restart_steps {

// Pixels of `area` that differ between two pictures of the window: what a
// step changed, or that a restart shows it as it was left.
inline int changed_pixels(const ui_toolkit::Image& a, const ui_toolkit::Image& b, const ui_toolkit::Rect& area) {
    int changed = 0;
    for (int py = static_cast<int>(area.min.y); py < static_cast<int>(area.max.y) && py < a.height; ++py)
        for (int px = static_cast<int>(area.min.x); px < static_cast<int>(area.max.x) && px < a.width; ++px) {
            const auto p = a.pixel(px, py), q = b.pixel(px, py);
            changed += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
        }
    return changed;
}

// The preferences the program wrote last, when they parse.
inline std::optional<vorlinth_desktop_prefs::UiPrefs> saved_prefs(const ScenarioOnX& scenario) {
    std::error_code ignored;
    const auto file = scenario.run.home / "ui.json";
    if (!std::filesystem::exists(file, ignored)) return std::nullopt;
    auto prefs = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(file));
    return prefs ? std::optional(std::move(*prefs)) : std::nullopt;
}

// Where the title bar's close button lies.
inline std::optional<ui_toolkit::Rect> close_button_place() {
    return headless_place([](FrameWindow&) {}, [](const FrameWindow& w) { return w.button("닫기"); });
}

// The question's red "끝내기" shows at `quit` while the program runs.
inline bool quit_question_shown(ScenarioOnX& scenario, const ui_toolkit::Rect& quit) {
    const auto shot = scenario.run.shot();
    return scenario.run.child->running() &&
           pixels_where(shot, static_cast<int>(quit.min.x), static_cast<int>(quit.min.y), static_cast<int>(quit.max.x),
                        static_cast<int>(quit.max.y),
                        [](ui_toolkit::Color c) { return c.r > 140 && c.g < 110 && c.b < 100; }) > 40;
}

// Clicks the window's close button until the program has ended, answering
// the question it asks while sessions are live with "끝내기" at `quit`; true
// when it ended with success. A click on a busy frame is tried again only
// while the program still runs.
inline bool close_by_button(ScenarioOnX& scenario, const ui_toolkit::Rect& close,
                            const std::optional<ui_toolkit::Rect>& quit = {}) {
    auto& run = scenario.run;
    bool ended = run.x->click_until(static_cast<int>(close.center().x), static_cast<int>(close.center().y), [&] {
        return !run.child->running() || (quit && quit_question_shown(scenario, *quit));
    });
    if (ended && run.child->running())
        ended = run.x->click_until(static_cast<int>(quit->center().x), static_cast<int>(quit->center().y),
                                   [&] { return !run.child->running(); });
    if (!ended) return false;
    const int status = run.child->stop();
    run.child.reset();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Starts the program again with the environment of the first start (its
// HOME, XDG folders and store in the scenario's folder, the plain shell),
// its log in `log_name`, `env` added, and waits until the window is ready
// again.
inline bool start_again(ScenarioOnX& scenario, const std::string& log_name = "log-2.txt",
                        const std::map<std::string, std::string>& env = {}) {
    auto& run = scenario.run;
    const auto& home = run.home;
    std::error_code ignored;
    // The hand-off trace of the first run would read as this one's.
    std::filesystem::remove(home / "handoff.txt", ignored);
    test_support::ProcessOptions options = program_on_x_options(run.server, home.path());
    options.env["SHELL"] = "/bin/sh";
    options.env["HOME"] = (home / "home").string();
    options.env["XDG_CONFIG_HOME"] = (home / "home/.config").string();
    options.env["XDG_DATA_HOME"] = (home / "home/.local/share").string();
    options.env["XDG_CACHE_HOME"] = (home / "home/.cache").string();
    options.env["KESTRUNE_THEME_STORE"] = (home / "store" / "color-themes.json").string();
    for (const auto& [name, value] : env)
        options.env[name] = value;
    run.child.emplace(std::vector<std::string>{program}, home / log_name, options);
    const bool shown = wait_until([&] {
        return (run.window = run.probe->find_window("VORLINTH - 안전한 원격 작업 공간")) &&
               run.probe->geometry(*run.window) == run.place && std::filesystem::exists(home / "handoff.txt", ignored) &&
               test_support::read_file(home / "handoff.txt").find("-> ready=true") != std::string::npos;
    });
    EXPECT_TRUE(shown) << test_support::read_file(home / log_name);
    if (shown) run.x->move(run.place.width / 2, run.place.height / 2);
    return shown;
}

}  // namespace vorlinth_desktop::testing::restart_steps
