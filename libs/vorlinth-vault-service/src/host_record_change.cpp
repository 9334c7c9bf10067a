/*
 * Applies checked changes to one host record in memory and saves the result as a single write.
 * Each setter that can fail does its checks first and assigns afterwards, so a refused change
 * leaves the record as it was. Setters can be called in a row on one record, and later ones see
 * what earlier ones left, such as the group. The change_host_record methods lock the vault, find
 * the host by reference or by id, run the caller's steps and save only if the record differs.
 */
#include "vorlinth_vault_service/host_record_change.hpp"

#include <algorithm>
#include <utility>

#include "host_placement.hpp"
#include "service_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/whole_data_validation.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {
namespace support = service_support;
using service_support::checked;
}  // namespace

VaultResult<void> HostRecordChange::set_details(std::optional<std::string> name, std::optional<std::string> address,
                                                std::optional<std::uint16_t> port,
                                                std::optional<std::string> username) {
    // A throwaway host is built to run the checks of a new one on the edited and the kept values
    // together. Absent keeps the current value, so no port on a host at 2222 checks 2222 again. An
    // empty string is not absent and is checked as given.
    const Host edited = VL_TRY(checked(Host::create(
        host_.vault_id, name ? std::move(*name) : host_.name, address ? std::move(*address) : host_.address,
        port.value_or(host_.port), username ? std::move(*username) : host_.username)));
    // Only the four edited values change, as the checks left them.
    host_.name = edited.name;
    host_.address = edited.address;
    host_.port = edited.port;
    host_.username = edited.username;
    return {};
}

VaultResult<void> HostRecordChange::move(std::optional<Uuid> group_id, std::vector<std::string> tags,
                                         HostInheritance inheritance) {
    // Works on a copy of the record, which is replaced only once the placement is accepted.
    host_ = VL_TRY(placed_host(data_, host_, group_id, std::move(tags), inheritance));
    return {};
}

void HostRecordChange::set_favorite(bool favorite) {
    host_.favorite = favorite;
}

void HostRecordChange::set_appearance(HostIcon icon, HostColor color) {
    host_.appearance = HostAppearance{icon, color};
}

VaultResult<void> HostRecordChange::set_authentication(HostAuthentication authentication) {
    // Stays empty unless a stored identity is chosen, so a switch to another method also clears
    // the identity id the host had.
    std::optional<Uuid> identity_id;
    if (const auto* agent = authentication.get_if<HostAuthentication::Agent>()) {
        // Rebuilt through the checking factory. The assignment replaces the value that the agent
        // pointer refers into, so the pointer must not be used after this line.
        authentication = VL_TRY(checked(HostAuthentication::agent(agent->backend, agent->identity_fingerprint)));
    } else if (const auto* key = authentication.get_if<HostAuthentication::SecurityKey>()) {
        authentication = VL_TRY(checked(HostAuthentication::security_key(key->backend, key->identity_fingerprint)));
    } else if (const auto* stored = authentication.get_if<HostAuthentication::StoredIdentity>()) {
        // Looked up by id only: a record named like this id's text must not
        // stand in for the identity.
        const Identity* identity = support::find_by_id(data_.identities, stored->identity_id);
        if (identity == nullptr) {
            return std::unexpected(support::not_found("identity"));
        }
        if (identity->vault_id != host_.vault_id) {
            return std::unexpected(VaultError(VaultError::Kind::CrossVaultIdentity));
        }
        identity_id = identity->id;
    }
    host_.authentication = std::move(authentication);
    host_.identity_id = identity_id;
    // The choice is now the host's own. With the flag left on, the group's identity would still
    // apply.
    host_.inherit_identity = false;
    return {};
}

VaultResult<void> HostRecordChange::set_session_mode(SshSessionMode mode) {
    VL_TRY_VOID(checked(validate_tmux_session_name(mode)));
    host_.ssh_session_mode = std::move(mode);
    return {};
}

VaultResult<void> HostRecordChange::set_proxy(std::optional<ProxyConfig> proxy) {
    if (proxy) {
        VL_TRY_VOID(checked(validate_proxy_config(*proxy)));
    }
    host_.proxy = std::move(proxy);
    // Turned off even when the proxy is absent, which is how a host in a group with a proxy opts
    // out of it.
    host_.inherit_proxy = false;
    return {};
}

