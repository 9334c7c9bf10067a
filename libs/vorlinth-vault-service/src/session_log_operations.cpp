/*
 * Appends, deletes, annotates and searches session logs, and changes the settings that limit them.
 * Appends and settings changes run apply_session_log_retention on the edited list before the save,
 * so a log can be added and trimmed away in the same call; AppendedSessionLog reports that in
 * `kept`. Search takes no lock, reads the shared data and returns copies.
 */
#include <algorithm>
#include <utility>

#include "service_support.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Every change here holds the vault lock from before its load until after its
// save, so a log appended by one program is never lost to another's save.
namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// The result points into `data.hosts`, so it is valid only while `data` lives and that vector
// stays unchanged. It is null when no host has the id.
const Host* find_host_by_id(const AppData& data, const Uuid& host_id) {
    const auto it =
        std::find_if(data.hosts.begin(), data.hosts.end(), [&](const Host& host) { return host.id == host_id; });
    return it == data.hosts.end() ? nullptr : &*it;
}

// The append methods ask this after retention has run, to learn whether a new log survived;
// delete_session_log asks it beforehand, to report an unknown id.
bool still_listed(const AppData& data, const Uuid& log_id) {
    return std::any_of(data.session_logs.begin(), data.session_logs.end(),
                       [&](const SessionLog& log) { return log.id == log_id; });
}

}  // namespace

// An empty optional in a successful result means logging is switched off, while an unknown host is
// an error. Retention is measured from this log's end time, not from the clock.
VaultResult<std::optional<AppendedSessionLog>> VaultService::append_session_log(
    const Uuid& host_id, std::uint64_t started_at_ms, std::uint64_t ended_at_ms, std::optional<std::uint32_t> exit_code,
    std::string reason, std::string_view output) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    auto loaded = VL_TRY(service_support::load_borrowed(handle_));
    if (!loaded->session_log_settings.enabled) {
        return std::nullopt;
    }
    const Host* host = find_host_by_id(loaded, host_id);
    if (host == nullptr) {
        return std::unexpected(StorageError(StorageError::NotFound{"host"}));
    }
    // Built before `loaded` is moved into the save, because `host` points into the data it holds.
    SessionLog log = VL_TRY(make_session_log(host->vault_id, host_id, host->name, started_at_ms, ended_at_ms, exit_code,
                                             std::move(reason), output));
    bool kept = false;
    VL_TRY_VOID(service_support::save_change(
        handle_, std::move(loaded), [&](AppData& data) -> vorlinth_storage::StorageResult<void> {
            // A copy is stored, since `log` itself is returned to the caller.
            data.session_logs.push_back(log);
            // With max_entries 2 and stored logs ending at 500 and 600, a new log ending at 400
            // sorts last and is cut, so `kept` becomes false although the call succeeds.
            apply_session_log_retention(data.session_logs, ended_at_ms, data.session_log_settings);
            kept = still_listed(data, log.id);
            return {};
        }));
    return AppendedSessionLog{std::move(log), kept};
}

// Takes one lock, one load and one save for the whole batch. A session of an unknown host is
// skipped, but one that make_session_log rejects ends the call before the save, so none of the
// batch is stored. With logging off or no sessions given, the result is an empty list.
VaultResult<std::vector<AppendedSessionLog>> VaultService::append_session_logs(
    std::span<const FinishedSession> sessions) const {
    std::vector<AppendedSessionLog> built;
    if (sessions.empty()) {
        return built;
    }
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    if (!data.session_log_settings.enabled) {
        return built;
    }
    std::uint64_t reference_ms = 0;
    for (const FinishedSession& session : sessions) {
        // A skipped session's end still counts: the batch ended no earlier.
        reference_ms = std::max(reference_ms, session.ended_at_ms);
        const Host* host = find_host_by_id(data, session.host_id);
        if (host == nullptr) {
            continue;
        }
        SessionLog log =
            VL_TRY(make_session_log(host->vault_id, session.host_id, host->name, session.started_at_ms,
                                    session.ended_at_ms, session.exit_code, session.reason, session.content));
        // `true` is only a starting value; the real answer is filled in after retention has run.
        built.push_back({std::move(log), true});
    }
    // With no known host in the batch there is nothing to store, so neither retention nor a save
    // takes place.
    if (built.empty()) {
        return built;
    }
    // The whole batch is added before retention runs once. Sessions ending at 1000 and 3000 are
    // therefore both measured against 3000, whatever their order in the batch.
    for (const AppendedSessionLog& entry : built) {
        data.session_logs.push_back(entry.log);
    }
    apply_session_log_retention(data.session_logs, reference_ms, data.session_log_settings);
    for (AppendedSessionLog& entry : built) {
        // This has to be settled before the save below, which takes `data` away.
        entry.kept = still_listed(data, entry.log.id);
    }
    VL_TRY_VOID(vorlinth_storage::save_vault(handle_, std::move(data)));
    return built;
}

