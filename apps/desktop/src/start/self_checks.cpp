#include "vorlinth_desktop/start/self_checks.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/terminal_history_check_app.hpp"
#include "vorlinth_desktop/start/desktop_main.hpp"
#include "vorlinth_desktop/start/display_check.hpp"
#include "vorlinth_desktop/start/history_check.hpp"
#include "vorlinth_desktop/start/snippet_card_check.hpp"
#include "vorlinth_desktop/start/workspace_check.hpp"

extern char** environ;

namespace vorlinth_desktop {
namespace {

constexpr ui_toolkit::Color kCheckBackground = ui_toolkit::Color::rgb(24, 25, 30);

// Runs one check's window until it is closed, then ends the process.
[[noreturn]] void run_check_window(const CheckWindow& window, std::function<void(ui_toolkit::Ui&)> frame) {
    if (auto display = check_display(); !display) finish_process(std::unexpected(display.error()));
    auto app = ui_toolkit::Application::create({.application_name = window.application_name});
    if (!app) finish_process(std::unexpected(DesktopError{DesktopError::Kind::Platform, {}, app.error()}));
    (*app)->open_window(window.options, std::move(frame));
    (*app)->context().repaint().request();
    (*app)->run();
    finish_process({});
}

}  // namespace

void check_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format) {
    kestrune_ui_kit::settings::wide_wrapped_label(ui, text, std::move(format));
}

std::expected<void, std::string> check_workspace_data_home(std::optional<std::string_view> data_home) {
    if (!data_home || !std::filesystem::path(*data_home).is_absolute() ||
        data_home->find("workspace-gui") == std::string_view::npos)
        return std::unexpected(std::string(kWorkspaceDataHomeRefusal));
    return {};
}

CheckWindow workspace_check_window() {
    return {.options = {.title = "VORLINTH - Synthetic workspace verification",
                        .size = {1280, 900},
                        .clear_color = kCheckBackground,
                        .min_size = ui_toolkit::Vec2{600, 400}},
            .application_name = "VORLINTH synthetic workspace"};
}

CheckWindow snippet_card_check_window() {
    return {.options = {.title = "VORLINTH - Synthetic snippet card verification",
                        .size = {1000, 720},
                        .clear_color = kCheckBackground},
            .application_name = "VORLINTH synthetic snippet cards"};
}

CheckWindow terminal_history_check_window() {
    return {.options = {.title = "VORLINTH - Synthetic terminal history verification",
                        .size = {1100, 900},
                        .clear_color = kCheckBackground,
                        .min_size = ui_toolkit::Vec2{760, 300}},
            .application_name = "VORLINTH synthetic history"};
}

void run_workspace_gui_check() {
    const char* home = std::getenv("KESTRUNE_DATA_HOME");
    if (auto guard = check_workspace_data_home(home ? std::optional<std::string_view>(home) : std::nullopt); !guard) {
        fmt::print(stderr, "Error: {}\n", guard.error());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The preferences (the configurations a reviewer saves) go to the
    // isolated data home, never to a configuration folder named elsewhere.
    ::unsetenv("VORLINTH_CONFIG_DIR");
    std::unique_ptr<WorkspaceCheckApp> app;
    run_check_window(workspace_check_window(), [&app](ui_toolkit::Ui& ui) {
        if (!app) app = WorkspaceCheckApp::create(ui);
        app->update(ui);
    });
}

void run_snippet_card_gui_check() {
    SnippetCardCheck check;
    run_check_window(snippet_card_check_window(), [&check](ui_toolkit::Ui& ui) { check.update(ui); });
}

void run_terminal_history_gui_check() {
    std::unique_ptr<vorlinth_app_widgets::TerminalHistoryCheckApp> app;
    run_check_window(terminal_history_check_window(), [&app](ui_toolkit::Ui& ui) {
        // Made in the first frame, which the font installation needs.
        if (!app) app = vorlinth_app_widgets::create_terminal_history_check_app(ui);
        terminal_history_check_frame(ui, *app);
    });
}

WorkspaceRelaunchCommand workspace_relaunch_command(const std::filesystem::path& running_program,
                                                    std::span<const std::string> inherited_environment) {
    constexpr std::string_view data_home_name = "KESTRUNE_DATA_HOME=";
    WorkspaceRelaunchCommand command{.program = running_program.string(),
                                     .argv = {running_program.string(), "--workspace-gui-check"},
                                     .environment = {}};
    for (const std::string& entry : inherited_environment)
        if (!entry.starts_with(data_home_name)) command.environment.push_back(entry);
    command.environment.push_back(std::string(data_home_name) +
                                  (running_program.parent_path() / "workspace-gui-data").string());
    return command;
}

void run_workspace_relaunch(const std::filesystem::path& running_program) {
    std::vector<std::string> inherited;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        inherited.emplace_back(*entry);
    if (auto started = start_detached(workspace_relaunch_command(running_program, inherited)); !started)
        finish_process(std::unexpected(started.error()));
    finish_process({});
}

}  // namespace vorlinth_desktop
