#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_storage/recovery_notice.hpp"
#include "vorlinth_storage/vault_handle.hpp"
#include "vorlinth_vault_service/domain_names.hpp"
#include "vorlinth_vault_service/duplicate_hosts.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"
#include "vorlinth_vault_service/vault_error.hpp"
#include "vorlinth_vault_service/vault_result.hpp"

namespace vorlinth_vault_service {

using VaultRecoveryNotice = vorlinth_storage::VaultRecoveryNotice;

class HostRecordChange;

// The inherit flags that placing a host in a group sets. They only take
// effect for a host in a group; without one they are all stored off.
struct HostInheritance {
    bool username = false;
    bool port = false;
    bool tags = false;
    bool identity = false;
    bool jump_chain = false;
    bool proxy = false;

    // The switches the host has now, which a move into another group keeps.
    static HostInheritance of(const Host& host) {
        return {.username = host.inherit_username,
                .port = host.inherit_port,
                .tags = host.inherit_tags,
                .identity = host.inherit_identity,
                .jump_chain = host.inherit_jump_chain,
                .proxy = host.inherit_proxy};
    }
};

// The inherit flags of a host's terminal settings; stored off for a host
// without a group.
struct TerminalInheritance {
    bool protocol = false;
    bool environment = false;
    bool terminal_theme = false;
};

// The one door through which both programs read and change the data file.
// Every operation sees the file as it is: its handle reuses the data set it
// last read or wrote only while the file provably still holds it. Every
// change holds the vault lock from before its read until after its write, so
// its checks and its write see the same data. Copies are cheap and share the
// recovery slot and the kept data set.
//
// Records are named by reference texts: an id in any UUID text form, or a
// name with only the ASCII letters compared regardless of case; not trimmed;
// the first match in stored order across all vaults wins.
class VaultService {
public:
    explicit VaultService(std::filesystem::path vault_path) : handle_(std::move(vault_path)) {}
    explicit VaultService(vorlinth_storage::VaultHandle handle) : handle_(std::move(handle)) {}

    // The service of the data file at `vault_path`; touches nothing on disk.
    static VaultService open(std::filesystem::path vault_path) { return VaultService(std::move(vault_path)); }
    // The service of the default data file, "vault.json" in the data folder.
    static VaultResult<VaultService> vault_file_path();

    const std::filesystem::path& vault_path() const { return handle_.path(); }
    const vorlinth_storage::VaultHandle& handle() const { return handle_; }

    // The notice of the last fall-back to the backup, once; shared by every copy.
    std::optional<VaultRecoveryNotice> take_recovery_notice() const { return handle_.take_recovery_notice(); }

    // Hosts, inheritance, chains, search, listings, vaults

    // Stored hosts of every vault whose name, address, own tags, group names
    // or (when inherited) group tags contain the trimmed, lower-cased query;
    // favourites first, then by lower-cased name, then by id.
    VaultResult<std::vector<Host>> search_hosts(std::optional<std::string_view> query) const;
    // The hosts `search_hosts` finds, in its order, each handed to `listed`
    // as stored and with its group inheritance applied, all from one read of
    // the data file. The first host whose settings cannot be resolved ends
    // the listing with that error; the hosts before it were handed over.
    VaultResult<void> list_found_hosts(
        std::optional<std::string_view> query,
        const std::function<void(const Host& stored, const Host& effective)>& listed) const;

    // A new host after the duplicate review: with candidates and no
    // `duplicates_reviewed`, `DuplicateHostReviewRequired` and nothing written.
    VaultResult<Host> create_host(const Uuid& vault_id, std::string name, std::string address, std::uint16_t port,
                                  std::string username, std::optional<Uuid> group_id, bool duplicates_reviewed) const;
    // A new host in the default vault (made first when missing), unreviewed.
    VaultResult<Host> create_host_in_default_vault(std::string name, std::string address, std::uint16_t port,
                                                   std::string username, std::optional<Uuid> group_id) const;
    // Existing hosts of the vault that the planned host may duplicate,
    // strongest first.
    VaultResult<std::vector<DuplicateHostCandidate>> review_duplicate_hosts(const Uuid& vault_id, std::string name,
                                                                            std::string address, std::uint16_t port,
                                                                            std::string username,
                                                                            std::optional<Uuid> leave_out) const;
    // For each planned host, a stored host of the vault with the same SSH
    // target (address, port and user name, the stored ones as inherited), or
    // none: the hosts an import would add twice. The stored host that comes
    // first in the data file stands for its target.
    VaultResult<std::vector<std::optional<DuplicateHostCandidate>>> find_same_ssh_targets(
        const Uuid& vault_id, std::span<const Host> planned) const;

