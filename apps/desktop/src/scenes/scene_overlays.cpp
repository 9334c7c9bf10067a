/*
 * Runs the scenes that cover the whole window: the lock screen preview, operation mode and the
 * idle saver. run_scene_overlays picks at most one of them per frame, in that order, and clears
 * them all while the app is locked. The chosen one reads the frame's input first, then swallows it
 * so that the interface underneath does not react, and then paints in a topmost area. What is
 * showing, the time of the last activity and the window focus are kept in app.scene_overlays.
 */
#include "vorlinth_desktop/scenes/scene_overlays.hpp"

#include <algorithm>
#include <string>
#include <variant>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/scenes/glyph_rain.hpp"
#include "vorlinth_desktop/scenes/hacker_console.hpp"
#include "vorlinth_desktop/scenes/lock_workspace_setting.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace ws = vorlinth_desktop_prefs::workspace;

constexpr ui_toolkit::Color kBadgeText{159, 255, 199, 255};
constexpr ui_toolkit::Color kBadgeFill{2, 4, 2, 205};
constexpr ui_toolkit::Color kBadgeOutline{28, 107, 69, 255};
constexpr std::uint8_t kRainKind = static_cast<std::uint8_t>(ws::SceneKind::Rain);

struct SceneOverlayInput {
    bool key_or_click = false;  // a key press (not a repeat) or a button press
    bool scrolled = false;
    bool pointer_moved = false;
};

// Has to run before swallow_overlay_input, which consumes the very events examined here. It also
// records focus changes in the app's state, which is why run_operation_mode calls it and ignores
// the result.
SceneOverlayInput read_scene_overlay_input(DesktopApp& app, ui_toolkit::Ui& ui) {
    SceneOverlayInput read;
    const auto& input = ui.input();
    // Comparing the two positions also catches a move that shows up without a PointerMoved event
    // in the list.
    if (input.pointer() && input.pointer_before() && *input.pointer() != *input.pointer_before())
        read.pointer_moved = true;
    for (const ui_toolkit::Event& event : input.events()) {
        if (const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event)) {
            // Repeats are left out so that a key still held down from before does not dismiss an
            // overlay.
            read.key_or_click |= key->pressed && !key->repeat;
        } else if (const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event)) {
            read.key_or_click |= button->pressed;
        } else if (std::holds_alternative<ui_toolkit::WheelEvent>(event)) {
            read.scrolled = true;
        } else if (std::holds_alternative<ui_toolkit::PointerMoved>(event)) {
            read.pointer_moved = true;
        } else if (const auto* focus = std::get_if<ui_toolkit::WindowFocusEvent>(&event)) {
            app.scene_overlays.window_focused = focus->focused;
        }
    }
    return read;
}

}  // namespace

void draw_scene_badge(ui_toolkit::Ui& ui, ui_toolkit::Rect r, const std::string& text, float size,
                      ui_toolkit::Vec2 margin, BadgePlace place) {
    ui_toolkit::TextFormat format;
    format.family = ui_toolkit::proportional_family;
    format.size = size;
    format.color = kBadgeText;
    const auto galley = ui.layout(ui_toolkit::TextJob::simple(text, format));
    // The margin is the total for both sides, not for one: {22, 10} leaves 11 left and right of
    // the text and 5 above and below. That is why the text is later placed at half the margin.
    const ui_toolkit::Vec2 box_size = galley->size + margin;
    // The top right badge keeps its edges 12 from the corner, while the bottom one has its centre
    // 34 above the lower edge, whatever its height.
    const ui_toolkit::Vec2 min = place == BadgePlace::TopRight
                                     ? ui_toolkit::Vec2{r.max.x - 12 - box_size.x, r.min.y + 12}
                                     : ui_toolkit::Vec2{r.center().x, r.max.y - 34} - box_size * 0.5F;
    const ui_toolkit::Rect box = ui_toolkit::Rect::from_min_size(min, box_size);
    auto painter = ui.painter();
    painter.rect(box, 0, kBadgeFill, {1, kBadgeOutline, ui_toolkit::StrokeKind::Inside});
    painter.text(box.min + margin * 0.5F, galley);
}

