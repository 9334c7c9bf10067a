#include "vorlinth_desktop/scenes/scene_overlays.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Until scene themes exist, every scene runs at the one default speed.
constexpr double kPlaceholderSceneSpeed = 1.0;
constexpr double kTickSoundGapSeconds = 0.25;

struct OverlayInput {
    bool key_or_click = false;  // a key press (not a repeat) or a button press
    bool scrolled = false;
    bool pointer_moved = false;
};

OverlayInput read_overlay_input(DesktopApp& app, ui_toolkit::Ui& ui) {
    OverlayInput read;
    const auto& input = ui.input();
    if (input.pointer() && input.pointer_before() && *input.pointer() != *input.pointer_before())
        read.pointer_moved = true;
    for (const ui_toolkit::Event& event : input.events()) {
        if (const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event)) {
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

void ask_scene_pace(ui_toolkit::Ui& ui) {
    if (!ui.viewport().minimized) ui.request_repaint_after(kSceneRepaintSeconds);
}

// The placeholder scene with its one line, over the whole window above
// every dialog and popup.
void draw_overlay(ui_toolkit::Ui& ui, std::string_view id, std::string_view line) {
    const ui_toolkit::Rect screen = ui.screen_rect();
    const std::string text(vorlinth_i18n::translate(vorlinth_i18n::current_language(), line));
    ui.area({.id = ui_toolkit::Id::from(id),
             .order = ui_toolkit::Order::Tooltip,
             .fixed_pos = screen.min,
             .size = screen.size(),
             .constrain = false},
            [&](ui_toolkit::Ui& inner) {
                paint_placeholder_scene(inner, screen, inner.time());
                const auto job = inner.layout(
                    ui_toolkit::TextJob::simple(text, {.size = 15, .color = ui_toolkit::Color::rgb(190, 196, 210)}));
                inner.painter().text({screen.center().x - job->size.x / 2, screen.max.y - 60}, job);
                inner.allocate(screen.size());
            });
}

void run_lock_preview(DesktopApp& app, ui_toolkit::Ui& ui) {
    const bool dismissed = read_overlay_input(app, ui).key_or_click;
    swallow_overlay_input(ui);
    if (dismissed) {
        app.scene_overlays.lock_preview_open = false;
        return;
    }
    draw_overlay(ui, "lock-preview", "잠금 화면 미리 보기 — 아무 키나 누르면 돌아갑니다");
    ask_scene_pace(ui);
}

void play_scene_tick_sound(DesktopApp& app, ui_toolkit::Ui& ui) {
    SceneOverlayState& state = app.scene_overlays;
    const double now = ui.time();
    const auto tick = static_cast<std::int64_t>(std::floor(now * kPlaceholderSceneSpeed / 6.0));
    if (state.scene_tick && *state.scene_tick != tick &&
        (now < state.last_tick_sound_at || now - state.last_tick_sound_at >= kTickSoundGapSeconds)) {
        state.last_tick_sound_at = now;
        if (!app.locked) play_interface_sound(ui.ctx(), kSceneTickSound);
    }
    state.scene_tick = tick;
}

void run_operation_mode(DesktopApp& app, ui_toolkit::Ui& ui) {
    read_overlay_input(app, ui);
    const bool escape = ui.consume_key({}, ui_toolkit::Key::Escape);
    swallow_overlay_input(ui);
    if (escape) app.scene_overlays.full_scene.reset();
    if (app.session_registry.terminal.effect_sound) play_scene_tick_sound(app, ui);
    draw_overlay(ui, "hacker-full", "작전 모드 — Esc 로 돌아갑니다");
    ask_scene_pace(ui);
}

bool saver_may_start(DesktopApp& app, ui_toolkit::Ui& ui) {
    return app.scene_overlays.window_focused.value_or(true) && !app.any_modal_open() && !app.palette_open &&
           ui.open_popups().empty();
}

void run_screen_saver(DesktopApp& app, ui_toolkit::Ui& ui) {
    SceneOverlayState& state = app.scene_overlays;
    const double now = ui.time();
    const OverlayInput read = read_overlay_input(app, ui);
    const bool sound = app.session_registry.terminal.effect_sound;
    if (read.key_or_click || read.scrolled) {
        state.saver_idle_since = now;
        if (app.saver_running) {
            // The key or click that ends the saver is not passed on.
            swallow_overlay_input(ui);
            app.saver_running = false;
            draw_overlay(ui, "hacker-saver", "아무 키나 누르면 돌아갑니다. 이 키는 터미널로 보내지 않습니다.");
            ask_scene_pace(ui);
            return;
        }
    } else if (read.pointer_moved || state.saver_idle_since == 0) {
        state.saver_idle_since = now;
    }
    if (app.saver_running) {
        swallow_overlay_input(ui);
        if (sound) play_scene_tick_sound(app, ui);
    } else {
        if (!app.session_registry.terminal.saver_on_idle) return;
        const double idle = now - state.saver_idle_since;
        if (idle < kSaverIdleSeconds || !saver_may_start(app, ui)) {
            ui.request_repaint_after(std::max(1.0, kSaverIdleSeconds - idle));
            return;
        }
        app.saver_running = true;
        if (sound && !app.locked) play_interface_sound(ui.ctx(), kSaverStartSound);
    }
    draw_overlay(ui, "hacker-saver", "아무 키나 누르면 돌아갑니다. 이 키는 터미널로 보내지 않습니다.");
    ask_scene_pace(ui);
}

}  // namespace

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
    if (app.scene_overlays.lock_preview_open) {
        run_lock_preview(app, ui);
    } else if (app.scene_overlays.full_scene) {
        run_operation_mode(app, ui);
    } else {
        run_screen_saver(app, ui);
    }
}

}  // namespace vorlinth_desktop
