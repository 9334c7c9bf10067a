#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/application.hpp"

// The desktop benchmarks' headless application and their frame figures.
namespace bench_support {

using FrameClock = std::chrono::steady_clock;

// The headless application on a 1600 x 1000 offscreen screen at 96 dpi
// (1x); null, with the reason printed, when it cannot start.
inline std::unique_ptr<ui_toolkit::Application> headless_bench_app(std::string_view name) {
    namespace fs = std::filesystem;
    const fs::path screen = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()) + ".json");
    std::ofstream(screen) << R"({"screens": [{"name": "OFF-1", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                          << R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    auto platform = ui_toolkit::Application::create({.headless = true});
    fs::remove(screen);
    if (!platform) {
        std::fprintf(stderr, "%s\n", platform.error().message().c_str());
        return nullptr;
    }
    return std::move(*platform);
}

inline double frame_ms_since(FrameClock::time_point t) {
    return std::chrono::duration<double, std::milli>(FrameClock::now() - t).count();
}

// The value at `share` (0.5 the median, 1 the largest) of the times.
inline double frame_time_at(std::vector<double> times, double share) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, static_cast<std::size_t>(share * static_cast<double>(times.size())))];
}

}  // namespace bench_support
