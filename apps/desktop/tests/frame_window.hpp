#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop::testing {

// An app without a data file in a headless window of the given width, with
// the context's clock in the test's hand and its own preferences folder.
class FrameWindow {
public:
    // `platform`: the application to draw in (default: a plain headless one).
    explicit FrameWindow(float width = 1280, vorlinth_desktop_prefs::UiPrefs start_prefs = {},
                         std::unique_ptr<ui_toolkit::Application> platform = nullptr)
        : FrameWindow(std::string("no data file"), width, std::move(start_prefs), std::move(platform)) {}
    // The same with the data file's service (or its error), `height` high.
    FrameWindow(DataLocation location, float width, vorlinth_desktop_prefs::UiPrefs start_prefs = {},
                std::unique_ptr<ui_toolkit::Application> platform = nullptr, float height = 760)
        : platform_(platform ? std::move(platform) : headless_app()) {
        app = make_desktop_app(std::move(location), std::move(start_prefs));
        platform_->context().set_clock([this] { return clock; });
        window_ = platform_->open_window({.title = "VORLINTH - frames", .size = {width, height}},
                                         [this](ui_toolkit::Ui& ui) { (void)app->update(ui); });
        frame();
    }
    ~FrameWindow() {
        if (platform_->is_open(window_)) platform_->close_window(window_);
        app->shutdown();
    }
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    ui_toolkit::Application& platform() { return *platform_; }
    ui_toolkit::WindowHandle window() const { return window_; }
    void frame(double advance = 0.016) {
        clock += advance;
        platform_->step(true);
    }
    void press(ui_toolkit::Key key, ui_toolkit::Modifiers modifiers = {}) {
        platform_->input(window_)->push(ui_toolkit::KeyEvent{key, modifiers, true, false});
        platform_->input(window_)->push(ui_toolkit::KeyEvent{key, modifiers, false, false});
        clock += 0.016;
        frames_taking_input(*platform_, window_);
    }
    void shoot(const std::string& name) { keep_screenshot(presented(), name); }
    float context_zoom() { return platform_->context().zoom(); }
    // The widget reported under `label` in the last frame, if any.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        const auto* output = platform_->last_output(window_);
        if (!output) return nullptr;
        for (const auto& n : output->access)
            if (n.label == label) return &n;
        return nullptr;
    }
    // The widget of this role labelled `label` in the last frame, if any.
    const ui_toolkit::AccessNode* node(ui_toolkit::AccessRole role, std::string_view label) const {
        const auto* output = platform_->last_output(window_);
        if (!output) return nullptr;
        for (const auto& n : output->access)
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    const ui_toolkit::AccessNode* button(std::string_view label) const {
        return node(ui_toolkit::AccessRole::Button, label);
    }
    // The text field whose hint is `placeholder` in the last frame, if any.
    const ui_toolkit::AccessNode* field(std::string_view placeholder) const {
        const auto* output = platform_->last_output(window_);
        if (!output) return nullptr;
        for (const auto& n : output->access)
            if (n.role == ui_toolkit::AccessRole::TextField && n.placeholder == placeholder) return &n;
        return nullptr;
    }
    // Moves the pointer over the labelled widget and clicks it.
    bool click(std::string_view label) { return click(node(label)); }
    bool click(const ui_toolkit::AccessNode* n) {
        if (!n) return false;
        const auto at = n->rect.center();
        platform_->input(window_)->push(ui_toolkit::PointerMoved{at});
        frame();
        platform_->input(window_)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        platform_->input(window_)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        frame();
        frame();
        return true;
    }
    // The wheel turned over `at`: positive y moves the content towards its start.
    void wheel(ui_toolkit::Vec2 at, ui_toolkit::Vec2 delta) {
        platform_->input(window_)->push(ui_toolkit::PointerMoved{at});
        platform_->input(window_)->push(ui_toolkit::WheelEvent{.delta = delta});
        frame();
        frame();
    }
    // Text typed in one frame, as the keyboard would send it.
    void type(std::string text) {
        platform_->input(window_)->push(ui_toolkit::TextEvent{std::move(text)});
        clock += 0.016;
        frames_taking_input(*platform_, window_);
    }
    ui_toolkit::Image presented() { return platform_->presented(window_).value_or(ui_toolkit::Image{}); }
    const ui_toolkit::FrameOutput& last_output() { return *platform_->last_output(window_); }
    int toasts_saying(std::string_view start) const {
        int count = 0;
        for (const auto& toast : app->toasts().items())
            count += toast.message.starts_with(start) ? 1 : 0;
        return count;
    }

    PrefsFolder prefs;
    double clock = 0;
    std::unique_ptr<DesktopApp> app;

private:
    std::unique_ptr<ui_toolkit::Application> platform_;
    ui_toolkit::WindowHandle window_{};
};

}  // namespace vorlinth_desktop::testing