    // Changes the given ones of name, address, port and user name.
    VaultResult<Host> update_host_details(std::string_view host, std::optional<std::string> name,
                                          std::optional<std::string> address, std::optional<std::uint16_t> port,
                                          std::optional<std::string> username) const;
    // Places the host in a group (or none) with its tags and inherit flags,
    // then checks what it inherits there.
    VaultResult<Host> move_host(std::string_view host, std::optional<Uuid> group_id, std::vector<std::string> tags,
                                HostInheritance inheritance) const;
    VaultResult<Host> set_host_favorite(std::string_view host, bool favorite) const;
    VaultResult<Host> set_host_appearance(std::string_view host, HostIcon icon, HostColor color) const;
    VaultResult<Host> set_host_authentication(std::string_view host, HostAuthentication authentication) const;
    VaultResult<Host> set_host_session_mode(std::string_view host, SshSessionMode mode) const;
    VaultResult<Host> set_host_proxy(std::string_view host, std::optional<ProxyConfig> proxy) const;
    // The host's own jump chain from host references, in hop order.
    VaultResult<Host> set_host_jump_chain(std::string_view host, const std::vector<std::string>& jump_hosts) const;
    VaultResult<Host> set_host_terminal_settings(std::string_view host, HostTerminalProtocol protocol,
                                                 std::vector<EnvironmentVariable> environment,
                                                 HostTerminalTheme terminal_theme,
                                                 TerminalInheritance inheritance) const;
    // Changes one host's record by `steps` (see `HostRecordChange`), all
    // under one lock, and stores it in one save unless the steps left it as
    // it was: the record as stored then. The steps read the data set the
    // change is checked against; they must not change the data file.
    VaultResult<Host> change_host_record(std::string_view host,
                                         const std::function<void(HostRecordChange&)>& steps) const;
    // The same for the host with this id: looked up by its id alone, so no
    // host named like the id's text can stand in for it.
    VaultResult<Host> change_host_record(const Uuid& host, const std::function<void(HostRecordChange&)>& steps) const;
    // Removes the host, its forward rules, its recent entries and its place in
    // every jump chain; its session logs stay.
    VaultResult<void> delete_host(std::string_view host) const;
    // Changes the given ones of name, address, port and user name after the
    // duplicate review of the host's vault (itself left out, with the port and
    // user name it inherits): candidates without `duplicates_reviewed` give
    // `DuplicateHostReviewRequired` and nothing written.
    VaultResult<Host> edit_host(std::string_view host, std::optional<std::string> name,
                                std::optional<std::string> address, std::optional<std::uint16_t> port,
                                std::optional<std::string> username, bool duplicates_reviewed) const;
    // The host's own start-up action or SFTP start folder (absent clears); the
    // inherit flag is stored on only for a host in a group.
    VaultResult<Host> set_host_startup(std::string_view host, std::optional<WorkspaceStartup> startup,
                                       bool inherit) const;
    VaultResult<Host> set_host_sftp_start_path(std::string_view host, std::optional<std::string> path,
                                               bool inherit) const;

    // The stored host record, without inherited values.
    VaultResult<Host> find_host_by_reference(std::string_view host) const;
    // The host with its group inheritance applied.
    VaultResult<Host> resolve_host(std::string_view host) const;
    // `resolve_host` for a record as the data file stores it (one the store
    // has just returned): its group chain applied without a search of the
    // hosts.
    VaultResult<Host> resolve_stored_host(const Host& stored) const;
    // The effective jump hosts in hop order, then the effective host itself.
    VaultResult<std::vector<Host>> resolve_jump_chain(std::string_view host) const;
    // The record whose stored proxy password the host's effective proxy uses;
    // none when no proxy applies.
    VaultResult<std::optional<ProxyCredentialOwner>> proxy_credential_owner(std::string_view host) const;

    // The default vault: the first stored vault (read without a write, so a
    // data folder that cannot be written still has one), or a new vault
    // "Personal".
    VaultResult<Vault> ensure_personal_vault() const;
    // Vault names are unique ignoring ASCII case. A vault is removed only
    // while it holds no record and is not the last one.
    VaultResult<Vault> create_vault(std::string name) const;
    VaultResult<Vault> rename_vault(std::string_view vault, std::string name) const;
    VaultResult<void> delete_vault(std::string_view vault) const;

    // All vaults by lower-cased name, then id.
    VaultResult<std::vector<Vault>> list_vaults() const;
    // The records of every vault, in stored order.
    VaultResult<std::vector<Group>> list_groups() const;
    VaultResult<std::vector<Tag>> list_tags() const;
    VaultResult<std::vector<Identity>> list_identities() const;
    VaultResult<std::vector<RecentHost>> list_recent_hosts() const;
    // Makes this connection the host's one recent entry, first in the list;
    // `NotFound` "host" when no host has the id.
    VaultResult<void> record_recent_host(const Uuid& host_id, std::uint64_t connected_at_ms,
                                         RecentConnectionProtocol protocol) const;
    // The forward rules of one host (none for an unknown id), or all of them.
    VaultResult<std::vector<ForwardRule>> forward_rules_for_host(std::optional<Uuid> host_id) const;
    VaultResult<SessionLogSettings> session_log_settings() const;

