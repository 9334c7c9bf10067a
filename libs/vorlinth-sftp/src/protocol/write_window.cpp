/*
 * Sends WRITEs to one remote file without waiting for each answer, up to a fixed number at a time.
 * write() and flush() both move onto a shared strand, where the in-flight count, the timer and the
 * first failure are kept. A successful write() only means the WRITE was started, so a failure
 * shows up in a later write() or in flush(), which must be called last.
 */
#include "vorlinth_sftp/protocol/write_window.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <optional>

namespace vorlinth_sftp::protocol {
namespace detail {

// Touched only on its strand, made from the first caller's executor; `wake`
// is cancelled whenever a WRITE is answered.
struct WindowState {
    using Result = std::expected<void, SftpClientError>;

    WindowState(std::shared_ptr<SftpClient> client, std::string handle, std::size_t depth)
        : client(std::move(client)), handle(std::move(handle)), depth(depth == 0 ? 1 : depth) {}

    std::shared_ptr<SftpClient> client;
    std::string handle;
    std::size_t depth;
    std::optional<asio::strand<asio::any_io_executor>> strand;
    std::optional<asio::steady_timer> wake;
    std::size_t in_flight = 0;
    // The first failure is kept for good, and later calls return it without sending.
    std::optional<SftpClientError> failure;

    // Waits while more than `room` WRITEs are unanswered.
    static asio::awaitable<Result> wait_until(std::shared_ptr<WindowState> self, std::size_t room) {
        while (self->in_flight > room && !self->failure) {
            // The timer never expires by itself; it is used as a signal, and write_one ends the
            // wait by cancelling it. The resulting error is expected and ignored, and the loop
            // checks the count again.
            self->wake->expires_at(asio::steady_timer::time_point::max());
            asio::error_code ignored;
            co_await self->wake->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
        if (self->failure) co_return std::unexpected(*self->failure);
        co_return Result{};
    }

    static asio::awaitable<Result> send(std::shared_ptr<WindowState> self, std::uint64_t offset, std::string data) {
        // With a depth of 4 this waits while more than 3 are unanswered, so the new one is at most
        // the fourth.
        auto room = co_await wait_until(self, self->depth - 1);
        if (!room) co_return room;
        ++self->in_flight;
        // Detached, so send() returns without the answer. `self` keeps the state alive even if the
        // WriteWindow is destroyed first.
        asio::co_spawn(*self->strand, write_one(self, offset, std::move(data)), asio::detached);
        co_return Result{};
    }

    static asio::awaitable<void> write_one(std::shared_ptr<WindowState> self, std::uint64_t offset, std::string data) {
        auto result = co_await self->client->write_to(self->handle, offset, std::move(data));
        --self->in_flight;
        if (!result && !self->failure) self->failure = std::move(result.error());
        self->wake->cancel();
    }

    // The strand, made on first use from the caller's executor.
    static asio::awaitable<void> attach(const std::shared_ptr<WindowState>& self) {
        if (self->strand) co_return;
        self->strand.emplace(asio::make_strand(co_await asio::this_coro::executor));
        self->wake.emplace(*self->strand);
    }
};

}  // namespace detail

// Only the handle's bytes are kept, so the RemoteHandle must stay open until flush() has returned.
WriteWindow::WriteWindow(std::shared_ptr<SftpClient> client, const RemoteHandle& file, std::size_t depth)
    : state_(std::make_shared<detail::WindowState>(std::move(client), file.bytes(), depth)) {}

// Does not wait for WRITEs in flight, and their failures are then lost.
WriteWindow::~WriteWindow() = default;

asio::awaitable<std::expected<void, SftpClientError>> WriteWindow::write(std::uint64_t offset, std::string data) {
    co_await detail::WindowState::attach(state_);
    co_return co_await asio::co_spawn(*state_->strand, detail::WindowState::send(state_, offset, std::move(data)),
                                      asio::use_awaitable);
}

// Waits until nothing is in flight. After a failure it returns that at once, even if other WRITEs
// are still unanswered.
asio::awaitable<std::expected<void, SftpClientError>> WriteWindow::flush() {
    co_await detail::WindowState::attach(state_);
    co_return co_await asio::co_spawn(*state_->strand, detail::WindowState::wait_until(state_, 0), asio::use_awaitable);
}

}  // namespace vorlinth_sftp::protocol
