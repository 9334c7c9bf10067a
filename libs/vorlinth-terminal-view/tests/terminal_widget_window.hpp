#pragma once

// A headless window showing one terminal widget, for tests that drive it
// as a person would: keys, pastes, the pointer and the wheel.
#include <functional>
#include <memory>
#include <string>

#include "terminal_test_colors.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace vorlinth_terminal_view {

struct TerminalWidgetWindow {
    explicit TerminalWidgetWindow(ui_toolkit::Vec2 size = {640, 360}, std::uint16_t rows = 24, std::uint16_t cols = 80)
        : screen(rows, cols, 1000), window_size(size) {
        config.colors = test_terminal_colors();
        config.focus_on_show = true;
        app->context().set_clock([this] { return now; });
        window = app->open_window({.title = "terminal", .size = window_size}, [this](ui_toolkit::Ui& ui) {
            if (above) above(ui);
            if (shown) {
                last = TerminalWidget::show(ui, id, screen, interactive, config);
                typed += last.input;
                link_typed += last.link_input;
            }
            if (over) over(ui);
        });
    }

    void push(ui_toolkit::Event event) { app->input(window)->push(std::move(event)); }
    // A frame, and the ones after it that take what it left of the input
    // pushed before (an Enter after text waits for a frame of its own).
    void step() {
        for (int frames = 0; frames < 16; ++frames) {
            app->step(true);
            if (app->input(window)->empty()) return;
        }
    }
    // Runs a frame and a second one for what the first asked to repaint.
    void settle() {
        step();
        step();
    }
    void click(ui_toolkit::Vec2 at, ui_toolkit::Modifiers modifiers = {},
               ui_toolkit::PointerButton button = ui_toolkit::PointerButton::Primary) {
        push(ui_toolkit::PointerMoved{at});
        app->input(window)->pointer_button(at, button, true, now, modifiers);
        app->input(window)->pointer_button(at, button, false, now, modifiers);
        step();
    }
    void key(ui_toolkit::Key key, ui_toolkit::Modifiers modifiers = {}) {
        push(ui_toolkit::KeyEvent{key, modifiers, true});
        push(ui_toolkit::KeyEvent{key, modifiers, false});
    }
    const ui_toolkit::FrameOutput& output() const { return *app->last_output(window); }
    bool shows_label(std::string_view label) const {
        for (const auto& node : output().access)
            if (node.label == label) return true;
        return false;
    }
    ui_toolkit::Image shot(float scale = 1) {
        auto image = app->screenshot(window, scale);
        return image ? *image : ui_toolkit::Image{};
    }
    // The centre of a cell of the grid in window points.
    ui_toolkit::Vec2 cell_center(std::uint16_t row, std::uint16_t col) {
        const auto m = app->context().text().grid_metrics({.family = ui_toolkit::monospace_family, .size = config.font_size});
        return {8 + (static_cast<float>(col) + 0.5f) * m.cell_width, 6 + (static_cast<float>(row) + 0.5f) * m.cell_height};
    }

    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    vorlinth_terminal::TerminalScreen screen;
    ui_toolkit::Vec2 window_size;
    TerminalWidgetConfig config;
    ui_toolkit::Id id = ui_toolkit::Id::from("terminal-widget-under-test");
    bool interactive = true;
    bool shown = true;
    // Drawn before the terminal, above it (a menu bar).
    std::function<void(ui_toolkit::Ui&)> above;
    // Drawn after the terminal, over it (a dialog).
    std::function<void(ui_toolkit::Ui&)> over;
    double now = 100;
    TerminalWidgetOutput last;
    std::string typed;
    std::string link_typed;
    ui_toolkit::WindowHandle window;
};

}  // namespace vorlinth_terminal_view