namespace {

// A foreground area over the whole window, above every dialog and popup.
void overlay_area(ui_toolkit::Ui& ui, std::string_view id, const std::function<void(ui_toolkit::Ui&)>& body) {
    const ui_toolkit::Rect screen = ui.screen_rect();
    ui.area({.id = ui_toolkit::Id::from(id),
             .order = ui_toolkit::Order::Tooltip,
             .fixed_pos = screen.min,
             .size = screen.size(),
             .constrain = false},
            [&](ui_toolkit::Ui& inner) {
                body(inner);
                // The body paints straight onto the screen rectangle, so the full size is reserved
                // afterwards to make the area's content as large as the window.
                inner.allocate(screen.size());
            });
}

// The canvas holds pointers to the context's text layout and memory, so it is made anew for a
// paint call and not kept.
SceneCanvas overlay_canvas(ui_toolkit::Ui& ui, ui_toolkit::Rect r) {
    SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
    return canvas.clipped(r);
}

void run_lock_preview(DesktopApp& app, ui_toolkit::Ui& ui) {
    // The input is swallowed even in the frame that ends the preview, so the dismissing key or
    // click does not also act on what lies below.
    const bool dismissed = read_scene_overlay_input(app, ui).key_or_click;
    swallow_overlay_input(ui);
    if (dismissed) {
        app.scene_overlays.lock_preview_on = false;
        return;
    }
    overlay_area(ui, "lock-preview", [&](ui_toolkit::Ui& inner) { paint_lock_preview_overlay(inner, app, inner.time()); });
    ask_scene_refresh(ui);
}

void run_operation_mode(DesktopApp& app, ui_toolkit::Ui& ui) {
    // Copied before the scene can be reset below, because this frame is still painted after
    // Escape. The caller has already checked that ops_scene holds a value.
    const ws::SceneKind kind = *app.scene_overlays.ops_scene;
    read_scene_overlay_input(app, ui);
    // Escape is taken before the general swallow, which would otherwise consume it unseen. Other
    // keys do not end this mode.
    const bool escape = ui.consume_key({}, ui_toolkit::Key::Escape);
    swallow_overlay_input(ui);
    if (escape) app.scene_overlays.ops_scene.reset();
    const double t = ui.time();
    play_scene_tick_sound(app, ui.ctx(), static_cast<std::uint8_t>(kind), t);
    overlay_area(ui, "hacker-full", [&](ui_toolkit::Ui& inner) { paint_operation_mode_overlay(inner, app, kind, t); });
    ask_scene_refresh(ui);
}

bool saver_may_start(DesktopApp& app, ui_toolkit::Ui& ui) {
    // Until a first focus event arrives the window counts as focused. An open dialog, palette or
    // popup holds the saver back.
    return app.scene_overlays.window_focused.value_or(true) && !app.any_modal_open() && !app.palette_open &&
           ui.open_popups().empty();
}

// `ticking`: the saver was already showing before this frame; the rain's
// ticks count from the first frame after its start.
void show_idle_saver(DesktopApp& app, ui_toolkit::Ui& ui, double t, bool ticking) {
    swallow_overlay_input(ui);
    if (ticking) play_scene_tick_sound(app, ui.ctx(), kRainKind, t);
    overlay_area(ui, "hacker-saver", [&](ui_toolkit::Ui& inner) { paint_idle_saver_overlay(inner, app, t); });
    ask_scene_refresh(ui);
}

void run_idle_saver(DesktopApp& app, ui_toolkit::Ui& ui) {
    SceneOverlayState& state = app.scene_overlays;
    const double t = ui.time();
    const SceneOverlayInput read = read_scene_overlay_input(app, ui);
    if (read.key_or_click || read.scrolled) {
        state.last_activity_at = t;
        if (state.idle_saver_on) {
            // The key or click that ends the saver is not passed on.
            state.idle_saver_on = false;
            swallow_overlay_input(ui);
        }
    } else if (read.pointer_moved || state.last_activity_at == 0) {
        state.last_activity_at = t;
    }
    // Tested before the saver_on_idle setting, so a saver that is already showing runs on until a
    // key, click or scroll ends it.
    if (state.idle_saver_on) {
        show_idle_saver(app, ui, t, true);
        return;
    }
    if (!app.session_registry.terminal.saver_on_idle) return;
    const double idle = t - state.last_activity_at;
    if (idle < kSaverIdleSeconds || !saver_may_start(app, ui)) {
        // Asks for a frame at the moment the saver becomes due, since an idle window may not draw
        // by itself. With 40 seconds left it waits 40; once the time is up but something blocks
        // the start, it looks again every second.
        ui.request_repaint_after(std::max(1.0, kSaverIdleSeconds - idle));
        return;
    }
    state.idle_saver_on = true;
    if (app.session_registry.terminal.effect_sound && !app.locked) play_interface_sound(ui.ctx(), kSaverStartSound);
    show_idle_saver(app, ui, t, false);
}

}  // namespace

