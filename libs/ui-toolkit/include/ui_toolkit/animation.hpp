#pragma once

#include <unordered_map>

#include "ui_toolkit/id.hpp"

namespace ui_toolkit {

enum class Easing { Linear, CubicOut, CubicInOut };

// Maps linear progress t in [0, 1] to the eased value.
float ease(Easing easing, float t);

// Per-id eased boolean animation: a value moving between 0 (false) and 1 (true).
class Animations {
public:
    // The value for `id` at time `now` (seconds). An id seen for the first
    // time starts at its target; a changed target starts a new run from the
    // current value. With reduced motion the value is the target at once.
    float animate_bool(Id id, bool target, double seconds, double now, bool reduced_motion,
                       Easing easing = Easing::CubicOut);
    // Seconds since `id` was first asked for, restarted when the id was not
    // asked for in the previous frame (`frame` counts the frames).
    double seconds_since(Id id, double now, unsigned long long frame);
    // True while some value asked for in this frame has not reached its target.
    bool any_moving() const { return moving_; }
    void begin_frame() { moving_ = false; }
    // Keeps the flag of a frame that another window's frame ran inside.
    void mark_moving() { moving_ = true; }

private:
    struct Run {
        bool target = false;
        float from = 0;
        double start = 0;
        float value = 0;
    };
    struct Since {
        double start = 0;
        unsigned long long last_frame = 0;
    };
    std::unordered_map<Id, Run> runs_{};
    std::unordered_map<Id, Since> since_{};
    bool moving_ = false;
};

}  // namespace ui_toolkit
