/*
 * Carries the elevated process from its start to its exit code. It reads the token from standard
 * input, finds out which user the desktop runs as, connects to the desktop's socket and runs the
 * session there. The folder is checked before the connection is made, and the peer before the
 * session starts, because the session's first act is to send the token.
 */
#include "vorlinth_elevation/elevated_host.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_future.hpp>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_elevation/helper_frame.hpp"
#include "vorlinth_elevation/helper_launch.hpp"
#include "vorlinth_elevation/host_session.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_elevation {

namespace {

using vorlinth_domain::UniqueFd;

// The socket's folder must be the desktop user's own and closed to everyone
// else, and no link: this process runs as root.
bool private_folder(const std::filesystem::path& folder, uid_t owner) {
    // lstat looks at the link itself, so a link to a fitting folder fails the directory test. Mode
    // 0700 passes; 0750 leaves a group bit in the mask and is refused.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return info.st_uid == owner && (info.st_mode & 077) == 0;
}

UniqueFd connect_to(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the field is refused too, which leaves room for the closing zero that the
    // cleared address provides.
    if (path.size() >= sizeof address.sun_path) return {};
    path.copy(address.sun_path, path.size());
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid() || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return socket;
}

}  // namespace

asio::awaitable<int> run_elevated_host(ElevatedHostArgs args, std::string token, uid_t desktop_uid) {
    const std::filesystem::path path(args.socket_path);
    if (!private_folder(path.parent_path(), desktop_uid)) co_return kHelperCannotConnect;
    auto connected = connect_to(args.socket_path);
    if (!connected.valid()) co_return kHelperCannotConnect;
    // The peer must have the pid named on the command line, belong to the desktop user and run the
    // same executable as this process.
    const auto peer = socket_peer(connected.get());
    if (!peer || peer->pid != static_cast<pid_t>(args.parent_pid) || peer->uid != desktop_uid ||
        !process_image_matches_self(peer->pid))
        co_return kHelperUntrustedDesktop;

    auto executor = co_await asio::this_coro::executor;
    // release() hands the descriptor to the asio socket, so that it is not closed twice.
    HelperSocket socket(executor, asio::local::stream_protocol(), connected.release());
    auto result = co_await run_elevated_host_session(socket, std::move(token));
    // The code has to fit an int: 0xC000013A, for one, is above 2147483647 and ends as
    // kHelperSessionFailed.
    if (!result || *result > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        co_return kHelperSessionFailed;
    co_return static_cast<int>(*result);
}

int run_elevated_host_process(const ElevatedHostArgs& args) {
    auto token = read_launch_token(STDIN_FILENO);
    if (!token) return kHelperCannotConnect;
    // pkexec sets PKEXEC_UID to the user who called it. Without that variable the desktop is
    // expected to run as this process's own real user.
    uid_t desktop_uid = ::getuid();
    if (const char* pkexec_uid = std::getenv("PKEXEC_UID")) {
        char* end = nullptr;
        const auto value = std::strtoul(pkexec_uid, &end, 10);
        // No digits at all, or text after them such as "1000x", ends the start here instead of
        // leaving a half-read user id.
        if (end == pkexec_uid || *end != '\0') return kHelperCannotConnect;
        desktop_uid = static_cast<uid_t>(value);
    }
    vorlinth_ssh::Runtime runtime;
    auto done = asio::co_spawn(runtime.io(), run_elevated_host(args, std::move(*token), desktop_uid), asio::use_future);
    return done.get();
}

}  // namespace vorlinth_elevation
