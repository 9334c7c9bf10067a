// Keeping the cached lists in step with the data file.
#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <tuple>
#include <utility>

#include "app/vault_lists.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_names.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_storage/background_saves.hpp"
#include "vorlinth_vault_service/host_search.hpp"

namespace vorlinth_desktop {

FileStamp read_file_stamp(const std::filesystem::path& file) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    struct stat status {};
    if (error || ::stat(file.c_str(), &status) != 0) return FileStamp{};
    return FileStamp{.modified = modified,
                     .device = static_cast<std::uint64_t>(status.st_dev),
                     .inode = static_cast<std::uint64_t>(status.st_ino),
                     .size = static_cast<std::uint64_t>(status.st_size)};
}

std::optional<std::string_view> search_filter(const std::string& search) {
    if (vorlinth_domain::trim_ws(search).empty()) return std::nullopt;
    return std::string_view(search);
}

namespace {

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
    // An unreadable known-hosts file does not fail the reload: its list is
    // empty, and its page says which file could not be read and why; a
    // damaged line leaves out only itself, and the page names it.
    auto known = vorlinth_ssh::load_known_hosts(known_hosts);
    view.known_hosts = known ? std::move(known->records) : std::vector<vorlinth_ssh::KnownHostRecord>{};
    view.known_hosts_problem.reset();
    view.known_hosts_damage.reset();
    if (!known) view.known_hosts_problem = KnownHostsProblem{known_hosts, std::move(known.error())};
    if (known && known->first_damaged_line)
        view.known_hosts_damage = KnownHostsDamage{known_hosts, *known->first_damaged_line};
    auto logs = store.search_session_logs(filter);
    if (!logs) return std::unexpected(logs.error());
    view.session_logs = std::move(*logs);
    auto settings = store.session_log_settings();
    if (!settings) return std::unexpected(settings.error());
    view.log_settings = *settings;
    if (!personal) return std::unexpected(personal.error());
    return {};
}

// A host's place in the search's order of the hosts list: favourites
// first, then by lower-cased name, then by id.
struct ListedPlace {
    bool not_favorite = false;
    std::string name;
    vorlinth_domain::Uuid id;
    explicit ListedPlace(const vorlinth_vault_service::Host& host)
        : not_favorite(!host.favorite), name(vorlinth_domain::unicode_lower(host.name)), id(host.id) {}
    friend bool operator<(const ListedPlace& a, const ListedPlace& b) {
        return std::tie(a.not_favorite, a.name, a.id) < std::tie(b.not_favorite, b.name, b.id);
    }
};

// The stored host in the lists in hand, without reading or sorting them:
// at its place in the search's order (only the hosts between its old place
// and its new one move), or out of the list when the search no longer finds
// it. Only while the lists are complete and the data file is as they were
// read from it (no other program's write, none of ours taken in yet);
// false, with nothing changed, where the whole reload must run.
bool place_saved_host(const std::optional<FileStamp>& read, const std::optional<std::filesystem::path>& file,
                      const vorlinth_vault_service::Host& stored, VaultView& view, std::optional<PlacedHost>& placed,
                      bool& listed) {
    if (!view.hosts_needle || !read || !read->modified || !file) return false;
    if (read_file_stamp(*file) != *read) return false;
    listed = true;
    if (!view.hosts_needle->empty()) {
        vorlinth_vault_service::HostSearchMatcher matcher(view.groups, *view.hosts_needle);
        const auto found = matcher.matches(stored);
        if (!found) return false;
        listed = *found;
    }
    auto& hosts = view.hosts;
    const ListedPlace place(stored);
    const auto before = [&](const vorlinth_vault_service::Host& host) { return ListedPlace(host) < place; };
    const auto found = view.host_places.find(hosts, stored.id);
    const auto old = found ? hosts.begin() + static_cast<std::ptrdiff_t>(*found) : hosts.end();
    if (old == hosts.end()) {
        if (listed) hosts.insert(std::partition_point(hosts.begin(), hosts.end(), before), stored);
    } else if (!listed) {
        hosts.erase(old);
    } else {
        const auto from = static_cast<std::size_t>(old - hosts.begin());
        placed = PlacedHost{.revision = 0,
                            .from = from,
                            .to = from,
                            .group_before = old->group_id,
                            .name_changed = old->name != stored.name,
                            .address_changed = old->address != stored.address};
        *old = stored;
        if (old != hosts.begin() && !before(*std::prev(old))) {
            const auto to = std::partition_point(hosts.begin(), old, before);
            placed->to = static_cast<std::size_t>(to - hosts.begin());
            std::rotate(to, old, std::next(old));
        } else if (std::next(old) != hosts.end() && before(*std::next(old))) {
            const auto past = std::partition_point(std::next(old), hosts.end(), before);
            placed->to = static_cast<std::size_t>(past - hosts.begin()) - 1;
            std::rotate(old, std::next(old), past);
        }
        view.host_places.note(stored.id, placed->to);
    }
    // The hosts a narrowing set aside hold their records as they were.
    view.narrowed.clear();
    return true;
}

}  // namespace