    // Groups, tags, identities, forward rules, snippets, session logs

    // Groups. Change, duplicate, colour and delete name the group by reference.
    VaultResult<Group> find_group(std::string_view reference) const;
    // A new group in the default vault.
    VaultResult<Group> create_group(std::string name, std::optional<Uuid> parent, std::optional<std::string> username,
                                    std::optional<std::uint16_t> port, std::vector<std::string> tag_names) const;
    VaultResult<Group> create_group_in_vault(const Uuid& vault_id, std::string name, std::optional<Uuid> parent,
                                             std::optional<std::string> username, std::optional<std::uint16_t> port,
                                             std::vector<std::string> tag_names) const;
    VaultResult<Group> update_group_details(std::string_view reference, std::string name, std::optional<Uuid> parent,
                                            std::optional<std::string> username, std::optional<std::uint16_t> port,
                                            std::vector<std::string> tag_names) const;
    // A sibling with the group's own settings; child groups and hosts stay.
    VaultResult<Group> duplicate_group(std::string_view reference, std::string name) const;
    VaultResult<Group> set_group_color(std::string_view reference, std::optional<HostColor> color) const;
    // Refused while a host or a child group names the group.
    VaultResult<void> delete_group(std::string_view reference) const;
    // Removes the group with its members left in place: its hosts leave it
    // (and stop inheriting), its child groups become top-level groups. Gives
    // what was removed.
    VaultResult<Group> delete_group_detaching(std::string_view reference) const;
    // Moves the group's hosts out of it (each keeps its own values and tags,
    // as `move_host` to no group would) and removes the group, in one save.
    // Refused, with nothing changed, while a child group names it or when a
    // host cannot stand without the group (a user name only inherited).
    VaultResult<Group> delete_group_moving_hosts_out(std::string_view reference) const;
    // One group default at a time, replaced by exactly the value given: an
    // absent value clears it, so the group inherits it from its parent. A jump
    // chain is given as host references; an empty one means direct.
    VaultResult<Group> set_group_proxy(std::string_view reference, GroupProxyMode mode,
                                       std::optional<ProxyConfig> proxy) const;
    VaultResult<Group> set_group_startup(std::string_view reference, std::optional<WorkspaceStartup> startup) const;
    VaultResult<Group> set_group_identity(std::string_view reference, std::optional<Uuid> identity_id) const;
    VaultResult<Group> set_group_jump_chain(std::string_view reference,
                                            std::optional<std::vector<std::string>> jump_hosts) const;
    VaultResult<Group> set_group_terminal_settings(std::string_view reference,
                                                   std::optional<HostTerminalProtocol> protocol,
                                                   std::optional<std::vector<EnvironmentVariable>> environment,
                                                   std::optional<HostTerminalTheme> terminal_theme) const;
    VaultResult<Group> set_group_sftp_start_path(std::string_view reference, std::optional<std::string> path) const;

    // Tags, registered in the default vault.
    VaultResult<Tag> create_tag(std::string name) const;
    VaultResult<Tag> create_tag_in_vault(const Uuid& vault_id, std::string name) const;
    // Renaming or removing a tag rewrites the tag lists of the groups and
    // hosts of its vault, entries matched ignoring ASCII case.
    VaultResult<Tag> rename_tag(std::string_view reference, std::string name) const;
    VaultResult<void> delete_tag(std::string_view reference) const;

    // Identities, created in the default vault.
    VaultResult<Identity> find_identity(std::string_view reference) const;
    VaultResult<Identity> create_password_identity(std::string name, std::optional<std::string> username) const;
    VaultResult<Identity> create_private_key_identity(std::string name, std::optional<std::string> username,
                                                      std::string private_key_path, SshKeyMetadata key) const;
    // The key and certificate files are named, never opened.
    VaultResult<Identity> create_certificate_identity(std::string name, std::optional<std::string> username,
                                                      std::string key_path, std::string certificate_path) const;
    VaultResult<Identity> create_windows_hello_identity(std::string name, std::optional<std::string> username,
                                                        std::string key_name, SshKeyMetadata key) const;
    VaultResult<Identity> create_agent_identity(std::string name, std::optional<std::string> username,
                                                SshAgentBackend backend,
                                                std::optional<std::string> key_fingerprint) const;
    VaultResult<Identity> create_vault_certificate_identity(std::string name, std::optional<std::string> username,
                                                            VaultIssuer issuer) const;
    // Changes the name and user name only.
    VaultResult<Identity> update_identity(std::string_view reference, std::string name,
                                          std::optional<std::string> username) const;
    // Refused while a group or host names the identity; gives what was removed.
    VaultResult<Identity> delete_identity(std::string_view reference) const;

