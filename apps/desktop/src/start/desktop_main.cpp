#include "vorlinth_desktop/start/desktop_main.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "kestrune_crash_report/crash_hook.hpp"
#include "kestrune_ui_kit/startup/splash.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/scenes/screen_saver_app.hpp"
#include "vorlinth_desktop/start/close_signals.hpp"
#include "vorlinth_desktop/start/display_check.hpp"
#include "vorlinth_desktop/start/exit_trace.hpp"
#include "vorlinth_desktop/start/frame_report.hpp"
#include "vorlinth_desktop/start/self_checks.hpp"
#include "vorlinth_desktop/start/start_mode.hpp"
#include "vorlinth_desktop/start/top_level_app.hpp"
#include "vorlinth_desktop/update/crash_reports.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_elevation/elevated_host.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Qt ends the process when it cannot reach its display, so the display is
// looked at first and its absence reported like any failed start.
// `name` is what the window system knows the program by (its X11 class).
std::expected<std::unique_ptr<ui_toolkit::Application>, DesktopError> start_gui(std::string_view name) {
    if (auto display = check_display(); !display) return std::unexpected(display.error());
    auto app = ui_toolkit::Application::create({.application_name = std::string(name)});
    if (!app) return std::unexpected(DesktopError{DesktopError::Kind::Platform, {}, app.error()});
    return std::move(*app);
}

std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// Runs the window until it has closed: the frame loop, with SIGTERM and
// SIGINT asking the window to close. With VORLINTH_FRAME_REPORT set, each
// frame is timed (what the program does in it, its input, its jobs'
// results, the layout and the drawing lists, and then the painting of the
// window by Qt's raster engine) and the report is written once the window
// has closed, before whatever shutdown follows, which a test stopping the
// program may not wait for. `showing` names what a frame showed.
void run_until_closed(ui_toolkit::Application& app, const ui_toolkit::ViewportOptions& options,
                      const std::function<void(ui_toolkit::Ui&, bool close_signalled)>& frame,
                      const std::function<std::string(ui_toolkit::Ui&)>& showing) {
    ui_toolkit::Context& ctx = app.context();
    CloseSignals signals([&ctx] { ctx.repaint().request(); });
    const std::optional<std::filesystem::path> report_file = frame_report_file();
    FrameReport report;
    FrameTimer timer(report);
    ui_toolkit::WindowHandle window{};
    window = app.open_window(options, [&](ui_toolkit::Ui& ui) {
        if (report_file) timer.begin(app.paint_stats(window));
        frame(ui, signals.requested());
        if (report_file) timer.worked(ui.frame(), showing(ui));
    });
    // A hidden window gets no frame of its own accord.
    ctx.repaint().request();
    app.run();
    if (!report_file) return;
    timer.finish();
    std::ofstream(*report_file, std::ios::binary | std::ios::trunc) << frame_report_text(report);
}

[[noreturn]] void run_screen_saver() {
    const vorlinth_desktop_prefs::UiPrefs prefs = vorlinth_desktop_prefs::load_ui_prefs();
    // The scenes' notes ("열린 세션 없음") speak the person's language, as
    // the main window does.
    vorlinth_i18n::set_ui_language(prefs.lang);
    auto app = start_gui(kScreenSaverApplicationName);
    if (!app) finish_process(std::unexpected(app.error()));
    ScreenSaverApp saver(prefs.os_saver_scene);
    ui_toolkit::ViewportOptions options{.title = std::string(kScreenSaverTitle),
                                        .clear_color = ui_toolkit::Color::rgb(8, 7, 12),
                                        .frameless = true,
                                        .no_taskbar = true};
    const auto monitors = (*app)->monitors();
    for (const auto& m : monitors)
        if (m.primary) options.size = m.geometry.size();
    run_until_closed(
        **app, options,
        [&](ui_toolkit::Ui& ui, bool signalled) {
            if (signalled) saver.request_close();
            saver.update(ui);
        },
        [&](ui_toolkit::Ui& ui) { return saver.showing(ui.time()); });
    finish_process({});
}

[[noreturn]] void run_main_window() {
    vorlinth_desktop_prefs::UiPrefs prefs = vorlinth_desktop_prefs::load_ui_prefs();
    vorlinth_i18n::set_ui_language(prefs.lang);
    const bool offscreen = offscreen_start_requested();
    std::string title(vorlinth_i18n::translate(vorlinth_i18n::current_language(), kMainWindowTitle));
    DataLocation location = data_location_from_environment();
    // With a data folder known, a fatal error from here on leaves its record
    // for the next start to offer as a report.
    if (const auto crash_paths = crash_report_paths())
        (void)kestrune_crash_report::install_crash_hook(*crash_paths, "vorlinth", kVersion);

    auto app = start_gui(kApplicationName);
    if (!app) finish_process(std::unexpected(app.error()));
    ui_toolkit::Context& ctx = (*app)->context();
    MainWindowStart window = main_window_start(prefs, std::move(title), offscreen, (*app)->monitors(), ctx.zoom());
    // What shows before the first frame is the splash's background.
    window.options.clear_color =
        kestrune_ui_kit::splash_colors(theme_is_dark(static_cast<std::uint8_t>(prefs.theme), (*app)->system_theme()))
            .background;
    const ui_toolkit::ViewportOptions options = window.options;
    TopLevelApp top(ctx, StartState{std::move(prefs), std::move(window), std::move(location)},
                    splash_timing(environment(kSplashHoldVariable.data()), offscreen),
                    {assets::splash_logo_light, assets::splash_logo_dark});
    run_until_closed(
        **app, options,
        [&](ui_toolkit::Ui& ui, bool signalled) {
            if (signalled) top.request_close();
            top.update(ui);
        },
        [&](ui_toolkit::Ui& ui) { return top.showing(ui); });
    top.on_exit();
    exit_trace_mark("event loop returned");
    finish_process({});
}

}  // namespace

int desktop_main(std::span<const std::string> arguments) {
    const StartMode mode = choose_start_mode(arguments, running_program_path());
    if (const auto* helper = std::get_if<start::ElevatedHost>(&mode)) {
        return vorlinth_elevation::run_elevated_host_process(helper->args);
    }
    if (std::holds_alternative<start::ScreenSaver>(mode)) run_screen_saver();
    if (std::holds_alternative<start::EndAtOnce>(mode)) return 0;
    if (std::holds_alternative<start::PrintVersion>(mode)) {
        fmt::print("{}\n", kVersion);
        return 0;
    }
    if (std::holds_alternative<start::PrintChannel>(mode)) {
        fmt::print("{}\n", kDistributionChannel);
        return 0;
    }
    if (std::holds_alternative<start::WorkspaceGuiCheck>(mode)) run_workspace_gui_check();
    if (std::holds_alternative<start::WorkspaceRelaunch>(mode)) run_workspace_relaunch(running_program_path());
    if (std::holds_alternative<start::SnippetCardGuiCheck>(mode)) run_snippet_card_gui_check();
    if (std::holds_alternative<start::TerminalHistoryGuiCheck>(mode)) run_terminal_history_gui_check();
    run_main_window();
}

void finish_process(const std::expected<void, DesktopError>& loop_result) {
    int code = 0;
    if (!loop_result) {
        fmt::print(stderr, "Error: {}\n", loop_result.error().message());
        code = 1;
    }
    exit_trace_mark("process exit");
    std::fflush(stdout);
    std::fflush(stderr);
    // Threads the session runtime abandoned may still be running; static
    // destructors must not pull their objects away.
    std::_Exit(code);
}

}  // namespace vorlinth_desktop
