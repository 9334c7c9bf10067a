#include "vorlinth_sessions/remote_os_probe.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_sessions {

asio::awaitable<void> probe_remote_os(SessionEventSender events, vorlinth_ssh::SshCommandHandle connection,
                                      vorlinth_ssh::CancellationToken cancel, std::shared_ptr<GuiContext> gui,
                                      RemoteOsProbeSettings settings) {
    using namespace asio::experimental::awaitable_operators;
    std::error_code timer_error;
    asio::steady_timer deadline(co_await asio::this_coro::executor, settings.time_limit);
    // The deadline winning cancels the command, which abandons its channel.
    auto first = co_await (vorlinth_ssh::run_remote_command(std::move(connection), std::move(settings.command),
                                                            kRemoteOsProbeOutputLimit, cancel) ||
                           deadline.async_wait(asio::redirect_error(asio::use_awaitable, timer_error)));
    if (first.index() != 0) co_return;
    auto& output = std::get<0>(first);
    if (!output || cancel.is_cancelled()) co_return;
    send_session_event(events, gui.get(),
                       session_events::OsProbeOutput{vorlinth_domain::lossy_utf8(output->stdout_bytes)});
}

}  // namespace vorlinth_sessions
