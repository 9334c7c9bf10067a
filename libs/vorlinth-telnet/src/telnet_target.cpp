#include "vorlinth_telnet/telnet_target.hpp"

#include <string_view>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_telnet {
namespace {

constexpr std::string_view kHostRule = "host must be one non-empty DNS name or IP address";
constexpr std::size_t kMaxTerminalTypeBytes = 64;

bool printable_ascii(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7E) return false;
    }
    return true;
}

}  // namespace

std::expected<void, TelnetError> validate_telnet_target(const TelnetTarget& target) {
    if (!vorlinth_domain::is_single_host_name(target.host))
        return std::unexpected(TelnetError::invalid_target(std::string(kHostRule)));
    if (target.port == 0) return std::unexpected(TelnetError::invalid_target("port must be between 1 and 65535"));
    const std::string_view type = target.terminal_type;
    if (type.empty() || type.size() > kMaxTerminalTypeBytes || !printable_ascii(type))
        return std::unexpected(
            TelnetError::invalid_target("terminal type must contain 1 to 64 printable ASCII characters"));
    return {};
}

std::expected<std::uint16_t, TelnetError> validate_terminal_dimension(std::uint32_t dimension) {
    if (dimension == 0 || dimension > 65535)
        return std::unexpected(TelnetError::invalid_target("terminal dimensions must be between 1 and 65535"));
    return static_cast<std::uint16_t>(dimension);
}

std::expected<void, TelnetError> validate_nonzero_dimensions(std::uint16_t columns, std::uint16_t rows) {
    if (columns == 0 || rows == 0)
        return std::unexpected(TelnetError::invalid_target("terminal dimensions must be non-zero"));
    return {};
}

}  // namespace vorlinth_telnet
