#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <exception>
#include <expected>
#include <span>
#include <string>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_local {

// Writes all of `bytes` to a terminal's output, which may take them in
// parts; an output that takes none fails with "the terminal output took no
// bytes" (an I/O error of the write-zero kind).
asio::awaitable<std::expected<void, vorlinth_domain::IoError>> write_terminal_output(
    vorlinth_ssh::TerminalOutput& output, std::span<const std::byte> bytes);

// The text of a failure that escaped a session task.
std::string describe_task_failure(const std::exception_ptr& failure);

}  // namespace vorlinth_local
