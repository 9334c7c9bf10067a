#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/application.hpp"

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
        ui.painter().rect(ui.screen_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).role(1));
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

}  // namespace vorlinth_desktop::testing
