#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/validation_error.hpp"

namespace vorlinth_domain {

struct AppData;
struct Identity;
struct Snippet;
struct SshSessionMode;
struct Vault;

// The first data layout whose snippets always store their variables.
inline constexpr std::uint32_t kSchemaWithSnippetVariables = 12;

// Trimmed, ASCII letters lower-cased; 1 to 254 bytes, no controls, an "@"
// that is not first, followed by a part that holds a "." and does not begin
// with one, and no "." at the end. Else `InvalidTeamMemberEmail`.
std::expected<std::string, ValidationError> normalize_member_email(std::string email);

// A personal vault has no members; a team vault's members have addresses in
// normal form, none twice, and exactly one active owner.
std::expected<void, ValidationError> validate_vault(const Vault& vault);

// An identity as stored: its name and user name, the data of its kind, and
// the optional parts its kind allows.
std::expected<void, ValidationError> validate_identity(const Identity& identity);

// For snippets of older files: fills an empty variable list from the
// placeholders, then checks the variables against the script.
std::expected<void, ValidationError> validate_snippet(Snippet& snippet);

// A tmux session name holds 1 to 64 ASCII letters, digits, "_" or "-".
std::expected<void, ValidationError> validate_tmux_session_name(const SshSessionMode& mode);

// The command that starts or re-attaches the host's tmux session; none for
// the standard mode. Without a name the session is "vorlinth-<host id hex>".
std::expected<std::optional<std::string>, ValidationError> tmux_attach_command(const SshSessionMode& mode,
                                                                               const Uuid& host_id);

// Every check of a data set just read, in order: snippets (only for files
// older than `kSchemaWithSnippetVariables`; their filled-in variables stay),
// then `validate_data_records`.
std::expected<void, ValidationError> validate_loaded_data(AppData& data, std::uint32_t file_schema_version);

// The record checks of the load: no two records of one kind under one id
// (vaults, groups, tags, hosts, identities, forward rules, snippet packages,
// snippets, session logs), then vaults, identities, the groups (identity,
// proxy and environment, then jump lists) and the hosts (environment, tmux
// name, proxy, jump list).
std::expected<void, ValidationError> validate_data_records(const AppData& data);

// The check before a save: the tmux rule on every host, then every vault.
std::expected<void, ValidationError> validate_saved_data(const AppData& data);

// `validate_saved_data` for a data set that passed it (or the load's checks)
// and has had only the hosts at `places` replaced since (none: no host
// changed): the tmux rule on those hosts, then every vault. The other hosts
// are as they were when they passed.
std::expected<void, ValidationError> validate_saved_hosts_change(const AppData& data,
                                                                 std::span<const std::size_t> places);

}  // namespace vorlinth_domain
