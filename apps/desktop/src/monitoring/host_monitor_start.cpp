// Which session a host is collected over, and starting its monitor there.
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {

namespace {

bool eligible_monitor_source(const vorlinth_sessions::TerminalSession& session, const vorlinth_domain::Uuid& host) {
    return session.host_id == host && session.status == vorlinth_sessions::SessionState::Connected &&
           session.connection && clone_open_ssh_handle(*session.connection).has_value();
}

}  // namespace

std::optional<std::size_t> find_monitor_source(const DesktopApp& app, const vorlinth_domain::Uuid& host,
                                               std::optional<std::size_t> session_index) {
    const auto& sessions = app.session_registry.sessions;
    if (session_index) {
        if (*session_index < sessions.size() && eligible_monitor_source(sessions[*session_index], host))
            return session_index;
        return std::nullopt;
    }
    std::optional<vorlinth_domain::Uuid> preferred;
    const auto& monitoring = app.monitoring;
    if (const auto chosen = monitoring.collection_sources.find(host); chosen != monitoring.collection_sources.end())
        preferred = chosen->second;
    else if (const auto* monitor = monitoring.monitor(host))
        preferred = monitor->source_session;
    if (preferred) {
        // A chosen source that is gone is not replaced by another session.
        const auto index = vorlinth_sessions::session_index(sessions, *preferred);
        if (index && eligible_monitor_source(sessions[*index], host)) return index;
        return std::nullopt;
    }
    std::optional<std::size_t> only;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (!eligible_monitor_source(sessions[i], host)) continue;
        if (only) return std::nullopt;
        only = i;
    }
    return only;
}

bool host_has_eligible_source(const DesktopApp& app, const vorlinth_domain::Uuid& host) {
    return std::ranges::any_of(app.session_registry.sessions,
                               [&](const auto& session) { return eligible_monitor_source(session, host); });
}

void start_host_monitor(DesktopApp& app, const vorlinth_domain::Uuid& host, std::size_t session_index,
                        std::shared_ptr<vorlinth_sessions::GuiContext> ui) {
    if (find_monitor_source(app, host, session_index) != session_index) return;
    auto& monitoring = app.monitoring;
    if (const auto* running = monitoring.monitor(host); running && running->running()) return;
    const auto& session = app.session_registry.sessions[session_index];
    if (!session.connection) return;
    auto open = clone_open_ssh_handle(*session.connection);
    if (!open) return;
    const auto* runtime = app.native_runtime();
    if (runtime == nullptr) {
        // The runtime lives as long as the app; a view never gets here.
        std::fputs("native runtime used after shutdown\n", stderr);
        std::abort();
    }
    auto handle = vorlinth_monitoring::spawn_host_monitor(*runtime, std::move(open->connection), open->session_token,
                                                          monitoring.collection_limiter, ui, monitoring.timings);
    if (!handle) {
        std::fputs("native runtime used after shutdown\n", stderr);
        std::abort();
    }
    (*handle)->source_session = session.session_id;
    // The old handle, a finished monitor, goes here with its samples.
    monitoring.monitors.insert_or_assign(host, std::move(*handle));
    if (std::ranges::find(monitoring.monitor_tabs, host) == monitoring.monitor_tabs.end())
        monitoring.monitor_tabs.push_back(host);
    app.current_tab = {DesktopTab::HostMonitor{host}};
    app.workspace.shared->placement_events.push_back(
        {.event = workspace_records::WorkspaceEvent::Collection, .host = host, .session = std::nullopt});
    if (ui) ui->request_repaint();
}

bool send_host_monitor_command(const DesktopApp& app, const vorlinth_domain::Uuid& host,
                               vorlinth_monitoring::MonitorCommand command) {
    return app.monitoring.send_command(host, command);
}

}  // namespace vorlinth_desktop
