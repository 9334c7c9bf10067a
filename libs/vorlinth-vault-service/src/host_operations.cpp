/*
 * Creates, edits, moves, deletes and resolves the hosts of a vault. A write takes the vault lock,
 * loads the data, finds or builds the host, checks it and saves that one record, all under the
 * same lock. Setters for a single aspect go through change_one_host, which lends a
 * HostRecordChange to a closure and stores the resulting host. Creating in a chosen vault and
 * editing also look for duplicates and stop until the caller says they were reviewed. The
 * resolving reads take no lock here and return hosts with inherited values filled in.
 */
#include <algorithm>

#include "duplicate_review.hpp"
#include "host_placement.hpp"
#include "service_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/whole_data_validation.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_vault_service/host_record_change.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

namespace support = service_support;

using service_support::checked;

// The common tail of both creates, on data loaded under the lock: the vault
// must exist and the group chain must resolve within it.
template <typename Loaded>
VaultResult<Host> store_new_host(const vorlinth_storage::VaultHandle& handle, Loaded&& data, Host host,
                                 const std::optional<Uuid>& group_id) {
    VL_TRY_VOID(support::require_vault(data, host.vault_id));
    // Only the success of the walk matters, its result is dropped. The group is set on the host
    // afterwards, so an unresolvable group never reaches the save.
    VL_TRY(walk_group_parents(data, host.vault_id, group_id));
    host.group_id = group_id;
    VL_TRY_VOID(support::save_change(handle, std::forward<Loaded>(data), vorlinth_storage::changes::insert_host, host));
    return host;
}

// Checks the given ones of name, address, port and user name as a new host's
// and stores the host with them; called under the lock of the loaded data.
VaultResult<Host> store_host_details(const vorlinth_storage::VaultHandle& handle, vorlinth_storage::BorrowedData&& data,
                                     Host host, std::optional<std::string> name, std::optional<std::string> address,
                                     std::optional<std::uint16_t> port, std::optional<std::string> username) {
    HostRecordChange change(data, std::move(host));
    VL_TRY_VOID(change.set_details(std::move(name), std::move(address), port, std::move(username)));
    // The host is copied out of the change before the data it was checked against is moved into
    // the save.
    Host changed = change.host();
    VL_TRY_VOID(support::save_change(handle, std::move(data), vorlinth_storage::changes::update_host, changed));
    return changed;
}

// One of the record's changes on its own: loaded under the lock, the host
// found, `step` made on its record and the record stored.
template <typename Step>
VaultResult<Host> change_one_host(const vorlinth_storage::VaultHandle& handle, std::string_view reference, Step step) {
    const auto guard = VL_TRY(support::lock(handle));
    auto data = VL_TRY(support::load_borrowed(handle));
    HostRecordChange change(data, VL_TRY(support::find_host_ref(data, reference)));
    // The step runs exactly once, which is why the closures below may move their captured
    // arguments into it. If it fails, nothing is saved. If it succeeds, the record is saved even
    // when no value changed.
    VL_TRY_VOID(step(change));
    Host changed = change.host();
    VL_TRY_VOID(support::save_change(handle, std::move(data), vorlinth_storage::changes::update_host, changed));
    return changed;
}

}  // namespace

VaultResult<Host> VaultService::create_host(const Uuid& vault_id, std::string name, std::string address,
                                            std::uint16_t port, std::string username, std::optional<Uuid> group_id,
                                            bool duplicates_reviewed) const {
    // The fields are checked before the lock, so a bad address or port is refused without loading
    // the vault.
    Host host = VL_TRY(checked(Host::create(vault_id, std::move(name), std::move(address), port, std::move(username))));
    const auto guard = VL_TRY(support::lock(handle_));
    auto data = VL_TRY(support::load_borrowed(handle_));
    // Checked here although store_new_host checks it again: a missing vault is then reported
    // before any request for a duplicate review.
    VL_TRY_VOID(support::require_vault(data, vault_id));
    const auto candidates = VL_TRY(find_duplicate_hosts(data, host, std::nullopt));
    // The caller is expected to call twice. With 2 candidates and duplicates_reviewed false, the
    // error carries the count 2 and nothing is stored; the same call with true goes on to the
    // save.
    if (!candidates.empty() && !duplicates_reviewed) {
        return std::unexpected(VaultError::duplicate_host_review_required(candidates.size()));
    }
    return store_new_host(handle_, std::move(data), std::move(host), group_id);
}

VaultResult<Host> VaultService::create_host_in_default_vault(std::string name, std::string address, std::uint16_t port,
                                                             std::string username, std::optional<Uuid> group_id) const {
    const auto guard = VL_TRY(support::lock(handle_));
    AppData data = VL_TRY(support::load(handle_));
    // The default vault comes first because Host::create needs its id. The group is walked before
    // the fields are checked, so here a bad group is reported ahead of a bad field, the reverse of
    // create_host. No duplicate review takes place.
    const Vault vault = VL_TRY(support::ensure_default_vault(handle_, data));
    VL_TRY_VOID(support::require_vault(data, vault.id));
    VL_TRY(walk_group_parents(data, vault.id, group_id));
    Host host = VL_TRY(checked(Host::create(vault.id, std::move(name), std::move(address), port, std::move(username))));
    return store_new_host(handle_, std::move(data), std::move(host), group_id);
}

