// The splash's state, its end, and the placement phase before it shows.
#include "kestrune_ui_kit/startup/splash.hpp"

#include <array>
#include <cmath>

#include "kestrune_ui_kit/widgets/motion.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "splash_paint.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Vec2;

// The fade is over after 0.18 s; a nanosecond's leeway keeps the sum of two
// clock readings from falling just short of it.
constexpr double fade_done = 0.179999999;
// How long a plan with only a monitor key waits for the monitor list.
constexpr double monitor_list_wait = 1.5;
constexpr Vec2 splash_size{560, 340};

// Wait means call again next frame; Done also covers giving up, and the splash then shows where
// the window is.
enum class Phase { Wait, Done };

// Centres the window in a work area given in physical pixels, while the window itself is moved in
// points. At scale 1.5, a window 840 pixels wide in an area 1920 wide starting at 0 gets x = 540 /
// 1.5 = 360. A window larger than the area starts at the area's edge.
Phase place_on_work_area(ui_toolkit::Ui& ui, const PixelRect& area) {
    const auto& v = ui.viewport();
    if (!v.outer_rect) return Phase::Wait;
    const float p = ui.pixels_per_point();
    if (!(p > 0 && std::isfinite(p))) return Phase::Done;
    const std::int64_t w = physical_size(v.outer_rect->width(), p), h = physical_size(v.outer_rect->height(), p);
    const Vec2 target{static_cast<float>(area.x + std::max<std::int64_t>((area.width - w) / 2, 0)) / p,
                      static_cast<float>(area.y + std::max<std::int64_t>((area.height - h) / 2, 0)) / p};
    const Vec2 d = target - v.outer_rect->min;
    if (std::hypot(d.x, d.y) > 0.5f) {
        ui.send(ui_toolkit::command::OuterPosition{target});
        return Phase::Wait;
    }
    return Phase::Done;
}

Phase move_to_named_monitor(SplashState& s, ui_toolkit::Ui& ui, std::uint64_t key) {
    ui.send(ui_toolkit::command::Visible{true});
    const ui_toolkit::Id vp = ui.viewport().id;
    // Sampled before output_restore_state runs, so a restore still pending at the start of this
    // frame keeps the phase waiting, even if that call ends it.
    const bool pending = ui.memory().get<OutputRestore>(output_restore_id(vp)) != nullptr;
    output_restore_state(ui);
    if (pending) return Phase::Wait;
    if (s.restore_applied) return Phase::Done;
    const double now = ui.ctx().now();
    // Set once, on the first frame that gets here: starting at 2.0 s, an empty monitor list is
    // awaited until 3.5 s, then the loop below finds nothing and placement is over.
    if (!s.restore_deadline) s.restore_deadline = now + monitor_list_wait;
    const auto monitors = refresh_named_monitors(ui.ctx());
    if (monitors.empty() && now < *s.restore_deadline) return Phase::Wait;
    const auto current = current_monitor_name(ui);
    for (const NamedMonitor& m : monitors) {
        if (monitor_key(m.name) != key) continue;
        if (current == m.name) return Phase::Done;
        ui.send(ui_toolkit::command::BorderlessOnMonitor{static_cast<int>(m.index)});
        const Vec2 inner = ui.viewport().inner_size;
        start_output_restore(ui.ctx(), vp, inner.x > 0 && inner.y > 0 ? inner : splash_size, false);
        s.restore_applied = true;
        return Phase::Wait;
    }
    return Phase::Done;
}

// Needs s.restore to be set, as show checks. A target area wins over a monitor key when a plan has
// both.
Phase placement_phase(SplashState& s, ui_toolkit::Ui& ui) {
    const RestorePlan& plan = *s.restore;
    if (plan.target) return place_on_work_area(ui, *plan.target);
    if (plan.monitor) return move_to_named_monitor(s, ui, *plan.monitor);
    return Phase::Done;
}

}  // namespace

