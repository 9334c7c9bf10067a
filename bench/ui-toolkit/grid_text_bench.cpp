// A terminal's screen through the grid-text path: 200 columns by 60 rows in
// runs of about 10 cells of one style, 3 % of the cells wide Hangul. Reports
// the median frame (lay out the changed rows, paint the window) with every
// row changed and with one row changed, and, for comparison, the same screen
// laid out as one text job per row.
//
//   ui-toolkit-grid-bench                        every case, each scale in a process of its own
//   ui-toolkit-grid-bench --scale 2 60 grid      one case: scale, rows changed per frame, path
//                                                (grid, text, or none: the window without text)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui_toolkit/application.hpp"

namespace {

using namespace ui_toolkit;
using Clock = std::chrono::steady_clock;

constexpr int cols = 200;
constexpr int rows = 60;
constexpr const char* hangul[] = {"한", "국", "어", "세", "션", "원", "격", "작", "업", "공"};

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    return x ^ (x >> 16);
}

// One row of the screen at a tick: styles change every 7 to 13 cells.
GridRowJob screen_row(int row, std::uint32_t tick) {
    static const Color palette[] = {Color::rgb(210, 215, 225), Color::rgb(230, 90, 90),   Color::rgb(120, 200, 120),
                                    Color::rgb(230, 200, 100), Color::rgb(110, 150, 240), Color::rgb(200, 120, 220),
                                    Color::rgb(100, 200, 210), Color::rgb(250, 250, 250)};
    GridRowJob job{.font = {.family = monospace_family, .size = 12}};
    job.cells.reserve(cols);
    CellStyle style{};
    int run_left = 0;
    for (int c = 0; c < cols; ++c) {
        const std::uint32_t h = mix(static_cast<std::uint32_t>(row * 1000 + c) ^ (tick * 0x9e3779b9u));
        if (run_left-- <= 0) {
            run_left = 7 + static_cast<int>(h % 7);
            style = {.color = palette[(h >> 3) % 8],
                     .weight = (h >> 6) % 5 == 0 ? FontWeight::Bold : FontWeight::Regular};
            if ((h >> 9) % 6 == 0) style.background = Color::rgb(40, 44, 56);
        }
        if ((h >> 12) % 100 < 3 && c + 1 < cols) {
            job.cells.push_back({hangul[(h >> 16) % 10], 2, style});
            job.cells.push_back({"", 0, style});
            ++c;
            continue;
        }
        job.cells.push_back({std::string(1, static_cast<char>('!' + (h >> 20) % 94)), 1, style});
    }
    return job;
}

// The same row as one text job (what a terminal did before the grid path).
TextJob as_text_job(const GridRowJob& row) {
    TextJob job;
    job.wrap = false;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const GridCell& cell = row.cells[c];
        if (cell.width == 0) continue;
        TextFormat f{.family = monospace_family, .size = 12, .weight = cell.style.weight, .color = cell.style.color};
        if (job.sections.empty() || !(job.sections.back().format == f)) job.sections.push_back({"", f});
        job.sections.back().text += cell.text;
    }
    return job;
}

enum class Path { Grid, Text, Nothing };

int run(const char* scale, int changed, Path path, int frames) {
    setenv("QT_SCALE_FACTOR", scale, 1);
    auto app = Application::create({.headless = true});
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().message().c_str());
        return 1;
    }
    std::vector<GridRowJob> screen;
    std::vector<std::uint32_t> ticks(rows, 0);
    for (int r = 0; r < rows; ++r)
        screen.push_back(screen_row(r, 0));
    std::uint32_t frame = 0;
    double update_ms = 0;
    (*app)->open_window({.title = "grid", .size = {1480, 900}, .clear_color = Color::rgb(24, 26, 32)}, [&](Ui& ui) {
        const auto start = Clock::now();
        for (int i = 0; i < changed; ++i) {
            const int r =
                static_cast<int>((frame * static_cast<std::uint32_t>(changed) + static_cast<std::uint32_t>(i)) % rows);
            screen[static_cast<std::size_t>(r)] = screen_row(r, ++ticks[static_cast<std::size_t>(r)]);
        }
        ++frame;
        const GridMetrics m = ui.grid_metrics(screen[0].font);
        Painter p = ui.painter();
        for (int r = 0; r < rows && path != Path::Nothing; ++r) {
            const Vec2 pos{8, 6 + m.cell_height * static_cast<float>(r)};
            const GridRowJob& row = screen[static_cast<std::size_t>(r)];
            p.text(pos, path == Path::Grid ? ui.layout_grid_row(row) : ui.layout(as_text_job(row)));
        }
        ui.request_repaint();
        update_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    });
    (*app)->step(true);
    std::vector<double> times, updates;
    for (int i = 0; i < frames; ++i) {
        const auto t = Clock::now();
        (*app)->step(true);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        updates.push_back(update_ms);
    }
    std::sort(times.begin(), times.end());
    std::sort(updates.begin(), updates.end());
    const char* name = path == Path::Grid ? "grid rows " : path == Path::Text ? "text jobs" : "no text  ";
    std::printf("scale %s, %s, %2d of %d rows changed: median frame %5.2f ms (p90 %5.2f), of it laying out %5.2f ms\n",
                scale, name, changed, rows, times[times.size() / 2], times[times.size() * 9 / 10],
                updates[updates.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--scale") {
        const std::string path = argv[4];
        return run(argv[2], std::atoi(argv[3]),
                   path == "grid"   ? Path::Grid
                   : path == "text" ? Path::Text
                                    : Path::Nothing,
                   300);
    }
    int rc = 0;
    // "none" paints the window without text: what the frame costs besides.
    for (const char* args : {" --scale 1 60 grid", " --scale 2 60 grid", " --scale 1 1 grid", " --scale 2 1 grid",
                             " --scale 1 60 text", " --scale 2 60 text", " --scale 1 0 none", " --scale 2 0 none"}) {
        rc |= std::system((std::string(argv[0]) + args).c_str());
    }
    return rc == 0 ? 0 : 1;
}
