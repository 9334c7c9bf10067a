// The terminal widget's frame on a 200 x 60 screen: the median and p90 of
// whole frames (the widget laid out and painted, the window rendered) with
// the whole screen rewritten before every frame in one colour, with every
// cell in a colour of its own, and idle (nothing changes but the frame);
// and of it the widget's own part (reading the screen, building the rows,
// laying them out), the rest being the toolkit's painting. With `deferred`
// the rows' glyphs are laid out after the screen's part, as the program does
// once it lets go of its sessions' lock (`DeferredRows`): the widget's part
// is then also given as the part that reads the screen, under the lock.
//
//   vorlinth-terminal-view-bench                      every case, each scale in a process of its own
//   vorlinth-terminal-view-bench --scale 2 plain      one case: scale and screen (plain, colours, idle)
//   vorlinth-terminal-view-bench --scale 1 plain deferred
//
// With the rows deferred (load 4, pairs one after the other, at once /
// deferred): the plain screen's widget 1.49/1.56, 0.99/1.16, 1.01/1.05 ms, of
// which 0.27, 0.24 and 0.21 ms read the screen; the coloured one 2.61/2.57 ms,
// 0.21 ms reading; idle 0.76/0.51 ms, 0.18 ms reading.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui_toolkit/application.hpp"
#include "vorlinth_terminal_view/deferred_rows.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using vorlinth_terminal_view::TerminalWidget;
using vorlinth_terminal_view::TerminalWidgetConfig;

constexpr std::uint16_t bench_cols = 200;
constexpr std::uint16_t bench_rows = 60;

enum class Screen { Plain, Colours, Idle };

// The whole screen rewritten: the cursor home, then every row, the last
// without a line end so nothing scrolls.
std::string screen_bytes(Screen kind, std::uint32_t tick) {
    std::string out = "\x1b[H";
    for (int r = 0; r < bench_rows; ++r) {
        for (int c = 0; c < bench_cols; ++c) {
            const auto v = static_cast<std::uint32_t>(r * 7919 + c * 104729) + tick * 2654435761u;
            if (kind == Screen::Colours) {
                out += "\x1b[38;2;" + std::to_string(64 + v % 192) + ";" + std::to_string(64 + (v >> 8) % 192) + ";" +
                       std::to_string(64 + (v >> 16) % 192) + "m";
            }
            out += static_cast<char>('!' + (v >> 4) % 94);
        }
        if (r + 1 < bench_rows) out += "\r\n";
    }
    return out;
}

int run(const char* scale, Screen kind, int frames, bool deferred) {
    setenv("QT_SCALE_FACTOR", scale, 1);
    auto app = ui_toolkit::Application::create({.headless = true});
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().message().c_str());
        return 1;
    }
    const auto m = (*app)->context().text().grid_metrics({.family = ui_toolkit::monospace_family, .size = 13});
    const ui_toolkit::Vec2 size{bench_cols * m.cell_width + 16.5f, bench_rows * m.cell_height + 12.5f};
    vorlinth_terminal::TerminalScreen screen(bench_rows, bench_cols, 5000);
    TerminalWidgetConfig config;
    config.colors.background = {24, 26, 32, 255};
    config.colors.foreground = {210, 215, 225, 255};
    config.colors.cursor = {110, 150, 240, 255};
    const ui_toolkit::Id id = ui_toolkit::Id::from("bench-terminal");
    double update_ms = 0;
    double held_ms = 0;
    vorlinth_terminal_view::DeferredRows rows;
    (*app)->open_window({.title = "terminal", .size = size}, [&](ui_toolkit::Ui& ui) {
        const auto start = Clock::now();
        if (deferred) rows.begin(ui);
        config.deferred_rows = vorlinth_terminal_view::DeferredRows::active(ui);
        TerminalWidget::show(ui, id, screen, true, config);
        held_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        rows.finish();
        ui.request_repaint();
        update_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    });
    screen.feed(screen_bytes(kind, 0));
    (*app)->step(true);
    if (screen.cols() != bench_cols || screen.rows() != bench_rows) {
        std::fprintf(stderr, "the grid is %d x %d, not %d x %d\n", screen.cols(), screen.rows(), bench_cols, bench_rows);
        return 1;
    }
    std::vector<double> times, updates, helds;
    for (int i = 0; i < frames; ++i) {
        if (kind != Screen::Idle) screen.feed(screen_bytes(kind, static_cast<std::uint32_t>(i + 1)));
        const auto t = Clock::now();
        (*app)->step(true);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        updates.push_back(update_ms);
        helds.push_back(held_ms);
    }
    std::sort(times.begin(), times.end());
    std::sort(updates.begin(), updates.end());
    std::sort(helds.begin(), helds.end());
    const char* name = kind == Screen::Plain ? "every cell changed, one colour      "
                       : kind == Screen::Colours ? "every cell changed, each its colour"
                                                 : "idle (cursor only)                 ";
    std::printf("scale %s, %s: median frame %6.2f ms (p90 %6.2f), of it the widget %5.2f ms", scale, name,
                times[times.size() / 2], times[times.size() * 9 / 10], updates[updates.size() / 2]);
    if (deferred) std::printf(", of that reading the screen %5.2f ms", helds[helds.size() / 2]);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--scale") {
        const std::string kind = argv[3];
        return run(argv[2],
                   kind == "plain"     ? Screen::Plain
                   : kind == "colours" ? Screen::Colours
                                       : Screen::Idle,
                   200, argc == 5 && std::string(argv[4]) == "deferred");
    }
    int rc = 0;
    for (const char* args : {" --scale 1 plain", " --scale 2 plain", " --scale 1 colours", " --scale 2 colours",
                             " --scale 1 idle", " --scale 2 idle", " --scale 1 plain deferred",
                             " --scale 1 colours deferred"}) {
        rc |= std::system((std::string(argv[0]) + args).c_str());
    }
    return rc == 0 ? 0 : 1;
}
