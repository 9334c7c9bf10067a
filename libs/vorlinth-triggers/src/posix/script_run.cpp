// A trigger script as a child process: three descriptors and nothing else,
// its own session without a terminal, a cleared environment, and a time
// limit that ends the child's whole process group.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_triggers/trigger_script.hpp"

namespace vorlinth_triggers {

namespace {

using vorlinth_domain::UniqueFd;
using ScriptRunClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kScriptPollStep{50};

std::string script_errno_text(int error) {
    return std::strerror(error);
}

// Keeps a descriptor clear of 0, 1 and 2, so that placing the child's three
// never overwrites one of the others.
std::expected<UniqueFd, int> above_standard_fds(int fd) {
    UniqueFd owned(fd);
    if (fd > 2) return owned;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return std::unexpected(errno);
    return UniqueFd(moved);
}

// The user's runtime folder when it is one only this user can enter (as
// the session manager makes it), else the temporary folder. The run's own
// folder inside is private either way.
std::filesystem::path private_copy_base() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        struct stat info {};
        if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
            (info.st_mode & 077) == 0)
            return runtime;
    }
    std::error_code ignored;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ignored);
    return temp.empty() ? std::filesystem::path("/tmp") : temp;
}

// The script's bytes in a file of a folder made for this run alone, both
// removed when the run is over.
class PrivateScriptCopy {
public:
    static std::expected<PrivateScriptCopy, int> write(const CheckedScript& script) {
        std::string folder = (private_copy_base() / "vorlinth-trigger-XXXXXX").string();
        // A new folder of mode 0700 under a name no one could have chosen.
        if (::mkdtemp(folder.data()) == nullptr) return std::unexpected(errno);
        PrivateScriptCopy copy;
        copy.folder_ = folder;
        std::string name = script.path.filename().string();
        if (name.empty() || name == "." || name == "..") name = "script";
        copy.file_ = copy.folder_ / name;
        UniqueFd fd(::open(copy.file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd) return std::unexpected(errno);
        std::string_view rest = script.content->bytes;
        while (!rest.empty()) {
            const ssize_t wrote = ::write(fd.get(), rest.data(), rest.size());
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) return std::unexpected(errno);
            rest.remove_prefix(static_cast<std::size_t>(wrote));
        }
        return copy;
    }
    PrivateScriptCopy(PrivateScriptCopy&& other) noexcept
        : folder_(std::exchange(other.folder_, {})), file_(std::move(other.file_)) {}
    PrivateScriptCopy& operator=(PrivateScriptCopy&&) = delete;
    ~PrivateScriptCopy() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& file() const { return file_; }

private:
    PrivateScriptCopy() = default;
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

struct ScriptChild {
    pid_t pid = -1;
    UniqueFd input;   // a socket: writing to a child that left raises no SIGPIPE
    UniqueFd output;
    UniqueFd errors;
};

class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

std::expected<ScriptChild, int> start_script_child(const CheckedScript& script, const std::filesystem::path& copy,
                                                   const std::vector<std::string>& environment) {
    int input_ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input_ends) != 0) return std::unexpected(errno);
    UniqueFd input_child(input_ends[0]);
    UniqueFd input_ours(input_ends[1]);
    int output_ends[2];
    if (::pipe2(output_ends, O_CLOEXEC) != 0) return std::unexpected(errno);
    UniqueFd output_ours(output_ends[0]);
    UniqueFd output_child(output_ends[1]);
    int error_ends[2];
    if (::pipe2(error_ends, O_CLOEXEC) != 0) return std::unexpected(errno);
    UniqueFd errors_ours(error_ends[0]);
    UniqueFd errors_child(error_ends[1]);
    auto in = above_standard_fds(input_child.release());
    auto out = above_standard_fds(output_child.release());
    auto err = above_standard_fds(errors_child.release());
    if (!in || !out || !err) return std::unexpected(!in ? in.error() : !out ? out.error() : err.error());

    SpawnSetup setup;
    ::posix_spawn_file_actions_adddup2(&setup.actions, in->get(), 0);
    ::posix_spawn_file_actions_adddup2(&setup.actions, out->get(), 1);
    ::posix_spawn_file_actions_adddup2(&setup.actions, err->get(), 2);
    const std::string folder = script.path.parent_path().string();
    if (!folder.empty()) ::posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
    // Nothing of this program but the three: no socket, file or pipe of
    // another session reaches the script.
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // Its own session: no controlling terminal, and a process group of its
    // own that the time limit can end whole. Signals as a fresh program has
    // them.
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &all);
    ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Started as the file that was checked, under the name it was found by.
    std::vector<std::string> arguments{script.interpreter.path};
    for (std::string& option : interpreter_options(script.runtime))
        arguments.push_back(std::move(option));
    arguments.push_back(copy.string());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = environment;
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, script.interpreter.target.c_str(), &setup.actions, &setup.attributes,
                                     argv.data(), envp.data());
    if (failed != 0) return std::unexpected(failed);
    ::fcntl(input_ours.get(), F_SETFL, O_NONBLOCK);
    return ScriptChild{.pid = pid, .input = std::move(input_ours), .output = std::move(output_ours),
                       .errors = std::move(errors_ours)};
}

