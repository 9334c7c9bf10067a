/*
 * Turns a session's state and the terminal settings into what the interface shows: state words,
 * colours, tab labels and the terminal's background. States are first converted to the widget
 * library's own type, so words and colours come from one place for every view. The background is
 * chosen from the narrowest setting to the widest: the host's catalogue theme, the session's own
 * built-in theme, the app's catalogue theme, then the app's built-in one. Nothing is kept between
 * calls, so a changed language or setting shows the next time a caller asks.
 */
#include "vorlinth_desktop/sessions/session_look.hpp"

#include <algorithm>

#include "vorlinth_app_widgets/dialog_pieces.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::TermThemePref;
using vorlinth_sessions::SessionState;

// The badge's state word: none while connected.
std::optional<std::string_view> state_word(SessionState state) {
    if (state == SessionState::Connected) return std::nullopt;
    return session_state_text(state);
}

// The id must be in the catalogue, since the found theme is used without a null check. Callers ask
// in_catalogue first.
ui_toolkit::Color catalogue_background(const std::string& id) {
    const auto* theme = vorlinth_terminal::find_terminal_theme(id);
    const auto c = theme->colors.background;
    return ui_toolkit::Color::rgb(c.r, c.g, c.b);
}

// False both for no id and for an id the catalogue does not know, so a stale saved id falls
// through to the next choice instead of failing.
bool in_catalogue(const std::optional<std::string>& id) {
    return id && vorlinth_terminal::find_terminal_theme(*id) != nullptr;
}

// The built-in terminal themes' backgrounds.
ui_toolkit::Color builtin_background(TermThemePref theme, const kestrune_ui_kit::Palette& palette) {
    switch (theme) {
        case TermThemePref::Light:
            return ui_toolkit::Color::rgb(0xff, 0xff, 0xff);
        case TermThemePref::Midnight:
            return ui_toolkit::Color::rgb(0x0b, 0x10, 0x1a);
        case TermThemePref::Contrast:
            return ui_toolkit::Color::rgb(0, 0, 0);
        case TermThemePref::System:
            // System follows the app's palette: white on a light one, while a dark one leaves the
            // switch and shares the dark grey below with Dark.
            if (!palette.is_dark()) return ui_toolkit::Color::rgb(0xff, 0xff, 0xff);
            break;
        case TermThemePref::Dark:
            break;
    }
    return ui_toolkit::Color::rgb(0x1e, 0x1e, 0x1e);
}

// A session's own choice counts the host's theme values: 0 follows the app,
// then midnight, light, high contrast and system, the built-in themes of the
// same numbers. Anything past them follows the app too.
std::optional<TermThemePref> own_theme(std::uint8_t choice) {
    // The upper bound is checked before the cast, so a number beyond the known themes never
    // becomes an enum value that builtin_background has no case for.
    if (choice == 0 || choice > static_cast<std::uint8_t>(TermThemePref::System)) return std::nullopt;
    return static_cast<TermThemePref>(choice);
}

}  // namespace

// Casts by number, so both enums must list the same states in the same order. A state added to or
// moved in one of them alone would show the wrong word and colour without a compile error.
vorlinth_app_widgets::SessionRowState session_row_state(SessionState state) {
    return static_cast<vorlinth_app_widgets::SessionRowState>(static_cast<std::uint8_t>(state));
}

std::string_view session_state_text(SessionState state) {
    return vorlinth_app_widgets::session_state_text(session_row_state(state));
}

// A connected SSH session gives "SSH" and a connected local one gives no label at all. In any
// other state the translated word is shown, after "SSH · " for an SSH session and alone for a
// local one.
std::optional<std::string> tab_state_label(SessionState state, bool ssh) {
    const auto word = state_word(state);
    if (!word) return ssh ? std::optional<std::string>("SSH") : std::nullopt;
    std::string text(vorlinth_i18n::translate(vorlinth_i18n::current_language(), *word));
    return ssh ? "SSH · " + text : text;
}

ui_toolkit::Color session_state_color(SessionState state, const kestrune_ui_kit::Palette& palette) {
    return vorlinth_app_widgets::session_state_color(session_row_state(state), palette);
}

// Joins the parts with " · " and leaves out an empty subtitle, so no separator is left hanging:
// title "web", no subtitle and output coming in give "web · " and the translated notice.
std::string session_tab_access_label(std::string_view title, std::string_view subtitle, bool receiving) {
    std::string label(title);
    if (!subtitle.empty()) label.append(" · ").append(subtitle);
    if (receiving)
        label.append(" · ").append(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "터미널 출력 수신 중"));
    return label;
}

bool session_receiving_output(const vorlinth_sessions::TerminalSession& session,
                              vorlinth_sessions::TerminalSession::Clock::time_point now) {
    // The time is tested for presence before it is read, as a session without output has none. The
    // limit is exclusive: output 999 ms ago counts, output 1000 ms ago does not.
    return session.status == SessionState::Connected && session.last_output_at &&
           now - *session.last_output_at < std::chrono::seconds(1);
}

std::size_t connected_session_count(const DesktopApp& app) {
    const auto& sessions = app.session_registry.sessions;
    return static_cast<std::size_t>(std::ranges::count_if(
        sessions, [](const vorlinth_sessions::TerminalSession& s) { return s.status == SessionState::Connected; }));
}

// An index past the end is allowed and gives the app's own background, as for a terminal that
// belongs to no session.
ui_toolkit::Color session_terminal_background(const DesktopApp& app, std::size_t index,
                                              const kestrune_ui_kit::Palette& palette) {
    const TerminalSettings& terminal = app.session_registry.terminal;
    const auto& sessions = app.session_registry.sessions;
    if (index < sessions.size()) {
        const auto& session = sessions[index];
        if (session.host_id) {
            // A host entry whose theme is no longer in the catalogue is passed over, and the
            // session's own choice gets its turn.
            if (auto it = terminal.host_theme_catalogs.find(*session.host_id);
                it != terminal.host_theme_catalogs.end() && in_catalogue(it->second))
                return catalogue_background(it->second);
        }
        if (const auto own = own_theme(session.theme_choice)) return builtin_background(*own, palette);
    }
    if (in_catalogue(terminal.theme_catalog_id)) return catalogue_background(*terminal.theme_catalog_id);
    return builtin_background(terminal.theme, palette);
}

}  // namespace vorlinth_desktop
