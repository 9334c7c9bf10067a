#include "vorlinth_vault_service/field_checks.hpp"

#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/workspace_limits.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// True when a character of `text` is a control character that `allowed`
// does not let through. Ill-formed bytes are not controls.
template <typename Allowed>
bool has_control_except(std::string_view text, Allowed allowed) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Step step = next_utf8(text, pos);
        if (step.valid && is_control(step.scalar) && !allowed(step.scalar)) {
            return true;
        }
        pos += step.length;
    }
    return false;
}

bool command_layout_control(char32_t c) {
    return c == U'\t' || c == U'\n' || c == U'\r';
}

}  // namespace

std::expected<std::optional<std::string>, ValidationError> normalize_sftp_start_path(std::optional<std::string> path) {
    if (!path) {
        return std::nullopt;
    }
    const std::string_view trimmed = trim_ws(*path);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (trimmed.size() > vorlinth_domain::limits::kSftpStartPathMaxBytes || has_control(trimmed)) {
        return std::unexpected(ValidationError(ValidationError::Kind::InvalidSftpStartPath));
    }
    return std::string(trimmed);
}

std::expected<void, WorkspaceError> validate_workspace_startup(const WorkspaceStartup& startup) {
    if (const auto& directory = startup.directory) {
        if (trim_ws(*directory).empty() || directory->size() > vorlinth_domain::limits::kStartupDirectoryMaxBytes ||
            has_control(*directory)) {
            return std::unexpected(WorkspaceError(WorkspaceError::Kind::InvalidStartupDirectory));
        }
    }
    if (const auto& command = startup.command) {
        if (trim_ws(*command).empty() || command->size() > vorlinth_domain::limits::kStartupCommandMaxBytes ||
            has_control_except(*command, command_layout_control)) {
            return std::unexpected(WorkspaceError(WorkspaceError::Kind::InvalidStartupCommand));
        }
    }
    if (!startup.directory && !startup.command) {
        return std::unexpected(WorkspaceError(WorkspaceError::Kind::InvalidStartupCommand));
    }
    return {};
}

}  // namespace vorlinth_vault_service
