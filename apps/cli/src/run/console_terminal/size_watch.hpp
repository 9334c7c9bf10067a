#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>

#include "run/console.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_cli {

inline constexpr std::chrono::milliseconds kConsoleSizePollInterval{250};

// A session's first window: the console's size (120 x 30 when it cannot be
// read) with either dimension replaced by "--columns" or "--rows".
vorlinth_ssh::TerminalSize initial_terminal_size(std::optional<std::uint16_t> columns,
                                                 std::optional<std::uint16_t> rows);

// Reads the console's size; none when it cannot be read.
using ConsoleSizeReader = std::function<std::optional<ConsoleSize>()>;

// The size watcher of one terminal session: reads the console's size at once
// and then every 250 ms, skips a reading that failed, and sends a size that
// differs from the last one it knows (at first `initial`, the session's own
// size, so an overridden size gives way to the console's at the first
// tick). Ends when `stop` fires or nobody receives sizes any more. Run it
// on a strand: `stop` wakes it from the cancelling thread.
asio::awaitable<void> watch_console_size(vorlinth_ssh::TerminalSizeSender sender, vorlinth_ssh::TerminalSize initial,
                                         vorlinth_ssh::CancellationToken stop,
                                         ConsoleSizeReader read = read_console_size);

// `watch_console_size` started as a task of its own on `executor`. Stopping
// it (or dropping it) ends the task and waits for it, so call `stop` from
// outside the executor's threads.
class ConsoleSizeWatcher {
public:
    ConsoleSizeWatcher(const asio::any_io_executor& executor, vorlinth_ssh::TerminalSizeSender sender,
                       vorlinth_ssh::TerminalSize initial, ConsoleSizeReader read = read_console_size);
    ~ConsoleSizeWatcher() { stop(); }
    ConsoleSizeWatcher(const ConsoleSizeWatcher&) = delete;
    ConsoleSizeWatcher& operator=(const ConsoleSizeWatcher&) = delete;

    void stop();

private:
    vorlinth_ssh::CancellationToken stop_;
    std::future<void> running_;
};

}  // namespace vorlinth_cli
