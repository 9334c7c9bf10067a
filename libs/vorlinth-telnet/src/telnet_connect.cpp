#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>
#include <optional>

#include "vorlinth_telnet/telnet_session.hpp"

namespace vorlinth_telnet {
namespace {

using asio::ip::tcp;
using Connected = std::expected<void, TelnetError>;

// The first of the connect, the time limit and the cancellation wins; all
// three are settled on the connecting strand.
struct ConnectRace {
    explicit ConnectRace(const asio::any_io_executor& executor)
        : resolver(executor), socket(executor), limit(executor), wake(executor) {}

    tcp::resolver resolver;
    tcp::socket socket;
    asio::steady_timer limit;
    asio::steady_timer wake;
    std::optional<Connected> result;
    bool connector_done = false;

    void settle(Connected outcome) {
        if (!result) {
            result = std::move(outcome);
            if (!*result) {
                resolver.cancel();
                std::error_code ignored;
                socket.close(ignored);
            }
            limit.cancel();
        }
        wake.cancel();
    }
};

asio::awaitable<void> resolve_and_connect(std::shared_ptr<ConnectRace> race, std::string host, std::uint16_t port) {
    std::error_code error;
    auto endpoints = co_await race->resolver.async_resolve(host, std::to_string(port),
                                                           asio::redirect_error(asio::use_awaitable, error));
    if (!error && !race->result)
        co_await asio::async_connect(race->socket, endpoints, asio::redirect_error(asio::use_awaitable, error));
    race->connector_done = true;
    if (error) {
        race->settle(std::unexpected(TelnetError::network(IoError::from_code(error))));
        co_return;
    }
    race->socket.set_option(tcp::no_delay(true), error);
    if (error) {
        race->settle(std::unexpected(TelnetError::network(IoError::from_code(error))));
        co_return;
    }
    race->settle({});
}

using ConnectResult = std::expected<tcp::socket, TelnetError>;

// Optional only because a spawned coroutine's result must have a default.
asio::awaitable<std::optional<ConnectResult>> connect_on_strand(TelnetTarget target,
                                                                vorlinth_ssh::CancellationToken cancel) {
    auto executor = co_await asio::this_coro::executor;
    auto race = std::make_shared<ConnectRace>(executor);
    race->limit.expires_after(target.connect_timeout);
    race->limit.async_wait([race](std::error_code error) {
        if (!error) race->settle(std::unexpected(TelnetError::connect_timeout()));
    });
    auto registration = cancel.on_cancel([race, executor] {
        asio::post(executor, [race] { race->settle(std::unexpected(TelnetError::cancelled())); });
    });
    asio::co_spawn(executor, resolve_and_connect(race, target.host, target.port), asio::detached);
    // Waiting for the connector too keeps the socket out of reach of a
    // connect that completes after the race was lost.
    while (!race->result || !race->connector_done) {
        std::error_code ignored;
        race->wake.expires_at(asio::steady_timer::time_point::max());
        co_await race->wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
    if (!*race->result) co_return ConnectResult(std::unexpected(std::move(*race->result).error()));
    co_return ConnectResult(std::move(race->socket));
}

}  // namespace

asio::awaitable<std::expected<tcp::socket, TelnetError>> connect_telnet(TelnetTarget target, std::uint16_t columns,
                                                                        std::uint16_t rows,
                                                                        vorlinth_ssh::CancellationToken cancel) {
    if (auto valid = validate_telnet_target(target); !valid) co_return std::unexpected(std::move(valid).error());
    if (auto valid = validate_nonzero_dimensions(columns, rows); !valid)
        co_return std::unexpected(std::move(valid).error());
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    auto connected =
        co_await asio::co_spawn(strand, connect_on_strand(std::move(target), std::move(cancel)), asio::use_awaitable);
    co_return std::move(*connected);
}

}  // namespace vorlinth_telnet
