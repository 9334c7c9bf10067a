/*
 * Checks a whole data set of vaults, identities, groups, hosts and snippets, and stops at the
 * first broken rule with a `ValidationError`. `validate_loaded_data` first completes the snippets
 * of older files, then hands over to `validate_data_records`, which looks for repeated ids, then
 * checks vaults and identities, and last what groups and hosts refer to. Those reference checks
 * share sorted lists of (id, vault id) pairs, built at the first lookup, so the records must not
 * change while a check runs. The checks for saving are narrower: they look at tmux session names
 * and vault membership.
 */
#include "vorlinth_domain/whole_data_validation.hpp"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "validation/trim.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/records.hpp"
#include "vorlinth_domain/snippet_placeholders.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

namespace {

std::unexpected<ValidationError> fail(Kind kind) {
    return std::unexpected(ValidationError(kind));
}

// A required text of a stored record: blank gives `Empty` with the label.
std::expected<void, ValidationError> require_stored(const std::string& text, std::string_view label) {
    auto checked = require_non_empty(text, label);
    if (!checked) return std::unexpected(std::move(checked).error());
    return {};
}

// Records named by id, as (id, vault id) in order: a reference must name a
// record of the referrer's own vault. A sorted list is one block, where a
// tree of ten thousand hosts was as many allocations.
class VaultScopedIds {
public:
    template <typename Record>
    explicit VaultScopedIds(const std::vector<Record>& records) {
        ids_.reserve(records.size());
        for (const auto& record : records)
            ids_.emplace_back(record.id, record.vault_id);
        // `contains` does a binary search, which is right only on a list in this order, so the
        // sort has to follow the last insertion.
        std::sort(ids_.begin(), ids_.end());
    }
    // Both halves of the pair must match: a host stored as (H, V1) is not found when a group of
    // vault V2 asks for (H, V2).
    bool contains(const std::pair<Uuid, Uuid>& id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

private:
    std::vector<std::pair<Uuid, Uuid>> ids_;
};

// The ids of a large list are gathered only once a reference needs them:
// most data sets have thousands of hosts and not one jump list.
template <typename Record>
class LazyScopedIds {
public:
    explicit LazyScopedIds(const std::vector<Record>& records) : records_(records) {}
    bool contains(const Uuid& id, const Uuid& vault_id) {
        // Built once and then kept, so records added after the first lookup would not be found.
        if (!ids_) ids_.emplace(records_);
        return ids_->contains({id, vault_id});
    }

private:
    // Borrowed, not copied: the vector must outlive this object.
    const std::vector<Record>& records_;
    std::optional<VaultScopedIds> ids_;
};

using HostIds = LazyScopedIds<Host>;

// The first record, in stored order, whose id an earlier record of the list
// already has: `DuplicateRecordId` with the list's kind and that id. The ids
// are sorted with their places, one allocation for the whole list.
template <typename Record>
std::expected<void, ValidationError> require_unique_ids(const std::vector<Record>& records, std::string_view kind) {
    // Pairs sort by id and then by place, so within a run of equal ids each entry after the first
    // is a repeat, earliest first. The smallest such place over all runs wins. For ids A, B, B, A
    // the sorted list is (A,0), (A,3), (B,1), (B,2): A gives place 3, B then lowers it to 2, and
    // the record at 2 is reported.
    std::vector<std::pair<Uuid, std::size_t>> ids;
    ids.reserve(records.size());
    for (std::size_t place = 0; place < records.size(); ++place)
        ids.emplace_back(records[place].id, place);
    std::sort(ids.begin(), ids.end());
    std::optional<std::size_t> repeated;
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first == ids[i - 1].first && (!repeated || ids[i].second < *repeated)) repeated = ids[i].second;
    }
    if (!repeated) return {};
    return std::unexpected(ValidationError::duplicate_record_id(kind, records[*repeated].id.hyphenated()));
}

