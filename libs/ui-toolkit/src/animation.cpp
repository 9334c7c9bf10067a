/*
 * Advances boolean animations by id and computes how long an id has been in use without a gap.
 * Both methods insert state at the first call and rely on the caller for the time or frame number;
 * ease shapes the progress between two values.
 */
#include "ui_toolkit/animation.hpp"

#include <algorithm>
#include <cmath>

namespace ui_toolkit {

float ease(Easing easing, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::CubicOut: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Easing::CubicInOut:
            if (t < 0.5f) return 4 * t * t * t;
            // Mirrors the first half around the middle: t = 0.25 gives 0.0625 and t = 0.75 gives
            // 0.9375.
            float u = -2 * t + 2;
            return 1 - u * u * u / 2;
    }
    return t;
}

float Animations::animate_bool(Id id, bool target, double seconds, double now, bool reduced_motion, Easing easing) {
    float end = target ? 1.0f : 0.0f;
    auto [it, inserted] = runs_.try_emplace(id, Run{target, end, now, end});
    Run& run = it->second;
    if (inserted) return end;
    // Turning round starts from the value last returned, so there is no jump.
    if (run.target != target) run = Run{target, run.value, now, run.value};
    if (reduced_motion || seconds <= 0) {
        // At rest at its end: a later run with time to spare starts from here.
        run.from = run.value = end;
        return end;
    }
    // The run covers only the distance left, so reversing half-way takes
    // half the time.
    double span = seconds * std::abs(end - run.from);
    double t = span <= 0 ? 1.0 : (now - run.start) / span;
    if (t >= 1) {
        run.value = end;
        return end;
    }
    float eased = ease(easing, static_cast<float>(std::max(t, 0.0)));
    run.value = run.from + (end - run.from) * eased;
    moving_ = true;
    return run.value;
}

double Animations::seconds_since(Id id, double now, unsigned long long frame) {
    auto [it, inserted] = since_.try_emplace(id, Since{now, frame});
    Since& s = it->second;
    // Being asked in consecutive frames keeps the start; last seen in frame 7 and asked again in
    // 9, the count restarts at 0.
    if (!inserted && s.last_frame + 1 < frame) s.start = now;
    s.last_frame = frame;
    return now - s.start;
}

}  // namespace ui_toolkit
