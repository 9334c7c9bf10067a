/*
 * Runs an administrator's local terminal through an elevated helper: one coroutine launches the
 * helper, another relays the shell over the helper's socket, and a plain function words a failed
 * launch for the screen. The helper has to be opened first, since the relay uses the socket and
 * token stored in it. Failures stay elevation errors while opening and become local terminal
 * errors once the relay runs.
 */
#include "local_worker_elevated.hpp"

#include <string>
#include <utility>

#include "vorlinth_elevation/desktop_relay.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_sessions::local_worker {

namespace {

using vorlinth_elevation::ElevationError;
using vorlinth_local::LocalTerminalError;

// The relay's failures as the local terminal's: a described failure (the
// helper's Error frame, a broken protocol) is a Pty failure with its text.
LocalTerminalError as_local_terminal_error(const ElevationError& error) {
    switch (error.kind()) {
        case ElevationError::Kind::Io:
            // An Io error without a stored cause leaves the switch and becomes a Pty failure with
            // its message, like the kinds not named here.
            if (error.io_error()) return LocalTerminalError::io(*error.io_error());
            break;
        case ElevationError::Kind::Cancelled:
            return LocalTerminalError::of(LocalTerminalError::Kind::Cancelled);
        default:
            break;
    }
    return LocalTerminalError::pty(error.message());
}

}  // namespace

asio::awaitable<std::expected<std::unique_ptr<vorlinth_elevation::ElevatedHelper>, ElevationError>>
open_administrator_helper(const ElevationAccess& access, vorlinth_ssh::CancellationToken cancel) {
    if (!access.launcher) co_return std::unexpected(ElevationError::failed("no way to start the helper"));
    auto launcher = access.launcher();
    if (!launcher) co_return std::unexpected(launcher.error());
    // The launcher is a local of this coroutine, so it stays alive in the coroutine frame for the
    // whole wait.
    co_return co_await vorlinth_elevation::open_elevated_helper(*launcher, std::move(cancel));
}

ConnectionFailure administrator_open_failure(const ElevationError& error) {
    const auto language = vorlinth_i18n::current_language();
    // A declined prompt is reported without error.message(); the other kinds add it after a colon.
    if (error.kind() == ElevationError::Kind::Declined)
        return failure_before_connecting(
            std::string(vorlinth_i18n::translate(language, "관리자 권한을 얻지 못했습니다")));
    return failure_before_connecting(
        std::string(vorlinth_i18n::translate(language, "관리자 터미널을 열지 못했습니다")) + ": " + error.message());
}

asio::awaitable<std::expected<std::uint32_t, LocalTerminalError>> relay_administrator_shell(
    vorlinth_elevation::ElevatedHelper& helper, const vorlinth_local::LocalTerminalSpec& spec,
    vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output, vorlinth_ssh::TerminalSizeReceiver& size,
    vorlinth_ssh::CancellationToken cancel) {
    auto relayed = co_await vorlinth_elevation::run_elevated_terminal(helper.socket, helper.token, spec, size.take(),
                                                                      input, output, size, std::move(cancel));
    if (!relayed) co_return std::unexpected(as_local_terminal_error(relayed.error()));
    co_return *relayed;
}

}  // namespace vorlinth_sessions::local_worker
