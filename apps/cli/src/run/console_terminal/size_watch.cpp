/*
 * Follows the console's size during a terminal session by polling. ConsoleSizeWatcher spawns
 * watch_console_size on a strand and keeps its future; the coroutine sends changes until the token
 * is cancelled or the receiver is gone.
 */
#include "run/console_terminal/size_watch.hpp"

#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>
#include <memory>

namespace vorlinth_cli {

// Each dimension falls back by itself: columns 200 and no rows on a 120 x 30 console give 200 x
// 30.
vorlinth_ssh::TerminalSize initial_terminal_size(std::optional<std::uint16_t> columns,
                                                 std::optional<std::uint16_t> rows) {
    const ConsoleSize console = console_size();
    return {columns.value_or(console.columns), rows.value_or(console.rows)};
}

asio::awaitable<void> watch_console_size(vorlinth_ssh::TerminalSizeSender sender, vorlinth_ssh::TerminalSize initial,
                                         vorlinth_ssh::CancellationToken stop, ConsoleSizeReader read) {
    auto executor = co_await asio::this_coro::executor;
    // Shared with the stop callback, which may run after this frame is gone.
    auto timer = std::make_shared<asio::steady_timer>(executor);
    auto registration = stop.on_cancel([timer, executor] { asio::post(executor, [timer] { timer->cancel(); }); });
    vorlinth_ssh::TerminalSize last = initial;
    while (!stop.is_cancelled()) {
        if (const auto size = read()) {
            const vorlinth_ssh::TerminalSize now{size->columns, size->rows};
            if (now != last) {
                last = now;
                if (!sender.has_receiver()) co_return;
                sender.send(now);
            }
        }
        // Asked when the size is unchanged too, so a watcher whose receiver has gone ends at the
        // next tick instead of polling on.
        if (!sender.has_receiver()) co_return;
        timer->expires_after(kConsoleSizePollInterval);
        std::error_code ignored;
        // A cancelled wait reports its error here instead of throwing, and the loop condition then
        // ends the task.
        co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
}

// stop_ must stay declared before running_, whose initialiser hands it to the coroutine.
ConsoleSizeWatcher::ConsoleSizeWatcher(const asio::any_io_executor& executor, vorlinth_ssh::TerminalSizeSender sender,
                                       vorlinth_ssh::TerminalSize initial, ConsoleSizeReader read)
    // On a strand: the stop callback touches the timer from another thread.
    : running_(asio::co_spawn(asio::make_strand(executor),
                              watch_console_size(std::move(sender), initial, stop_, std::move(read)),
                              asio::use_future)) {}

// wait, unlike get, leaves the future valid, so the destructor can call this again after an
// explicit stop.
void ConsoleSizeWatcher::stop() {
    stop_.cancel();
    if (running_.valid()) running_.wait();
}

}  // namespace vorlinth_cli
