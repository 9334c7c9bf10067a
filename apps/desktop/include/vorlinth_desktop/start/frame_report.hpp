#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/application.hpp"

// The slowest frames of the main window or of the screen saver (each
// frame's work in the program and the painting of what it changed), for a
// run that asks for them with VORLINTH_FRAME_REPORT=<file> (the scenario
// tests do): written to the file when the program ends, so a test can tell
// whether the program stayed responsive and, when it did not, what was on
// screen, and a measurement how often the window showed a new picture.
namespace vorlinth_desktop {

inline constexpr std::string_view kFrameReportVariable = "VORLINTH_FRAME_REPORT";

struct TimedFrame {
    std::uint64_t frame = 0;
    // The whole frame: the program's work and the painting after it.
    std::chrono::steady_clock::duration took{};
    // Of that, the toolkit's painting into the window and its flush.
    std::chrono::steady_clock::duration painted{};
    // Of the program's work before the painting: the time its thread ran,
    // and the time it waited for anything but a processor (the disk, a
    // lock, a peer, a child). A loaded machine's wait for a processor is in
    // neither, so these two tell a stall of the program's own from load.
    std::chrono::nanoseconds ran{};
    std::chrono::nanoseconds blocked{};
    // Whether the frame changed pixels on screen.
    bool presented = false;
    // What the frame showed, e.g. "hosts_page", "terminal_view settings".
    std::string showing;
    // When the frame's painting ended.
    std::chrono::steady_clock::time_point ended{};
};

class FrameReport {
public:
    explicit FrameReport(std::size_t kept = 12) : kept_(kept) {}
    void took(TimedFrame frame);
    // Slowest first.
    const std::vector<TimedFrame>& slowest() const { return slowest_; }
    // The slowest frame of each thing a frame showed, slowest first, so that
    // what shows for a few frames only (the frames of a running job) is
    // judged even when other frames fill the slowest list.
    std::vector<TimedFrame> slowest_of_each() const;
    std::uint64_t frames() const { return frames_; }
    std::chrono::steady_clock::duration total() const { return total_; }
    std::chrono::steady_clock::duration painted() const { return painted_; }
    // Frames that changed pixels, per second between the first frame's end
    // and the last's; 0 before two frames.
    double presents_per_second() const;

private:
    std::size_t kept_;
    std::vector<TimedFrame> slowest_;
    std::map<std::string, TimedFrame> of_each_;
    std::uint64_t frames_ = 0;
    std::uint64_t presented_ = 0;
    std::chrono::steady_clock::duration total_{};
    std::chrono::steady_clock::duration painted_{};
    std::optional<std::chrono::steady_clock::time_point> first_, last_;
};

// Times a window's frames for the report: each update's work, completed by
// the painting and flush the toolkit does after it, which the next frame's
// start reads (the last frame, after which the window is gone, has none).
class FrameTimer {
public:
    explicit FrameTimer(FrameReport& report) : report_(report) {}
    // At the start of a frame, with the window's paint statistics.
    void begin(const ui_toolkit::Application::PaintStats& stats);
    // At the end of the frame's own work.
    void worked(std::uint64_t frame, std::string showing);
    // After the last frame.
    void finish();

    // The calling thread's time on a processor and waiting for one so far.
    struct ThreadTimes {
        std::chrono::nanoseconds ran{};
        std::chrono::nanoseconds queued{};
    };
    static ThreadTimes thread_times();

private:
    FrameReport& report_;
    std::optional<TimedFrame> pending_;
    std::chrono::steady_clock::time_point started_{};
    ThreadTimes started_times_{};
    std::uint64_t presents_ = 0;
};

// "frames 812 mean 3.1 ms painting 1.2 ms presents 58.9/s" and a line per
// kept frame, slowest first: "41.7 ms frame 12 painting 30.2 ms ran 9.8 ms
// blocked 0.4 ms at 5021.733 s hosts_page" (when it ended, on the system's
// monotonic clock), then the slowest frame of each other thing shown,
// slowest first.
std::string frame_report_text(const FrameReport& report);

// The file VORLINTH_FRAME_REPORT names, when it names one.
std::optional<std::filesystem::path> frame_report_file();

}  // namespace vorlinth_desktop