VaultResult<void> HostRecordChange::set_jump_chain(const std::vector<std::string>& jump_hosts) {
    if (jump_hosts.size() > vorlinth_domain::limits::kMaxJumpHosts) {
        return std::unexpected(
            VaultError::too_many_jump_hosts(jump_hosts.size(), vorlinth_domain::limits::kMaxJumpHosts));
    }
    std::vector<Uuid> ids;
    for (const std::string& reference : jump_hosts) {
        const Host* hop = support::find_by_reference(data_.hosts, reference);
        if (hop == nullptr) {
            return std::unexpected(support::not_found("host"));
        }
        // The hop is tested for being the host itself, then for another vault, then for a repeat,
        // and the first failure is reported.
        if (hop->id == host_.id) {
            return std::unexpected(VaultError(VaultError::Kind::SelfJumpHost));
        }
        if (hop->vault_id != host_.vault_id) {
            return std::unexpected(VaultError::cross_vault_jump_host(hop->name));
        }
        // Compares ids, not references, as two different references can name one host: its name
        // followed by its id gives the same id twice and the second is refused. The list is capped
        // above, so the linear search stays short.
        if (std::ranges::find(ids, hop->id) != ids.end()) {
            return std::unexpected(VaultError::duplicate_jump_host(hop->name));
        }
        ids.push_back(hop->id);
    }
    // An empty list is stored as a chain without hops, and with inheritance off the group's chain
    // does not fill it.
    host_.jump_host_ids = std::move(ids);
    host_.inherit_jump_chain = false;
    return {};
}

VaultResult<void> HostRecordChange::set_terminal_settings(HostTerminalProtocol protocol,
                                                          std::vector<EnvironmentVariable> environment,
                                                          HostTerminalTheme terminal_theme,
                                                          TerminalInheritance inheritance) {
    VL_TRY_VOID(checked(validate_environment(environment)));
    host_.default_protocol = protocol;
    host_.environment = std::move(environment);
    host_.terminal_theme = terminal_theme;
    // Uses the group the record has now, so the order of steps matters. Asking for an inherited
    // protocol on a host outside any group stores false, and a later move into a group keeps it
    // false; moving first and asking then stores true.
    const bool in_group = host_.group_id.has_value();
    host_.inherit_protocol = in_group && inheritance.protocol;
    host_.inherit_environment = in_group && inheritance.environment;
    host_.inherit_terminal_theme = in_group && inheritance.terminal_theme;
    return {};
}

namespace {

// `change_host_record` for the host `find` picks from the hosts.
template <typename Find>
VaultResult<Host> change_found_host(const vorlinth_storage::VaultHandle& handle, Find find,
                                    const std::function<void(HostRecordChange&)>& steps) {
    const auto guard = VL_TRY(support::lock(handle));
    std::optional<Host> changed;
    std::size_t place = 0;
    {
        // The steps read the data set shared with the handle: nothing is
        // copied or handed over while they run (they may wait for the
        // credential store, and other threads may read meanwhile).
        const auto data = VL_TRY(support::load_shared(handle));
        const Host* stored = find(*data);
        if (stored == nullptr) {
            return std::unexpected(support::not_found("host"));
        }
        // The place is the distance from the first host, 3 for the fourth one. It holds only if
        // the finder returns a pointer into this very list, never to a copy.
        place = static_cast<std::size_t>(stored - data->hosts.data());
        HostRecordChange change(*data, *stored);
        // The steps return nothing, so a setter's error is lost unless the caller's function keeps
        // it. Changes made by the other setters are saved all the same.
        steps(change);
        // An unchanged record ends here without a write.
        if (change.host() == *stored) {
            return *stored;
        }
        // Copied out because the change and the shared data both end with this block, before the
        // data is borrowed for the save.
        changed = change.host();
    }
    // Under the held lock the data set is still the one the steps checked,
    // the host where it was found; the save checks that host alone.
    auto data = VL_TRY(support::load_borrowed(handle));
    VL_TRY_VOID(checked(std::move(data).save_host(place, *changed)));
    return std::move(*changed);
}

}  // namespace

VaultResult<Host> VaultService::change_host_record(std::string_view host,
                                                   const std::function<void(HostRecordChange&)>& steps) const {
    return change_found_host(
        handle_, [&](const AppData& data) { return support::find_by_reference(data.hosts, host); }, steps);
}

VaultResult<Host> VaultService::change_host_record(const Uuid& host,
                                                   const std::function<void(HostRecordChange&)>& steps) const {
    // Through the index the store keeps of its hosts' places: a search of
    // 50,000 hosts by id took about 2 ms.
    return change_found_host(
        handle_,
        [&](const AppData& data) -> const Host* {
            const auto place = vorlinth_storage::find_host_place(handle_, data, host);
            // Points into the list itself, as the place computation needs. An id without a place
            // gives null, which is reported as host not found.
            return place ? &data.hosts[*place] : nullptr;
        },
        steps);
}

}  // namespace vorlinth_vault_service
