// A trigger script as a child process: three descriptors and nothing else,
// its own session without a terminal, a cleared environment, the
// interpreter started from the very file that was checked, and a time
// limit that ends the child's whole process group.
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "capped_fd_read.hpp"
#include "kestrune_update/sha256.hpp"
#include "vorlinth_domain/fd_write.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/private_folders.hpp"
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

// The script's bytes (and an interpreter that is itself a script) in a
// folder made for this run alone, in the runs folder, which no one else
// can write into at any level; the folder goes when the run is over.
class PrivateScriptCopy {
public:
    static std::expected<PrivateScriptCopy, std::string> make(const ScriptRunsPlace& runs) {
        // Judged as it was opened, by descriptors (made when missing), and
        // the run's folder made in what was judged: a link on the way that
        // someone else could swap never takes the copy elsewhere. Every
        // folder on `real` is one no one else can change, so the copy's
        // path that the interpreter gets leads there too.
        auto place = open_private_folder(runs.folder, runs.checked_below, true);
        if (!place) return std::unexpected(std::move(place).error());
        // A new folder of mode 0700 under a name no one could have chosen.
        const std::string name = "run-" + vorlinth_domain::Uuid::new_v4().hyphenated();
        if (::mkdirat(place->fd.get(), name.c_str(), 0700) != 0)
            return std::unexpected((place->real / name).string() + ": " + script_errno_text(errno));
        PrivateScriptCopy copy;
        copy.folder_ = place->real / name;
        return copy;
    }
    PrivateScriptCopy(PrivateScriptCopy&& other) noexcept : folder_(std::exchange(other.folder_, {})) {}
    PrivateScriptCopy& operator=(PrivateScriptCopy&&) = delete;
    ~PrivateScriptCopy() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    // The bytes of the interpreter script at `level` (0 for the first) as
    // `name` in a folder of its own (mode 0700), apart from the script's
    // copy and from each other whatever their names.
    std::expected<std::filesystem::path, std::string> put_program(std::size_t level, std::string name,
                                                                  std::string_view bytes) const {
        std::filesystem::path bin = folder_ / ".interpreter";
        if (level > 0) bin += "-" + std::to_string(level + 1);
        if (::mkdir(bin.c_str(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(bin.string() + ": " + script_errno_text(errno));
        return write_in(bin, std::move(name), bytes, 0700);
    }
    // `bytes` as a new file `name` of the folder; its path.
    std::expected<std::filesystem::path, std::string> put(std::string name, std::string_view bytes, mode_t mode) const {
        return write_in(folder_, std::move(name), bytes, mode);
    }

private:
    PrivateScriptCopy() = default;
    // `bytes` as a new file `name` of `folder` (never through a link).
    static std::expected<std::filesystem::path, std::string> write_in(const std::filesystem::path& folder,
                                                                      std::string name, std::string_view bytes,
                                                                      mode_t mode) {
        if (name.empty() || name == "." || name == "..") name = "script";
        const std::filesystem::path file = folder / name;
        UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd) return std::unexpected(file.string() + ": " + script_errno_text(errno));
        if (auto wrote = vorlinth_domain::write_all_to_fd(fd.get(), bytes); !wrote)
            return std::unexpected(file.string() + ": " + script_errno_text(wrote.error().code.value()));
        return file;
    }

    std::filesystem::path folder_;
};

// Loaded by Node before the script (written beside the copy): what the
// script loads by name comes from Node itself or the system's folders under
// /usr, never from a module folder above the copy (the user's home is one),
// nor for an ES module, whose names Node resolves apart, where a resolve
// hook can be registered.
constexpr std::string_view kNodePreloadName = ".vorlinth-modules.cjs";
constexpr std::string_view kNodePreload = R"js('use strict';
const Module = require('module');
const system = (place) => place.startsWith('/usr/');
Module._nodeModulePaths = () => [];
const kept = Module.globalPaths.filter(system);
Module.globalPaths.length = 0;
Module.globalPaths.push(...kept);
if (typeof Module.register === 'function') {
  Module.register('data:text/javascript,' + encodeURIComponent(`
    export async function resolve(specifier, context, next) {
      const found = await next(specifier, context);
      const named = !/^(node:|data:|file:|[.]|[/])/.test(specifier);
      if (named && found.url.startsWith('file:') && !found.url.startsWith('file:///usr/')) {
        const error = new Error("Cannot find package '" + specifier + "'");
        error.code = 'ERR_MODULE_NOT_FOUND';
        throw error;
      }
      return found;
    }`));
}
)js";

// What the child is started from: the last program on the interpreter's
// way as it was checked, and the arguments it gets.
struct InterpreterStart {
    UniqueFd fd;
    std::vector<std::string> arguments;
    // A shell script on the way whose body the shell runs, unchecked.
    std::optional<std::string> unchecked_shell;
};

// The digest of what `fd` holds, read through a copy of it from the start
// (the offset they share means nothing to a start from the descriptor);
// none when it cannot be read.
std::optional<std::string> interpreter_digest(int fd) {
    UniqueFd reader(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!reader || ::lseek(reader.get(), 0, SEEK_SET) != 0) return std::nullopt;
    auto digest = kestrune_update::sha256::digest_reader(std::move(reader));
    if (!digest) return std::nullopt;
    return std::move(digest->hex);
}

// Why the interpreter was not opened, as an open of it says it: a link at
// its path as O_NOFOLLOW refuses one (ELOOP), an operating-system error by
// its errno's text alone, anything else not regular "not a regular file".
std::string interpreter_open_problem(const vorlinth_domain::FileReadError& error) {
    if (const auto kind = error.not_regular_kind())
        return *kind == vorlinth_domain::FileKind::SymbolicLink ? script_errno_text(ELOOP) : "not a regular file";
    if (const auto* os = error.get_if<vorlinth_domain::FileReadError::Os>())
        return script_errno_text(os->error.code.value());
    return error.message();
}

// One program on the interpreter's way, as the approval bound it.
struct InterpreterLevel {
    std::string path;
    std::string target;
    std::string sha256;  // empty: in a system location
};

// The interpreter opened once, its content checked against the approval
// (or, in a system location, its owner and mode: root's alone), and kept
// open to be started from, so that whatever is put at its path afterwards
// is never what runs. One that is a script ("#!") is read from that
// descriptor, checked from those bytes and copied where no one else can
// write; its line is then followed here, as the kernel would follow it
// (which would open the next program by its path), to the next program,
// which must be the one approved and is opened and checked alike, down to
// the one that is no script: that one is started from its descriptor, with
// the arguments the kernel would have given it. A shell wrapper whose body
// only execs a program by its full path is followed alike, to that program,
// which is started in the shell's place with what the shell would have
// handed on: left to the shell, the body would start it by its path.
// `arguments` are the ones the first gets (its name first).
std::expected<InterpreterStart, std::string> open_checked_interpreter(const CheckedScript& script,
                                                                      const PrivateScriptCopy& copy,
                                                                      std::vector<std::string> arguments) {
    const std::optional<std::string> search_path = script_search_path();
    InterpreterLevel level{
        .path = script.interpreter.path, .target = script.interpreter.target, .sha256 = script.interpreter_sha256};
    std::optional<std::string> unchecked_shell;
    for (std::size_t depth = 0;; ++depth) {
        const std::string& target = level.target;
        const auto changed = [&] {
            return std::unexpected(target + ": the interpreter changed after it was approved, so it was not started");
        };
        // Without waiting (a named pipe put there) and never through a
        // link: only a regular file is opened, and what was opened is
        // looked at again.
        auto opened = vorlinth_domain::open_regular_file(target, vorlinth_domain::Links::Refuse);
        if (!opened) return std::unexpected(target + ": " + interpreter_open_problem(opened.error()));
        UniqueFd fd = std::move(opened->fd);
        const struct stat& info = opened->status;
        if (level.sha256.empty() && (info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)) return changed();
        char head[2] = {};
        const bool scripted = ::pread(fd.get(), head, sizeof head, 0) == 2 && head[0] == '#' && head[1] == '!';
        if (!scripted) {
            if (!level.sha256.empty() && interpreter_digest(fd.get()) != std::optional(level.sha256)) return changed();
            // Approved as a script whose line led further: no program here.
            if (depth != script.interpreter_chain.size()) return changed();
            return InterpreterStart{
                .fd = std::move(fd), .arguments = std::move(arguments), .unchecked_shell = std::move(unchecked_shell)};
        }
        auto bytes = read_fd_capped(fd.get(), kScriptedInterpreterMaxBytes);
        if (!bytes)
            return std::unexpected(target + ": " + capped_read_problem(bytes.error(), kScriptedInterpreterMaxBytes));
        if (!level.sha256.empty()) {
            kestrune_update::Sha256 hash;
            hash.update(std::string_view(*bytes));
            if (std::move(hash).finalize_hex() != level.sha256) return changed();
        }
        if (depth >= script.interpreter_chain.size()) return changed();
        auto line = read_interpreter_line(*bytes);
        if (!line || !*line) return changed();
        auto next = next_program(*bytes, **line, search_path);
        if (!next) return std::unexpected(target + ": " + next.error());
        const ChainedInterpreter& approved = script.interpreter_chain[depth];
        if (next->file.path != approved.path || next->file.target != approved.target ||
            (approved.sha256.empty() && !next->file.system))
            return changed();
        if (next->by == InterpreterHandOver::ShellExec) {
            // What the shell's exec would start: the program under the name
            // the body gives it, then what the script was given.
            arguments.front() = next->name;
        } else {
            if (next->unchecked_shell_body) unchecked_shell = level.path;
            auto copied = copy.put_program(depth, std::filesystem::path(level.path).filename().string(), *bytes);
            if (!copied) return std::unexpected(std::move(copied).error());
            // What the kernel makes of a script's start: the line's program,
            // its argument, then the script (here its checked copy) and the
            // arguments after the script's own name.
            arguments.front() = copied->string();
            std::vector<std::string> front{next->name};
            if (next->argument) front.push_back(*next->argument);
            arguments.insert(arguments.begin(), front.begin(), front.end());
        }
        level = {.path = next->file.path, .target = next->file.target, .sha256 = approved.sha256};
    }
}

struct ScriptChild {
    pid_t pid = -1;
    UniqueFd input;   // a socket: writing to a child that left raises no SIGPIPE
    UniqueFd output;
    UniqueFd errors;
};

// Everything the child needs, made before the fork: after it, the child
// only calls what is safe there (no allocation), then starts the
// interpreter or reports why it could not.
struct ChildPlan {
    int input = -1;
    int output = -1;
    int errors = -1;
    int report = -1;   // the write end of the start-failure pipe
    int program = -1;  // the checked program's descriptor
    const char* folder = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
};

[[noreturn]] void child_fail(int report) {
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

// In the child: its own session (no controlling terminal, a process group
// the time limit can end whole), signals as a fresh program has them, the
// three descriptors and no other (every one above them is closed at the
// start), the script's folder, and the interpreter as it was checked.
[[noreturn]] void child_start(const ChildPlan& plan) {
    if (::setsid() < 0) child_fail(plan.report);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction fresh {};
    fresh.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &fresh, nullptr);
    if (::dup2(plan.input, 0) < 0 || ::dup2(plan.output, 1) < 0 || ::dup2(plan.errors, 2) < 0) child_fail(plan.report);
    if (plan.folder != nullptr && ::chdir(plan.folder) != 0) child_fail(plan.report);
    // Marked rather than closed: the interpreter's descriptor is needed by
    // the start itself, and the report pipe until it succeeded.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < 65536; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::syscall(SYS_execveat, plan.program, "", plan.argv, plan.envp, AT_EMPTY_PATH);
    child_fail(plan.report);
}

std::expected<ScriptChild, int> start_script_child(const CheckedScript& script, InterpreterStart program,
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
    int report_ends[2];
    if (::pipe2(report_ends, O_CLOEXEC) != 0) return std::unexpected(errno);
    UniqueFd report_ours(report_ends[0]);
    UniqueFd report_child(report_ends[1]);
    auto in = above_standard_fds(input_child.release());
    auto out = above_standard_fds(output_child.release());
    auto err = above_standard_fds(errors_child.release());
    auto report = above_standard_fds(report_child.release());
    if (!in || !out || !err || !report)
        return std::unexpected(!in ? in.error() : !out ? out.error() : !err ? err.error() : report.error());

    std::vector<char*> argv;
    for (auto& argument : program.arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = environment;
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string folder = script.path.parent_path().string();
    const ChildPlan plan{.input = in->get(),
                         .output = out->get(),
                         .errors = err->get(),
                         .report = report->get(),
                         .program = program.fd.get(),
                         .folder = folder.empty() ? nullptr : folder.c_str(),
                         .argv = argv.data(),
                         .envp = envp.data()};

    const pid_t pid = ::fork();
    if (pid < 0) return std::unexpected(errno);
    if (pid == 0) child_start(plan);
    report->reset();
    int failed = 0;
    ssize_t got = 0;
    do {
        got = ::read(report_ours.get(), &failed, sizeof failed);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof failed)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return std::unexpected(failed);
    }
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
    const auto failed = [&](std::string error) {
        return ScriptOutcome{.output = {}, .ok = false, .error = std::move(error)};
    };
    if (!script.runs) return failed("no data folder to run the script from");
    auto copy = PrivateScriptCopy::make(*script.runs);
    if (!copy) return failed(std::move(copy).error());
    auto file = copy->put(script.path.filename().string(), script.content->bytes, 0600);
    if (!file) return failed(std::move(file).error());
    std::filesystem::path preload;
    if (script.runtime == ScriptRuntime::Node) {
        auto written = copy->put(std::string(kNodePreloadName), kNodePreload, 0600);
        if (!written) return failed(std::move(written).error());
        preload = std::move(*written);
    }
    // Started under the name it was found by.
    std::vector<std::string> arguments{script.interpreter.path};
    for (std::string& option : interpreter_options(script.runtime))
        arguments.push_back(std::move(option));
    if (!preload.empty()) {
        arguments.emplace_back("--require");
        arguments.push_back(preload.string());
    }
    arguments.push_back(file->string());
    auto program = open_checked_interpreter(script, *copy, std::move(arguments));
    if (!program) return failed(std::move(program).error());
    std::optional<std::string> unchecked_shell = std::move(program->unchecked_shell);
    auto child = start_script_child(script, std::move(*program), script_environment());
    if (!child) return failed(script.interpreter.path + ": " + script_errno_text(child.error()));
    ScriptOutcome outcome = supervise_script(std::move(*child), event_text, limits);
    outcome.unchecked_shell = std::move(unchecked_shell);
    return outcome;
}

}  // namespace vorlinth_triggers
