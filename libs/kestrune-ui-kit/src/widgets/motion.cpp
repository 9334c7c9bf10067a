/*
 * Decides whether animations run and how long they take. The environment's answer is read once and
 * cached for the process, while the context's own setting is asked on each call. Under reduced
 * motion the animation helpers jump straight to their end value.
 */
#include "kestrune_ui_kit/widgets/motion.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

#include "text/unicode_text.hpp"

namespace kestrune_ui_kit {
namespace {

// 0 not decided yet, 1 reduced, 2 full motion; a race of two first calls
// stores the same value.
std::atomic<std::uint8_t> reduced_cache{0};

// Indexed by the numeric value of MotionSpeed, so the order must match that enum.
constexpr std::array<float, 3> speed_seconds = {0.09f, 0.15f, 0.25f};

}  // namespace

// Only "1" and "0", once trimmed, override the system; an unset variable or other text such as
// "yes" falls back to system_reduces.
bool reduced_motion_from(const char* variable, bool system_reduces) {
    if (variable) {
        if (auto v = trim_unicode(variable)) {
            if (*v == "1") return true;
            if (*v == "0") return false;
        }
    }
    return system_reduces;
}

bool reduced_motion() {
    std::uint8_t cached = reduced_cache.load(std::memory_order_relaxed);
    if (cached == 0) {
        cached = reduced_motion_from(std::getenv("KESTRUNE_REDUCED_MOTION"), false) ? 1 : 2;
        reduced_cache.store(cached, std::memory_order_relaxed);
    }
    return cached == 1;
}

namespace motion {

bool reduced(const ui_toolkit::Context& ctx) {
    return reduced_motion() || ctx.reduced_motion();
}

float seconds_of(MotionSpeed speed) {
    // A value past the table uses its last entry, 0.25 seconds.
    return speed_seconds[std::min<std::size_t>(static_cast<std::size_t>(speed), speed_seconds.size() - 1)];
}

// Takes no context, so it follows the environment alone, unlike reduced.
float duration(MotionSpeed speed) {
    return reduced_motion() ? 0.0f : seconds_of(speed);
}

float ease_out_cubic(float x) {
    return ui_toolkit::ease(ui_toolkit::Easing::CubicOut, x);
}

float animate_bool(ui_toolkit::Ui& ui, ui_toolkit::Id id, bool target, MotionSpeed speed) {
    if (reduced(ui.ctx())) {
        ui.animate_bool(id, target, 0);
        return target ? 1.0f : 0.0f;
    }
    return ui.animate_bool(id, target, seconds_of(speed), ui_toolkit::Easing::CubicOut);
}

float progress_since(ui_toolkit::Ui& ui, double start, MotionSpeed speed) {
    if (reduced(ui.ctx())) return 1.0f;
    // A start in the future counts as no progress. With 0.15 seconds, 0.075 elapsed gives 0.5
    // before easing.
    const float p = std::min(static_cast<float>(std::max(ui.time() - start, 0.0)) / seconds_of(speed), 1.0f);
    // Asks for the next frame until the end is reached; otherwise the animation could stand still
    // until some input arrives.
    if (p < 1) ui.request_repaint();
    return ease_out_cubic(p);
}

void apply_to_style(const ui_toolkit::Context& ctx, ui_toolkit::Style& style) {
    style.animation_time = reduced(ctx) ? 0.0f : 0.09f;
}

}  // namespace motion

}  // namespace kestrune_ui_kit
