#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// The screen saver (`vorlinth /s`): scenes full screen without a frame, in
// the green theme with no session data, until the user touches the keyboard
// or moves the pointer more than 12 points, once 0.6 seconds have passed.
namespace vorlinth_desktop {

// Input while the window opens does not close it.
inline constexpr double kSaverGraceSeconds = 0.6;
// A pointer moved this far from where it was first seen still keeps it.
inline constexpr float kSaverPointerSlack = 12;
// Each rotation scene shows this long.
inline constexpr double kSaverRotationSeconds = 40;

// The scene the saver shows at time t for the chosen scene text: the scene it
// names, or the math and space scenes in turn for an empty text, "deck" or a
// text that names none.
std::uint8_t saver_scene_at(const std::string& scene, double t);

// One scene in the saver's green theme with an empty feed.
void paint_saver_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, std::uint8_t kind, double t);

class ScreenSaverApp {
public:
    explicit ScreenSaverApp(std::string scene) : scene_(std::move(scene)) {}

    void update(ui_toolkit::Ui& ui);
    void request_close() { close_requested_ = true; }
    // What the frame report names a frame at time t by: "screen_saver"
    // and the scene's id.
    std::string showing(double t) const;

private:
    std::string scene_;
    double start_time_ = 0;
    std::optional<ui_toolkit::Vec2> start_pointer_{};
    bool started_ = false;
    bool close_requested_ = false;
};

}  // namespace vorlinth_desktop
