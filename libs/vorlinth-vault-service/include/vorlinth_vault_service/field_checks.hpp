#pragma once

#include <expected>
#include <optional>
#include <string>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/validation_error.hpp"
#include "vorlinth_domain/workspace_error.hpp"

// Checks of values typed on the command line before the vault service stores
// them on a host or group.
namespace vorlinth_vault_service {

// The path trimmed; none for no text or a blank one. More than 4096 bytes
// once trimmed, or any control character, gives `InvalidSftpStartPath`.
std::expected<std::optional<std::string>, vorlinth_domain::ValidationError> normalize_sftp_start_path(
    std::optional<std::string> path);

// A directory that is blank, longer than 4096 bytes before trimming or holds
// a control character gives `InvalidStartupDirectory`; a command that is
// blank, longer than 16384 bytes or holds a control character other than tab,
// line feed and carriage return gives `InvalidStartupCommand`, as does a
// start-up with neither. The directory is examined first.
std::expected<void, vorlinth_domain::WorkspaceError> validate_workspace_startup(
    const vorlinth_domain::WorkspaceStartup& startup);

}  // namespace vorlinth_vault_service
