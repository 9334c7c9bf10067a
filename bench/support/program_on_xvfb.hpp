#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "headless_frames.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "x11_input.hpp"

// The built desktop program on an X server of its own, for the benchmarks
// that measure it as a person runs it, and what they read of it: waits, its
// processor time and its memory.
namespace bench_support {

// Whether `done` came true within `seconds`, looking every 10 ms.
inline bool wait_for(const std::function<bool()>& done, double seconds) {
    const auto start = BenchClock::now();
    while (!done()) {
        if (ms_since(start) > seconds * 1000) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A field of /proc/<pid>/status ("VmRSS", "VmHWM") in MiB.
inline double status_mib(const std::string& pid, const std::string& field) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// User and system time of a process so far, in milliseconds.
inline double process_cpu_ms(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = close + 2; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            fields.push_back(std::exchange(field, {}));
        } else {
            field += text[i];
        }
    }
    if (fields.size() < 13) return 0;
    return static_cast<double>(std::stoull(fields[11]) + std::stoull(fields[12])) * 1000.0 /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Waits until the process's processor time stops growing for a second (at
// most a minute).
inline void settle_process(pid_t pid) {
    double last = process_cpu_ms(pid);
    wait_for(
        [&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const double now = process_cpu_ms(pid);
            return std::exchange(last, now) == now;
        },
        60);
}

// The built program, or another build of it named by VORLINTH_BENCH_PROGRAM
// (to compare two builds).
inline std::string bench_desktop_program(const std::string& built) {
    const char* other = std::getenv("VORLINTH_BENCH_PROGRAM");
    return other && *other ? other : built;
}

// The X server's screen in points.
struct ProgramScreen {
    int width = 1600;
    int height = 1000;
};

// The program on Xvfb (1600 x 1000), its dark Korean window of 1500 x 950 at
// the screen's top left, its settings, data ("data/kestrune/ssh" there) and
// log in `home`, and XTest input to drive it. A bench that gives its own
// settings may ask for a larger screen (`screen`, in points) and a `scale`
// (Qt's QT_SCALE_FACTOR): the screen is then as many times larger in device
// pixels, the window's points the same.
class ProgramOnXvfb {
public:
    static constexpr int kWidth = 1500;
    static constexpr int kHeight = 950;
    static constexpr const char* kUiJson = R"({"lang": "ko", "theme": "dark", "window": [1500, 950],)"
                                           R"( "window_place": "0,0;1500,950;1"})";
    explicit ProgramOnXvfb(std::filesystem::path home, int scale = 1, ProgramScreen screen = {})
        : home_(std::move(home)),
          scale_(scale),
          server_(std::to_string(screen.width * scale) + "x" + std::to_string(screen.height * scale) + "x24") {}

    // Starts `program` with `env` added and its settings `ui_json`, and waits
    // until its window is ready; false (the reason printed) when the server
    // or the window never comes.
    bool start(const std::string& program, const std::map<std::string, std::string>& env,
               const std::string& ui_json = kUiJson) {
        if (!server_.ok()) {
            std::fprintf(stderr, "%s\n", server_.error().c_str());
            return false;
        }
        for (const auto& [k, v] : server_.env())
            ::setenv(k.c_str(), v.c_str(), 1);
        test_support::write_file(home_ / "ui.json", ui_json);
        test_support::ProcessOptions options;
        options.env = server_.env();
        options.env["QT_QPA_PLATFORM"] = "xcb";
        if (scale_ != 1) options.env["QT_SCALE_FACTOR"] = std::to_string(scale_);
        options.env["VORLINTH_CONFIG_DIR"] = home_.string();
        options.env["KESTRUNE_DATA_HOME"] = (home_ / "data").string();
        options.env["KESTRUNE_HANDOFF_TRACE"] = (home_ / "handoff.txt").string();
        for (const auto& [k, v] : env)
            options.env[k] = v;
        const auto started = BenchClock::now();
        child_.emplace(std::vector<std::string>{program}, home_ / "log.txt", options);
        // The probe connects to the server DISPLAY names now.
        probe_.emplace();
        x_.emplace(server_.display());
        const auto ready = [&] {
            std::error_code ignored;
            return probe_->find_window(kProgramTitle) && std::filesystem::exists(home_ / "handoff.txt", ignored) &&
                   test_support::read_file(home_ / "handoff.txt").find("-> ready=true") != std::string::npos;
        };
        if (!probe_->ok() || !x_->ok() || !wait_for(ready, 120)) {
            std::fprintf(stderr, "the program did not show\n%s\n", test_support::read_file(home_ / "log.txt").c_str());
            return false;
        }
        ready_ms_ = ms_since(started);
        return true;
    }
    // Asks the program to end (SIGTERM, as a closed window) and waits.
    void stop() {
        if (child_) child_->stop(std::chrono::seconds(30));
    }

    pid_t pid() const { return child_->pid(); }
    std::string pid_text() const { return std::to_string(child_->pid()); }
    vorlinth_desktop::testing::XTestInput& x() { return *x_; }
    double ready_ms() const { return ready_ms_; }

private:
    static constexpr const char* kProgramTitle = "VORLINTH - 안전한 원격 작업 공간";

    std::filesystem::path home_;
    int scale_ = 1;
    test_support::XvfbServer server_;
    std::optional<test_support::X11Probe> probe_;
    std::optional<test_support::ChildProcess> child_;
    std::optional<vorlinth_desktop::testing::XTestInput> x_;
    double ready_ms_ = 0;
};

}  // namespace bench_support
