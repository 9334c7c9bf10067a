#include "vorlinth_desktop/self_checks.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/desktop_main.hpp"
#include "vorlinth_desktop/display_check.hpp"

namespace vorlinth_desktop {
namespace {

constexpr ui_toolkit::Vec2 kWorkspaceCheckSize{1280, 900};

// The workspace model is not built: the check's window says so over its
// synthetic header until the synthetic workspace can be drawn.
void draw_workspace_check(ui_toolkit::Ui& ui) {
    auto painter = ui.painter();
    const ui_toolkit::Rect screen = ui.screen_rect();
    painter.rect(screen, 0, ui_toolkit::Color::rgb(24, 25, 30));
    const auto header = ui.layout(ui_toolkit::TextJob::simple(
        "SYNTHETIC WORKSPACE — no server, shell, saved data or execution",
        {.size = 16, .weight = ui_toolkit::FontWeight::Bold, .color = ui_toolkit::Color::rgb(223, 225, 229)}));
    painter.text({24, 24}, header);
}

}  // namespace

std::expected<void, std::string> check_workspace_data_home(std::optional<std::string_view> data_home) {
    if (!data_home || !std::filesystem::path(*data_home).is_absolute() ||
        data_home->find("workspace-gui") == std::string_view::npos)
        return std::unexpected(std::string(kWorkspaceDataHomeRefusal));
    return {};
}

void run_workspace_gui_check() {
    const char* home = std::getenv("KESTRUNE_DATA_HOME");
    if (auto guard = check_workspace_data_home(home ? std::optional<std::string_view>(home) : std::nullopt); !guard) {
        fmt::print(stderr, "Error: {}\n", guard.error());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (auto display = check_display(); !display) finish_process(std::unexpected(display.error()));
    auto app = ui_toolkit::Application::create({});
    if (!app) finish_process(std::unexpected(DesktopError{DesktopError::Kind::Platform, {}, app.error()}));
    (*app)->open_window({.title = "VORLINTH - Synthetic workspace verification",
                         .size = kWorkspaceCheckSize,
                         .clear_color = ui_toolkit::Color::rgb(24, 25, 30)},
                        draw_workspace_check);
    (*app)->context().repaint().request();
    (*app)->run();
    finish_process({});
}

}  // namespace vorlinth_desktop
