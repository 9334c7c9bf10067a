/*
 * Measures the frames of a window and turns them into a text report. For each frame the timer's
 * begin comes before the work and worked after it; the painting happens later, so the frame stays
 * pending until the next begin, or finish, hands it to the report. The report keeps running
 * totals, a bounded list of the slowest frames and the slowest frame for each thing shown. The
 * text is built from these once the last frame has been handed over.
 */
#include "vorlinth_desktop/start/frame_report.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>

#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_desktop {
namespace {

double milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The steady clock is the system's monotonic one, which every process
// reads alike: a driver that knows when it typed can tell the frames that
// followed from those of the start.
double seconds_since_boot(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

void FrameReport::took(TimedFrame frame) {
    ++frames_;
    total_ += frame.took;
    painted_ += frame.painted;
    // The first frame opens the span the rate counts over.
    if (first_ && frame.presented) ++presented_;
    // With presented frames ending at 1.0, 1.5 and 2.0 s, two are counted over a span of 1 s,
    // which gives 2 per second.
    if (!first_) first_ = frame.ended;
    last_ = frame.ended;
    // The totals above still count when no frames are kept. Going on would call back() on an empty
    // list below.
    if (kept_ == 0) return;
    const auto [slot, fresh] = of_each_.try_emplace(frame.showing, frame);
    if (!fresh && frame.took > slot->second.took) slot->second = frame;
    // A full list drops a frame that only ties with its last entry, so the earlier one stays.
    if (slowest_.size() == kept_ && frame.took <= slowest_.back().took) return;
    // The list runs from slowest to fastest, and a tie goes behind its equals. With three kept, a
    // new 20 ms frame turns 30, 20, 10 into 30, 20, 20.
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
    // A single frame has the same first and last time, so there is no span to divide by.
    if (!first_ || !last_ || *last_ <= *first_) return 0;
    return static_cast<double>(presented_) / std::chrono::duration<double>(*last_ - *first_).count();
}

// Reads the running totals of the calling thread, so begin and worked must run on the same thread
// for their difference to mean anything.
FrameTimer::ThreadTimes FrameTimer::thread_times() {
    // Linux keeps both per thread in "schedstat": the time run and the time
    // waited on a run queue, in nanoseconds. Without it the processor time
    // alone is known, and all other time counts as blocked.
    ThreadTimes times;
    vorlinth_domain::UniqueFd fd(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC));
    if (fd.valid()) {
        char text[96];
        const ssize_t got = ::read(fd.get(), text, sizeof text);
        if (got > 0) {
            const char* at = text;
            // The text read has no terminating zero; this end is what bounds the parsing. From
            // "5000 700 12" come 5000 ns run and 700 ns queued, and the rest is ignored.
            const char* const end = text + got;
            unsigned long long ran = 0;
            unsigned long long queued = 0;
            auto first = std::from_chars(at, end, ran);
            if (first.ec == std::errc{} && first.ptr < end && *first.ptr == ' ') {
                auto second = std::from_chars(first.ptr + 1, end, queued);
                if (second.ec == std::errc{}) {
                    times.ran = std::chrono::nanoseconds(static_cast<std::int64_t>(ran));
                    times.queued = std::chrono::nanoseconds(static_cast<std::int64_t>(queued));
                    return times;
                }
            }
        }
    }
    timespec cpu{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        times.ran = std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec);
    return times;
}

void FrameTimer::begin(const ui_toolkit::Application::PaintStats& stats) {
    const auto now = std::chrono::steady_clock::now();
    // The paint figures passed in now are those of the previous frame, which could not know them
    // when its work ended.
    if (pending_) {
        // A present after the frame: its painting belongs to it.
        if (stats.presents > presents_) {
            pending_->painted = stats.last_paint;
            // The frame's time becomes work plus painting, while ran and blocked still cover the
            // work alone.
            pending_->took += stats.last_paint;
            pending_->presented = stats.painted_pixels > 0;
        }
        pending_->ended = now;
        report_.took(std::move(*pending_));
        pending_.reset();
    }
    // Kept as the mark for the next begin: a higher count then means that this frame was
    // presented.
    presents_ = stats.presents;
    started_ = now;
    started_times_ = thread_times();
}

void FrameTimer::worked(std::uint64_t frame, std::string showing) {
    // Taken before the thread times are read, so that reading them does not count as work.
    const auto took = std::chrono::steady_clock::now() - started_;
    const ThreadTimes now = thread_times();
    const auto ran = now.ran - started_times_.ran;
    const auto queued = now.queued - started_times_.queued;
    // Of 10 ms with 6 run and 1 queued, 3 were blocked. The clocks are not read at the same
    // instant, so the result can fall just below zero and is clamped.
    const auto blocked = std::chrono::duration_cast<std::chrono::nanoseconds>(took) - ran - queued;
    pending_ = TimedFrame{.frame = frame,
                          .took = took,
                          .painted = {},
                          .ran = ran,
                          .blocked = std::max(blocked, std::chrono::nanoseconds{0}),
                          .presented = false,
                          .showing = std::move(showing),
                          .ended = {}};
}

// Hands over the last frame, which no further begin will complete. Its painting time stays zero
// and it does not count as presented.
void FrameTimer::finish() {
    if (!pending_) return;
    pending_->ended = std::chrono::steady_clock::now();
    report_.took(std::move(*pending_));
    pending_.reset();
}

std::string frame_report_text(const FrameReport& report) {
    const auto frames = static_cast<double>(report.frames());
    // Without any frames the means are 0 instead of a division by zero.
    const double mean = report.frames() ? milliseconds(report.total()) / frames : 0.0;
    const double painting = report.frames() ? milliseconds(report.painted()) / frames : 0.0;
    std::string text = fmt::format("frames {} mean {:.1f} ms painting {:.1f} ms presents {:.1f}/s\n", report.frames(),
                                   mean, painting, report.presents_per_second());
    const auto line = [&](const TimedFrame& f) {
        text += fmt::format("{:.1f} ms frame {} painting {:.1f} ms ran {:.1f} ms blocked {:.1f} ms at {:.3f} s {}\n",
                            milliseconds(f.took), f.frame, milliseconds(f.painted), milliseconds(f.ran),
                            milliseconds(f.blocked), seconds_since_boot(f.ended), f.showing);
    };
    for (const TimedFrame& f : report.slowest())
        line(f);
    // Adds the slowest frame of each thing shown unless its frame number is already listed above.
    for (const TimedFrame& f : report.slowest_of_each())
        if (std::ranges::none_of(report.slowest(), [&](const TimedFrame& kept) { return kept.frame == f.frame; }))
            line(f);
    return text;
}

std::optional<std::filesystem::path> frame_report_file() {
    const char* value = std::getenv(kFrameReportVariable.data());
    // An empty value turns the report off just as an unset one does.
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace vorlinth_desktop
