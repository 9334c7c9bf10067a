#include "posix/pty_spawn.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace vorlinth_local::detail {

namespace {

std::string system_text(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

LocalTerminalError pty_failure(std::string_view step, int error_number) {
    return LocalTerminalError::pty(fmt::format("{}: {}", step, system_text(error_number)));
}

// What the child reports through the close-on-exec pipe when it cannot
// become the shell; a successful exec closes the pipe with nothing written.
struct ChildFailure {
    enum Stage : int { WorkingDirectory, Terminal, Exec } stage;
    int error_number;
};

// The texts handed to the child; wiped when dropped, since they may hold a
// session key.
struct ChildTexts {
    std::vector<std::string> texts;
    ChildTexts() = default;
    ChildTexts(const ChildTexts&) = delete;
    ChildTexts& operator=(const ChildTexts&) = delete;
    ~ChildTexts() {
        for (auto& text : texts)
            vorlinth_ssh::wipe(text);
    }
};

bool names_variable(std::string_view entry, std::string_view name) {
    return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
}

// The program's environment with the terminal's own TERM and COLORTERM, then
// the extra variables, each replacing one of the same name.
void shell_environment(const PtyEnvironment& extra, ChildTexts& out) {
    auto& variables = out.texts;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (names_variable(text, "TERM") || names_variable(text, "COLORTERM")) continue;
        bool replaced = false;
        for (const auto& [name, value] : extra)
            replaced = replaced || names_variable(text, name);
        if (!replaced) variables.emplace_back(text);
    }
    bool term_given = false;
    for (const auto& [name, value] : extra)
        term_given = term_given || name == "TERM";
    if (!term_given) variables.emplace_back("TERM=xterm-256color");
    variables.emplace_back("COLORTERM=truecolor");
    for (const auto& [name, value] : extra) {
        std::string entry = name;
        entry += '=';
        entry += value.view();
        variables.push_back(std::move(entry));
    }
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (auto& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

vorlinth_domain::UniqueFd duplicate(const vorlinth_domain::UniqueFd& fd) {
    return vorlinth_domain::UniqueFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
}

[[noreturn]] void child_fails(int report, ChildFailure::Stage stage) {
    const ChildFailure failure{stage, errno};
    [[maybe_unused]] auto ignored = ::write(report, &failure, sizeof failure);
    ::_exit(127);
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void become_shell(int slave, int report, const char* directory, const char* program, char** argv,
                               char** envp) {
    // Dispositions and the mask are inherited across exec; the shell starts
    // with the defaults, as from a login.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &defaults, nullptr);

    // Both descriptors move above the standard ones, which the slave takes.
    report = ::fcntl(report, F_DUPFD_CLOEXEC, 3);
    slave = ::fcntl(slave, F_DUPFD_CLOEXEC, 3);
    if (report < 0 || slave < 0) ::_exit(127);
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) < 0) child_fails(report, ChildFailure::Terminal);
    for (int standard = 0; standard < 3; ++standard)
        if (::dup2(slave, standard) < 0) child_fails(report, ChildFailure::Terminal);
    // Nothing of this program reaches the shell but its terminal (in an
    // elevated helper that matters most) and the report pipe, which the exec
    // closes.
    if (report > 3) ::close_range(3, static_cast<unsigned>(report) - 1, 0);
    ::close_range(static_cast<unsigned>(report) + 1, UINT_MAX, 0);
    if (directory != nullptr && ::chdir(directory) < 0) child_fails(report, ChildFailure::WorkingDirectory);
    ::execve(program, argv, envp);
    child_fails(report, ChildFailure::Exec);
}

}  // namespace

std::expected<SpawnedLocalShell, LocalTerminalError> spawn_on_pty(
    const LocalShellCommand& command, const std::optional<std::filesystem::path>& working_directory,
    std::uint16_t columns, std::uint16_t rows, const PtyEnvironment& extra) {
    SpawnedLocalShell shell;
    shell.master = vorlinth_domain::UniqueFd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!shell.master.valid()) return std::unexpected(pty_failure("opening a pseudo terminal", errno));
    if (::grantpt(shell.master.get()) < 0 || ::unlockpt(shell.master.get()) < 0)
        return std::unexpected(pty_failure("unlocking the pseudo terminal", errno));
    std::array<char, 128> name{};
    if (int failed = ::ptsname_r(shell.master.get(), name.data(), name.size()); failed != 0)
        return std::unexpected(pty_failure("naming the pseudo terminal", failed));
    vorlinth_domain::UniqueFd slave(::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave.valid()) return std::unexpected(pty_failure("opening the pseudo terminal's slave", errno));

    const winsize size{rows, columns, 0, 0};
    if (::ioctl(shell.master.get(), TIOCSWINSZ, &size) < 0)
        return std::unexpected(pty_failure("sizing the pseudo terminal", errno));
    // Every text of this program is UTF-8, and so is what the terminal shows:
    // line editing must erase whole characters.
    termios modes{};
    if (::tcgetattr(slave.get(), &modes) == 0) {
        modes.c_iflag |= IUTF8;
        ::tcsetattr(slave.get(), TCSANOW, &modes);
    }

    shell.reader = duplicate(shell.master);
    if (!shell.reader.valid()) return std::unexpected(pty_failure("cloning the pseudo terminal's reader", errno));
    shell.writer = duplicate(shell.master);
    if (!shell.writer.valid()) return std::unexpected(pty_failure("taking the pseudo terminal's writer", errno));

    std::array<int, 2> pipe_ends{};
    if (::pipe2(pipe_ends.data(), O_CLOEXEC) < 0) return std::unexpected(pty_failure("starting the shell", errno));
    vorlinth_domain::UniqueFd report_read(pipe_ends[0]);
    vorlinth_domain::UniqueFd report_write(pipe_ends[1]);

    // Everything the child needs is built before the fork.
    std::vector<std::string> arguments{command.program.string()};
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    auto argv = pointers(arguments);
    ChildTexts environment;
    shell_environment(extra, environment);
    auto envp = pointers(environment.texts);
    const std::string directory = working_directory ? working_directory->string() : std::string();

    const pid_t pid = ::fork();
    if (pid < 0) return std::unexpected(pty_failure("starting the shell", errno));
    if (pid == 0) {
        become_shell(slave.get(), report_write.get(), working_directory ? directory.c_str() : nullptr,
                     arguments.front().c_str(), argv.data(), envp.data());
    }
    slave.reset();
    report_write.reset();

    ChildFailure failure{};
    ssize_t got = 0;
    do {
        got = ::read(report_read.get(), &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    if (got != 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (got == static_cast<ssize_t>(sizeof failure) && failure.stage == ChildFailure::WorkingDirectory)
            return std::unexpected(LocalTerminalError::of(LocalTerminalError::Kind::InvalidWorkingDirectory));
        const int error_number = got == static_cast<ssize_t>(sizeof failure) ? failure.error_number : EIO;
        const auto step = failure.stage == ChildFailure::Terminal && got > 0
                              ? std::string("attaching the shell to its terminal")
                              : fmt::format("starting {}", command.program.string());
        return std::unexpected(pty_failure(step, error_number));
    }

    // glibc 2.36 declares pidfd_open without C linkage for C++; the system
    // call itself is the same.
    vorlinth_domain::UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U)));
    const int pidfd_error = errno;
    LocalChild child(pid, std::move(pidfd));
    if (child.pidfd() < 0) return std::unexpected(pty_failure("watching the shell", pidfd_error));
    shell.child.emplace(std::move(child));
    return shell;
}

}  // namespace vorlinth_local::detail
