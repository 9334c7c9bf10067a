#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kestrune_ui_kit/startup/splash.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/start/handoff_settle.hpp"
#include "vorlinth_desktop/start/main_window.hpp"
#include "vorlinth_desktop/start/splash_timing.hpp"
#include "vorlinth_sessions/output_parser.hpp"
#include "vorlinth_terminal_view/deferred_rows.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

namespace vorlinth_desktop {

// What the start hands to the main window's frames.
struct StartState {
    vorlinth_desktop_prefs::UiPrefs prefs{};
    MainWindowStart window{};
    DataLocation location{std::string()};
};

// The built-in logos of the splash (PNG, for light and dark backgrounds).
struct SplashLogos {
    std::span<const std::uint8_t> light{};
    std::span<const std::uint8_t> dark{};
};

// The main window's start-up and end: the splash, during which the
// application state is made; the hand-off, in which the window takes its
// remembered placement and nothing but a cover shows until frames of the new
// size reach the screen; then the app's frames, the first three of them
// covered; and the app's shutdown when the window has closed.
class TopLevelApp {
public:
    TopLevelApp(ui_toolkit::Context& ctx, StartState start, SplashTiming timing, SplashLogos logos);
    TopLevelApp(const TopLevelApp&) = delete;
    TopLevelApp& operator=(const TopLevelApp&) = delete;

    void update(ui_toolkit::Ui& ui);
    // After the window closed: the app's shutdown, traced.
    void on_exit();
    // The next frame closes the window (a signal asked for it).
    void request_close() { close_requested_ = true; }

    DesktopApp* app() { return app_ ? &*app_ : nullptr; }
    // The frame (the window's count) in which the app was made; 0 before.
    std::uint64_t app_created_frame() const { return app_created_frame_; }
    bool handing_off() const { return restore_target_.has_value(); }
    // What the last frame showed, in a few words for the frame report: the
    // splash, the hand-off, or the page's id and what covers it.
    std::string showing(const ui_toolkit::Ui& ui) const;

private:
    struct RestoreTarget {
        kestrune_ui_kit::RestorePlan plan;
        ui_toolkit::Vec2 size{};
        bool maximized = false;
    };

    bool dark(const ui_toolkit::Ui& ui) const;
    void create_desktop_app(ui_toolkit::Ui& ui);
    void begin_output_restore(ui_toolkit::Ui& ui, const RestoreTarget& target);
    bool output_restore_reached(ui_toolkit::Ui& ui, const RestoreTarget& target) const;
    void paint_cover(ui_toolkit::Ui& ui);
    void start_output_parser(ui_toolkit::Ui& ui);
    ui_toolkit::WorkRound between_frames();

    kestrune_ui_kit::SplashState splash_;
    std::optional<kestrune_ui_kit::RestorePlan> pending_placement_;
    ui_toolkit::Vec2 remembered_size_;
    bool remembered_maximized_ = false;
    std::vector<ui_toolkit::ViewportCommand> first_commands_;
    std::optional<HandoffSettle> settle_{};
    std::optional<RestoreTarget> restore_target_{};
    std::optional<vorlinth_desktop_prefs::UiPrefs> held_prefs_;
    std::optional<DataLocation> location_;
    double create_not_before_ = 0;
    std::optional<DesktopApp> app_{};
    // After `app_`: it ends (its thread joined) before the app's state goes.
    std::unique_ptr<vorlinth_sessions::OutputParser> output_parser_;
    std::uint64_t app_created_frame_ = 0;
    vorlinth_terminal_view::TerminalFonts fonts_{};
    vorlinth_terminal_view::DeferredRows deferred_rows_{};
    bool first_splash_frame_shown_ = false;
    bool startup_done_ = false;
    bool splash_over_ = false;
    bool close_requested_ = false;
    std::uint8_t theme_ = 0;
    std::uint8_t cover_frames_left_ = 3;
};

}  // namespace vorlinth_desktop
