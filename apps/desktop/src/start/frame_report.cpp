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
    painted_ += frame.painted;
    // The first frame opens the span the rate counts over.
    if (first_ && frame.presented) ++presented_;
    if (!first_) first_ = frame.ended;
    last_ = frame.ended;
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

double FrameReport::presents_per_second() const {
    if (!first_ || !last_ || *last_ <= *first_) return 0;
    return static_cast<double>(presented_) / std::chrono::duration<double>(*last_ - *first_).count();
}

void FrameTimer::begin(const ui_toolkit::Application::PaintStats& stats) {
    const auto now = std::chrono::steady_clock::now();
    if (pending_) {
        // A present after the frame: its painting belongs to it.
        if (stats.presents > presents_) {
            pending_->painted = stats.last_paint;
            pending_->took += stats.last_paint;
            pending_->presented = stats.painted_pixels > 0;
        }
        pending_->ended = now;
        report_.took(std::move(*pending_));
        pending_.reset();
    }
    presents_ = stats.presents;
    started_ = now;
}

void FrameTimer::worked(std::uint64_t frame, std::string showing) {
    pending_ = TimedFrame{.frame = frame,
                          .took = std::chrono::steady_clock::now() - started_,
                          .painted = {},
                          .presented = false,
                          .showing = std::move(showing),
                          .ended = {}};
}

void FrameTimer::finish() {
    if (!pending_) return;
    pending_->ended = std::chrono::steady_clock::now();
    report_.took(std::move(*pending_));
    pending_.reset();
}

std::string frame_report_text(const FrameReport& report) {
    const auto frames = static_cast<double>(report.frames());
    const double mean = report.frames() ? milliseconds(report.total()) / frames : 0.0;
    const double painting = report.frames() ? milliseconds(report.painted()) / frames : 0.0;
    std::string text = fmt::format("frames {} mean {:.1f} ms painting {:.1f} ms presents {:.1f}/s\n", report.frames(),
                                   mean, painting, report.presents_per_second());
    const auto line = [&](const TimedFrame& f) {
        text += fmt::format("{:.1f} ms frame {} painting {:.1f} ms {}\n", milliseconds(f.took), f.frame,
                            milliseconds(f.painted), f.showing);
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
