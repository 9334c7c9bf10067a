#include "vorlinth_desktop/start/frame_report.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace vorlinth_desktop {
namespace {

double milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

void FrameReport::took(TimedFrame frame) {
    ++frames_;
    total_ += frame.took;
    if (kept_ == 0) return;
    const auto [slot, fresh] = of_each_.try_emplace(frame.showing, frame);
    if (!fresh && frame.took > slot->second.took) slot->second = frame;
    if (slowest_.size() == kept_ && frame.took <= slowest_.back().took) return;
    const auto at = std::upper_bound(slowest_.begin(), slowest_.end(), frame.took,
                                     [](auto took, const TimedFrame& kept) { return took > kept.took; });
    slowest_.insert(at, std::move(frame));
    if (slowest_.size() > kept_) slowest_.pop_back();
}

std::vector<TimedFrame> FrameReport::slowest_of_each() const {
    std::vector<TimedFrame> frames;
    frames.reserve(of_each_.size());
    for (const auto& [showing, frame] : of_each_)
        frames.push_back(frame);
    std::ranges::stable_sort(frames, std::ranges::greater{}, &TimedFrame::took);
    return frames;
}

std::string frame_report_text(const FrameReport& report) {
    const double mean = report.frames() ? milliseconds(report.total()) / static_cast<double>(report.frames()) : 0.0;
    std::string text = fmt::format("frames {} mean {:.1f} ms\n", report.frames(), mean);
    const auto line = [&](const TimedFrame& f) {
        text += fmt::format("{:.1f} ms frame {} {}\n", milliseconds(f.took), f.frame, f.showing);
    };
    for (const TimedFrame& f : report.slowest())
        line(f);
    for (const TimedFrame& f : report.slowest_of_each())
        if (std::ranges::none_of(report.slowest(), [&](const TimedFrame& kept) { return kept.frame == f.frame; }))
            line(f);
    return text;
}

std::optional<std::filesystem::path> frame_report_file() {
    const char* value = std::getenv(kFrameReportVariable.data());
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace vorlinth_desktop