// Every list of records with ids, in the data file's order.
std::expected<void, ValidationError> require_unique_record_ids(const AppData& data) {
    // Ids are compared within one list only, so a host and a group may have the same id. If
    // several lists hold repeats, the first list in this order is the one reported.
    VL_TRY_VOID(require_unique_ids(data.vaults, "vault"));
    VL_TRY_VOID(require_unique_ids(data.groups, "group"));
    VL_TRY_VOID(require_unique_ids(data.tags, "tag"));
    VL_TRY_VOID(require_unique_ids(data.hosts, "host"));
    VL_TRY_VOID(require_unique_ids(data.identities, "identity"));
    VL_TRY_VOID(require_unique_ids(data.forwards, "forward rule"));
    VL_TRY_VOID(require_unique_ids(data.snippet_packages, "snippet package"));
    VL_TRY_VOID(require_unique_ids(data.snippets, "snippet"));
    return require_unique_ids(data.session_logs, "session log");
}

// At most 8 hosts of the same vault, none twice, and never `self`.
bool jump_list_is_valid(const std::vector<Uuid>& jump_host_ids, const Uuid& vault_id, const Uuid* self,
                        HostIds& hosts) {
    if (jump_host_ids.size() > limits::kMaxJumpHosts) return false;
    // Searching only the part before `it` finds an earlier copy and not the entry itself. The size
    // check above keeps this cheap: 8 entries need at most 0 + 1 + ... + 7 = 28 comparisons. An
    // empty list skips the loop and is valid.
    for (auto it = jump_host_ids.begin(); it != jump_host_ids.end(); ++it) {
        if (std::find(jump_host_ids.begin(), it, *it) != it) return false;
        // The lookup below would accept a host's own id, since it is a record of the same vault,
        // so it is refused here. Groups pass a null `self`, as they are not hosts.
        if (self != nullptr && *it == *self) return false;
        if (!hosts.contains(*it, vault_id)) return false;
    }
    return true;
}

// tmux gives `:` and `.` a meaning of their own in target names, and `tmux_attach_command` relies
// on no quote or blank getting through.
bool is_tmux_name_char(char c) {
    return is_ascii_alphanumeric(c) || c == '_' || c == '-';
}

// An empty name is an error here. A mode that has no name at all does not come this far, because
// both callers test the optional first.
std::expected<void, ValidationError> validate_tmux_name(std::string_view name) {
    if (name.empty() || name.size() > limits::kTmuxSessionNameMaxBytes ||
        !std::all_of(name.begin(), name.end(), is_tmux_name_char)) {
        return fail(Kind::InvalidTmuxSessionName);
    }
    return {};
}

// Besides its required texts, each kind has a rule for `identity.key`: Windows Hello needs it, a
// private key may have it or not, and password, agent and both certificate kinds must not have it.
std::expected<void, ValidationError> validate_identity_kind(const Identity& identity) {
    const auto& kind = identity.kind.value;
    if (std::holds_alternative<IdentityKind::Password>(kind)) {
        if (identity.key) return fail(Kind::InvalidIdentityProfile);
    } else if (const auto* key = std::get_if<IdentityKind::PrivateKey>(&kind)) {
        VL_TRY_VOID(require_stored(key->path, labels::kPrivateKeyPath));
    } else if (const auto* certificate = std::get_if<IdentityKind::Certificate>(&kind)) {
        VL_TRY_VOID(require_stored(certificate->key_path, labels::kPrivateKeyPath));
        VL_TRY_VOID(require_stored(certificate->certificate_path, labels::kCertificatePath));
        if (identity.key) return fail(Kind::InvalidIdentityProfile);
    } else if (std::holds_alternative<IdentityKind::Agent>(kind)) {
        if (identity.key) return fail(Kind::InvalidIdentityProfile);
        // A stored fingerprint must already be in normal form: trimmed and valid.
        const auto normalized = VL_TRY(normalize_agent_fingerprint(identity.agent_identity_fingerprint));
        if (normalized != identity.agent_identity_fingerprint) return fail(Kind::InvalidIdentityProfile);
    } else if (const auto* hello = std::get_if<IdentityKind::WindowsHello>(&kind)) {
        VL_TRY_VOID(require_stored(hello->key_name, labels::kWindowsHelloKeyName));
        if (!identity.key) return fail(Kind::InvalidIdentityProfile);
    } else if (const auto* issued = std::get_if<IdentityKind::VaultCertificate>(&kind)) {
        VL_TRY_VOID(validate_vault_issuer(issued->issuer));
        if (identity.key) return fail(Kind::InvalidIdentityProfile);
    }
    return {};
}

