// The workspace tab with a 3 x 3 grid of nine terminals that all print
// every frame, in a headless window of 1500 x 950 at 1x: the time of a
// frame (median, 95th percentile and slowest) over N frames.
//
//   vorlinth-desktop-workspace-grid-bench [frames]     default: 300
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "headless_frames.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    auto app = bench_support::headless_bench_app("vorlinth-workspace-grid-bench");
    if (!app) return 1;
    // The preferences go to a folder of the run's own.
    vorlinth_desktop::testing::PrefsFolder prefs;
    auto desktop = vorlinth_desktop::testing::make_desktop_app(std::string("no data file"));
    desktop->current_tab = vorlinth_desktop::DesktopTab{vorlinth_desktop::DesktopTab::Workspace{}};
    desktop->workspace.settings.current.arrangement = vorlinth_desktop_prefs::workspace::Arrangement::Grid33;
    for (int i = 0; i < 9; ++i) {
        auto session = vorlinth_desktop::testing::open_session(std::nullopt);
        session.title = "busy " + std::to_string(i + 1);
        session.status = vorlinth_sessions::SessionState::Connected;
        desktop->workspace.slots[static_cast<std::size_t>(i)] = session.session_id;
        desktop->session_registry.sessions.push_back(std::move(session));
    }
    const auto window = app->open_window({.title = "workspace grid bench", .size = {1500, 950}},
                                         [&](ui_toolkit::Ui& ui) { (void)desktop->update(ui); });
    for (int i = 0; i < 5; ++i)
        app->step(true);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    std::uint64_t line = 0;
    for (int f = 0; f < frames; ++f) {
        // Every terminal prints a few lines, as a build log would.
        for (auto& session : desktop->session_registry.sessions)
            for (int k = 0; k < 4; ++k) {
                ++line;
                session.screen.feed("[" + std::to_string(line) + "] compiling src/module_" + std::to_string(line % 97) +
                                    ".cpp -o build/module.o\r\n");
            }
        const auto t = bench_support::FrameClock::now();
        app->step(true);
        times.push_back(bench_support::frame_ms_since(t));
    }
    std::printf("workspace Grid33, 9 busy terminals, %d frames: median %.2f ms, p95 %.2f ms, slowest %.2f ms\n",
                frames, bench_support::frame_time_at(times, 0.5), bench_support::frame_time_at(times, 0.95), bench_support::frame_time_at(times, 1.0));
    if (app->is_open(window)) app->close_window(window);
    desktop->shutdown();
    return 0;
}
