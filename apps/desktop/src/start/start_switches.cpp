#include "vorlinth_desktop/start/start_switches.hpp"

#include <array>
#include <ctime>
#include <string>
#include <utility>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/frame/frame_intake.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_desktop/update/notices_frame.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_toolbar.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// Unix milliseconds of a local date and time; the system decides an hour a
// clock change made ambiguous or skipped.
std::uint64_t local_ms(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds) * 1000;
}

// The sample records in their fixed order; the first failure ends it and
// what was made stays.
bool create_sample_records(const VaultService& store) {
    auto group = store.create_group("Production", std::nullopt, std::nullopt, std::nullopt, {});
    if (!group) return false;
    auto web = store.create_host_in_default_vault("web-01", "10.0.0.11", 22, "deploy", group->id);
    if (!web) return false;
    const std::string web_ref = web->id.hyphenated();
    if (!store.set_host_favorite(web_ref, true)) return false;
    if (!store.create_host_in_default_vault("db-01", "10.0.0.21", 22, "admin", std::nullopt)) return false;
    if (!store.create_snippet("Restart nginx", "Reload the reverse proxy", "sudo systemctl restart nginx",
                              std::nullopt))
        return false;
    if (!store.create_forward_rule(web->id, "DB tunnel", vorlinth_domain::ForwardRuleKind::Local, "127.0.0.1", 5433,
                                   std::string("127.0.0.1"), 5432, false, false))
        return false;
    if (!store.create_password_identity("Ops account", std::string("ops"))) return false;
    if (!store.create_tag("prod")) return false;
    if (!store.move_host(web_ref, group->id, {"prod"}, {})) return false;
    if (!store.set_group_color(group->id.hyphenated(), vorlinth_domain::HostColor::Blue)) return false;
    if (!store.set_host_appearance(web_ref, vorlinth_domain::HostIcon::Cloud, vorlinth_domain::HostColor::Violet))
        return false;
    if (!store.set_session_log_settings(true, 30, 100, 0)) return false;
    if (!store.append_session_log(web->id, local_ms(2026, 8, 12, 9, 44), local_ms(2026, 8, 13, 3, 57), 0, "exit",
                                  "$ uptime\n 03:57:01 up 12 days\n"))
        return false;
    auto tail = store.append_session_log(web->id, local_ms(2026, 8, 12, 12, 5), local_ms(2026, 8, 12, 13, 35),
                                         std::nullopt, "disconnected", "$ tail -f app.log\n");
    if (!tail || !*tail) return false;
    return store.annotate_session_log((*tail)->log.id, true, "").has_value();
}

// The settings window's pages in the order it lists them.
std::optional<std::uint8_t> settings_page_named(std::string_view name) {
    static constexpr std::array<std::string_view, 9> kPages = {
        "display", "window", "security", "terminal", "shortcuts", "sync", "update", "diagnostics", "about"};
    for (std::size_t i = 0; i < kPages.size(); ++i)
        if (kPages[i] == name) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::optional<VaultSection> vault_section_named(std::string_view name) {
    if (name == "keychain") return VaultSection::Keychain;
    if (name == "forwarding") return VaultSection::PortForwarding;
    if (name == "snippets") return VaultSection::Snippets;
    if (name == "known") return VaultSection::KnownHosts;
    if (name == "logs") return VaultSection::Logs;
    return std::nullopt;
}

void show_vault_section(DesktopApp& app, VaultSection section) {
    app.current_tab = DesktopTab{};
    app.vault_section = section;
}

// As the view popup's "목록+상세" does: docked beside the table on a wide
// page, over it on a narrow one.
void show_fleet_detail(vorlinth_monitoring::FleetPageState& fleet) {
    fleet.views.presentation.layout = vorlinth_desktop_prefs::LayoutMode::Detail;
    fleet.detail_open = true;
}

// The rows that pick a page, a window or a record; false for none.
bool open_page_or_window(DesktopApp& app, std::string_view value) {
    for (std::string_view prefix : {"settings:", "settings-"}) {
        if (value.starts_with(prefix)) {
            const auto page = settings_page_named(value.substr(prefix.size()));
            if (page) {
                app.settings_open = true;
                app.settings_page = *page;
            }
            return true;
        }
    }
    if (value == "settings") {
        app.settings_open = true;
        app.settings_page = 0;
    } else if (value == "sftp") {
        app.sftp_tab_visible = true;
        app.current_tab = DesktopTab{DesktopTab::Sftp{}};
        app.save_prefs();
    } else if (value == "workspace") {
        app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    } else if (value == "workspace:grid") {
        // With every space taken no new one is made; the space on show
        // takes the grid instead.
        add_workspace(app);
        choose_layout_arrangement(app.workspace.settings.current, workspace_records::Arrangement::Grid);
        // A zoomed area of the arrangement before may not be one of the grid's.
        app.workspace.zoomed_area.reset();
        app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    } else if (value == "new-tab") {
        app.new_tab_open = true;
        app.current_tab = DesktopTab{DesktopTab::NewTab{}};
    } else if (value == "new-host") {
        open_new_host_editor(app);
    } else if (value == "help") {
        app.help_open = true;
    } else if (const auto section = vault_section_named(value)) {
        show_vault_section(app, *section);
    } else {
        return false;
    }
    return true;
}

void open_record_view(DesktopApp& app, std::string_view value) {
    const VaultView& view = app.vault_view;
    if (value == "log-viewer") {
        show_vault_section(app, VaultSection::Logs);
        if (!view.session_logs.empty()) app.log_viewer = dialogs::LogViewerState{.log = view.session_logs.front()};
    } else if (value == "triggers") {
        open_triggers_page(app);
    } else if (value == "monitoring" || value == "monitoring:detail") {
        show_vault_section(app, VaultSection::Monitoring);
        show_fleet_detail(app.monitoring.fleet);
        if (value == "monitoring:detail" && !view.hosts.empty()) {
            app.monitoring.fleet.focused_host = view.hosts.front().id;
            app.monitoring.fleet.selected_hosts.insert(view.hosts.front().id);
        }
    } else if (value == "hosts-list") {
        app.vault_view.hosts_page.list_view = true;
    } else if (value == "group") {
        if (!view.groups.empty()) app.selected_group = view.groups.front().id;
    } else if (value == "drawer") {
        if (!view.hosts.empty()) app.selected_host = view.hosts.front().id;
    } else if (value == "announcements") {
        open_announcements_window(app);
    } else if (value == "local-term:info") {
        app.rail_page = RailPage::SessionInfo;
    } else if (value == "local-term:display") {
        app.rail_page = RailPage::Display;
    } else if (value == "local-term:workspace") {
        add_workspace(app);
    } else if (value == "host-term:monitoring") {
        app.rail_page = RailPage::Monitoring;
    }
    if (value.starts_with("scene:"))
        app.scene_overlays.ops_scene = vorlinth_desktop_prefs::workspace::parse_scene_id(value.substr(6));
}

}  // namespace

void apply_sample_data(DesktopApp& app, bool sample_set) {
    if (!sample_set) return;
    app.sample_mode = true;
    if (!app.store) return;
    const auto hosts = app.store->search_hosts(std::nullopt);
    if (!hosts || !hosts->empty()) return;
    (void)create_sample_records(*app.store);
    app.refresh_vault_view();
}

void apply_open_switch(DesktopApp& app, const char* value) {
    if (!value || !*value) return;
    const std::string_view text(value);
    if (!vorlinth_domain::is_valid_utf8(text)) return;
    read_first_page_request(app, value);
    if (!open_page_or_window(app, text)) open_record_view(app, text);
}

}  // namespace vorlinth_desktop
