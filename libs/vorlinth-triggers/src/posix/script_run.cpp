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
#include <cstring>
#include <optional>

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

bool is_interpreter_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A bare name is looked for in the PATH the child gets, in its absolute
// folders only: an empty or relative entry would mean the script's own
// folder, the child's working folder. A name with a slash is taken as it
// stands, relative to this program's working folder.
std::expected<std::string, int> resolve_interpreter(const std::string& candidate,
                                                    const std::optional<std::string>& child_path) {
    if (candidate.find('/') != std::string::npos) {
        std::error_code ignored;
        auto absolute = std::filesystem::absolute(candidate, ignored);
        return absolute.empty() ? candidate : absolute.string();
    }
    std::string search;
    if (child_path) {
        search = *child_path;
    } else {
        char fallback[256] = {};
        if (::confstr(_CS_PATH, fallback, sizeof fallback) > 0) search = fallback;
    }
    std::string_view rest = search;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (folder.starts_with('/')) {
            std::string path(folder);
            if (!path.ends_with('/')) path.push_back('/');
            path += candidate;
            if (is_interpreter_file(path)) return path;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::unexpected(ENOENT);
}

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

std::expected<ScriptChild, int> start_script_child(const std::string& candidate, const std::filesystem::path& script,
                                                   const std::vector<std::string>& environment) {
    std::optional<std::string> child_path;
    for (const auto& entry : environment)
        if (entry.starts_with("PATH=")) child_path = entry.substr(5);
    auto program = resolve_interpreter(candidate, child_path);
    if (!program) return std::unexpected(program.error());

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
    const std::string folder = script.parent_path().string();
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

    std::string argument0 = candidate;
    std::string argument1 = script.string();
    char* argv[] = {argument0.data(), argument1.data(), nullptr};
    std::vector<std::string> entries = environment;
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, program->c_str(), &setup.actions, &setup.attributes, argv, envp.data());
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

ScriptOutcome run_trigger_script(std::span<const std::string> candidates, const std::filesystem::path& script,
                                 std::string_view event_text, const ScriptLimits& limits) {
    const std::vector<std::string> environment = script_environment();
    std::string last_error;
    for (const std::string& candidate : candidates) {
        auto child = start_script_child(candidate, script, environment);
        if (!child) {
            last_error = candidate + ": " + script_errno_text(child.error());
            continue;
        }
        // A candidate that started is the one: the next is tried only when
        // starting fails.
        return supervise_script(std::move(*child), event_text, limits);
    }
    return {.output = {}, .ok = false, .error = std::move(last_error)};
}

}  // namespace vorlinth_triggers
