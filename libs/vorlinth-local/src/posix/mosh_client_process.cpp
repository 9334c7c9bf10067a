/*
 * Runs a mosh client on a pseudo terminal and hands out the pieces needed to drive it.
 * build_mosh_client_command starts the program; the caller then moves the reader and the writer
 * out of the returned object, once each, while the master and the child stay inside it for
 * resizing, polling and killing. Errors come back as SshError: zero dimensions as
 * InvalidMoshClient, whatever the terminal layer reports as MoshClientPty.
 */
#include "vorlinth_local/mosh_client_process.hpp"

#include "posix/pty_spawn.hpp"

namespace vorlinth_local {
namespace {

using vorlinth_ssh::SshError;
using vorlinth_ssh::SshErrorKind;

SshError pty_error(std::string text) {
    return SshError::of(SshErrorKind::MoshClientPty, std::move(text));
}

// The system's text of a terminal failure, without the local terminal's prefix.
std::string failure_text(const LocalTerminalError& error) {
    return error.kind() == LocalTerminalError::Kind::Pty ? error.text() : error.message();
}

}  // namespace

std::expected<vorlinth_domain::UniqueFd, SshError> MoshClientProcess::take_reader() {
    // Moving the descriptor out below leaves it invalid, so a second call ends here instead of
    // returning an empty one.
    if (!spawned_.reader.valid()) return std::unexpected(pty_error("PTY reader has already been taken"));
    return std::move(spawned_.reader);
}

std::expected<vorlinth_domain::UniqueFd, SshError> MoshClientProcess::take_writer() {
    if (!spawned_.writer.valid()) return std::unexpected(pty_error("PTY writer has already been taken"));
    return std::move(spawned_.writer);
}

std::expected<MoshClientProcess, SshError> build_mosh_client_command(const vorlinth_ssh::MoshClientLaunch& launch) {
    if (launch.columns == 0 || launch.rows == 0)
        return std::unexpected(SshError::of(SshErrorKind::InvalidMoshClient, "terminal dimensions must be non-zero"));
    const LocalShellCommand command{launch.program, launch.arguments};
    // With no working directory given, the client starts in this program's current one. The
    // launch's environment goes over the inherited variables, replacing those of the same name.
    auto spawned = detail::spawn_on_pty(command, std::nullopt, launch.columns, launch.rows, launch.environment);
    if (!spawned) return std::unexpected(pty_error(failure_text(spawned.error())));
    return MoshClientProcess(std::move(*spawned));
}

std::expected<void, SshError> resize_mosh_client_pty(MoshClientProcess& process, std::uint16_t columns,
                                                     std::uint16_t rows) {
    if (columns == 0 || rows == 0)
        return std::unexpected(SshError::of(SshErrorKind::InvalidMoshClient, "terminal dimensions must be non-zero"));
    auto resized = resize_local_pty(process.master(), columns, rows);
    if (!resized) return std::unexpected(pty_error(failure_text(resized.error())));
    return {};
}

std::expected<std::optional<std::uint32_t>, SshError> poll_mosh_client_exit(MoshClientProcess& process) {
    auto polled = process.child().try_wait();
    if (!polled) return std::unexpected(pty_error(polled.error().message()));
    return *polled;
}

std::expected<void, SshError> kill_mosh_client(MoshClientProcess& process) {
    // Only the number of the master is lent here; the process object keeps owning it.
    auto ended = process.child().terminate(process.master().get(), kMoshClientStopGrace);
    if (!ended) return std::unexpected(pty_error(ended.error().message()));
    return {};
}

}  // namespace vorlinth_local