    // Forward rules of a host.
    VaultResult<ForwardRule> create_forward_rule(const Uuid& host_id, std::string name, ForwardRuleKind kind,
                                                 std::string bind_host, std::uint16_t bind_port,
                                                 std::optional<std::string> target_host,
                                                 std::optional<std::uint16_t> target_port, bool auto_start,
                                                 bool allow_non_loopback) const;
    // Keeps the rule's id and host.
    VaultResult<ForwardRule> update_forward_rule(const Uuid& rule_id, std::string name, ForwardRuleKind kind,
                                                 std::string bind_host, std::uint16_t bind_port,
                                                 std::optional<std::string> target_host,
                                                 std::optional<std::uint16_t> target_port, bool auto_start,
                                                 bool allow_non_loopback) const;
    VaultResult<void> delete_forward_rule(const Uuid& rule_id) const;

    // Snippets. Without declared variables they come from the script's
    // placeholders; declared ones must match the placeholders in order.
    // All snippets of every vault (or of one package), sorted by lower-cased name.
    VaultResult<std::vector<Snippet>> list_snippets(std::optional<Uuid> package = std::nullopt) const;
    VaultResult<Snippet> find_snippet_by_reference(std::string_view reference) const;
    VaultResult<SnippetPackage> find_snippet_package_by_reference(std::string_view reference) const;
    // A new snippet in the default vault.
    VaultResult<Snippet> create_snippet(std::string name, std::string description, std::string script,
                                        std::optional<Uuid> package,
                                        std::optional<std::vector<SnippetVariable>> variables = std::nullopt) const;
    // Keeps the snippet's id and vault; replaces everything else.
    VaultResult<Snippet> update_snippet(std::string_view reference, std::string name, std::string description,
                                        std::string script, std::optional<Uuid> package,
                                        std::optional<std::vector<SnippetVariable>> variables = std::nullopt) const;
    VaultResult<void> delete_snippet(std::string_view reference) const;

    // Snippet packages of every vault, by lower-cased name (ties keep their order).
    VaultResult<std::vector<SnippetPackage>> list_snippet_packages() const;
    // A new package in the default vault; names are unique per vault, ASCII case ignored.
    VaultResult<SnippetPackage> create_snippet_package(std::string name) const;
    VaultResult<SnippetPackage> rename_snippet_package(std::string_view reference, std::string name) const;
    // The package's snippets stay, without a package.
    VaultResult<void> delete_snippet_package(std::string_view reference) const;

    // Session logs. Each change holds the vault lock from its load to its save.
    // The new log, or none when recording is off.
    VaultResult<std::optional<AppendedSessionLog>> append_session_log(const Uuid& host_id, std::uint64_t started_at_ms,
                                                                      std::uint64_t ended_at_ms,
                                                                      std::optional<std::uint32_t> exit_code,
                                                                      std::string reason,
                                                                      std::string_view output) const;
    // The logs built, in input order; sessions of hosts that no longer exist
    // are skipped. One lock, one load and one save for the whole batch.
    VaultResult<std::vector<AppendedSessionLog>> append_session_logs(std::span<const FinishedSession> sessions) const;
    VaultResult<void> delete_session_log(const Uuid& log_id) const;
    // `NotFound` "session log" when no stored log has the id.
    VaultResult<SessionLog> find_session_log(const Uuid& log_id) const;
    // Removes every log (from the backup too); gives how many there were.
    VaultResult<std::size_t> clear_session_logs() const;
    // The log's export text written to `destination` through a temporary file
    // beside it. An existing destination is refused before anything is read
    // unless `overwrite`; the destination is never left half-written.
    VaultResult<void> export_session_log(const Uuid& log_id, const std::filesystem::path& destination,
                                         bool overwrite) const;
    VaultResult<SessionLog> annotate_session_log(const Uuid& log_id, bool bookmarked, std::string comment) const;
    // New policy, then the stored logs are pruned against `now_ms`.
    VaultResult<SessionLogSettings> set_session_log_settings(bool enabled, std::uint16_t retention_days,
                                                             std::uint16_t max_entries, std::uint64_t now_ms) const;
    // Logs whose host name, output, reason or comment holds the query (Unicode
    // lower case), latest start first; a blank or absent query gives every log.
    VaultResult<std::vector<SessionLog>> search_session_logs(std::optional<std::string_view> query) const;

private:
    vorlinth_storage::VaultHandle handle_;
};

}  // namespace vorlinth_vault_service
