#include "vorlinth_desktop/handoff_settle.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <limits>

namespace vorlinth_desktop {
namespace {

void saturating_increment(std::uint32_t& counter) {
    if (counter < std::numeric_limits<std::uint32_t>::max()) ++counter;
}

// A presented cover that lags the window by a pixel (rounding of a
// fractional scale) counts as the window's size.
bool sizes_match(const kestrune_ui_kit::PresentRecord& r) {
    return std::abs(r.surface_width - r.window_width) <= 1 && std::abs(r.surface_height - r.window_height) <= 1;
}

}  // namespace

HandoffSettle::HandoffSettle(double now, const std::optional<kestrune_ui_kit::PresentRecord>& presented)
    : start_(now), last_count_(presented ? presented->count : 0) {}

bool HandoffSettle::update(bool reached, double now, const std::optional<kestrune_ui_kit::PresentRecord>& presented) {
    const double elapsed = now - start_;
    saturating_increment(frames_);
    if (presented && presented->count != last_count_) {
        last_count_ = presented->count;
        change_seen_ = true;
        if (last_reached_ && sizes_match(*presented)) {
            saturating_increment(stable_frames_);
        } else {
            stable_frames_ = 0;
        }
    }
    last_reached_ = reached;
    bool ready = false;
    if (reached) {
        saturating_increment(reached_frames_);
        ready = change_seen_ ? stable_frames_ >= 2 : frames_ >= 4 && reached_frames_ >= 3 && elapsed >= 0.150;
    } else {
        reached_frames_ = 0;
    }
    ready = ready || (elapsed >= 1.0 && frames_ >= 3);
    kestrune_ui_kit::handoff_trace(
        fmt::format("handoff frame={} elapsed={}ms reached={} settled={} probed={} {} -> ready={}", frames_,
                    static_cast<std::int64_t>(elapsed * 1000), reached, stable_frames_, change_seen_,
                    kestrune_ui_kit::present_record_text(presented), ready));
    return ready;
}

}  // namespace vorlinth_desktop
