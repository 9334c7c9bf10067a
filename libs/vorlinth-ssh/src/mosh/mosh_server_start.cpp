/*
 * Runs mosh-server on the remote host and returns the port and key it reports. If the run fails
 * because the host lacks the default locale, the command is run once more with the client's own
 * locale. Only output from a run with exit status 0 reaches the parser.
 */
#include "vorlinth_ssh/mosh/mosh_server_start.hpp"

#include <string>

#include "log.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

asio::awaitable<std::expected<MoshBootstrap, SshError>> start_mosh_server(SshCommandHandle handle,
                                                                          std::optional<std::uint16_t> udp_port,
                                                                          CancellationToken cancel) {
    // Rejected before any remote command runs, since 0 is no port the parser would accept back.
    if (udp_port && *udp_port == 0) co_return std::unexpected(SshError::of(SshErrorKind::InvalidMoshBootstrap));
    std::string locale(kMoshServerLocale);
    auto ran =
        co_await run_remote_command(handle, mosh_server_command(locale, udp_port), kMoshBootstrapOutputLimit, cancel);
    if (!ran) co_return std::unexpected(std::move(ran).error());
    std::string output = ran->stdout_bytes + ran->stderr_bytes;
    if (ran->exit_status != 0u && mosh_locale_unavailable(output)) {
        const std::string fallback = client_utf8_locale();
        // The same locale would only fail the same way again, so a retry needs a different one.
        if (fallback != locale) {
            detail::logger()->info("mosh-server has no {} locale on this host; starting it again with {}", locale,
                                   fallback);
            locale = fallback;
            ran = co_await run_remote_command(handle, mosh_server_command(locale, udp_port), kMoshBootstrapOutputLimit,
                                              cancel);
            if (!ran) co_return std::unexpected(std::move(ran).error());
            output = ran->stdout_bytes + ran->stderr_bytes;
        }
    }
    const auto status = ran->exit_status;
    // The output holds the session key: wipe every copy once it is read.
    wipe(ran->stdout_bytes);
    wipe(ran->stderr_bytes);
    if (status != 0u) {
        wipe(output);
        co_return std::unexpected(SshError::mosh_server_failed(status));
    }
    // The parser copies the key into a SecretString, so the result does not depend on the text
    // wiped next.
    auto parsed = parse_mosh_bootstrap(output);
    wipe(output);
    co_return parsed;
}

}  // namespace vorlinth_ssh
