#include <limits>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {

std::expected<void, SshError> check_remote_command(const CancellationToken& cancel, std::string_view command,
                                                   std::size_t output_limit) {
    if (cancel.is_cancelled()) return std::unexpected(SshError::of(SshErrorKind::Cancelled));
    const bool blank = vorlinth_domain::trim_ws(command).empty();
    const bool has_nul = command.find('\0') != std::string_view::npos;
    if (blank || has_nul || output_limit == 0 || output_limit > max_remote_command_output) {
        return std::unexpected(SshError::of(SshErrorKind::InvalidRemoteCommand));
    }
    return {};
}

std::expected<void, SshError> append_bounded_output(std::string& buffer, std::string_view chunk,
                                                    std::size_t other_length, std::size_t limit) {
    constexpr auto max = std::numeric_limits<std::size_t>::max();
    const bool fits = other_length <= max - buffer.size() && other_length + buffer.size() <= max - chunk.size() &&
                      other_length + buffer.size() + chunk.size() <= limit;
    if (!fits) return std::unexpected(SshError::of(SshErrorKind::RemoteCommandOutputLimit));
    buffer.append(chunk);
    return {};
}

}  // namespace vorlinth_ssh
