#include "vorlinth_desktop/shell/shell_lists.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "vorlinth_sessions/remote_os.hpp"

namespace vorlinth_desktop {
namespace {

bool ascii_equal_nocase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

std::vector<TabStripItem> ungrouped_tab_items(std::span<const std::pair<std::size_t, Uuid>> items,
                                              std::span<const vorlinth_sessions::TerminalSession> sessions,
                                              std::span<const WorkspaceTabRef> tabs) {
    std::vector<TabStripItem> out;
    for (const auto& [position, item] : items) {
        const Uuid& session = sessions[position].session_id;
        const bool grouped = std::any_of(tabs.begin(), tabs.end(), [&](const WorkspaceTabRef& tab) {
            return tab.id == session && tab.group.has_value();
        });
        if (!grouped) out.push_back({item, {session}});
    }
    return out;
}

std::vector<vorlinth_domain::Host> ungrouped_hosts(std::span<const vorlinth_domain::Host> hosts) {
    std::vector<vorlinth_domain::Host> out;
    std::copy_if(hosts.begin(), hosts.end(), std::back_inserter(out),
                 [](const vorlinth_domain::Host& host) { return !host.group_id.has_value(); });
    return out;
}

std::vector<std::filesystem::path> json_files_in_folder(std::filesystem::directory_iterator listing) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (auto it = listing; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        const std::filesystem::path& path = it->path();
        if (path.extension() == ".json") paths.push_back(path);
    }
    return paths;
}

std::vector<HostSessionChoice> host_session_choices(std::span<const vorlinth_sessions::TerminalSession> sessions,
                                                    const Uuid& host) {
    std::vector<HostSessionChoice> choices;
    for (const auto& session : sessions) {
        if (session.is_local || session.host_id != host) continue;
        if (session.status != vorlinth_sessions::SessionState::Connected) continue;
        if (!session.connection || !session.connection->ssh_link || !session.connection->ssh_link->get()) continue;
        choices.push_back({session.session_id, session.title + " \u00b7 " + session.subtitle});
    }
    return choices;
}

std::optional<std::pair<Uuid, vorlinth_app_widgets::OsLogo>> host_os_family_from_snapshot(
    const Uuid& host, const std::optional<SnapshotOsTexts>& latest) {
    using vorlinth_app_widgets::OsLogo;
    if (!latest) return std::nullopt;
    if (ascii_equal_nocase(latest->os, "macos")) return std::pair{host, OsLogo::MacOs};
    if (ascii_equal_nocase(latest->os, "windows")) return std::pair{host, OsLogo::Windows};
    const auto family = vorlinth_sessions::classify_os_release_value(latest->os_id, latest->os_like);
    if (family == vorlinth_sessions::RemoteOs::Unknown) return std::nullopt;
    // Both tables number the families alike.
    return std::pair{host, static_cast<OsLogo>(static_cast<std::uint8_t>(family))};
}

}  // namespace vorlinth_desktop
