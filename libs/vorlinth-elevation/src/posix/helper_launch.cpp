/*
 * Starts the helper through a launcher's command and waits for it to connect back. A private
 * folder with a listening socket is made first, then the child is spawned with the token on its
 * standard input, and then its connection, its end, a time-out and a cancel race each other. The
 * winner is kept in a shared ConnectRace, which is touched on one strand and so needs no lock. A
 * connection counts once its peer proves to be the spawned child.
 */
#include "vorlinth_elevation/helper_launch.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio/co_spawn.hpp>
#include <asio/local/stream_protocol.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "vorlinth_domain/uuid.hpp"

extern char** environ;

namespace vorlinth_elevation {

namespace {

using vorlinth_domain::UniqueFd;
using vorlinth_local::LocalChild;

std::string system_text(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

// A folder only this user can enter, holding the listening socket; both go
// when the helper has connected or the launch failed.
class SocketFolder {
public:
    // Falls back to /tmp when XDG_RUNTIME_DIR is unset, relative or not a directory. mkdtemp makes
    // the folder with mode 0700, which the helper's own check of the folder relies on.
    static std::expected<SocketFolder, ElevationError> create() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code error;
        std::filesystem::path base = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
        if (!std::filesystem::is_directory(base, error)) base = "/tmp";
        // mkdtemp writes the chosen name over the six X, so the pattern must be a writable string
        // and holds the real path afterwards.
        std::string pattern = (base / "vorlinth-elevation-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return std::unexpected(ElevationError::failed("cannot make the helper's folder: " + system_text(errno)));
        return SocketFolder(pattern);
    }
    // The exchange leaves the source's path empty for certain. Otherwise its destructor could
    // remove the folder while the new owner still uses it.
    SocketFolder(SocketFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    SocketFolder& operator=(SocketFolder&&) = delete;
    ~SocketFolder() {
        if (path_.empty()) return;
        // A destructor must not throw, so a failed removal is passed over.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    explicit SocketFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

// Connections queue from listen() on, before anything accepts them. So this must be done before
// the helper is spawned, which may connect at once.
std::expected<UniqueFd, ElevationError> listen_at(const std::filesystem::path& path) {
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.valid())
        return std::unexpected(ElevationError::failed("cannot make the helper's socket: " + system_text(errno)));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto text = path.string();
    // Room is kept for the closing zero: with Linux's field of 108 bytes the longest path is 107.
    if (text.size() >= sizeof address.sun_path)
        return std::unexpected(ElevationError::failed("the helper's socket path is too long"));
    text.copy(address.sun_path, text.size());
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 1) != 0)
        return std::unexpected(ElevationError::failed("cannot listen for the helper: " + system_text(errno)));
    return listener;
}

// Starts the helper's command with the token on its standard input and no
// other descriptor of this program.
std::expected<LocalChild, ElevationError> spawn_helper(const std::vector<std::string>& command,
                                                       const std::vector<std::string>& extra_environment,
                                                       std::string_view token) {
    // A socket pair rather than a pipe: a helper that has ended already must
    // not raise SIGPIPE in this program (send() can decline it).
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0)
        return std::unexpected(ElevationError::failed("cannot start the helper: " + system_text(errno)));
    UniqueFd token_read(ends[0]);
    UniqueFd token_write(ends[1]);

    // argv needs writable strings, hence the copy of the command. The pointers go into these
    // strings, which must stay unchanged until the spawn.
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // An added entry replaces an inherited one of the same name: with both
    // present, getenv() in the helper would find the inherited one first.
    const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view inherited(*entry);
        // Only the part before "=" is compared, so an added "LANG=C" drops an inherited
        // "LANG=de_DE".
        const bool replaced = std::ranges::any_of(
            extra_environment, [&](const std::string& added) { return name_of(added) == name_of(inherited); });
        if (!replaced) environment.emplace_back(inherited);
    }
    environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
    // Collected once the environment is complete: a later insertion could move the strings and
    // leave these pointers dangling.
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The actions run in the child in this order. The copy on standard input loses the
    // close-on-exec flag and survives the exec; closing from 3 upwards must come second, or the
    // token's descriptor would be gone before it is copied.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, token_read.get(), STDIN_FILENO);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    // posix_spawn returns its error number and does not report through errno. It takes the program
    // as a path and does not search PATH for it.
    const int failed = ::posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return std::unexpected(
            ElevationError::failed(fmt::format("cannot start {}: {}", command.front(), system_text(failed))));
    // A child that has not been waited for keeps its pid, so the number cannot have passed to
    // another process before this descriptor is opened.
    UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U)));
    LocalChild child(pid, std::move(pidfd));
    if (child.pidfd() < 0) return std::unexpected(ElevationError::failed("cannot watch the helper"));

    // This side's copy of the reading end goes before the send, so that with the helper gone the
    // send fails instead of filling a socket nobody reads. The writing end closes on return and
    // gives the helper the end of its input.
    token_read.reset();
    const std::string line = std::string(token) + "\n";
    // Far below a socket's buffer: the send cannot block. A helper that is
    // gone already shows as such in the wait for its connection.
    [[maybe_unused]] auto sent = ::send(token_write.get(), line.data(), line.size(), MSG_NOSIGNAL);
    return child;
}

