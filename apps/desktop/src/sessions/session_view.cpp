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

// The built-in ANSI sets. Full-screen programs draw on blue (mc's panels,
// dialog's boxes), red (error boxes), cyan and white: white, bright white,
// yellow and cyan (and their bright forms) on blue, black on cyan and on
// white, and white on red keep a contrast of at least 4.5:1 in each set, so
// blue and red are deep and white, yellow and cyan light, in the hues of the
// theme around them.
constexpr std::array<std::uint32_t, 16> kDarkAnsi{0x1d1f21, 0xab3939, 0xb5bd68, 0xf4d585, 0x385a96, 0xb294bb,
                                                  0xa6e2da, 0xdcdfe2, 0x666666, 0xd54e53, 0xb9ca4a, 0xf6dc8c,
                                                  0x7aa6da, 0xc397d8, 0xb0ebe3, 0xf5f6f7};
constexpr std::array<std::uint32_t, 16> kMidnightAnsi{0x1b2233, 0xa83844, 0xa3c77a, 0xf2d386, 0x2b569c, 0xb48ddb,
                                                      0x9fe0ea, 0xd6deeb, 0x5d6b85, 0xef5f6b, 0xc3e88d, 0xf7dc8e,
                                                      0x82aaff, 0xc792ea, 0xaeebf4, 0xf4f7fb};
constexpr std::array<std::uint32_t, 16> kLightAnsi{0x000000, 0xa4180d, 0x007d00, 0xb39614, 0x0d1a74, 0xa323a3,
                                                   0x00a6b2, 0xc8c8c8, 0x5f5f5f, 0xd03a2f, 0x2b9a1a, 0xb58900,
                                                   0x4550d6, 0xc040c0, 0x00b5c2, 0xffffff};
constexpr std::array<std::uint32_t, 16> kContrastAnsi{0x000000, 0xd02020, 0x55ff55, 0xffff55, 0x2f54e6, 0xff55ff,
                                                      0x55ffff, 0xffffff, 0x808080, 0xff8080, 0x80ff80, 0xffff80,
                                                      0x80b0ff, 0xff80ff, 0x80ffff, 0xffffff};
constexpr std::array<std::uint32_t, 16> kEffectAnsi{0x3f4452, 0xa83543, 0x98c379, 0xf0d092, 0x2a5593, 0xc678dd,
                                                    0x94e0e8, 0xd7dae0, 0x5c6370, 0xff7a85, 0xa9dc8b, 0xf3d496,
                                                    0x74bbff, 0xd48aeb, 0x9ae0e8, 0xf2f2f2};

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
            return colors_of(0x0b1021, 0xd6deeb, 0x80a4c2, kMidnightAnsi);
        case TermThemePref::Light:
            return colors_of(0xfafafa, 0x1f2328, 0x1f2328, kLightAnsi);
        case TermThemePref::Contrast:
            return colors_of(0x000000, 0xffffff, 0xffff00, kContrastAnsi);
        default:
            return colors_of(0x16181d, 0xd8dadf, 0xd8dadf, kDarkAnsi);
    }
}

TerminalColors effect_terminal_colors() {
    return colors_of(0x04100A, 0x7DFFB0, 0x39FF88, kEffectAnsi);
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
