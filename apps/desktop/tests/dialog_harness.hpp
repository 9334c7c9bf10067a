#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop_test_support.hpp"
#include "ui_toolkit/application.hpp"

namespace vorlinth_desktop::testing {

// One headless window that draws a dialog each frame, with the input a
// person gives it: keys, clicks on a labelled widget, screenshots.
struct DialogWindow {
    std::unique_ptr<ui_toolkit::Application> app = headless_app();
    ui_toolkit::WindowHandle window{};
    std::function<void(ui_toolkit::Ui&)> draw{};

    explicit DialogWindow(ui_toolkit::Vec2 size = {1000, 800}) {
        window = app->open_window({.title = "dialog", .size = size}, [this](ui_toolkit::Ui& ui) {
            if (draw) draw(ui);
        });
    }
    void frames(int n = 4) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    // Frames until `done` holds after one, a minute at most: an animation
    // runs for a time, not for a number of frames.
    bool frames_until(const std::function<bool()>& done) {
        return wait_until([&] {
            app->step(true);
            return done();
        });
    }
    void key(ui_toolkit::Key key) {
        app->input(window)->push(ui_toolkit::KeyEvent{.key = key, .pressed = true});
        app->input(window)->push(ui_toolkit::KeyEvent{.key = key, .pressed = false});
        frames(2);
    }
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label) return &n;
        return nullptr;
    }
    bool has(std::string_view label) const { return node(label) != nullptr; }
    // Moves the pointer over the widget and clicks it; false when no widget
    // has the label.
    bool click(std::string_view label) {
        frames(1);
        return click_node(node(label));
    }
    // The last widget with the label (a dialog's own button after the
    // window's button of the same name).
    bool click_last(std::string_view label) {
        frames(1);
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label) last = &n;
        return click_node(last);
    }
    bool click_node(const ui_toolkit::AccessNode* n) {
        if (!n) return false;
        const auto at = n->rect.center();
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        frames(1);
        app->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        app->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        frames(2);
        return true;
    }
    void shoot(const std::string& name) { keep_screenshot(*app->screenshot(window, 1), name); }
};

}  // namespace vorlinth_desktop::testing
