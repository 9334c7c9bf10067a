#include "vorlinth_desktop/app/window_state.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_desktop {
namespace {

// How far a window may lie from where it was put, in pixels, and still be
// there (positions and sizes are rounded on the way).
constexpr float kPutSlackPixels = 2;
// A window that has not come to where it was put by then (a window manager
// that keeps windows inside the work area, say) is taken as put where it is.
constexpr double kPutSettleSeconds = 2;

bool near(ui_toolkit::Vec2 a, ui_toolkit::Vec2 b, float pixels_per_point) {
    return std::abs(a.x - b.x) * pixels_per_point <= kPutSlackPixels &&
           std::abs(a.y - b.y) * pixels_per_point <= kPutSlackPixels;
}

// Whether the window is put somewhere else than it was, or smaller.
bool squeezed_from(const kestrune_ui_kit::WindowPlacement& remembered,
                   const std::optional<std::array<float, 2>>& remembered_size,
                   const kestrune_ui_kit::RestoredGeometry& put, float pixels_per_point) {
    if (remembered_size && !near({(*remembered_size)[0], (*remembered_size)[1]}, put.inner, pixels_per_point))
        return true;
    if (!remembered.position || !put.outer) return false;
    const auto px = [](std::int32_t v) { return static_cast<float>(v); };
    return std::abs(px(remembered.position->x) - put.outer->x * pixels_per_point) > kPutSlackPixels ||
           std::abs(px(remembered.position->y) - put.outer->y * pixels_per_point) > kPutSlackPixels;
}

// Whether the remembered place still stands for a squeezed window: until it
// arrived where it was put, and while it stays there. Maximized, minimized
// or full screen it is not where it will be put back to.
bool keeps_remembered_place(SqueezedPlace& put, const ui_toolkit::ViewportInfo& v, float pixels_per_point, double now) {
    if (v.minimized || v.maximized || v.fullscreen) return true;
    const bool there =
        v.outer_position && (!put.outer || near(*v.outer_position, *put.outer, pixels_per_point)) &&
        (near(v.inner_size, put.inner, pixels_per_point) || near(v.inner_size, put.least_inner, pixels_per_point));
    if (put.arrived) return there;
    if (!there && now - put.put_at < kPutSettleSeconds) return true;
    put.arrived = true;
    if (!there) {
        put.outer = v.outer_position;
        put.inner = put.least_inner = v.inner_size;
    }
    return true;
}

}  // namespace

bool AppWindowState::track(ui_toolkit::Ui& ui) {
    const auto before = *this;
    (void)kestrune_ui_kit::restore_window_output(placement, ui);
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    fullscreen = v.fullscreen;
    maximized = v.maximized;
    maximized_known = true;
    if (!v.fullscreen && !v.maximized && !v.minimized && v.inner_size.x > 0 && v.inner_size.y > 0) {
        normal_size = std::array<float, 2>{v.inner_size.x, v.inner_size.y};
    }
    if (squeezed && keeps_remembered_place(*squeezed, v, ui.pixels_per_point(), ui.time())) {
        placement.position = before.placement.position;
        placement.scale = before.placement.scale;
        normal_size = before.normal_size;
    } else {
        squeezed.reset();
    }
    // Judged on what stays: a place held back is no change.
    const kestrune_ui_kit::WindowPlacement& was = before.placement;
    return !kestrune_ui_kit::placement_equal(was, placement) || was.minimized != placement.minimized ||
           was.maximized != placement.maximized || was.observed != placement.observed ||
           before.fullscreen != fullscreen || before.maximized != maximized || before.normal_size != normal_size;
}

void AppWindowState::put_back(const kestrune_ui_kit::WindowPlacement& remembered,
                              std::optional<std::array<float, 2>> remembered_size,
                              const kestrune_ui_kit::RestoredGeometry& put, ui_toolkit::Vec2 least_inner,
                              const ui_toolkit::Ui& ui) {
    const float k = ui.pixels_per_point();
    if (!squeezed_from(remembered, remembered_size, put, k)) {
        squeezed.reset();
        return;
    }
    placement.position = remembered.position;
    placement.scale = remembered.scale;
    normal_size = remembered_size;
    squeezed =
        SqueezedPlace{.outer = put.outer,
                      .inner = put.inner,
                      .least_inner = {std::max(put.inner.x, least_inner.x), std::max(put.inner.y, least_inner.y)},
                      .put_at = ui.time(),
                      .arrived = false};
}

void store_window_state(const AppWindowState& state, bool last_seen_maximized, vorlinth_desktop_prefs::UiPrefs& prefs) {
    kestrune_ui_kit::WindowPlacement placement = state.placement;
    bool maximized = state.maximized_known ? state.maximized : last_seen_maximized;
    if (state.fullscreen) {
        placement.position.reset();
        maximized = false;
        prefs.window.reset();
    } else if (state.normal_size) {
        prefs.window = state.normal_size;
    }
    prefs.window_place = placement.to_text();
    prefs.maximized = maximized;
}

}  // namespace vorlinth_desktop
