/*
 * Combines a pulled data set with what this machine must keep, giving a whole that can be saved
 * over the local file. The merge starts from the pulled data, then takes back the local history,
 * log settings and logs, and after that the Windows Hello identities with the references to them.
 * The order matters: keeping the logs can add a vault back, and an identity is restored only where
 * its vault is present.
 */
#include "vorlinth_exchange/sync_merge.hpp"

#include <algorithm>
#include <unordered_set>

namespace vorlinth_exchange {
using namespace vorlinth_domain;

namespace {

template <class Record>
bool holds_id(const std::vector<Record>& records, const Uuid& id) {
    return std::any_of(records.begin(), records.end(), [&](const Record& record) { return record.id == id; });
}

void restore_windows_hello_identities(AppData& base, const AppData& local) {
    std::unordered_set<Uuid> hello;
    for (const Identity& identity : local.identities) {
        if (!identity.kind.is<IdentityKind::WindowsHello>()) continue;
        hello.insert(identity.id);
        const bool vault_known = std::any_of(base.vaults.begin(), base.vaults.end(),
                                             [&](const Vault& vault) { return vault.id == identity.vault_id; });
        // An identity already present under this id wins over the local one, so restoring adds no
        // second record with the same id.
        if (vault_known && !holds_id(base.identities, identity.id)) base.identities.push_back(identity);
    }
    if (hello.empty()) return;
    // References are restored by membership, also where the identity itself
    // could not be put back.
    for (Host& host : base.hosts) {
        const auto found = std::find_if(local.hosts.begin(), local.hosts.end(),
                                        [&](const Host& candidate) { return candidate.id == host.id; });
        if (found == local.hosts.end()) continue;
        // The two references are checked separately, so a host that names a Hello identity in just
        // one of them has only that one overwritten.
        if (found->identity_id && hello.contains(*found->identity_id)) host.identity_id = found->identity_id;
        if (const auto* stored = found->authentication.get_if<HostAuthentication::StoredIdentity>();
            stored && hello.contains(stored->identity_id)) {
            host.authentication = found->authentication;
        }
    }
    for (Group& group : base.groups) {
        const auto found = std::find_if(local.groups.begin(), local.groups.end(),
                                        [&](const Group& candidate) { return candidate.id == group.id; });
        if (found != local.groups.end() && found->identity_id && hello.contains(*found->identity_id))
            group.identity_id = found->identity_id;
    }
}

}  // namespace

// For a data file without a stored digest, an unforced pull is refused when this is true of the
// stripped local data.
bool holds_synced_records(const AppData& data) {
    return !data.vaults.empty() || !data.groups.empty() || !data.hosts.empty() || !data.identities.empty() ||
           !data.forwards.empty() || !data.snippet_packages.empty() || !data.snippets.empty();
}

void keep_local_records(AppData& arriving, const AppData& local) {
    arriving.recent_hosts = local.recent_hosts;
    arriving.session_log_settings = local.session_log_settings;
    arriving.session_logs = local.session_logs;
    for (const Vault& vault : local.vaults) {
        const bool logged = std::any_of(arriving.session_logs.begin(), arriving.session_logs.end(),
                                        [&](const SessionLog& log) { return log.vault_id == vault.id; });
        // A vault absent from the pulled data returns only while a kept log names it. With local
        // vaults A and B, only A pulled and one log for B, B is appended; without that log it
        // stays gone.
        if (logged && !holds_id(arriving.vaults, vault.id)) arriving.vaults.push_back(vault);
    }
}

AppData merge_pulled_data(AppData pulled, const AppData& local) {
    keep_local_records(pulled, local);
    restore_windows_hello_identities(pulled, local);
    return pulled;
}

}  // namespace vorlinth_exchange
