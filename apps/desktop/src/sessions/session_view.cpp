// The session page's terminal.
#include "vorlinth_desktop/sessions/session_view.hpp"

#include <algorithm>
#include <utility>

#include "vorlinth_desktop/hosts/catalog_pieces.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_confirm.hpp"
#include "vorlinth_sessions/serial_pump.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_terminal::Rgba;
using vorlinth_terminal::TerminalColors;

constexpr Rgba rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex),
            255};
}

TerminalColors colors_of(std::uint32_t background, std::uint32_t foreground, std::uint32_t cursor,
                         const std::array<std::uint32_t, 16>& ansi) {
    TerminalColors colors{.selection = std::nullopt,
                          .background = rgb(background),
                          .foreground = rgb(foreground),
                          .cursor = rgb(cursor),
                          .palette = {}};
    for (std::size_t i = 0; i < ansi.size(); ++i)
        colors.palette[i] = rgb(ansi[i]);
    return colors;
}

constexpr std::array<std::uint32_t, 16> kDarkAnsi{0x1d1f21, 0xcc6666, 0xb5bd68, 0xf0c674, 0x81a2be, 0xb294bb,
                                                  0x8abeb7, 0xc5c8c6, 0x666666, 0xd54e53, 0xb9ca4a, 0xe7c547,
                                                  0x7aa6da, 0xc397d8, 0x70c0b1, 0xeaeaea};
constexpr std::array<std::uint32_t, 16> kLightAnsi{0x000000, 0xc91b00, 0x00a600, 0xa68a0d, 0x0225c7, 0xca30c7,
                                                   0x00a6b2, 0xbfbfbf, 0x686868, 0xff6e67, 0x2fb41d, 0xb58900,
                                                   0x6871ff, 0xff77ff, 0x00b5c2, 0xffffff};
constexpr std::array<std::uint32_t, 16> kContrastAnsi{0x000000, 0xff5555, 0x55ff55, 0xffff55, 0x5c9cff, 0xff55ff,
                                                      0x55ffff, 0xffffff, 0x808080, 0xff8080, 0x80ff80, 0xffff80,
                                                      0x80b0ff, 0xff80ff, 0x80ffff, 0xffffff};

const TerminalColors* catalogue_colors(const std::optional<std::string>& id) {
    if (!id) return nullptr;
    const auto* theme = vorlinth_terminal::find_terminal_theme(*id);
    return theme ? &theme->colors : nullptr;
}

}  // namespace

TerminalColors builtin_terminal_colors(vorlinth_desktop_prefs::TermThemePref theme, bool dark) {
    using vorlinth_desktop_prefs::TermThemePref;
    if (theme == TermThemePref::System) theme = dark ? TermThemePref::Dark : TermThemePref::Light;
    switch (theme) {
        case TermThemePref::Midnight:
            return colors_of(0x0b1021, 0xd6deeb, 0x80a4c2, kDarkAnsi);
        case TermThemePref::Light:
            return colors_of(0xfafafa, 0x1f2328, 0x1f2328, kLightAnsi);
        case TermThemePref::Contrast:
            return colors_of(0x000000, 0xffffff, 0xffff00, kContrastAnsi);
        default:
            return colors_of(0x16181d, 0xd8dadf, 0xd8dadf, kDarkAnsi);
    }
}

TerminalColors effect_terminal_colors() {
    return colors_of(0x04100A, 0x7DFFB0, 0x39FF88,
                     {0x3F4452, 0xE06C75, 0x98C379, 0xE5C07B, 0x61AFEF, 0xC678DD, 0x56B6C2, 0xABB2BF, 0x5C6370,
                      0xFF7A85, 0xA9DC8B, 0xF0CC8B, 0x74BBFF, 0xD48AEB, 0x66C6D2, 0xE6E6E6});
}

TerminalColors session_terminal_colors(const DesktopApp& app, std::size_t index, bool dark) {
    using vorlinth_desktop_prefs::TermThemePref;
    const auto& registry = app.session_registry;
    if (index < registry.sessions.size()) {
        const auto& session = registry.sessions[index];
        if (session.host_id) {
            const auto found = registry.terminal.host_theme_catalogs.find(*session.host_id);
            if (found != registry.terminal.host_theme_catalogs.end())
                if (const auto* colors = catalogue_colors(found->second)) return *colors;
        }
        switch (session.theme_choice) {
            case 1:
                return builtin_terminal_colors(TermThemePref::Midnight, dark);
            case 2:
                return builtin_terminal_colors(TermThemePref::Light, dark);
            case 3:
                return builtin_terminal_colors(TermThemePref::Contrast, dark);
            case 4:
                return builtin_terminal_colors(TermThemePref::System, dark);
            default:
                break;
        }
    }
    if (const auto* colors = catalogue_colors(registry.terminal.theme_catalog_id)) return *colors;
    return builtin_terminal_colors(registry.terminal.theme, dark);
}

bool run_serial_poll(DesktopApp& app) {
    auto outcome = vorlinth_sessions::pump_serial_console(app.serial_console);
    if (outcome.error) app.set_status(std::move(*outcome.error), true);
    return outcome.more_pending;
}

void show_serial_terminal(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& console = app.serial_console;
    if (!console.screen) return;
    const auto& terminal = app.session_registry.terminal;
    const bool dark = theme_is_dark(static_cast<std::uint8_t>(app.theme), ui.viewport().system_theme);
    const vorlinth_terminal_view::TerminalWidgetConfig config{
        .font_family = terminal.font_family,
        .colors = session_terminal_colors(app, app.session_registry.sessions.size(), dark),
        .font_size = terminal.font_size,
        .cursor_shape = static_cast<vorlinth_terminal_view::CursorShape>(terminal.cursor),
        .focus_on_show = true};
    auto output = vorlinth_terminal_view::TerminalWidget::show(ui, ui_toolkit::Id::from("serial-terminal"),
                                                               *console.screen, !app.any_modal_open(), config);
    if (output.input.empty()) return;
    if (auto sent = send_serial_input(console.input, output.input); !sent)
        app.set_status(std::move(sent.error()), true);
}

}  // namespace vorlinth_desktop
