#pragma once

#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

// The screen saver until the animated scenes exist: the product's name on
// a dark screen, full screen without a frame, closed by any key, click or
// move of the pointer. `scene` is the preferences' chosen scene, named
// under the title.
class ScreenSaverApp {
public:
    explicit ScreenSaverApp(std::string scene) : scene_(std::move(scene)) {}

    void update(ui_toolkit::Ui& ui);
    void request_close() { close_requested_ = true; }

private:
    bool input_ends_saver(ui_toolkit::Ui& ui);

    std::string scene_;
    std::optional<ui_toolkit::Vec2> first_pointer_{};
    bool started_ = false;
    bool close_requested_ = false;
};

}  // namespace vorlinth_desktop
