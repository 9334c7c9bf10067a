#include "run/forward_session.hpp"

#include <fmt/format.h>

#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <memory>

#include "run/cli_runtime.hpp"
#include "run/interrupt_watch.hpp"
#include "vorlinth_ssh/channels/listening_forward.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/server_channels/remote_forward.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_ssh::ForwardKind;
using vorlinth_ssh::ForwardStatsSnapshot;

constexpr std::chrono::seconds kStatisticsInterval{1};

std::string_view kind_word(ForwardKind kind) {
    switch (kind) {
        case ForwardKind::Local:
            return "Local";
        case ForwardKind::Remote:
            return "Remote";
        case ForwardKind::Dynamic:
            break;
    }
    return "Dynamic";
}

bool same(const ForwardStatsSnapshot& a, const ForwardStatsSnapshot& b) {
    return a.connections == b.connections && a.active == b.active && a.failed == b.failed &&
           a.bytes_sent == b.bytes_sent && a.bytes_received == b.bytes_received && a.last_error == b.last_error;
}

// Ticks at once and then every second until interrupted or the forward's
// task ended; prints the statistics that changed since the last ones shown.
asio::awaitable<void> watch(const vorlinth_ssh::ForwardHandle& handle, vorlinth_ssh::CancellationToken interrupted) {
    auto executor = co_await asio::this_coro::executor;
    auto timer = std::make_shared<asio::steady_timer>(executor);
    auto registration =
        interrupted.on_cancel([timer, executor] { asio::post(executor, [timer] { timer->cancel(); }); });
    ForwardStatsSnapshot shown = vorlinth_ssh::forward_error(handle);
    auto tick = std::chrono::steady_clock::now();
    while (!interrupted.is_cancelled()) {
        const ForwardStatsSnapshot now = vorlinth_ssh::forward_error(handle);
        if (!same(now, shown)) {
            fmt::print(stderr, "{}\n", forward_statistics_line(now));
            std::fflush(stderr);
            shown = now;
        }
        if (handle.is_finished()) co_return;
        tick += kStatisticsInterval;
        timer->expires_at(tick);
        std::error_code ignored;
        co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
}

}  // namespace

std::expected<void, CommandError> check_forward_targets(const Forward& command) {
    if (command.kind == ForwardRuleKind::Dynamic) {
        if (command.target_host || command.target_port)
            return std::unexpected(CommandError(
                "dynamic forwarding chooses targets through SOCKS5; omit --target-host and --target-port"));
        return {};
    }
    const std::string_view kind = command.kind == ForwardRuleKind::Local ? "local" : "remote";
    if (!command.target_host)
        return std::unexpected(CommandError(fmt::format("--target-host is required for {} forwarding", kind)));
    if (!command.target_port)
        return std::unexpected(CommandError(fmt::format("--target-port is required for {} forwarding", kind)));
    return {};
}

vorlinth_ssh::ForwardSpec forward_spec_of(const Forward& command) {
    vorlinth_ssh::ForwardSpec spec;
    spec.kind = command.kind == ForwardRuleKind::Local    ? ForwardKind::Local
                : command.kind == ForwardRuleKind::Remote ? ForwardKind::Remote
                                                          : ForwardKind::Dynamic;
    spec.bind_host = command.bind_host;
    spec.bind_port = command.bind_port;
    spec.target_host = command.target_host;
    spec.target_port = command.target_port;
    spec.allow_non_loopback = command.allow_non_loopback;
    return spec;
}

std::expected<vorlinth_ssh::ForwardHandle, CommandError> start_forward(vorlinth_ssh::Runtime& runtime,
                                                                       const vorlinth_ssh::SshSession& session,
                                                                       const vorlinth_ssh::ForwardSpec& spec) {
    const auto handle = vorlinth_ssh::SshCommandHandle::of(session);
    auto started =
        spec.kind == ForwardKind::Remote
            ? block_on(runtime, vorlinth_ssh::start_remote_forward(runtime, handle, spec))
            : block_on(runtime, vorlinth_ssh::start_listening_forward(
                                    runtime, std::make_shared<vorlinth_ssh::SessionChannelOpener>(handle), spec));
    if (!started) return std::unexpected(CommandError(started.error()));
    return std::move(*started);
}

std::string forward_start_line(const vorlinth_ssh::ForwardHandle& handle) {
    return fmt::format("{} forwarding active on {}:{}; press Ctrl+C to stop", kind_word(handle.kind()),
                       handle.address(), handle.port());
}

std::string forward_statistics_line(const ForwardStatsSnapshot& stats) {
    return fmt::format("connections={} active={} failed={} sent={} received={}{}", stats.connections, stats.active,
                       stats.failed, stats.bytes_sent, stats.bytes_received,
                       stats.last_error ? " error=" + *stats.last_error : std::string());
}

std::string forward_summary_line(const ForwardStatsSnapshot& stats) {
    return fmt::format("Forward stopped: {} connections, {} failed, {} bytes sent, {} bytes received",
                       stats.connections, stats.failed, stats.bytes_sent, stats.bytes_received);
}

std::expected<ForwardStatsSnapshot, CommandError> watch_and_stop_forward(vorlinth_ssh::Runtime& runtime,
                                                                         vorlinth_ssh::ForwardHandle& handle) {
    vorlinth_ssh::CancellationToken interrupted;
    // Kept through the stop: a second Ctrl+C breaks a stop that hangs.
    InterruptWatch interrupt(runtime.io(), [interrupted] { interrupted.cancel(); });
    // Only now: the line asks for Ctrl+C, which until here would end the
    // program without the forward's stop and summary.
    fmt::print("{}\n", forward_start_line(handle));
    std::fflush(stdout);
    asio::co_spawn(asio::make_strand(runtime.io()), watch(handle, interrupted), asio::use_future).get();
    handle.stop().cancel();
    auto ended = handle.wait();
    if (!ended) return std::unexpected(CommandError(ended.error()));
    return vorlinth_ssh::forward_error(handle);
}

}  // namespace vorlinth_cli
