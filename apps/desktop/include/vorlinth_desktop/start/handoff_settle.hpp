#pragma once

#include <cstdint>
#include <optional>

#include "kestrune_ui_kit/startup/handoff_frame.hpp"

// Tells when the window, sent to its remembered size after the splash, has
// settled: the covers it presents have the window's new size, or, where the
// platform reports no presentation, a few frames went by at the new size.
// Never much longer than a second.
namespace vorlinth_desktop {

class HandoffSettle {
public:
    // `now` in seconds of the context's clock.
    HandoffSettle(double now, const std::optional<kestrune_ui_kit::PresentRecord>& presented);

    // One hand-off frame: `reached` says the window has its target state.
    bool update(bool reached, double now, const std::optional<kestrune_ui_kit::PresentRecord>& presented);

    std::uint32_t frames() const { return frames_; }
    std::uint32_t stable_frames() const { return stable_frames_; }
    bool change_seen() const { return change_seen_; }

private:
    double start_ = 0;
    std::uint64_t last_count_ = 0;
    std::uint32_t stable_frames_ = 0;
    std::uint32_t reached_frames_ = 0;
    std::uint32_t frames_ = 0;
    bool change_seen_ = false;
    bool last_reached_ = false;
};

}  // namespace vorlinth_desktop
