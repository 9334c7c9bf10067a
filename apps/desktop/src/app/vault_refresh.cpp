// Keeping the cached lists in step with the data file.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_storage/background_saves.hpp"

namespace vorlinth_desktop {
namespace {

FileStamp read_file_stamp(const std::filesystem::path& file) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    return error ? FileStamp{} : FileStamp{modified};
}

std::optional<std::string_view> search_filter(const std::string& search) {
    if (vorlinth_domain::trim_ws(search).empty()) return std::nullopt;
    return std::string_view(search);
}

// Fills the view in the order the screens depend on; the first failing read
// stops, and the lists read before it stay replaced. A data file without a
// vault gains its default one first; when that write is refused (a data
// folder that cannot be written) the lists are still read, and the refusal
// is the result.
vorlinth_vault_service::VaultResult<void> reload_vault_view(const vorlinth_vault_service::VaultService& store,
                                                            const std::filesystem::path& known_hosts, VaultView& view) {
    const auto personal = store.ensure_personal_vault();
    auto vaults = store.list_vaults();
    if (!vaults) return std::unexpected(vaults.error());
    view.vaults = std::move(*vaults);
    auto groups = store.list_groups();
    if (!groups) return std::unexpected(groups.error());
    view.groups = std::move(*groups);
    const auto filter = search_filter(view.search);
    auto hosts = store.search_hosts(filter);
    if (!hosts) return std::unexpected(hosts.error());
    view.hosts = std::move(*hosts);
    auto identities = store.list_identities();
    if (!identities) return std::unexpected(identities.error());
    view.identities = std::move(*identities);
    auto snippets = store.list_snippets();
    if (!snippets) return std::unexpected(snippets.error());
    view.snippets = std::move(*snippets);
    auto rules = store.forward_rules_for_host(std::nullopt);
    if (!rules) return std::unexpected(rules.error());
    view.forward_rules = std::move(*rules);
    // An unreadable known-hosts file is shown as an empty list, not an error.
    auto known = vorlinth_ssh::load_known_hosts(known_hosts);
    view.known_hosts = known ? std::move(known->records) : std::vector<vorlinth_ssh::KnownHostRecord>{};
    auto logs = store.search_session_logs(filter);
    if (!logs) return std::unexpected(logs.error());
    view.session_logs = std::move(*logs);
    auto settings = store.session_log_settings();
    if (!settings) return std::unexpected(settings.error());
    view.log_settings = *settings;
    if (!personal) return std::unexpected(personal.error());
    return {};
}

}  // namespace

bool DesktopApp::refresh_vault_view() {
    if (!store) return false;
    // Even a reload that fails midway has replaced the lists read before.
    ++vault_view.revision;
    auto reloaded = reload_vault_view(*store, known_hosts_path, vault_view);
    // A load that found the data file damaged and took its backup in its
    // place (this one or any since the last) is told as soon as it can be.
    if (auto recovery = store->take_recovery_notice()) periphery.data_recovery = std::move(*recovery);
    if (!reloaded) {
        set_status(vorlinth_i18n::user_error_text(reloaded.error()), true);
    } else if (!vault_view.recording_enabled()) {
        for (auto& session : session_registry.sessions)
            session.transcript = {};
    }
    if (selected_host && std::none_of(vault_view.hosts.begin(), vault_view.hosts.end(),
                                      [&](const auto& host) { return host.id == *selected_host; }))
        selected_host.reset();
    if (!watched_file) {
        file_stamp.reset();
        return false;
    }
    file_stamp = read_file_stamp(*watched_file);
    return file_stamp->modified.has_value();
}

void DesktopApp::watch_data_file(double now) {
    if (!watched_file) return;
    if (data_file_checked_at_ && now - *data_file_checked_at_ < kDataFileWatchSeconds) return;
    data_file_checked_at_ = now;
    // Our own writes change the file: they are taken in when they end.
    if (store && vorlinth_storage::background_saves_pending(store->handle())) return;
    if (read_file_stamp(*watched_file) == file_stamp.value_or(FileStamp{})) return;
    // A reload under an open dialog would pull its records from under it.
    if (any_modal_open() || (host_editor_open && editing_host)) return;
    refresh_vault_view();
}

bool DesktopApp::save_session_logs(std::span<const vorlinth_vault_service::FinishedSession> sessions) {
    if (sessions.empty() || !store) return false;
    auto stored = store->append_session_logs(sessions);
    if (!stored) {
        fmt::print(stderr, "session log save failed: {}\n", stored.error().message());
        return false;
    }
    return std::any_of(stored->begin(), stored->end(), [](const auto& log) { return log.kept; });
}

}  // namespace vorlinth_desktop
