// Runs the gallery scene (a 10,000-row virtualised list, a 120x40 text grid,
// text samples, a field and a button) headless and reports median frame
// times for what a desktop frame usually is:
//
//   one changed row   one grid row rewritten per frame, nothing else moving:
//                     only that row is repainted and flushed
//   full repaint      the window resized every frame: everything is painted
//   scrolling         the list scrolled a line per frame and one grid row
//                     rewritten
//   40 changed rows   every grid row rewritten per frame
//
// and how many frames a spinner that asks for a repaint in every frame gets
// in a second (at most the screen's refresh rate), the time to the first
// frame and the peak memory.
//
//   ui-toolkit-bench              both scales, each in a process of its own
//   ui-toolkit-bench --scale 2    one scale
#include <time.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gallery_scene.hpp"
#include "ui_toolkit/application.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Processor time of this thread: what a frame costs, without the time other
// programs on a loaded machine took the processor away.
double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

long peak_rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct Times {
    double median = 0;
    double p90 = 0;
    double cpu_median = 0;
};

Times measure(int frames, const std::function<void(int)>& before, const std::function<void()>& frame) {
    std::vector<double> times, cpu;
    for (int i = 0; i < frames; ++i) {
        before(i);
        const auto t = Clock::now();
        const double c = thread_cpu_ms();
        frame();
        cpu.push_back(thread_cpu_ms() - c);
        times.push_back(ms_since(t));
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10], cpu[cpu.size() / 2]};
}

void report(const char* what, const Times& t, const char* target) {
    std::printf("  %-18s median %6.2f ms  p90 %6.2f ms  processor %6.2f ms   (target %s)\n", what, t.median, t.p90,
                t.cpu_median, target);
}

int run(const char* scale, int frames) {
    const auto start = Clock::now();
    setenv("QT_SCALE_FACTOR", scale, 1);
    auto created = ui_toolkit::Application::create({.headless = true});
    if (!created) {
        std::fprintf(stderr, "%s\n", created.error().message().c_str());
        return 1;
    }
    ui_toolkit::Application& app = **created;
    int changed_rows = 1;
    gallery::GalleryScene scene({.grid_rows_changed = 0});
    scene.set_grid_rows_changed(0);
    auto window =
        app.open_window({.title = "bench", .size = {1220, 780}}, [&](ui_toolkit::Ui& ui) { scene.update(ui); });
    app.step(true);
    const double startup = ms_since(start);
    auto* native = static_cast<QWindow*>(app.native_window(window));
    ui_toolkit::InputQueue& input = *app.input(window);
    std::printf("scale %s (%s), first frame after %.0f ms\n", scale,
                native->isExposed() ? "painted to the window" : "NOT EXPOSED: nothing painted", startup);

    // One grid row rewritten per frame; every frame is run on demand.
    scene.set_grid_rows_changed(changed_rows);
    std::uint64_t painted = 0;
    const Times one = measure(
        frames, [](int) {},
        [&] {
            app.step(true);
            painted += app.paint_stats(window).painted_pixels;
        });
    report("one changed row", one, "<= 4 ms at 2x");
    std::printf("  %-18s %.1f %% of the window's pixels painted per frame\n", "",
                100.0 * static_cast<double>(painted) / frames / (native->width() * native->height()));

    // The window resized by a pixel every frame: a full repaint each time.
    scene.set_grid_rows_changed(0);
    const int w = native->width(), h = native->height();
    painted = 0;
    const Times full = measure(
        frames, [&](int i) { native->resize(w + i % 2, h); },
        [&] {
            app.step();
            painted += app.paint_stats(window).painted_pixels;
        });
    report("full repaint", full, "<= 12 ms at 2x");
    std::printf("  %-18s %.1f %% of the window's pixels painted per frame\n", "",
                100.0 * static_cast<double>(painted) / frames / (w * h));
    native->resize(w, h);
    app.step(true);

    // The list scrolled a line per frame, one grid row rewritten.
    scene.set_grid_rows_changed(1);
    input.push(ui_toolkit::PointerMoved{{100, 400}});
    const Times scrolling = measure(
        frames,
        [&](int i) {
            input.push(ui_toolkit::WheelEvent{{0, (i / 200) % 2 == 0 ? -1.0f : 1.0f}, ui_toolkit::WheelUnit::Line});
        },
        [&] { app.step(); });
    report("scrolling", scrolling, "none");

    scene.set_grid_rows_changed(40);
    const Times all_rows = measure(frames, [](int) {}, [&] { app.step(true); });
    report("40 changed rows", all_rows, "none");
    app.close_window(window);

    // A spinner asking for a frame in every frame, for a second.
    int spins = 0;
    const double refresh = QGuiApplication::primaryScreen()->refreshRate();
    const auto spin_start = Clock::now();
    app.open_window({.title = "spinner", .size = {100, 100}}, [&](ui_toolkit::Ui& ui) {
        ++spins;
        ui.painter().spinner({50, 50}, 20, ui.time(), {3, ui_toolkit::Color::rgb(40, 100, 220)});
        ui.request_repaint();
        if (ms_since(spin_start) >= 1000) ui.send(ui_toolkit::command::Close{});
    });
    app.run();
    std::printf("  %-18s %d frames in %.0f ms (screen refresh %.0f Hz; target: at most the refresh rate)\n",
                "spinner", spins, ms_since(spin_start), refresh);
    std::printf("  %-18s %.1f MB\n", "peak memory", peak_rss_kib() / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // "--scale S [--frames N]": one scale in this process; the checks among
    // the tests take a few frames, the figures 400.
    if ((argc == 3 || argc == 5) && std::string(argv[1]) == "--scale")
        return run(argv[2], argc == 5 && std::string(argv[3]) == "--frames" ? std::max(1, std::atoi(argv[4])) : 400);
    int rc = 0;
    for (const char* args : {" --scale 1", " --scale 2"}) {
        rc |= std::system((std::string(argv[0]) + args).c_str());
    }
    return rc == 0 ? 0 : 1;
}
