#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"
#include "ui_toolkit/style.hpp"

// The fleet views' headless shots: one body drawn on the panel colour in a
// window of its own, the last frame's access nodes and image kept.
namespace vorlinth_desktop::testing {

struct FleetShot {
    std::vector<ui_toolkit::AccessNode> access;
    ui_toolkit::Image image;
};

using FleetShotInput = std::function<void(ui_toolkit::Application&, ui_toolkit::WindowHandle)>;

// `input` runs between the first two frames and the last one; the image
// is kept as "<name>.png" when screenshots are asked for.
inline FleetShot fleet_shot(const std::string& name, ui_toolkit::Vec2 size,
                            const std::function<void(ui_toolkit::Ui&)>& body, const FleetShotInput& input = {}) {
    auto app = headless_app();
    FleetShot shot;
    auto window = app->open_window({.title = name, .size = size}, [&](ui_toolkit::Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_panel);
        body(ui);
    });
    app->step(true);
    app->step(true);
    if (input) input(*app, window);
    shot.access = app->last_output(window)->access;
    shot.image = app->screenshot(window, 1).value_or(ui_toolkit::Image{});
    keep_screenshot(shot.image, name);
    app->close_window(window);
    return shot;
}

// The first node of the role (with the label, when one is given).
inline const ui_toolkit::AccessNode* fleet_shot_node(const std::vector<ui_toolkit::AccessNode>& access,
                                                     ui_toolkit::AccessRole role, std::string_view label = {}) {
    for (const auto& node : access)
        if (node.role == role && (label.empty() || node.label == label)) return &node;
    return nullptr;
}
inline const ui_toolkit::AccessNode* fleet_shot_node(const FleetShot& shot, ui_toolkit::AccessRole role,
                                                     std::string_view label = {}) {
    return fleet_shot_node(shot.access, role, label);
}

// A press and release of the primary button at the centre of the last
// node labelled `label`, each in a frame of its own.
inline void fleet_shot_click(ui_toolkit::Application& app, ui_toolkit::WindowHandle window, std::string_view label) {
    ui_toolkit::Rect target{};
    for (const auto& node : app.last_output(window)->access)
        if (node.label == label) target = node.rect;
    ASSERT_GT(target.width(), 0) << label;
    const auto at = target.center();
    app.input(window)->push(ui_toolkit::PointerMoved{at});
    app.step(true);
    app.input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0.1);
    app.step(true);
    app.input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0.2);
    app.step(true);
}

// A headless window of the fleet views driven as a user drives it: frames
// on a clock of its own, pointer moves, presses, clicks, drags and keys,
// and the last frame's access nodes and image.
class FleetInputWindow {
public:
    explicit FleetInputWindow(bool dark) : platform_(headless_app()) {
        auto style = ui_toolkit::style(platform_->context());
        style.visuals = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
        ui_toolkit::set_style(platform_->context(), style);
        platform_->context().set_clock([this] { return clock_; });
    }
    ~FleetInputWindow() { close(); }
    FleetInputWindow(const FleetInputWindow&) = delete;
    FleetInputWindow& operator=(const FleetInputWindow&) = delete;

    void frame() {
        clock_ += 0.016;
        platform_->step(true);
    }
    // Points per pixel of the window's frames from the next one on.
    void zoom(float zoom) { platform_->context().set_zoom(zoom); }
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void move(ui_toolkit::Vec2 p) {
        platform_->input(window_)->push(ui_toolkit::PointerMoved{p});
        frame();
    }
    void press(ui_toolkit::Vec2 p, bool down) {
        platform_->input(window_)->pointer_button(p, ui_toolkit::PointerButton::Primary, down, clock_);
        frame();
    }
    void click(ui_toolkit::Vec2 p) {
        move(p);
        press(p, true);
        press(p, false);
        frame();
    }
    void drag(ui_toolkit::Vec2 from, ui_toolkit::Vec2 to) {
        move(from);
        press(from, true);
        for (int step = 1; step <= 4; ++step)
            move(from + (to - from) * (static_cast<float>(step) / 4));
        press(to, false);
        frame();
    }
    void key(ui_toolkit::Key key) {
        platform_->input(window_)->push(ui_toolkit::KeyEvent{.key = key, .pressed = true});
        frame();
        platform_->input(window_)->push(ui_toolkit::KeyEvent{.key = key, .pressed = false});
        frames(2);
    }
    const std::vector<ui_toolkit::AccessNode>& access() const { return platform_->last_output(window_)->access; }
    // The image of the last frame at `scale` pixels per point, kept as
    // "<name>.png" when screenshots are asked for.
    ui_toolkit::Image image(const std::string& name, float scale = 1) {
        auto shot = platform_->screenshot(window_, scale).value_or(ui_toolkit::Image{});
        keep_screenshot(shot, name);
        return shot;
    }
    // The last frame's painted labels, each cut one pointed at to see that
    // its whole text shows.
    ui_toolkit::testing::LabelCheck check_labels() { return ui_toolkit::testing::check_labels(*platform_, window_); }

protected:
    // The window, once what its frames draw exists.
    void open(std::string title, ui_toolkit::Vec2 size, std::function<void(ui_toolkit::Ui&)> body) {
        window_ = platform_->open_window({.title = std::move(title), .size = size}, std::move(body));
        opened_ = true;
    }
    // Closes the window before what it draws goes.
    void close() {
        if (opened_) platform_->close_window(window_);
        opened_ = false;
    }

private:
    std::unique_ptr<ui_toolkit::Application> platform_;
    ui_toolkit::WindowHandle window_{};
    bool opened_ = false;
    double clock_ = 1;
};

}  // namespace vorlinth_desktop::testing