std::expected<void, ValidationError> validate_group_settings(const Group& group, LazyScopedIds<Identity>& identities) {
    if (group.identity_id && !identities.contains(*group.identity_id, group.vault_id)) {
        return fail(Kind::InvalidIdentityProfile);
    }
    // Mode and record must agree in both directions: mode `Proxy` needs a proxy, and a proxy left
    // over under another mode is refused too, not ignored.
    if (group.proxy.has_value() != (group.proxy_mode == GroupProxyMode::Proxy)) return fail(Kind::InvalidGroupProxy);
    if (group.proxy) VL_TRY_VOID(validate_proxy_config(*group.proxy));
    if (group.environment) VL_TRY_VOID(validate_environment(*group.environment));
    return {};
}

std::expected<void, ValidationError> validate_host_settings(const Host& host, HostIds& hosts) {
    VL_TRY_VOID(validate_environment(host.environment));
    VL_TRY_VOID(validate_tmux_session_name(host.ssh_session_mode));
    if (host.proxy) VL_TRY_VOID(validate_proxy_config(*host.proxy));
    if (!jump_list_is_valid(host.jump_host_ids, host.vault_id, &host.id, hosts)) return fail(Kind::InvalidJumpChain);
    return {};
}

}  // namespace

// Gives the text back trimmed and in ASCII lower case, or an error. `validate_vault` uses it as a
// test as well, by comparing the result with what is stored.
std::expected<std::string, ValidationError> normalize_member_email(std::string email) {
    detail::trim_in_place(email);
    email = ascii_lower(email);
    // Measured after trimming, so blanks around the text do not count towards the limit.
    if (email.empty() || email.size() > limits::kMemberEmailMaxBytes) return fail(Kind::InvalidTeamMemberEmail);
    if (has_control(email) || !is_valid_utf8(email)) return fail(Kind::InvalidTeamMemberEmail);
    const std::size_t at = email.find('@');
    if (at == std::string::npos || at == 0) return fail(Kind::InvalidTeamMemberEmail);
    // `at` is a valid index, so `at + 1` is at most the length and `substr` cannot throw: `a@`
    // gives an empty domain, which is refused below.
    const std::string_view domain = std::string_view(email).substr(at + 1);
    if (domain.empty() || domain.find('.') == std::string_view::npos || domain.front() == '.') {
        return fail(Kind::InvalidTeamMemberEmail);
    }
    if (email.back() == '.') return fail(Kind::InvalidTeamMemberEmail);
    return email;
}

std::expected<void, ValidationError> validate_vault(const Vault& vault) {
    if (vault.kind == VaultKind::Personal) {
        if (!vault.members.empty()) return fail(Kind::PersonalVaultHasMembers);
        return {};
    }
    if (vault.members.empty()) return fail(Kind::InvalidTeamVaultOwner);
    // The views point into `vault.members`, which stays in place during the loop. Views of
    // `normal` would dangle, since it ends with each pass.
    std::set<std::string_view> seen;
    std::size_t active_owners = 0;
    for (const auto& member : vault.members) {
        const std::string normal = VL_TRY(normalize_member_email(member.email));
        // Without this, two spellings of one address that differ only in case would enter the set
        // as two members.
        if (normal != member.email) return fail(Kind::InvalidTeamMemberEmail);
        if (!seen.insert(member.email).second) return fail(Kind::InvalidTeamMemberEmail);
        if (member.role == VaultMemberRole::Owner && member.status == VaultMemberStatus::Active) ++active_owners;
    }
    // Only active owners count: one active owner beside an inactive one passes, while two active
    // owners or none fail.
    if (active_owners != 1) return fail(Kind::InvalidTeamVaultOwner);
    return {};
}

std::expected<void, ValidationError> validate_identity(const Identity& identity) {
    VL_TRY(validate_identity_field(identity.name, labels::kIdentityName));
    if (identity.username) VL_TRY(validate_identity_field(*identity.username, labels::kIdentityUsername));
    VL_TRY_VOID(validate_identity_kind(identity));
    // Agent settings belong to the agent kind alone, so either of them on another kind makes the
    // profile invalid.
    if (!std::holds_alternative<IdentityKind::Agent>(identity.kind.value) &&
        (identity.agent_backend || identity.agent_identity_fingerprint)) {
        return fail(Kind::InvalidIdentityProfile);
    }
    return {};
}

