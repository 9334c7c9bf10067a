#include "vorlinth_desktop/start/workspace_check.hpp"

#include <fmt/format.h>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/update/crash_reports.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kStripHeight = 36;
constexpr int kSyntheticHosts = 4;

// No machine behind the app: no serial ports, no error-report settings or
// crash files, the triggers in memory only.
DesktopAppServices workspace_check_services() {
    return {.steps = nullptr,
            .list_serial_ports =
                [] {
                    return std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError>{};
                },
            .diagnostics_settings_folder = [] { return std::optional<std::filesystem::path>(); },
            .crash_reports = std::make_shared<DiagnosticsCrashReports>(
                [] { return std::optional<kestrune_crash_report::CrashPaths>(); }),
            .trigger_files = vorlinth_triggers::TriggerFiles{}};
}

void add_synthetic_host(DesktopApp& app, int i) {
    const std::string address = fmt::format("server-{}.{}", i, kWorkspaceCheckDomain);
    auto host = vorlinth_domain::Host::create(vorlinth_domain::Uuid{}, fmt::format("Synthetic server {}", i), address,
                                              22, "demo");
    // The texts are fixed and non-empty: creation cannot refuse them.
    if (!host) return;
    vorlinth_sessions::TerminalSession session(fmt::format("{}@{}:22", host->username, address));
    session.subtitle = session.title;
    session.host_id = host->id;
    session.is_local = false;
    // Fed once to the emulator; nothing is ever sent anywhere.
    session.screen.feed(fmt::format("SYNTHETIC WORKSPACE {}\r\nNo shell, server connection or command execution.\r\n"
                                    "Preserved display history.\r\n",
                                    i));
    const vorlinth_domain::Uuid id = session.session_id;
    app.vault_view.hosts.push_back(std::move(*host));
    app.session_registry.sessions.push_back(std::move(session));
    place_session_in_pane(app, static_cast<std::uint8_t>(i - 1), id);
}

// A label as wide as its text, so the strip's row keeps room for the rest.
void strip_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format) {
    auto galley = ui.layout(ui_toolkit::TextJob::simple(text, std::move(format)));
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, text, rect);
}

}  // namespace

void self_check_controls(ui_toolkit::Ui& ui, ui_toolkit::Rect row, std::size_t sessions, std::size_t saved, bool& dark,
                         bool& narrow) {
    ui.child(row, ui.make_id("workspace-check-strip"), [&](ui_toolkit::Ui& inner) {
        inner.set_horizontal(true);
        inner.set_spacing(16);
        self_check_controls_body(inner, sessions, saved, dark, narrow);
    });
}

void self_check_controls_body(ui_toolkit::Ui& ui, std::size_t sessions, std::size_t saved, bool& dark, bool& narrow) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    strip_label(ui, "SYNTHETIC ONLY / NO TRANSPORTS",
                {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = palette.danger});
    if (kestrune_ui_kit::choice::checkbox(ui, theme, dark, "Dark").changed) kestrune_ui_kit::apply_theme_style(ui, dark);
    if (kestrune_ui_kit::choice::checkbox(ui, theme, narrow, "Narrow window").changed)
        ui.send(ui_toolkit::command::InnerSize{narrow ? kWorkspaceCheckNarrow : kWorkspaceCheckWide});
    strip_label(ui, fmt::format("Sessions: {} / Saved: {}", sessions, saved), {.size = 12, .color = palette.text});
}

WorkspaceCheckApp::~WorkspaceCheckApp() {
    if (app) app->shutdown();
}

std::unique_ptr<WorkspaceCheckApp> WorkspaceCheckApp::create(ui_toolkit::Ui& ui) {
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    auto check = std::make_unique<WorkspaceCheckApp>();
    check->fonts = std::make_unique<vorlinth_terminal_view::TerminalFonts>();
    check->fonts->install_terminal_font(ui, std::nullopt);
    kestrune_ui_kit::apply_theme_style(ui, false);
    check->app = std::make_unique<DesktopApp>(std::string(kWorkspaceCheckStoreError), vorlinth_desktop_prefs::UiPrefs{},
                                              workspace_check_services());
    DesktopApp& app = *check->app;
    // The sessions go into the first space's live workspace, which the
    // screen would otherwise make afresh on its first frame.
    ensure_workspace(app);
    for (int i = 1; i <= kSyntheticHosts; ++i)
        add_synthetic_host(app, i);
    app.workspace.settings.current.arrangement = vorlinth_desktop_prefs::workspace::Arrangement::Grid;
    app.workspace.tool_panel_open = true;
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    app.sample_mode = true;
    return check;
}

void WorkspaceCheckApp::update(ui_toolkit::Ui& ui) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect screen = ui.screen_rect();
    ui.painter().rect(screen, 0, palette.bg_app);
    const ui_toolkit::Rect strip = ui_toolkit::Rect::from_min_size(screen.min, {screen.width(), kStripHeight});
    self_check_controls(ui, strip.expand(-6), app->session_registry.sessions.size(),
                        app->workspace.settings.saved.size(), dark, narrow);
    auto_place_session(*app);
    const ui_toolkit::Rect body{{screen.min.x, strip.max.y}, screen.max};
    ui.child(body, ui.make_id("workspace-check-body"),
             [&](ui_toolkit::Ui& inner) { workspace_settings_window(*app, inner, inner.max_rect()); });
    show_workspace_windows(*app, ui);
}

}  // namespace vorlinth_desktop