// Leaves the last activity time and the focus record alone, as those describe the user and the
// window, not an overlay.
void clear_scene_overlays(SceneOverlayState& state) {
    state.idle_saver_on = false;
    state.lock_preview_on = false;
    state.ops_scene.reset();
}

std::string lock_preview_badge_text(bool no_scene) {
    std::string text = vorlinth_i18n::translate_current("잠금 화면 미리 보기 — 아무 키나 누르면 돌아갑니다");
    if (no_scene)
        text += " — " + vorlinth_i18n::translate_current("고른 작업 공간에 연출 장면이 없어 글자 비로 채웠습니다");
    return text;
}

void paint_operation_mode_overlay(ui_toolkit::Ui& ui, DesktopApp& app, ws::SceneKind kind, double t) {
    const ui_toolkit::Rect r = ui.screen_rect();
    // The deck is built in a child Ui of its own, while the other kinds are painted onto a canvas.
    // The badge comes last in either case, so it lies on top.
    if (kind == ws::SceneKind::Deck) {
        ui.child(r, ui_toolkit::Id::from("hacker-full-console"),
                 [&](ui_toolkit::Ui& console) { paint_hacker_console(app, console); });
    } else {
        SceneCanvas canvas = overlay_canvas(ui, r);
        paint_scene_with_feed(app, canvas, r, static_cast<std::uint8_t>(kind), t);
    }
    draw_scene_badge(ui, r, vorlinth_i18n::translate_current("작전 모드 — Esc 로 돌아갑니다"), 12, {22, 10},
                     BadgePlace::TopRight);
}

void paint_idle_saver_overlay(ui_toolkit::Ui& ui, DesktopApp& app, double t) {
    const ui_toolkit::Rect r = ui.screen_rect();
    const kestrune_ui_kit::SceneTheme theme = current_scene_theme(app);
    SceneCanvas canvas = overlay_canvas(ui, r);
    // The speed scales the time itself, so at a speed of 2 the rain has reached after 5 seconds
    // what it would otherwise show after 10.
    paint_glyph_rain(canvas, r, t * theme.speed, theme);
    draw_scene_badge(ui, r,
                     vorlinth_i18n::translate_current("아무 키나 누르면 돌아갑니다. 이 키는 터미널로 보내지 않습니다."),
                     13, {28, 12}, BadgePlace::BottomCentre);
}

void paint_lock_preview_overlay(ui_toolkit::Ui& ui, DesktopApp& app, double t) {
    const ui_toolkit::Rect r = ui.screen_rect();
    SceneCanvas canvas = overlay_canvas(ui, r);
    // An opaque base, so that the app does not show through where the scene paints nothing.
    canvas.painter.rect(r, 0, ui_toolkit::Color{0, 0, 0, 255});
    paint_lock_screen_scene(app, canvas, r, t);
    draw_scene_badge(ui, r, lock_preview_badge_text(lock_workspace_has_no_scene(app)), 12, {22, 10},
                     BadgePlace::TopRight);
}

// Consumes the frame's events apart from the five kinds listed. Those report pointer position,
// window focus and input method state, and keeping them lets later readers stay in step with the
// window; keys, clicks and scrolling stop here.
void swallow_overlay_input(ui_toolkit::Ui& ui) {
    ui.input().walk([](const ui_toolkit::Event& event) {
        const bool pointer_only = std::holds_alternative<ui_toolkit::PointerMoved>(event) ||
                                  std::holds_alternative<ui_toolkit::PointerLeft>(event) ||
                                  std::holds_alternative<ui_toolkit::WindowFocusEvent>(event) ||
                                  std::holds_alternative<ui_toolkit::ImeEnabled>(event) ||
                                  std::holds_alternative<ui_toolkit::ImeDisabled>(event);
        return pointer_only ? ui_toolkit::EventUse::Keep : ui_toolkit::EventUse::Consume;
    });
}

void run_scene_overlays(DesktopApp& app, ui_toolkit::Ui& ui) {
    // The lock comes first: a preview, a scene or a saver that was showing is switched off and
    // does not return by itself after unlocking.
    if (app.locked) {
        clear_scene_overlays(app.scene_overlays);
        return;
    }
    if (app.scene_overlays.lock_preview_on) {
        run_lock_preview(app, ui);
    } else if (app.scene_overlays.ops_scene) {
        run_operation_mode(app, ui);
    } else {
        run_idle_saver(app, ui);
    }
}

}  // namespace vorlinth_desktop