// The first of the helper's connection, its end and the time-out.
struct ConnectRace {
    explicit ConnectRace(const asio::any_io_executor& executor)
        : changed(executor, asio::steady_timer::time_point::max()) {}

    // Never expires by itself. It serves as a signal: settle() cancels it, which wakes the
    // coroutine waiting on it.
    asio::steady_timer changed;
    bool settled = false;
    bool helper_ended = false;
    std::optional<HelperSocket> connection;
    std::optional<ElevationError> failure;

    // The first call wins. A connection that comes after it is closed as its parameter is
    // destroyed. The helper's end is settled with both values empty and told apart by
    // helper_ended.
    void settle(std::optional<HelperSocket> socket, std::optional<ElevationError> error) {
        if (settled) return;
        settled = true;
        connection = std::move(socket);
        failure = std::move(error);
        changed.cancel();
    }
};

// pkexec exits with 126 when the user dismisses its dialog and with 127 when the authorization
// fails. Both optional layers are tested first, so a wait that brings no exit code falls through
// to the general message.
ElevationError ended_early(LocalChild& helper) {
    auto code = helper.try_wait();
    if (code && *code && **code == 126) return ElevationError::declined();
    if (code && *code && **code == 127) return ElevationError::failed("the elevation failed");
    return ElevationError::failed("the helper did not connect");
}

