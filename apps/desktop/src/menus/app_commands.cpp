// The application commands that the command palette, the top menu and the
// keyboard shortcuts share.
#include "vorlinth_desktop/update/notices_frame.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_bar.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/library/known_hosts_import.hpp"
#include "vorlinth_desktop/library/library_add.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// The settings pages the commands open.
constexpr std::uint8_t kCommandAboutPage = 9;
constexpr std::uint8_t kCommandUpdatePage = 6;

void cmd_show_vault_section(DesktopApp& app, VaultSection section) {
    // The triggers page needs its rules loaded, whichever way it is reached.
    if (section == VaultSection::Triggers) return open_triggers_page(app);
    app.current_tab = DesktopTab{};
    app.vault_section = section;
}

std::optional<VaultSection> cmd_vault_section_of(std::uint8_t value) {
    if (value > static_cast<std::uint8_t>(VaultSection::Cloud)) return std::nullopt;
    return static_cast<VaultSection>(value);
}

void cmd_open_settings(DesktopApp& app, std::uint8_t page, bool fresh) {
    app.settings_open = true;
    app.settings_open_fresh = fresh;
    app.settings_page = page;
}

// The setting changes even when "update.json" cannot be written: the error
// goes to the status line and the toast still says what is now in force.
void cmd_toggle_auto_update_check(DesktopApp& app) {
    const bool was_on = app.update_settings.auto_check;
    app.update_settings.auto_check = !was_on;
    if (auto saved = vorlinth_desktop_prefs::save_update_settings(app.update_settings); !saved)
        app.set_status(saved.error(), true);
    const auto language = vorlinth_i18n::current_language();
    app.toasts().push(kestrune_ui_kit::ToastLevel::Info,
                      std::string(vorlinth_i18n::translate(
                          language, was_on ? "자동 업데이트 확인을 껐습니다" : "하루 한 번 새 버전을 확인합니다")),
                      "");
}

void cmd_open_notices(DesktopApp& app) {
    open_announcements_window(app);
}

// The chosen scene goes into the focused area (the first one when the focus
// lies beyond the arrangement's areas), which gives up its session.
void cmd_show_scene_in_workspace(DesktopApp& app, std::uint8_t value) {
    if (value >= workspace_records::kSceneKindCount) return;
    ensure_workspace(app);
    app.current_tab = {DesktopTab::Workspace{}};
    TerminalWorkspace& workspace = app.workspace;
    workspace.focused_area = static_cast<std::uint8_t>(
        scene_area_index(workspace.focused_area, static_cast<std::uint8_t>(workspace.settings.current.arrangement)));
    place_scene_in_area(app, workspace.focused_area, static_cast<workspace_records::SceneKind>(value));
    app.save_prefs();
}

SnippetTexts cmd_snippet_texts(const AppCommandSubject& subject) {
    const auto* texts = std::get_if<SnippetTexts>(&subject);
    return texts ? *texts : SnippetTexts{};
}

void cmd_set_zoom(DesktopApp& app, float zoom) {
    app.panels.zoom = zoom;
    show_zoom_toast(app);
}

void cmd_start_new_host(DesktopApp& app) {
    open_new_host_editor(app);
    cmd_show_vault_section(app, VaultSection::Hosts);
}

void cmd_start_new_group(DesktopApp& app) {
    cmd_show_vault_section(app, VaultSection::Hosts);
    open_new_group_editor(app);
}

void cmd_open_new_tab(DesktopApp& app) {
    open_new_tab_page(app);
}

void cmd_open_sftp_tab(DesktopApp& app) {
    app.sftp_tab_visible = true;
    app.current_tab = {DesktopTab::Sftp{}};
    app.save_prefs();
}

void cmd_switch_theme(DesktopApp& app, ui_toolkit::Ui& ui) {
    const bool dark = kestrune_ui_kit::current_palette(ui.ctx()).is_dark();
    app.theme = dark ? vorlinth_desktop_prefs::ThemeMode::Light : vorlinth_desktop_prefs::ThemeMode::Dark;
}

}  // namespace

void toggle_details_drawer(DesktopApp& app, WidthClass width) {
    const bool overlay =
        width == WidthClass::Narrow || (width == WidthClass::Medium && app.current_tab.is<DesktopTab::Vaults>());
    if (overlay) {
        app.aux_overlay_open = !app.aux_overlay_open;
    } else {
        app.drawer_open = !app.drawer_open;
        app.aux_overlay_open = false;
    }
}

void toggle_sidebar(DesktopApp& app, WidthClass width) {
    if (width == WidthClass::Wide) {
        app.sidebar_collapsed = !app.sidebar_collapsed;
        app.sidebar_overlay_open = false;
    } else {
        app.sidebar_overlay_open = !app.sidebar_overlay_open;
    }
}