VaultResult<Host> VaultService::update_host_details(std::string_view host_ref, std::optional<std::string> name,
                                                    std::optional<std::string> address,
                                                    std::optional<std::uint16_t> port,
                                                    std::optional<std::string> username) const {
    const auto guard = VL_TRY(support::lock(handle_));
    auto data = VL_TRY(support::load_borrowed(handle_));
    // Unlike edit_host, this does not look for duplicates, so a caller that wants the review has
    // to use the other method. Absent values keep what the host has.
    Host host = VL_TRY(support::find_host_ref(data, host_ref));
    return store_host_details(handle_, std::move(data), std::move(host), std::move(name), std::move(address), port,
                              std::move(username));
}

VaultResult<Host> VaultService::edit_host(std::string_view reference, std::optional<std::string> name,
                                          std::optional<std::string> address, std::optional<std::uint16_t> port,
                                          std::optional<std::string> username, bool duplicates_reviewed) const {
    // The review and the write happen under one lock: a host added meanwhile
    // by another program cannot slip past the review.
    const auto lock = VL_TRY(support::lock(handle_));
    auto data = VL_TRY(support::load_borrowed(handle_));
    const Host stored = VL_TRY(support::find_host_ref(data, reference));
    // The edit needs the resolved host for the review, so a host whose inheritance does not
    // resolve is refused even when only its name changes.
    const Host effective = VL_TRY(resolve_effective_host(data, stored));

    // What the host will look like, with the inherited port and user name
    // where it inherits them.
    Host planned = stored;
    planned.name = name.value_or(stored.name);
    planned.address = address.value_or(stored.address);
    // Serves the review only. For a host with own port 22 that inherits 2222, an edit to 2200 is
    // reviewed with 2222, the port in effect, while 2200 is what gets stored as its own value.
    planned.port = stored.inherit_port ? effective.port : port.value_or(stored.port);
    planned.username = stored.inherit_username ? effective.username : username.value_or(stored.username);
    // The host's own id is passed along so that it does not count as its own duplicate.
    const auto candidates = VL_TRY(find_duplicate_hosts(data, planned, stored.id));
    if (!candidates.empty() && !duplicates_reviewed) {
        return std::unexpected(VaultError::duplicate_host_review_required(candidates.size()));
    }
    // The stored host is handed on, not the planned one. Saving the planned one would write
    // inherited values into the host's own fields.
    return store_host_details(handle_, std::move(data), stored, std::move(name), std::move(address), port,
                              std::move(username));
}

VaultResult<Host> placed_host(const AppData& data, Host host, std::optional<Uuid> group_id,
                              std::vector<std::string> tags, HostInheritance inheritance) {
    // The group is checked before it is assigned, and the tags must be registered in the host's
    // vault. The host is a by-value copy, so a failure leaves the caller's host untouched.
    VL_TRY(walk_group_parents(data, host.vault_id, group_id));
    host.group_id = group_id;
    host.tags = VL_TRY(support::check_registered_tags(data, host.vault_id, std::move(tags)));

    // Outside every group nothing can be inherited, so the flags are stored
    // off whatever was asked; inherit_startup is left as it is.
    const bool in_group = group_id.has_value();
    host.inherit_username = in_group && inheritance.username;
    host.inherit_port = in_group && inheritance.port;
    host.inherit_tags = in_group && inheritance.tags;
    host.inherit_identity = in_group && inheritance.identity;
    host.inherit_jump_chain = in_group && inheritance.jump_chain;
    host.inherit_proxy = in_group && inheritance.proxy;
    // These four flags are not part of the request. One that is on stays on inside a group and
    // goes off outside, and placing a host never turns one on. A host moved out of its group and
    // back in therefore keeps them off.
    host.inherit_sftp_start_path = in_group && host.inherit_sftp_start_path;
    host.inherit_protocol = in_group && host.inherit_protocol;
    host.inherit_environment = in_group && host.inherit_environment;
    host.inherit_terminal_theme = in_group && host.inherit_terminal_theme;

    // Resolved only now, because the result depends on the new group and flags. The checks below
    // look at the values in effect, so a host whose own user name is fine is still refused when it
    // would inherit a blank one.
    const Host effective = VL_TRY(resolve_effective_host(data, host));
    if (trim_ws(effective.username).empty()) {
        return std::unexpected(VaultError(ValidationError::empty(labels::kUsername)));
    }
    if (effective.port == 0) {
        return std::unexpected(VaultError(ValidationError(ValidationError::Kind::InvalidPort)));
    }
    // The host's id goes along with the chain in effect, inherited or its own, so that the chain
    // is checked for this very host.
    VL_TRY_VOID(validate_jump_hosts(data, host.vault_id, host.id, effective.jump_host_ids));
    return host;
}