asio::awaitable<std::expected<std::unique_ptr<ElevatedHelper>, ElevationError>> open_helper(
    const HelperLauncher& launcher, vorlinth_ssh::CancellationToken cancel) {
    auto executor = co_await asio::this_coro::executor;
    // Asked before anything is made, so an early cancel leaves no folder and starts no process.
    if (cancel.is_cancelled()) co_return std::unexpected(ElevationError::cancelled());
    auto folder = SocketFolder::create();
    if (!folder) co_return std::unexpected(folder.error());
    // A UUID's simple form is 32 lowercase hex digits, just what the helper demands after the
    // prefix. The pid lets the helper check who is listening.
    ElevatedHostArgs args{
        (folder->path() / (std::string(kHelperSocketPrefix) + vorlinth_domain::Uuid::new_v4().simple())).string(),
        static_cast<std::uint32_t>(::getpid())};
    // Two UUIDs of 32 digits each make the 64 that is_launch_token asks for.
    const std::string token = vorlinth_domain::Uuid::new_v4().simple() + vorlinth_domain::Uuid::new_v4().simple();
    auto listener = listen_at(args.socket_path);
    if (!listener) co_return std::unexpected(listener.error());
    asio::local::stream_protocol::acceptor acceptor(executor, asio::local::stream_protocol(), listener->release());

    auto command = launcher.command;
    const auto own = elevated_host_arguments(args);
    command.insert(command.end(), own.begin(), own.end());
    auto helper = spawn_helper(command, launcher.environment, token);
    if (!helper) co_return std::unexpected(helper.error());

    // Shared, because an aborted handler may still run after this coroutine has returned; each
    // callback keeps the race alive for itself.
    auto race = std::make_shared<ConnectRace>(executor);
    acceptor.async_accept([race](std::error_code error, asio::local::stream_protocol::socket socket) {
        if (!error)
            race->settle(std::move(socket), std::nullopt);
        else if (error != asio::error::operation_aborted)
            race->settle(std::nullopt, ElevationError::failed("waiting for the helper: " + error.message()));
    });
    asio::steady_timer limit(executor);
    limit.expires_after(launcher.connect_timeout);
    limit.async_wait([race](std::error_code error) {
        if (!error) race->settle(std::nullopt, ElevationError::failed("the helper did not connect"));
    });
    // The stream descriptor closes what it holds, so it gets a duplicate and the child keeps its
    // own pidfd. A pidfd becomes readable when its process ends.
    asio::posix::stream_descriptor exit_watch(executor, ::fcntl(helper->pidfd(), F_DUPFD_CLOEXEC, 0));
    exit_watch.async_wait(asio::posix::stream_descriptor::wait_read, [race](std::error_code error) {
        // The flag must not be set once the race is decided: a helper that connected and then
        // ended would otherwise be reported as one that never connected.
        if (error || race->settled) return;
        race->helper_ended = true;
        race->settle(std::nullopt, std::nullopt);
    });
    // Posted, so that settle() runs on the strand whichever thread cancels.
    auto registration = cancel.on_cancel([race, executor] {
        asio::post(executor, [race] { race->settle(std::nullopt, ElevationError::cancelled()); });
    });
    // The flag decides, not the timer's result. Both run on the strand, so settle() cannot slip in
    // between the test and the start of the wait.
    while (!race->settled) {
        std::error_code ignored;
        co_await race->changed.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
    // Closed, not only cancelled: a helper that connected too late is refused
    // instead of waiting in the backlog while it is reaped below.
    std::error_code closing;
    acceptor.close(closing);
    limit.cancel();
    exit_watch.cancel();
    // Comes first because this outcome has neither a failure nor a connection; going on would read
    // an empty connection below.
    if (race->helper_ended) co_return std::unexpected(ended_early(*helper));
    if (race->failure) co_return std::unexpected(std::move(*race->failure));

    // Only the process started here, running as the expected user, may be
    // the helper; the token handshake follows.
    auto& socket = *race->connection;
    ::fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC);
    // The pids match only if the launcher's command becomes the helper by exec. A launcher that
    // forks the helper and stays its parent would be turned away here.
    const auto peer = socket_peer(socket.native_handle());
    if (!peer || peer->pid != helper->pid() || peer->uid != launcher.helper_uid)
        co_return std::unexpected(ElevationError::failed("an unexpected program connected"));
    // The token goes along with the socket, so that the caller can compare it with the helper's
    // Hello.
    co_return std::make_unique<ElevatedHelper>(ElevatedHelper{std::move(*helper), std::move(socket), token});
}

}  // namespace

std::expected<HelperLauncher, ElevationError> pkexec_launcher() {
    std::error_code error;
    // The link names the running executable, so the helper is this same program, as its own check
    // of the desktop's image expects.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected(ElevationError::failed("cannot find this program: " + error.message()));
    // A fixed path: the program that grants root rights is not looked up.
    return HelperLauncher{{"/usr/bin/pkexec", self.string()}, {}, 0, kHelperConnectTimeout};
}

// Runs the whole launch on a strand of its own, since the executor may be served by several
// threads. The launcher is passed on by reference and must live until the await is over.
asio::awaitable<std::expected<std::unique_ptr<ElevatedHelper>, ElevationError>> open_elevated_helper(
    const HelperLauncher& launcher, vorlinth_ssh::CancellationToken cancel) {
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    co_return co_await asio::co_spawn(strand, open_helper(launcher, std::move(cancel)), asio::use_awaitable);
}

}  // namespace vorlinth_elevation