SplashThemeMode splash_theme_mode(std::uint8_t preference) {
    static constexpr std::array<SplashThemeMode, 8> table = {
        SplashThemeMode::FollowSystem, SplashThemeMode::Light, SplashThemeMode::Dark, SplashThemeMode::Light,
        SplashThemeMode::Dark,         SplashThemeMode::Dark,  SplashThemeMode::Dark, SplashThemeMode::FollowSystem};
    return preference < table.size() ? table[preference] : SplashThemeMode::FollowSystem;
}

SplashColors splash_colors(bool dark) {
    if (dark) {
        return {Color::rgb(19, 16, 27), Color::rgb(46, 39, 64),   Color::rgb(111, 103, 134),
                Color::rgb(42, 35, 58), Color::rgb(70, 155, 234), Color::rgb(143, 136, 166)};
    }
    return {Color::rgb(255, 255, 255), Color::rgb(226, 221, 238), Color::rgb(121, 114, 141),
            Color::rgb(236, 232, 248), Color::rgb(70, 155, 234),  Color::rgb(121, 114, 141)};
}

namespace splash {

bool dark_variant(SplashThemeMode mode, ui_toolkit::SystemTheme system) {
    return mode == SplashThemeMode::Dark ||
           (mode == SplashThemeMode::FollowSystem && system == ui_toolkit::SystemTheme::Dark);
}

SplashState create(ui_toolkit::Context& ctx, std::string_view version, std::span<const std::uint8_t> light_png,
                   std::span<const std::uint8_t> dark_png) {
    SplashState s;
    s.started = ctx.now();
    s.version = version;
    s.light_png = light_png;
    s.dark_png = dark_png;
    // Decided once here; a later change of the motion setting does not reach a splash already
    // created.
    s.animate = !motion::reduced(ctx) && !capture_mode_enabled();
    return s;
}

void set_status(SplashState& state, std::string text) {
    state.status = std::move(text);
}

void take_restore(SplashState& state, const RestorePlan& plan) {
    // An empty plan is not stored, because finished stays false for as long as a plan is held.
    if (capture_mode_enabled() || (!plan.monitor && !plan.target)) return;
    state.restore = plan;
}

// Polled until true. The first poll with ready set after min_show has passed starts the fade, and
// that start is kept even if ready turns false again. With started at 10.0 and min_show at 1.0,
// ready at 10.4 is taken up at 11.0 at the earliest, and the result turns true at about 11.18.
bool finished(SplashState& s, ui_toolkit::Context& ctx, bool ready) {
    if (s.restore) return false;
    const double now = ctx.now();
    if (ready && !s.ready_at) {
        if (now - s.started < s.min_show) return false;
        s.ready_at = now;
    }
    if (!s.ready_at || !(now - *s.ready_at > fade_done)) return false;
    release_textures(s, ctx);
    return true;
}

void show(SplashState& s, ui_toolkit::Ui& ui) {
    if (s.restore) {
        if (placement_phase(s, ui) == Phase::Wait) {
            ui.request_repaint();
            paint_startup_frame(ui, splash_colors(dark_variant(s.theme_mode, ui.viewport().system_theme)).background);
            return;
        }
        s.restore.reset();
        // Restarts the clock so that min_show and the animations do not lose the time spent on
        // placement.
        s.started = ui.ctx().now();
    }
    paint_splash(s, ui);
}

void blank_frame(ui_toolkit::Ui& ui, bool dark) {
    paint_startup_frame(ui, splash_colors(dark).background);
}

// Evaluates the cubic Bezier curve with control points (0, 0) and (0.58, 1). bx rises steadily, so
// 24 halvings find the curve parameter for x, and by gives the height there: x = 0.5 leads to s =
// 0.626 and a result of about 0.685. Input outside 0 to 1 ends near 0 or 1.
float ease_out(float x) {
    auto bx = [](double s) { return 3 * (1 - s) * s * s * 0.58 + s * s * s; };
    auto by = [](double s) { return 3 * (1 - s) * s * s + s * s * s; };
    float lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
        const float mid = static_cast<float>((static_cast<double>(lo) + hi) * 0.5);
        if (bx(mid) < x) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return static_cast<float>(by((static_cast<double>(lo) + hi) * 0.5));
}

}  // namespace splash

}  // namespace kestrune_ui_kit