VaultResult<void> VaultService::delete_session_log(const Uuid& log_id) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    auto loaded = VL_TRY(service_support::load_borrowed(handle_));
    // An unknown id is reported here, before the save starts, so a failed delete writes nothing.
    if (!still_listed(loaded, log_id)) {
        return std::unexpected(StorageError(StorageError::NotFound{"session log"}));
    }
    // The backup is refreshed too, so a deleted log does not live on there.
    auto saved =
        std::move(loaded).save_refreshing_backup_with([&](AppData& data) -> vorlinth_storage::StorageResult<void> {
            std::erase_if(data.session_logs, [&](const SessionLog& log) { return log.id == log_id; });
            return {};
        });
    return service_support::checked(std::move(saved));
}

VaultResult<SessionLog> VaultService::annotate_session_log(const Uuid& log_id, bool bookmarked,
                                                           std::string comment) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const auto it = std::find_if(data.session_logs.begin(), data.session_logs.end(),
                                 [&](const SessionLog& log) { return log.id == log_id; });
    if (it == data.session_logs.end()) {
        return std::unexpected(StorageError(StorageError::NotFound{"session log"}));
    }
    // This edits the record inside `data`. A rejected comment returns here, before the save, so
    // the stored log keeps its earlier bookmark and comment.
    VL_TRY_VOID(annotate_session_log_record(*it, bookmarked, std::move(comment)));
    // Copied now because `it` points into `data`, which the next line moves away.
    SessionLog updated = *it;
    VL_TRY_VOID(vorlinth_storage::save_vault(handle_, std::move(data)));
    return updated;
}

VaultResult<SessionLogSettings> VaultService::set_session_log_settings(bool enabled, std::uint16_t retention_days,
                                                                       std::uint16_t max_entries,
                                                                       std::uint64_t now_ms) const {
    // Invalid settings fail here, before the lock is taken or the vault is read.
    const SessionLogSettings settings = VL_TRY(SessionLogSettings::create(enabled, retention_days, max_entries));
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    data.session_log_settings = settings;
    // New limits take effect at once: lowering max_entries from 100 to 10 drops the older logs in
    // this same save. Switching logging off does not empty the list; the same trimming applies.
    apply_session_log_retention(data.session_logs, now_ms, settings);
    VL_TRY_VOID(vorlinth_storage::save_vault_and_refresh_backup(handle_, std::move(data)));
    return settings;
}

// A missing, empty or blank query returns the full list rather than nothing.
VaultResult<std::vector<SessionLog>> VaultService::search_session_logs(std::optional<std::string_view> query) const {
    const std::string_view trimmed = query ? trim_ws(*query) : std::string_view{};
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    std::vector<SessionLog> found;
    if (trimmed.empty()) {
        found = data.session_logs;
    } else {
        // Lowered once for the whole search, because session_log_matches lowers only the log's
        // side.
        const std::string needle = unicode_lower(trimmed);
        for (const SessionLog& log : data.session_logs) {
            if (session_log_matches(log, needle)) {
                found.push_back(log);
            }
        }
    }
    // Newest start first. The stored list is ordered by end time after retention, so a long
    // session can take a different place here; equal starts keep their stored order.
    std::stable_sort(found.begin(), found.end(),
                     [](const SessionLog& a, const SessionLog& b) { return a.started_at_ms > b.started_at_ms; });
    return found;
}

}  // namespace vorlinth_vault_service