// One output pipe: read until its end or the cap, then left alone.
struct ScriptStream {
    UniqueFd fd;
    std::string bytes;
    bool done = false;

    void read_some(std::size_t cap) {
        char chunk[16384];
        const std::size_t want = std::min(sizeof chunk, cap - bytes.size());
        const ssize_t got = ::read(fd.get(), chunk, want);
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
            if (bytes.size() >= cap) done = true;
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            done = true;
        }
    }
};

ScriptOutcome supervise_script(ScriptChild child, std::string_view event_text, const ScriptLimits& limits) {
    const auto deadline = ScriptRunClock::now() + limits.time_limit;
    std::optional<ScriptRunClock::time_point> drain_until;
    int status = 0;
    bool timed_out = false;
    std::size_t written = 0;
    ScriptStream out{.fd = std::move(child.output)};
    ScriptStream err{.fd = std::move(child.errors)};
    if (event_text.empty()) child.input.reset();
    while (true) {
        const auto now = ScriptRunClock::now();
        if (!drain_until) {
            const pid_t seen = ::waitpid(child.pid, &status, WNOHANG);
            if (seen == child.pid) {
                drain_until = now + limits.drain_limit;
            } else if (seen < 0 && errno != EINTR) {
                // The state cannot be asked: given up as timed out, not killed.
                timed_out = true;
                drain_until = now;
            } else if (now >= deadline) {
                // The whole group: a child the script left running would
                // otherwise hold its pipes and live on.
                ::kill(-child.pid, SIGKILL);
                while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
                }
                timed_out = true;
                drain_until = ScriptRunClock::now() + limits.drain_limit;
            }
        }
        if (drain_until && ((out.done && err.done) || ScriptRunClock::now() >= *drain_until)) break;

        pollfd watched[3];
        nfds_t count = 0;
        ScriptStream* streams[3] = {};
        for (ScriptStream* stream : {&out, &err}) {
            if (stream->done) continue;
            streams[count] = stream;
            watched[count++] = {.fd = stream->fd.get(), .events = POLLIN, .revents = 0};
        }
        const nfds_t input_slot = count;
        if (child.input) watched[count++] = {.fd = child.input.get(), .events = POLLOUT, .revents = 0};
        auto wait = kScriptPollStep;
        const auto limit = drain_until ? *drain_until : deadline;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - ScriptRunClock::now());
        wait = std::clamp(left, std::chrono::milliseconds(0), wait);
        if (::poll(watched, count, static_cast<int>(wait.count())) <= 0) continue;
        for (nfds_t i = 0; i < input_slot; ++i)
            if (watched[i].revents != 0) streams[i]->read_some(limits.output_cap);
        if (child.input && input_slot < count && watched[input_slot].revents != 0) {
            const ssize_t sent = ::send(child.input.get(), event_text.data() + written, event_text.size() - written,
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) written += static_cast<std::size_t>(sent);
            // A write error is the script's early end of input, nothing more.
            if ((sent < 0 && errno != EAGAIN && errno != EINTR) || written >= event_text.size()) child.input.reset();
        }
    }
    // Our ends close here, whatever still holds the others.
    child.input.reset();
    ScriptOutcome outcome{.output = vorlinth_domain::lossy_utf8(out.bytes), .ok = false, .error = {}};
    if (timed_out) {
        outcome.error = "timeout";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.ok = true;
    } else {
        const std::string errors = vorlinth_domain::lossy_utf8(err.bytes);
        std::size_t cut = 0;
        for (std::size_t chars = 0; cut < errors.size() && chars < kScriptErrorExcerptChars; ++chars) {
            ++cut;
            while (cut < errors.size() && (static_cast<unsigned char>(errors[cut]) & 0xC0) == 0x80)
                ++cut;
        }
        outcome.error = script_exit_status_text(status) + ": " + errors.substr(0, cut);
    }
    return outcome;
}

}  // namespace

ScriptOutcome run_checked_script(const CheckedScript& script, std::string_view event_text, const ScriptLimits& limits) {
    const auto failed = [&](int error) {
        return ScriptOutcome{
            .output = {}, .ok = false, .error = script.interpreter.path + ": " + script_errno_text(error)};
    };
    auto copy = PrivateScriptCopy::write(script);
    if (!copy) return failed(copy.error());
    auto child = start_script_child(script, copy->file(), script_environment());
    if (!child) return failed(child.error());
    return supervise_script(std::move(*child), event_text, limits);
}

}  // namespace vorlinth_triggers