void after_lists_read(DesktopApp& app, bool complete) {
    if (complete && !app.vault_view.recording_enabled()) {
        for (auto& session : app.session_registry.sessions)
            session.transcript = {};
    }
    const auto& hosts = app.vault_view.hosts;
    // A host renamed or readdressed (here, by a sync, by another program)
    // is named so at once on every open session of it.
    follow_host_records(app.session_registry.sessions, hosts);
    if (app.selected_host &&
        std::none_of(hosts.begin(), hosts.end(), [&](const auto& host) { return host.id == *app.selected_host; }))
        app.selected_host.reset();
}

void DesktopApp::refresh_saved_host(const vorlinth_vault_service::Host& stored,
                                    std::optional<std::uint64_t> saves_before) {
    // The list is changed in place: no narrowing may read it meanwhile.
    host_narrowing_.cancel();
    std::optional<PlacedHost> placed;
    bool listed = false;
    if (!store || !place_saved_host(file_stamp, watched_file, stored, vault_view, placed, listed)) {
        refresh_vault_view();
        return;
    }
    ++vault_view.revision;
    // The record put in place is the one save made since the lists were
    // read, or the saves since then are all the change's own; any other save
    // since then still waits for the watch.
    const std::uint64_t queued = vorlinth_storage::background_saves_queued(store->handle());
    if (lists_cover_save_ + 1 == queued || (saves_before && lists_cover_save_ == *saves_before))
        lists_cover_save_ = queued;
    vault_view.placed = placed;
    if (vault_view.placed) vault_view.placed->revision = vault_view.revision;
    // Only the saved host can have left the list.
    if (!listed && selected_host == stored.id) selected_host.reset();
    follow_host_records(session_registry.sessions, std::span(&stored, 1));
    // The drawer shows the saved host at once: its login is resolved from
    // the record as stored, without a search of the hosts.
    if (placed) {
        auto resolved = store->resolve_stored_host(stored);
        resolved_selection = ResolvedSelection{.host = stored.id,
                                               .revision = vault_view.revision,
                                               .place = placed->to,
                                               .login = resolved ? resolved->authentication : stored.authentication};
    }
}

bool DesktopApp::refresh_vault_view() {
    if (!store) return false;
    host_narrowing_.cancel();
    // Even a reload that fails midway has replaced the lists read before.
    ++vault_view.revision;
    vault_view.listed_search = vault_view.search;
    vault_view.hosts_needle.reset();
    vault_view.narrowed.clear();
    const std::optional<FileStamp> before = watched_file ? std::optional(read_file_stamp(*watched_file)) : std::nullopt;
    // The lists read now hold every save made so far, written or not.
    lists_cover_save_ = vorlinth_storage::background_saves_queued(store->handle());
    auto reloaded = reload_vault_view(*store, known_hosts_path, vault_view);
    // A load that found the data file damaged and took its backup in its
    // place (this one or any since the last) is told as soon as it can be.
    if (auto recovery = store->take_recovery_notice()) periphery.data_recovery = std::move(*recovery);
    if (!reloaded) set_status(vorlinth_i18n::user_error_text(reloaded.error()), true);
    after_lists_read(*this, reloaded.has_value());
    if (!watched_file) {
        file_stamp.reset();
        return false;
    }
    file_stamp = read_file_stamp(*watched_file);
    // The lists a later search may narrow: only those read from one version
    // of the file, the one the stamp describes.
    if (reloaded && before == file_stamp)
        vault_view.hosts_needle =
            vorlinth_vault_service::host_search_needle(search_filter(vault_view.search)).value_or(std::string());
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
