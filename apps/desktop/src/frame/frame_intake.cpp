// What a frame takes in before anything is drawn.
#include "vorlinth_desktop/frame/frame_intake.hpp"
#include "vorlinth_desktop/settings/terminal_page.hpp"

#include <algorithm>
#include <array>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "vorlinth_desktop/app/account_service_options.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/shell/shell_lists.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_opening.hpp"
#include "vorlinth_terminal_view/blocking_tasks.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

namespace vorlinth_desktop {
namespace {

constexpr std::array<std::string_view, 13> kHostOsFamilies{"windows", "macos",  "ubuntu", "debian", "raspbian",
                                                           "fedora",  "redhat", "arch",   "alpine", "suse",
                                                           "freebsd", "linux",  "network"};
constexpr std::uint8_t kGenericLinux = 11;

// The kit's theme upkeep decides the theme, dark and whether to restyle;
// the app keeps the id it hands back as its theme.
void install_style(DesktopApp& app, ui_toolkit::Ui& ui) {
    FrameIntakeState& state = app.intake;
    const auto upkeep = kestrune_ui_kit::ThemeUpkeep::unpack(kestrune_ui_kit::sync_theme_state(
        ui.ctx(), kAccountProduct, static_cast<std::uint8_t>(app.theme), ui.viewport().system_theme,
        desktop_account_service_options()));
    if (upkeep.theme < kestrune_ui_kit::builtin_theme_count)
        app.theme = static_cast<vorlinth_desktop_prefs::ThemeMode>(upkeep.theme);
    if (!upkeep.changed && state.applied_dark == upkeep.dark) return;
    kestrune_ui_kit::apply_theme_style(ui, upkeep.dark);
    state.applied_dark = upkeep.dark;
}

void take_terminal_font(DesktopApp& app, ui_toolkit::Ui& ui) {
    FrameIntakeState& state = app.intake;
    if (!state.terminal_fonts) return;
    if (!state.font_tasks) state.font_tasks = std::make_shared<vorlinth_terminal_view::ThreadPerTask>("vorlinth-fonts");
    state.terminal_fonts->apply_pending_terminal_font(ui, *state.font_tasks);
}

}  // namespace

void request_terminal_font(FrameIntakeState& state, ui_toolkit::Ui& ui, const std::optional<std::string>& family) {
    ++state.font_requests;
    state.requested_font = family;
    if (state.terminal_fonts) state.terminal_fonts->install_terminal_font(ui, family);
}

bool terminal_font_outdated(FrameIntakeState& state, vorlinth_i18n::UiLanguage language) {
    if (!state.font_language) {
        state.font_language = language;
        return false;
    }
    if (*state.font_language == language) return false;
    state.font_language = language;
    return true;
}

void run_frame_intake(DesktopApp& app, ui_toolkit::Ui& ui) {
    take_terminal_font(app, ui);
    kestrune_ui_kit::focus::update_keyboard_mode(ui);
    // The menus and popups a frame opens give the keyboard back, once
    // closed, to what held it.
    kestrune_ui_kit::focus::watch_layers(ui);
    // Starts the account service and takes in finished icon-package loads
    // on the way.
    install_style(app, ui);
    if (terminal_font_outdated(app.intake, vorlinth_i18n::current_language()) && app.intake.terminal_fonts)
        app.intake.terminal_fonts->install_terminal_font(ui, app.session_registry.terminal.font_family);
    vorlinth_app_widgets::set_density(ui.ctx(), app.density);
    vorlinth_app_widgets::refresh_form_bold_family(ui.ctx());
}

std::optional<std::string_view> host_os_family_name(std::uint8_t code) {
    if (code >= kHostOsFamilies.size()) return std::nullopt;
    return kHostOsFamilies[code];
}

bool remember_host_os(vorlinth_desktop_prefs::HostMap<std::string>& host_os, const vorlinth_domain::Uuid& host,
                      std::uint8_t family) {
    const auto name = host_os_family_name(family);
    if (!name) return false;
    const auto stored = host_os.find(host);
    if (stored == host_os.end()) {
        host_os.emplace(host, std::string(*name));
        return true;
    }
    const bool known =
        std::find(kHostOsFamilies.begin(), kHostOsFamilies.end(), stored->second) != kHostOsFamilies.end();
    if (known && (family == kGenericLinux || stored->second == *name)) return false;
    stored->second = std::string(*name);
    return true;
}

bool remember_monitored_systems(DesktopApp& app) {
    bool changed = false;
    auto& host_os = app.session_registry.terminal.host_os;
    for (const auto& [host, monitor] : app.monitoring.monitors) {
        const auto sample = vorlinth_monitoring::read_latest_raw_snapshot(*monitor);
        if (!sample) continue;
        const auto& snapshot = sample->raw_snapshot;
        const auto family =
            host_os_family_from_snapshot(host, SnapshotOsTexts{snapshot.os, snapshot.os_id, snapshot.os_like});
        if (family) changed |= remember_host_os(host_os, family->first, static_cast<std::uint8_t>(family->second));
    }
    return changed;
}

void read_first_page_request(DesktopApp& app, const char* first_page) {
    if (!first_page) return;
    const std::string_view page(first_page);
    if (page == "host-term:monitoring") {
        app.connect_first_host_requested = true;
    } else if (startup_opens_local_terminal(page)) {
        app.open_local_terminal_requested = true;
    }
}

void run_startup_requests(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (app.connect_first_host_requested) {
        app.connect_first_host_requested = false;
        const auto& hosts = app.vault_view.hosts;
        app.selected_host = hosts.empty() ? std::nullopt : std::optional(hosts.front().id);
        open_selected_host(app, ui);
    }
    if (app.open_local_terminal_requested) {
        app.open_local_terminal_requested = false;
        open_local_session(app, ui);
    }
    serve_admin_terminal_request(app, ui);
}

void run_reconnects_unless_confirming(DesktopApp& app, ui_toolkit::Ui& ui) {
    // A reconnect under an open confirmation would change the sessions the
    // user is answering about.
    if (app.pending_session_action) return;
    run_auto_reconnects(app, ui);
}

}  // namespace vorlinth_desktop
