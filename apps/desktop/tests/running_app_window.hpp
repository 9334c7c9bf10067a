#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"

namespace vorlinth_desktop::testing {

// An app in a headless window, driven frame by frame as a person uses it:
// clicks on labelled widgets, keys, typed text. `before_update` runs once,
// in the next frame, ahead of the app's own update.
class RunningAppWindow {
public:
    explicit RunningAppWindow(std::unique_ptr<DesktopApp> running) : app(std::move(running)) {
        window_ =
            platform_->open_window({.title = "VORLINTH - running", .size = {1200, 760}}, [this](ui_toolkit::Ui& ui) {
                if (before_update) std::exchange(before_update, nullptr)(ui);
                (void)app->update(ui);
                palette = kestrune_ui_kit::current_palette(ui.ctx());
            });
        frames(2);
    }
    ~RunningAppWindow() {
        platform_->close_window(window_);
        app->shutdown();
    }
    RunningAppWindow(const RunningAppWindow&) = delete;
    RunningAppWindow& operator=(const RunningAppWindow&) = delete;

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            platform_->step(true);
    }
    // Frames until `done`, for at most a minute.
    bool frames_until(const std::function<bool()>& done) {
        return wait_until([&] {
            frames(1);
            return done();
        });
    }
    // Opens `count` sessions of the data file's first host in the next
    // frame, as the hosts page opens them.
    void open_first_host_sessions(int count) {
        before_update = [this, count](ui_toolkit::Ui& ui) {
            for (int i = 0; i < count; ++i) {
                app->selected_host = app->vault_view.hosts.front().id;
                open_selected_host(*app, ui);
            }
        };
        frames(1);
    }
    // Frames until the first session is connected, trusting its host's key
    // when asked (once the question's dialog has settled).
    bool first_session_connected() {
        return frames_until([&] {
            const auto& sessions = app->session_registry.sessions;
            if (sessions.empty()) return false;
            if (sessions.front().pending_host_key) {
                frames(2);
                click("신뢰하고 연결");
            }
            return sessions.front().status == vorlinth_sessions::SessionState::Connected;
        });
    }
    // The sessions' states, prompts, failures and screens, for a failure's
    // message.
    std::string describe_sessions() const {
        std::string out;
        for (const auto& s : app->session_registry.sessions) {
            const auto& screen = s.screen;
            out += std::to_string(static_cast<int>(s.status)) + (s.pending_host_key ? " key" : "") +
                   (s.pending_password ? " password" : "") + ": " +
                   (s.last_failure ? s.last_failure->message + " / " : "") +
                   screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("") +
                   "\n";
        }
        return out + app->status_message.value_or("");
    }
    // The lowest widget with the label (a page's button, not the title
    // bar's of the same name).
    const ui_toolkit::AccessNode* node(std::string_view label,
                                       std::optional<ui_toolkit::AccessRole> role = std::nullopt) const {
        const ui_toolkit::AccessNode* lowest = nullptr;
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.label == label && (!role || n.role == *role) && (!lowest || n.rect.min.y > lowest->rect.min.y))
                lowest = &n;
        return lowest;
    }
    // Moves the pointer onto the widget and clicks it; false when none has
    // the label.
    bool click(std::string_view label) {
        const auto* n = node(label);
        if (!n) return false;
        click_at(n->rect.center());
        return true;
    }
    // With `held`, the press and the release come in frames of their own
    // (widgets that act on a press seen before its release).
    void click_at(ui_toolkit::Vec2 at, bool held = false) {
        platform_->input(window_)->push(ui_toolkit::PointerMoved{at});
        frames(1);
        platform_->input(window_)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        if (held) frames(1);
        platform_->input(window_)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        frames(1);
    }
    // The pointer moves to `at`, or the primary button goes down or up
    // there, then a frame runs: the steps of a drag.
    void pointer_to(ui_toolkit::Vec2 at) {
        platform_->input(window_)->push(ui_toolkit::PointerMoved{at});
        frames(1);
    }
    void primary(ui_toolkit::Vec2 at, bool pressed) {
        platform_->input(window_)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = pressed});
        frames(1);
    }
    void right_click(ui_toolkit::Vec2 at) {
        pointer_to(at);
        for (const bool pressed : {true, false})
            platform_->input(window_)->push(ui_toolkit::PointerButtonEvent{
                .pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = pressed});
        frames(2);
    }
    // The last frame's widgets.
    const std::vector<ui_toolkit::AccessNode>& access() const { return platform_->last_output(window_)->access; }
    void key(ui_toolkit::Key key) {
        platform_->input(window_)->push(ui_toolkit::KeyEvent{.key = key, .pressed = true});
        platform_->input(window_)->push(ui_toolkit::KeyEvent{.key = key, .pressed = false});
        frames_taking_input(*platform_, window_);
    }
    void type(std::string text) {
        platform_->input(window_)->push(ui_toolkit::TextEvent{std::move(text)});
        frames_taking_input(*platform_, window_);
        frames(1);
    }
    ui_toolkit::Application& platform() { return *platform_; }
    ui_toolkit::WindowHandle window() const { return window_; }
    ui_toolkit::Image shot() { return platform_->screenshot(window_, 1).value_or(ui_toolkit::Image{}); }

    PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app;
    std::function<void(ui_toolkit::Ui&)> before_update;
    kestrune_ui_kit::Palette palette{};

private:
    std::unique_ptr<ui_toolkit::Application> platform_ = headless_app();
    ui_toolkit::WindowHandle window_{};
};

}  // namespace vorlinth_desktop::testing
