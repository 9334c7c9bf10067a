#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ui_toolkit/application.hpp"

namespace bench_support {

using BenchClock = std::chrono::steady_clock;

inline double ms_since(BenchClock::time_point t) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - t).count();
}

// One step of every window of `app`, timed in milliseconds.
inline double timed_step(ui_toolkit::Application& app) {
    const auto t = BenchClock::now();
    app.step(true);
    return ms_since(t);
}

// One step of every window of `app`, its time split into the frames' work
// and the toolkit's painting of `window` (0 when it presented nothing), and
// the logical pixels that painting covered.
struct TimedPresent {
    double work = 0;
    double painted = 0;
    std::uint64_t pixels = 0;
};
inline TimedPresent timed_present(ui_toolkit::Application& app, ui_toolkit::WindowHandle window) {
    const std::uint64_t presents = app.paint_stats(window).presents;
    const double total = timed_step(app);
    const auto stats = app.paint_stats(window);
    const double painted =
        stats.presents > presents ? std::chrono::duration<double, std::milli>(stats.last_paint).count() : 0;
    return {total - painted, painted, stats.painted_pixels};
}

// `count` such steps' times, in order.
inline std::vector<double> timed_steps(ui_toolkit::Application& app, int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(timed_step(app));
    return times;
}

// The value below which `share` of the samples lie (0.5: the median, 1: the
// slowest).
inline double share_at(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size())))];
}

// A headless Qt application on one 1600 x 1000 offscreen screen at 96 dpi,
// so frames are timed at 1x whatever the machine's own screens are; null
// (with the reason printed) when Qt cannot start.
inline std::unique_ptr<ui_toolkit::Application> headless_1x_application(const std::string& name) {
    const std::filesystem::path screen =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".json");
    std::ofstream(screen) << R"({"screens": [{"name": "OFF-1", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                          << R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    auto platform = ui_toolkit::Application::create({.headless = true});
    std::filesystem::remove(screen);
    if (!platform) {
        std::fprintf(stderr, "%s\n", platform.error().message().c_str());
        return nullptr;
    }
    return std::move(*platform);
}

}  // namespace bench_support