// May change the snippet: an empty variable list is filled from the placeholders of the script. A
// list that already has entries is kept and only checked against the script.
std::expected<void, ValidationError> validate_snippet(Snippet& snippet) {
    if (snippet.variables.empty()) {
        const auto placeholders = VL_TRY(parse_snippet_placeholders(snippet.script));
        snippet.variables = variables_from_placeholders(placeholders);
    }
    return validate_snippet_variables(snippet.script, snippet.variables);
}

std::expected<void, ValidationError> validate_tmux_session_name(const SshSessionMode& mode) {
    const auto* tmux = std::get_if<SshSessionMode::Tmux>(&mode.value);
    if (tmux == nullptr || !tmux->session_name) return {};
    return validate_tmux_name(*tmux->session_name);
}

// Has three outcomes: an error for a bad stored name, an empty optional when the mode is not tmux,
// and otherwise the command. Without a stored name the host id supplies one, so the same host
// comes back to the same session; `-A` attaches to a session of that name if it exists and creates
// it if not.
std::expected<std::optional<std::string>, ValidationError> tmux_attach_command(const SshSessionMode& mode,
                                                                               const Uuid& host_id) {
    const auto* tmux = std::get_if<SshSessionMode::Tmux>(&mode.value);
    if (tmux == nullptr) return std::optional<std::string>();
    std::string name;
    if (tmux->session_name) {
        // Has to come before the name is placed between the quotes below, because a `'` in it
        // would end the quoting early.
        VL_TRY_VOID(validate_tmux_name(*tmux->session_name));
        name = *tmux->session_name;
    } else {
        name = "vorlinth-" + host_id.simple();
    }
    // The name holds only [A-Za-z0-9_-], so the quotes need no escaping.
    return std::optional<std::string>("tmux new-session -A -s '" + name + "'");
}

// Below the schema with snippet variables, each snippet is completed in place, so `data` can
// change even when the result is an error: snippets before the failing one are already filled.
std::expected<void, ValidationError> validate_loaded_data(AppData& data, std::uint32_t file_schema_version) {
    if (file_schema_version < kSchemaWithSnippetVariables) {
        for (auto& snippet : data.snippets)
            VL_TRY_VOID(validate_snippet(snippet));
    }
    return validate_data_records(data);
}

// Repeated ids are ruled out first, so a reference checked later can mean only one record.
std::expected<void, ValidationError> validate_data_records(const AppData& data) {
    VL_TRY_VOID(require_unique_record_ids(data));
    for (const auto& vault : data.vaults)
        VL_TRY_VOID(validate_vault(vault));
    for (const auto& identity : data.identities)
        VL_TRY_VOID(validate_identity(identity));

    LazyScopedIds<Identity> identities(data.identities);
    for (const auto& group : data.groups)
        VL_TRY_VOID(validate_group_settings(group, identities));

    // Shared by the group and host loops, so the host list is gathered and sorted at most once.
    HostIds hosts(data.hosts);
    // A loop of its own after the group settings: a bad identity, proxy or environment in any
    // group is reported before a bad jump list.
    for (const auto& group : data.groups) {
        if (group.jump_host_ids && !jump_list_is_valid(*group.jump_host_ids, group.vault_id, nullptr, hosts)) {
            return fail(Kind::InvalidJumpChain);
        }
    }
    for (const auto& host : data.hosts)
        VL_TRY_VOID(validate_host_settings(host, hosts));
    return {};
}

namespace {

std::expected<void, ValidationError> validate_saved_vaults(const AppData& data) {
    for (const auto& vault : data.vaults)
        VL_TRY_VOID(validate_vault(vault));
    return {};
}

}  // namespace

std::expected<void, ValidationError> validate_saved_data(const AppData& data) {
    for (const auto& host : data.hosts)
        VL_TRY_VOID(validate_tmux_session_name(host.ssh_session_mode));
    return validate_saved_vaults(data);
}

std::expected<void, ValidationError> validate_saved_hosts_change(const AppData& data,
                                                                 std::span<const std::size_t> places) {
    for (const std::size_t place : places) {
        // A place past the end of the list is skipped and is no error. The vaults are checked
        // below whatever places are given, even none.
        if (place < data.hosts.size()) VL_TRY_VOID(validate_tmux_session_name(data.hosts[place].ssh_session_mode));
    }
    return validate_saved_vaults(data);
}

}  // namespace vorlinth_domain
