/*
 * Runs the helper's side of one terminal session on a connected socket. It sends the token as
 * Hello, takes one Start frame, builds the shell from it and relays until the session ends, then
 * reports the end as an Exit or Error frame. The Hello goes first because the desktop sends its
 * Start only to a host that has proved itself.
 */
#include "vorlinth_elevation/host_session.hpp"

#include <algorithm>
#include <string_view>

#include "host_frame_relay.hpp"
#include "vorlinth_local/local_session.hpp"
#include "vorlinth_local/local_shell.hpp"

namespace vorlinth_elevation {

namespace {

using vorlinth_local::LocalTerminalError;
using ShellOutcome = std::expected<std::uint32_t, LocalTerminalError>;

struct StartRequest {
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    vorlinth_local::LocalTerminalSpec spec;
};

// Reads a single frame. A closed socket, another kind and a payload under four bytes all become
// "no start"; JSON that cannot be read becomes "bad start".
asio::awaitable<std::expected<StartRequest, LocalTerminalError>> receive_start(HelperSocket& socket) {
    auto first = co_await read_helper_frame(socket);
    if (!first) co_return std::unexpected(LocalTerminalError::io(first.error()));
    const auto size =
        *first && (*first)->is(HelperFrameKind::Start) ? parse_terminal_size_prefix((*first)->payload) : std::nullopt;
    if (!size) co_return std::unexpected(LocalTerminalError::pty(elevated_host_error("no start")));
    const auto& payload = (*first)->payload;
    // The size was parsed, so the payload has at least four bytes and the subtraction cannot wrap.
    // The view borrows from first, which outlives its use.
    const std::string_view json(reinterpret_cast<const char*>(payload.data()) + 4, payload.size() - 4);
    auto spec = vorlinth_local::read_local_terminal_spec(json);
    if (!spec) co_return std::unexpected(LocalTerminalError::pty(elevated_host_error("bad start")));
    co_return StartRequest{size->first, size->second, std::move(*spec)};
}

}  // namespace

asio::awaitable<ShellOutcome> run_elevated_host_session(HelperSocket& socket, std::string token) {
    auto hello = co_await write_helper_frame(socket, HelperFrameKind::Hello, text_bytes(token));
    if (!hello) co_return std::unexpected(LocalTerminalError::io(hello.error()));
    auto start = co_await receive_start(socket);
    if (!start) co_return std::unexpected(start.error());

    auto shell = vorlinth_local::build_local_shell_command(start->spec, std::max<std::uint16_t>(start->columns, 1),
                                                           std::max<std::uint16_t>(start->rows, 1));
    // The desktop is told why before the session ends. A failed write is ignored, as the shell's
    // error is returned either way.
    if (!shell) {
        const auto text = shell.error().message();
        co_await write_helper_frame(socket, HelperFrameKind::Error, text_bytes(text));
        co_return std::unexpected(shell.error());
    }

    // Resize frames travel through this watch: the input holds its sender and the session reads
    // its receiver. The cancellation token is given to both as well, so that the end of the frames
    // can stop the session.
    auto sizes = vorlinth_ssh::make_terminal_size_watch({start->columns, start->rows});
    vorlinth_ssh::CancellationToken cancel;
    detail::HelperFrameDispatch input(socket, std::move(sizes.first), cancel);
    detail::HelperOutputPump output(socket);
    auto result = co_await vorlinth_local::run_local_session(std::move(*shell), input, output, sizes.second, cancel);

    // Every Output frame is written by now: the session waited for its
    // output before it returned.
    if (result) {
        const auto code = exit_code_payload(*result);
        co_await write_helper_frame(socket, HelperFrameKind::Exit, code);
    } else if (result.error().kind() != LocalTerminalError::Kind::Cancelled) {
        // A cancelled session sends nothing: the token is cancelled by the input when the frames
        // have ended, and then no desktop is left to read it.
        const auto text = result.error().message();
        co_await write_helper_frame(socket, HelperFrameKind::Error, text_bytes(text));
    }
    co_return result;
}

}  // namespace vorlinth_elevation
