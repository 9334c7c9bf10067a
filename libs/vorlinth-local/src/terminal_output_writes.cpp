/*
 * Writes a whole buffer to an output that may take it in parts, and turns a captured exception
 * into text.
 */
#include "vorlinth_local/terminal_output_writes.hpp"

#include <algorithm>

namespace vorlinth_local {

asio::awaitable<std::expected<void, vorlinth_domain::IoError>> write_terminal_output(
    vorlinth_ssh::TerminalOutput& output, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        auto written = co_await output.write_some(bytes);
        if (!written) co_return std::unexpected(written.error());
        // An output that keeps taking nothing would otherwise loop here forever.
        if (*written == 0)
            co_return std::unexpected(
                vorlinth_domain::IoError::custom(std::errc::io_error, "the terminal output took no bytes"));
        // The minimum keeps subspan in range whatever count was reported.
        bytes = bytes.subspan(std::min(*written, bytes.size()));
    }
    co_return std::expected<void, vorlinth_domain::IoError>();
}

// The pointer must hold an exception; rethrowing a null one is undefined.
std::string describe_task_failure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace vorlinth_local