std::size_t workspace_layout_areas(std::uint8_t layout) {
    if (layout > static_cast<std::uint8_t>(workspace_records::Arrangement::Grid33)) return 0;
    return workspace_records::area_count(static_cast<workspace_records::Arrangement>(layout));
}

std::size_t scene_area_index(std::size_t focused, std::uint8_t layout) {
    return focused < workspace_layout_areas(layout) ? focused : 0;
}

void DesktopApp::close_host_monitor_tab(const Uuid& host) {
    std::erase(monitoring.monitor_tabs, host);
    const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&current_tab.value);
    if (monitor && monitor->host == host) cmd_show_vault_section(*this, VaultSection::Monitoring);
}

void DesktopApp::run_app_command(ui_toolkit::Ui& ui, AppCommand command, std::uint8_t value,
                                 const AppCommandSubject& subject) {
    const WidthClass width = width_class(ui.screen_rect().width());
    switch (command) {
        case AppCommand::NewHost:
            cmd_start_new_host(*this);
            break;
        case AppCommand::NewTab:
            cmd_open_new_tab(*this);
            break;
        case AppCommand::CloseTab:
            close_current_tab(*this);
            break;
        case AppCommand::NextTab:
            cycle_tab(*this, false);
            break;
        case AppCommand::PreviousTab:
            cycle_tab(*this, true);
            break;
        case AppCommand::GoToSection:
        case AppCommand::GoToSectionImportKnownHosts:
            // A value beyond the sections comes from no entry: ignored.
            if (const auto section = cmd_vault_section_of(value)) {
                cmd_show_vault_section(*this, *section);
                if (command == AppCommand::GoToSectionImportKnownHosts) start_new_library_item(*this);
            }
            break;
        case AppCommand::NewGroup:
            cmd_start_new_group(*this);
            break;
        case AppCommand::Sftp:
            cmd_open_sftp_tab(*this);
            break;
        case AppCommand::DetailsDrawer:
            toggle_details_drawer(*this, width);
            break;
        case AppCommand::Sidebar:
            toggle_sidebar(*this, width);
            break;
        case AppCommand::Settings:
            cmd_open_settings(*this, 0, false);
            break;
        case AppCommand::ShortcutHelp:
            help_open = true;
            break;
        // The software-update dialog shows the check's state as it runs.
        case AppCommand::CheckForUpdates:
            cmd_open_settings(*this, kCommandUpdatePage, true);
            open_software_update_dialog(*this);
            check_updates_now(*this);
            break;
        case AppCommand::AutoUpdateCheck:
            cmd_toggle_auto_update_check(*this);
            break;
        case AppCommand::Notices:
            cmd_open_notices(*this);
            break;
        case AppCommand::About:
            cmd_open_settings(*this, kCommandAboutPage, false);
            open_about_dialog(*this, ui.ctx());
            break;
        case AppCommand::SwitchTheme:
            cmd_switch_theme(*this, ui);
            break;
        // The app lock reads the same request as its hot key.
        case AppCommand::LockNow:
            lock_requested = true;
            break;
        case AppCommand::SceneInWorkspace:
            cmd_show_scene_in_workspace(*this, value);
            break;
        case AppCommand::ScreenSaver:
            scene_overlays.idle_saver_on = true;
            break;
        case AppCommand::ZoomIn:
            cmd_set_zoom(*this, zoom_in_from(panels.zoom));
            break;
        case AppCommand::ZoomOut:
            cmd_set_zoom(*this, zoom_out_from(panels.zoom));
            break;
        case AppCommand::ZoomReset:
            cmd_set_zoom(*this, 1.0f);
            break;
        case AppCommand::Quit:
            request_quit(*this, ui);
            break;
        case AppCommand::NewSnippet: {
            SnippetTexts texts = cmd_snippet_texts(subject);
            open_new_snippet_editor(*this, std::move(texts.name), std::move(texts.description),
                                    std::move(texts.script));
            break;
        }
        case AppCommand::EditSnippet:
            if (const auto* id = std::get_if<Uuid>(&subject)) open_snippet_editor(*this, *id);
            break;
        case AppCommand::SnippetFromText:
            save_text_as_snippet(*this, cmd_snippet_texts(subject).script);
            break;
        case AppCommand::ImportKnownHosts:
            open_known_hosts_import(*this, "");
            break;
    }
}

void queue_app_command(DesktopApp& app, QueuedAppCommand command) {
    app.queued_app_commands.push_back(std::move(command));
}

void run_queued_app_commands(DesktopApp& app, ui_toolkit::Ui& ui) {
    // A command may queue another (none does today); those wait a frame.
    auto queued = std::exchange(app.queued_app_commands, {});
    for (const QueuedAppCommand& c : queued)
        app.run_app_command(ui, c.command, c.value, c.subject);
}

}  // namespace vorlinth_desktop
