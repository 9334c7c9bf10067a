#pragma once

#include <unistd.h>

#include <asio/any_io_executor.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "posix/terminal_mode.hpp"
#include "run/console_terminal/session_transcript.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_cli {

// The console's keyboard for a terminal session: the process's standard
// input as raw bytes, 0 at its end. Reads honour Asio's terminal
// cancellation. A terminal is read through a descriptor of its own, so the
// non-blocking mode the reads need never reaches the standard output that
// shares the terminal; a pipe or file is read through a copy whose mode is
// put back afterwards. Regular files and /dev/null work as well.
class ConsoleInput final : public vorlinth_ssh::TerminalInput {
public:
    explicit ConsoleInput(const asio::any_io_executor& executor, int fd = STDIN_FILENO);
    ~ConsoleInput() override;
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> buffer) override;

private:
    asio::posix::stream_descriptor stream_;
    std::optional<int> restore_flags_;  // of a copy that shares the caller's mode
};

// The output of a terminal session: every write goes whole or in part to
// standard output (blocking until the console takes it), and exactly the
// bytes written are appended to the transcript, when there is one. Nothing
// is buffered, so nothing needs flushing.
class RecordingStdout final : public vorlinth_ssh::TerminalOutput {
public:
    explicit RecordingStdout(std::shared_ptr<SessionTranscript> transcript = nullptr, int fd = STDOUT_FILENO)
        : transcript_(std::move(transcript)), fd_(fd) {}

    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> write_some(
        std::span<const std::byte> bytes) override;

private:
    std::shared_ptr<SessionTranscript> transcript_;
    int fd_;
};

// Switches the console's input to raw mode until the guard goes away (the
// exact settings found are put back, also when a signal ends the process).
// The error's text reads "cannot switch the console to raw mode: …".
std::expected<posix::TerminalModeGuard, std::string> enter_raw_console();

}  // namespace vorlinth_cli
