#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The main window's slowest frames (the program's work in each, without
// the painting that follows it), for a run that asks for them with
// VORLINTH_FRAME_REPORT=<file> (the scenario tests do): written to the file
// when the program ends, so a test can tell whether the program stayed
// responsive and, when it did not, what was on screen.
namespace vorlinth_desktop {

inline constexpr std::string_view kFrameReportVariable = "VORLINTH_FRAME_REPORT";

struct TimedFrame {
    std::uint64_t frame = 0;
    std::chrono::steady_clock::duration took{};
    // What the frame showed, e.g. "hosts_page", "terminal_view settings".
    std::string showing;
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

private:
    std::size_t kept_;
    std::vector<TimedFrame> slowest_;
    std::map<std::string, TimedFrame> of_each_;
    std::uint64_t frames_ = 0;
    std::chrono::steady_clock::duration total_{};
};

// "frames 812 mean 3.1 ms" and a line per kept frame, slowest first:
// "41.7 ms frame 12 hosts_page", then the slowest frame of each other thing
// shown, slowest first.
std::string frame_report_text(const FrameReport& report);

// The file VORLINTH_FRAME_REPORT names, when it names one.
std::optional<std::filesystem::path> frame_report_file();

}  // namespace vorlinth_desktop
