// Runs the gallery scene (a 10,000-row virtualised list scrolled every frame
// and a 120x40 text grid with a changing row) headless and reports the median
// frame time, the time to the first frame and the peak memory.
//
//   ui-toolkit-bench              both scales, each in a process of its own
//   ui-toolkit-bench --scale 2 1  one scale, one grid row changed per frame
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gallery_scene.hpp"
#include "ui_toolkit/application.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long peak_rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

int run(const char* scale, int changed_rows, int frames) {
    const auto start = Clock::now();
    setenv("QT_SCALE_FACTOR", scale, 1);
    auto app = ui_toolkit::Application::create({.headless = true});
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().message().c_str());
        return 1;
    }
    gallery::GalleryScene scene({.grid_rows_changed = changed_rows});
    auto window =
        (*app)->open_window({.title = "bench", .size = {1220, 780}}, [&](ui_toolkit::Ui& ui) { scene.update(ui); });
    (*app)->step(true);
    const double startup = ms_since(start);
    auto* native = static_cast<QWindow*>((*app)->native_window(window));

    std::vector<double> times;
    ui_toolkit::InputQueue& input = *(*app)->input(window);
    input.push(ui_toolkit::PointerMoved{{100, 400}});  // over the list
    for (int i = 0; i < frames; ++i) {
        // Scroll down through the list and back up, a line per frame.
        float lines = (i / 200) % 2 == 0 ? -1.0f : 1.0f;
        input.push(ui_toolkit::WheelEvent{{0, lines}, ui_toolkit::WheelUnit::Line});
        const auto t = Clock::now();
        (*app)->step();
        times.push_back(ms_since(t));
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "scale %s, %d grid rows changed per frame: median frame %.2f ms (p90 %.2f ms, %d frames, painted %s), first "
        "frame after %.0f ms, "
        "peak memory %.1f MB, list rows %zu-%zu\n",
        scale, changed_rows, times[times.size() / 2], times[times.size() * 9 / 10], frames,
        native->isExposed() ? "to the window" : "nowhere (not exposed)", startup, peak_rss_kib() / 1024.0,
        scene.first_list_row, scene.last_list_row);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = 600;
    if (argc == 4 && std::string(argv[1]) == "--scale") return run(argv[2], std::atoi(argv[3]), frames);
    int rc = 0;
    // One changed row is a terminal printing now and then; all 40 rows is
    // one scrolling through a large output.
    for (const char* args : {" --scale 1 1", " --scale 2 1", " --scale 1 40", " --scale 2 40"}) {
        rc |= std::system((std::string(argv[0]) + args).c_str());
    }
    return rc == 0 ? 0 : 1;
}