VaultResult<Host> VaultService::move_host(std::string_view host_ref, std::optional<Uuid> group_id,
                                          std::vector<std::string> tags, HostInheritance inheritance) const {
    // The stored host keeps its own values; the inherited ones are computed
    // on every use.
    return change_one_host(handle_, host_ref, [&](HostRecordChange& change) {
        return change.move(group_id, std::move(tags), inheritance);
    });
}

VaultResult<Host> VaultService::set_host_favorite(std::string_view host_ref, bool favorite) const {
    // Setting the flag cannot fail, so the closure reports success itself to fit the result type
    // that change_one_host expects.
    return change_one_host(handle_, host_ref, [&](HostRecordChange& change) -> VaultResult<void> {
        change.set_favorite(favorite);
        return {};
    });
}

VaultResult<Host> VaultService::set_host_appearance(std::string_view host_ref, HostIcon icon, HostColor color) const {
    return change_one_host(handle_, host_ref, [&](HostRecordChange& change) -> VaultResult<void> {
        change.set_appearance(icon, color);
        return {};
    });
}

VaultResult<Host> VaultService::set_host_authentication(std::string_view host_ref,
                                                        HostAuthentication authentication) const {
    // A stored identity can only be checked against the loaded data, so all checks on the value
    // wait until the host is found.
    return change_one_host(handle_, host_ref, [&](HostRecordChange& change) {
        return change.set_authentication(std::move(authentication));
    });
}

VaultResult<Host> VaultService::set_host_session_mode(std::string_view host_ref, SshSessionMode mode) const {
    // Refused before the file is read, as a typed value.
    VL_TRY_VOID(checked(validate_tmux_session_name(mode)));
    // The setter repeats the check because it can also be reached through change_host_record,
    // where nothing has checked the mode before.
    return change_one_host(handle_, host_ref,
                           [&](HostRecordChange& change) { return change.set_session_mode(std::move(mode)); });
}

VaultResult<Host> VaultService::set_host_proxy(std::string_view host_ref, std::optional<ProxyConfig> proxy) const {
    // An absent proxy is a choice too: the host then has none of its own and stops inheriting one
    // from its group.
    return change_one_host(handle_, host_ref,
                           [&](HostRecordChange& change) { return change.set_proxy(std::move(proxy)); });
}

VaultResult<Host> VaultService::set_host_jump_chain(std::string_view host_ref,
                                                    const std::vector<std::string>& jump_hosts) const {
    // The count needs no vault data, so it is refused before the lock. The setter checks it again
    // for callers that reach it directly.
    if (jump_hosts.size() > vorlinth_domain::limits::kMaxJumpHosts) {
        return std::unexpected(
            VaultError::too_many_jump_hosts(jump_hosts.size(), vorlinth_domain::limits::kMaxJumpHosts));
    }
    return change_one_host(handle_, host_ref,
                           [&](HostRecordChange& change) { return change.set_jump_chain(jump_hosts); });
}

VaultResult<Host> VaultService::set_host_terminal_settings(std::string_view host_ref, HostTerminalProtocol protocol,
                                                           std::vector<EnvironmentVariable> environment,
                                                           HostTerminalTheme terminal_theme,
                                                           TerminalInheritance inheritance) const {
    // Bad variables are refused before the lock, so they are reported even when the host reference
    // is unknown.
    VL_TRY_VOID(checked(validate_environment(environment)));
    return change_one_host(handle_, host_ref, [&](HostRecordChange& change) {
        return change.set_terminal_settings(protocol, std::move(environment), terminal_theme, inheritance);
    });
}

VaultResult<void> VaultService::delete_host(std::string_view host_ref) const {
    const auto guard = VL_TRY(support::lock(handle_));
    auto data = VL_TRY(support::load_borrowed(handle_));
    // The reference is resolved under the lock that the deletion holds, so the id passed on is the
    // one the reference names at that moment.
    const Host host = VL_TRY(support::find_host_ref(data, host_ref));
    return support::save_change(handle_, std::move(data), vorlinth_storage::changes::delete_host, host.id);
}

VaultResult<Host> VaultService::resolve_host(std::string_view host_ref) const {
    const auto loaded = VL_TRY(support::load_shared(handle_));
    // Refers into the loaded data, which must stay alive until the resolved host is built.
    const AppData& data = *loaded;
    const Host host = VL_TRY(support::find_host_ref(data, host_ref));
    // The result mixes inherited values into the host's own fields. It is meant for use, not for
    // storing: saved back, it would turn inherited values into the host's own.
    return resolve_effective_host(data, host);
}

VaultResult<Host> VaultService::resolve_stored_host(const Host& stored) const {
    const auto loaded = VL_TRY(support::load_shared(handle_));
    // The given host is not looked up again. Its own values are taken as the caller passes them
    // and only what it inherits comes from the data loaded now.
    return resolve_effective_host(*loaded, stored);
}

}  // namespace vorlinth_vault_service
