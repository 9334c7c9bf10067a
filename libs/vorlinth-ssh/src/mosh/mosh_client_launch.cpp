/*
 * Gathers what is needed to start mosh-client: program, arguments, terminal size and environment.
 * Size and host are checked before any of it is put together, and no process is started here. The
 * session key goes into the environment and not into the arguments, which process listings show.
 */
#include "vorlinth_ssh/mosh/mosh_client_launch.hpp"

#include <array>
#include <cstdlib>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_ssh {
namespace {

// The order must match the enumerators of MoshPrediction: the enum value is used as the index,
// without a range check.
constexpr std::array<std::string_view, 4> kPredictionNames = {"adaptive", "always", "never", "experimental"};

}  // namespace

std::string_view mosh_prediction_name(MoshPrediction prediction) {
    return kPredictionNames[static_cast<std::size_t>(prediction)];
}

// The range is checked before the narrowing cast, which would otherwise turn 65536 into 0.
std::expected<std::uint16_t, SshError> validate_terminal_size(std::uint32_t dimension) {
    if (dimension == 0 || dimension > 65535)
        return std::unexpected(
            SshError::of(SshErrorKind::InvalidMoshClient, "terminal dimensions must be between 1 and 65535"));
    return static_cast<std::uint16_t>(dimension);
}

std::expected<MoshClientLaunch, SshError> mosh_client_launch(const MoshClient& client, const MoshBootstrap& bootstrap,
                                                             std::string_view host, MoshPrediction prediction,
                                                             std::uint16_t columns, std::uint16_t rows) {
    if (columns == 0 || rows == 0)
        return std::unexpected(SshError::of(SshErrorKind::InvalidMoshClient, "terminal dimensions must be non-zero"));
    if (!vorlinth_domain::is_single_host_name(host))
        return std::unexpected(
            SshError::of(SshErrorKind::InvalidMoshClient, "host must be a non-empty single DNS name or IP address"));
    MoshClientLaunch launch;
    launch.program = client.path;
    launch.arguments = {std::string(host), std::to_string(bootstrap.port)};
    launch.columns = columns;
    launch.rows = rows;
    auto& env = launch.environment;
    env.emplace_back("MOSH_KEY", bootstrap.key);
    env.emplace_back("MOSH_PREDICTION_DISPLAY", SecretString(std::string(mosh_prediction_name(prediction))));
    env.emplace_back("TERM", SecretString("xterm-256color"));
    // mosh-client refuses to start in a locale that is not UTF-8.
    const std::string locale = client_utf8_locale();
    env.emplace_back("LC_CTYPE", SecretString(locale));
    // LC_ALL outranks LC_CTYPE, so an inherited value would hide the entry above. It is overridden
    // with the same locale, but only where it is set and not empty.
    if (const char* all = std::getenv("LC_ALL"); all != nullptr && *all != '\0')
        env.emplace_back("LC_ALL", SecretString(locale));
    return launch;
}

}  // namespace vorlinth_ssh
