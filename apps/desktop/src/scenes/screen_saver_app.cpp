/*
 * Runs the full-screen saver: each frame it decides whether input should close it, and otherwise
 * paints the current scene and asks for the next repaint. The first update records the start time
 * and pointer position, against which later frames measure the grace period and pointer travel.
 * The scene is either a fixed choice or comes from a rotation driven by the clock.
 */
#include "vorlinth_desktop/scenes/screen_saver_app.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace vorlinth_desktop {
namespace {

namespace ws = vorlinth_desktop_prefs::workspace;

// A key (repeats too), typed text, a button or the wheel.
bool saver_input_activity(const ui_toolkit::FrameInput& input) {
    // Releases don't count, and pointer motion is left to update, which judges it by distance.
    for (const ui_toolkit::Event& event : input.events()) {
        if (const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event)) {
            if (key->pressed) return true;
        } else if (const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event)) {
            if (button->pressed) return true;
        } else if (std::holds_alternative<ui_toolkit::WheelEvent>(event) ||
                   std::holds_alternative<ui_toolkit::TextEvent>(event)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// An empty id or the deck choice selects the rotation; any other id gives its own scene at every
// t.
std::uint8_t saver_scene_at(const std::string& scene, double t) {
    const ws::SceneKind chosen = ws::parse_scene_id(scene);
    if (!scene.empty() && chosen != ws::SceneKind::Deck) return static_cast<std::uint8_t>(chosen);
    const double turns = std::floor(t / kSaverRotationSeconds);
    // A floored remainder, so negative times wrap too: turn 30 gives slot 2 and turn -1 gives slot
    // 27. A clock that isn't finite gives slot 0.
    const double slot = std::isfinite(turns) ? turns - std::floor(turns / 28) * 28 : 0;
    const auto index = static_cast<std::size_t>(std::clamp(slot, 0.0, 27.0));
    return static_cast<std::uint8_t>(ws::SAVER_ROTATION[index]);
}

void paint_saver_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, std::uint8_t kind, double t) {
    // The preference's theme is not read: the saver is always green.
    const kestrune_ui_kit::SceneTheme theme = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    // The feed has no sessions, so the session scenes show their empty message.
    SceneFeed empty;
    empty.version = std::string(kVersion);
    paint_scene(canvas, rect, kind, t, theme, empty);
}

std::string ScreenSaverApp::showing(double t) const {
    return "screen_saver " + std::string(ws::scene_id(static_cast<ws::SceneKind>(saver_scene_at(scene_, t))));
}

void ScreenSaverApp::update(ui_toolkit::Ui& ui) {
    const double t = ui.time();
    const auto pointer = ui.input().pointer();
    const bool activity = saver_input_activity(ui.input());
    // Taken before start_pointer_ can be set below, so a true value means an earlier frame stored
    // a position and the dereference further down is valid.
    const bool pointer_known_before = started_ && start_pointer_.has_value();
    if (!started_) {
        started_ = true;
        start_time_ = t;
        start_pointer_ = pointer;
        ui.send(ui_toolkit::command::Fullscreen{true});
        ui.send(ui_toolkit::command::Focus{});
    } else if (!start_pointer_ && pointer) {
        start_pointer_ = pointer;
    }
    bool close = close_requested_;
    // Input in the grace period is ignored, but close_requested_ works at once.
    if (t - start_time_ > kSaverGraceSeconds) {
        close |= activity;
        if (pointer_known_before && pointer) {
            // Measured from the starting position, not the last frame, so slow movement adds up.
            const ui_toolkit::Vec2 d = *pointer - *start_pointer_;
            close |= std::hypot(d.x, d.y) > kSaverPointerSlack;
        }
    }
    if (close) {
        ui.send(ui_toolkit::command::Close{});
        return;
    }
    ui.set_cursor(ui_toolkit::CursorShape::Hidden);
    const ui_toolkit::Rect screen = ui.screen_rect();
    SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
    paint_saver_scene(canvas, screen, saver_scene_at(scene_, t), t);
    ui.request_repaint_after(kSceneRepaintSeconds);
}

}  // namespace vorlinth_desktop
