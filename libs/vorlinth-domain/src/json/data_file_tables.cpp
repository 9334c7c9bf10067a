/*
 * Ties each JSON key of the data file to a struct member and says what happens when the key or
 * value is absent. Every fields() hands out a view of a constant table, whose rows are required,
 * defaulted or optional; the member is a template argument and the key a plain string. The
 * functions at the end pass a whole AppData through the document reader and writers. A member
 * without a row is not covered by its table, so a new struct member needs a row here as well.
 */
#include "vorlinth_domain/json/data_file.hpp"

// The key tables of the data file's records, in writing order.
namespace vorlinth_domain::json {

namespace {
// For optional members whose key stays in the output with null when there is no value. Most of
// these rows also ask for InArray::Required; Host::proxy and VaultIssuer::ca_file are the two that
// do not.
constexpr auto kNullWhenAbsent = Absent::Null;
// For optional members whose key is left out when there is no value. Every row that uses this also
// passes InArray::Optional, so keep the two together when copying a row.
constexpr auto kOmitWhenAbsent = Absent::Omit;
}  // namespace

// Five keys must be there: schema_version, vaults, groups, hosts and identities. The other seven
// fall back to defaults, so a document without snippets or session logs can still be read.
std::span<const Field<AppData>> RecordFields<AppData>::fields() {
    // The table has to be static: the function returns a span, which does not own the rows, and a
    // local array would be gone by the time the caller looks at it. The same holds for every table
    // below.
    static constexpr Field<AppData> table[] = {
        required<&AppData::schema_version>("schema_version"),
        required<&AppData::vaults>("vaults"),
        required<&AppData::groups>("groups"),
        defaulted<&AppData::tags>("tags"),
        required<&AppData::hosts>("hosts"),
        required<&AppData::identities>("identities"),
        defaulted<&AppData::forwards>("forwards"),
        defaulted<&AppData::snippet_packages>("snippet_packages"),
        defaulted<&AppData::snippets>("snippets"),
        // Value-initialised settings are the defaults: off, 30 days, 100 entries.
        defaulted<&AppData::session_log_settings>("session_log_settings"),
        defaulted<&AppData::session_logs>("session_logs"),
        defaulted<&AppData::recent_hosts>("recent_hosts"),
    };
    // The span takes its length from the array, so adding a row needs no count to be changed.
    return table;
}

// Only id and name are needed, so {"id": ..., "name": ...} is enough for a vault. The key for
// key_epoch is "keyEpoch": the key is the string, not the member's name, and renaming the member
// leaves the format alone while editing the string changes it.
std::span<const Field<Vault>> RecordFields<Vault>::fields() {
    static constexpr Field<Vault> table[] = {
        required<&Vault::id>("id"),
        required<&Vault::name>("name"),
        defaulted<&Vault::kind>("kind"),
        defaulted<&Vault::members>("members"),
        defaulted<&Vault::key_epoch>("keyEpoch"),
    };
    return table;
}

// No row has a fallback, so a member entry that lacks its role or status is an error, not an entry
// with a default role.
std::span<const Field<VaultMember>> RecordFields<VaultMember>::fields() {
    static constexpr Field<VaultMember> table[] = {
        required<&VaultMember::id>("id"),
        required<&VaultMember::email>("email"),
        required<&VaultMember::role>("role"),
        required<&VaultMember::status>("status"),
    };
    return table;
}

// A group may leave username and port without a value, where a host must have both. Settings such
// as jump_host_ids and environment are optional here but defaulted in Host, so a group can tell
// "not set" from "set to an empty list".
std::span<const Field<Group>> RecordFields<Group>::fields() {
    static constexpr Field<Group> table[] = {
        required<&Group::id>("id"),
        required<&Group::vault_id>("vault_id"),
        optional<&Group::parent_id>("parent_id", kNullWhenAbsent, InArray::Required),
        required<&Group::name>("name"),
        optional<&Group::username>("username", kNullWhenAbsent, InArray::Required),
        optional<&Group::port>("port", kNullWhenAbsent, InArray::Required),
        required<&Group::tags>("tags"),
        optional<&Group::startup>("startup", kOmitWhenAbsent, InArray::Optional),
        optional<&Group::sftp_start_path>("sftp_start_path", kOmitWhenAbsent, InArray::Optional),
        optional<&Group::identity_id>("identity_id", kOmitWhenAbsent, InArray::Optional),
        optional<&Group::jump_host_ids>("jump_host_ids", kOmitWhenAbsent, InArray::Optional),
        defaulted<&Group::proxy_mode>("proxy_mode"),
        optional<&Group::proxy>("proxy", kOmitWhenAbsent, InArray::Optional),
        optional<&Group::default_protocol>("default_protocol", kOmitWhenAbsent, InArray::Optional),
        optional<&Group::environment>("environment", kOmitWhenAbsent, InArray::Optional),
        optional<&Group::terminal_theme>("terminal_theme", kOmitWhenAbsent, InArray::Optional),
        optional<&Group::color>("color", kOmitWhenAbsent, InArray::Optional),
    };
    return table;
}

// Tags use snake_case keys, as groups and hosts do; snippet packages spell the same vault_id
// member as "vaultId". Check the record before copying a row across.
std::span<const Field<Tag>> RecordFields<Tag>::fields() {
    static constexpr Field<Tag> table[] = {
        required<&Tag::id>("id"),
        required<&Tag::vault_id>("vault_id"),
        required<&Tag::name>("name"),
    };
    return table;
}

// All the inherit_ flags are defaulted, so a host written without them still reads and takes the
// default of each flag. An identity_id without a value is kept as null here, while a group leaves
// that key out.
std::span<const Field<Host>> RecordFields<Host>::fields() {
    // The proxy row pairs null with InArray::Optional, unlike group_id and identity_id, which pair
    // null with InArray::Required.
    static constexpr Field<Host> table[] = {
        required<&Host::id>("id"),
        required<&Host::vault_id>("vault_id"),
        optional<&Host::group_id>("group_id", kNullWhenAbsent, InArray::Required),
        required<&Host::name>("name"),
        required<&Host::address>("address"),
        required<&Host::port>("port"),
        required<&Host::username>("username"),
        defaulted<&Host::ssh_session_mode>("ssh_session_mode"),
        required<&Host::tags>("tags"),
        defaulted<&Host::favorite>("favorite"),
        defaulted<&Host::appearance>("appearance"),
        defaulted<&Host::inherit_username>("inherit_username"),
        defaulted<&Host::inherit_port>("inherit_port"),
        defaulted<&Host::inherit_tags>("inherit_tags"),
        defaulted<&Host::inherit_startup>("inherit_startup"),
        optional<&Host::startup>("startup", kOmitWhenAbsent, InArray::Optional),
        optional<&Host::sftp_start_path>("sftp_start_path", kOmitWhenAbsent, InArray::Optional),
        defaulted<&Host::inherit_sftp_start_path>("inherit_sftp_start_path"),
        defaulted<&Host::inherit_identity>("inherit_identity"),
        optional<&Host::identity_id>("identity_id", kNullWhenAbsent, InArray::Required),
        defaulted<&Host::authentication>("authentication"),
        defaulted<&Host::jump_host_ids>("jump_host_ids"),
        defaulted<&Host::inherit_jump_chain>("inherit_jump_chain"),
        optional<&Host::proxy>("proxy", kNullWhenAbsent, InArray::Optional),
        defaulted<&Host::inherit_proxy>("inherit_proxy"),
        defaulted<&Host::default_protocol>("default_protocol"),
        defaulted<&Host::inherit_protocol>("inherit_protocol"),
        defaulted<&Host::environment>("environment"),
        defaulted<&Host::inherit_environment>("inherit_environment"),
        defaulted<&Host::terminal_theme>("terminal_theme"),
        defaulted<&Host::inherit_terminal_theme>("inherit_terminal_theme"),
        optional<&Host::cloud_origin>("cloud_origin", kOmitWhenAbsent, InArray::Optional),
    };
    return table;
}

// Both keys are required although Host::appearance as a whole is defaulted: a host may lack the
// appearance, but one that gives only an icon is refused.
std::span<const Field<HostAppearance>> RecordFields<HostAppearance>::fields() {
    static constexpr Field<HostAppearance> table[] = {
        required<&HostAppearance::icon>("icon"),
        required<&HostAppearance::color>("color"),
    };
    return table;
}

// Once a proxy is given, its kind, address and port must all be there. Only username may have no
// value, and it is then written as null.
std::span<const Field<ProxyConfig>> RecordFields<ProxyConfig>::fields() {
    static constexpr Field<ProxyConfig> table[] = {
        required<&ProxyConfig::kind>("kind"),
        required<&ProxyConfig::address>("address"),
        required<&ProxyConfig::port>("port"),
        optional<&ProxyConfig::username>("username", kNullWhenAbsent, InArray::Required),
    };
    return table;
}

// Every row is defaulted, so even {} reads as a CloudOrigin. An absent key therefore raises no
// error, and code that needs, say, an instance_id has to check the value itself.
std::span<const Field<CloudOrigin>> RecordFields<CloudOrigin>::fields() {
    static constexpr Field<CloudOrigin> table[] = {
        defaulted<&CloudOrigin::provider>("provider"),
        defaulted<&CloudOrigin::connection_id>("connection_id"),
        defaulted<&CloudOrigin::account>("account"),
        defaulted<&CloudOrigin::region>("region"),
        defaulted<&CloudOrigin::instance_id>("instance_id"),
        defaulted<&CloudOrigin::synced_name>("synced_name"),
        defaulted<&CloudOrigin::synced_address>("synced_address"),
        defaulted<&CloudOrigin::missing>("missing"),
    };
    return table;
}

// An empty object is enough here too: shell takes its default, and directory and command stay
// without a value and are left out again on writing.
std::span<const Field<WorkspaceStartup>> RecordFields<WorkspaceStartup>::fields() {
    static constexpr Field<WorkspaceStartup> table[] = {
        defaulted<&WorkspaceStartup::shell>("shell"),
        optional<&WorkspaceStartup::directory>("directory", kOmitWhenAbsent, InArray::Optional),
        optional<&WorkspaceStartup::command>("command", kOmitWhenAbsent, InArray::Optional),
    };
    return table;
}

// Both keys must be present, so a variable meant to be empty needs "value": "" and cannot just
// drop the key.
std::span<const Field<EnvironmentVariable>> RecordFields<EnvironmentVariable>::fields() {
    static constexpr Field<EnvironmentVariable> table[] = {
        required<&EnvironmentVariable::name>("name"),
        required<&EnvironmentVariable::value>("value"),
    };
    return table;
}

// vault_id is defaulted here, while groups, tags, hosts and snippets require theirs. An identity
// without the key still reads, with the default vault_id, so do not take its presence in the file
// for granted.
std::span<const Field<Identity>> RecordFields<Identity>::fields() {
    static constexpr Field<Identity> table[] = {
        required<&Identity::id>("id"),
        defaulted<&Identity::vault_id>("vault_id"),
        required<&Identity::name>("name"),
        optional<&Identity::username>("username", kNullWhenAbsent, InArray::Required),
        required<&Identity::kind>("kind"),
        optional<&Identity::key>("key", kOmitWhenAbsent, InArray::Optional),
        optional<&Identity::agent_backend>("agent_backend", kOmitWhenAbsent, InArray::Optional),
        optional<&Identity::agent_identity_fingerprint>("agent_identity_fingerprint", kOmitWhenAbsent,
                                                        InArray::Optional),
    };
    return table;
}

// Keys are camelCase where the member has an underscore: key_identity_id is "keyIdentityId".
// ca_file is written as null when it has no value but carries InArray::Optional, the same pairing
// as Host::proxy.
std::span<const Field<VaultIssuer>> RecordFields<VaultIssuer>::fields() {
    static constexpr Field<VaultIssuer> table[] = {
        defaulted<&VaultIssuer::key_identity_id>("keyIdentityId"),
        defaulted<&VaultIssuer::address>("address"),
        defaulted<&VaultIssuer::mount>("mount"),
        defaulted<&VaultIssuer::role>("role"),
        defaulted<&VaultIssuer::ttl>("ttl"),
        optional<&VaultIssuer::ca_file>("caFile", kNullWhenAbsent, InArray::Optional),
    };
    return table;
}

// All five keys are required. Two rows share a line, so the order runs across first: algorithm,
// fingerprint, publicKey, encrypted, managed.
std::span<const Field<SshKeyMetadata>> RecordFields<SshKeyMetadata>::fields() {
    static constexpr Field<SshKeyMetadata> table[] = {
        required<&SshKeyMetadata::algorithm>("algorithm"),  required<&SshKeyMetadata::fingerprint>("fingerprint"),
        required<&SshKeyMetadata::public_key>("publicKey"), required<&SshKeyMetadata::encrypted>("encrypted"),
        required<&SshKeyMetadata::managed>("managed"),
    };
    return table;
}

// A rule without a target keeps both keys, as "targetHost": null and "targetPort": null. The bind
// address and port are always required, as are the two flags at the end.
std::span<const Field<ForwardRule>> RecordFields<ForwardRule>::fields() {
    static constexpr Field<ForwardRule> table[] = {
        required<&ForwardRule::id>("id"),
        required<&ForwardRule::host_id>("hostId"),
        required<&ForwardRule::name>("name"),
        required<&ForwardRule::kind>("kind"),
        required<&ForwardRule::bind_host>("bindHost"),
        required<&ForwardRule::bind_port>("bindPort"),
        optional<&ForwardRule::target_host>("targetHost", kNullWhenAbsent, InArray::Required),
        optional<&ForwardRule::target_port>("targetPort", kNullWhenAbsent, InArray::Required),
        required<&ForwardRule::auto_start>("autoStart"),
        required<&ForwardRule::allow_non_loopback>("allowNonLoopback"),
    };
    return table;
}

// All three are required, so a package without a vaultId is refused, not given a default one.
std::span<const Field<SnippetPackage>> RecordFields<SnippetPackage>::fields() {
    static constexpr Field<SnippetPackage> table[] = {
        required<&SnippetPackage::id>("id"),
        required<&SnippetPackage::vault_id>("vaultId"),
        required<&SnippetPackage::name>("name"),
    };
    return table;
}

// A snippet outside any package has "packageId": null. The description must be present even if it
// is empty; only variables may be missing.
std::span<const Field<Snippet>> RecordFields<Snippet>::fields() {
    static constexpr Field<Snippet> table[] = {
        required<&Snippet::id>("id"),
        required<&Snippet::vault_id>("vaultId"),
        optional<&Snippet::package_id>("packageId", kNullWhenAbsent, InArray::Required),
        required<&Snippet::name>("name"),
        required<&Snippet::description>("description"),
        required<&Snippet::script>("script"),
        defaulted<&Snippet::variables>("variables"),
    };
    return table;
}

// A missing options list falls back to its default, and a variable without a default value is
// written with "defaultValue": null.
std::span<const Field<SnippetVariable>> RecordFields<SnippetVariable>::fields() {
    static constexpr Field<SnippetVariable> table[] = {
        required<&SnippetVariable::name>("name"),
        required<&SnippetVariable::label>("label"),
        required<&SnippetVariable::kind>("kind"),
        optional<&SnippetVariable::default_value>("defaultValue", kNullWhenAbsent, InArray::Required),
        defaulted<&SnippetVariable::options>("options"),
    };
    return table;
}

// The defaults of AppData apply only when the whole record is missing. Once it is there, all three
// keys are needed: {"enabled": true} alone is an error and is not filled up with 30 days and 100
// entries.
std::span<const Field<SessionLogSettings>> RecordFields<SessionLogSettings>::fields() {
    static constexpr Field<SessionLogSettings> table[] = {
        required<&SessionLogSettings::enabled>("enabled"),
        required<&SessionLogSettings::retention_days>("retentionDays"),
        required<&SessionLogSettings::max_entries>("maxEntries"),
    };
    return table;
}

// exitCode is null when the log has no exit code, which keeps that apart from an exit code of 0.
// The last two rows, bookmarked and comment, are the only defaulted ones, so a log without them
// still reads.
std::span<const Field<SessionLog>> RecordFields<SessionLog>::fields() {
    static constexpr Field<SessionLog> table[] = {
        required<&SessionLog::id>("id"),
        required<&SessionLog::vault_id>("vaultId"),
        required<&SessionLog::host_id>("hostId"),
        required<&SessionLog::host_name>("hostName"),
        required<&SessionLog::started_at_ms>("startedAtMs"),
        required<&SessionLog::ended_at_ms>("endedAtMs"),
        optional<&SessionLog::exit_code>("exitCode", kNullWhenAbsent, InArray::Required),
        required<&SessionLog::reason>("reason"),
        required<&SessionLog::content>("content"),
        required<&SessionLog::truncated>("truncated"),
        defaulted<&SessionLog::bookmarked>("bookmarked"),
        defaulted<&SessionLog::comment>("comment"),
    };
    return table;
}

// protocol may be missing, so an entry of just hostId and lastConnectedAtMs is complete.
std::span<const Field<RecentHost>> RecordFields<RecentHost>::fields() {
    static constexpr Field<RecentHost> table[] = {
        required<&RecentHost::host_id>("hostId"),
        required<&RecentHost::last_connected_at_ms>("lastConnectedAtMs"),
        defaulted<&RecentHost::protocol>("protocol"),
    };
    return table;
}

// The result holds either a whole AppData or the error, so the caller must check it before use and
// never receives a half-filled record.
Result<AppData> read_app_data(std::string_view document) {
    return read_document<AppData>(document);
}

// The text goes into the caller's out, while the returned Result carries only success or the
// error. Check it before using what out holds.
Result<void> write_app_data(const AppData& data, std::string& out, Layout layout) {
    return write_document(data, out, layout);
}

// Writes the same data piece by piece. drain receives a string by reference, so it can move the
// text out or clear it, and out need not hold the whole document at once.
Result<void> write_app_data(const AppData& data, std::string& out, Layout layout, std::size_t piece,
                            std::function<void(std::string&)> drain) {
    // drain was taken by value, so it is moved on here and whatever it captured is not copied
    // again.
    return write_document_in_pieces(data, out, layout, piece, std::move(drain));
}

}  // namespace vorlinth_domain::json
