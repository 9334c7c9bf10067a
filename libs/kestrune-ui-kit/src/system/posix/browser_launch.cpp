/*
 * Opens an address by trying commands one after another on a background thread. open_on checks the
 * address, decides whether launching is allowed, builds the list with openers and hands it to a
 * detached thread; opener_thread runs the entries until one works, logs each attempt and delivers
 * the result through a promise. A Launched outcome therefore means that the attempts have begun,
 * not that a browser appeared. Children that outlast the wait are handed to a further thread that
 * collects their exit status.
 */
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>

#include "kestrune_ui_kit/system/browser.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "vorlinth_domain/unique_fd.hpp"

extern char** environ;

namespace kestrune_ui_kit::browser {
namespace {

constexpr off_t kLogLimitBytes = 262'144;
constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Linux keeps at most 15 bytes of a thread's name.
void name_this_thread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

bool on_main_thread() {
    // On Linux the main thread's id equals the process id.
    return gettid() == getpid();
}

std::string program_file_name() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string{} : path.filename().string();
}

// The environment a child gets: inside an AppImage its library overrides
// would break the system's programs.
std::vector<char*> child_environment() {
    // The entries point into environ and are not copied, so the list must be used before the
    // environment changes.
    std::vector<char*> variables;
    const bool in_appimage = std::getenv("APPIMAGE") != nullptr;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (in_appimage && (text.starts_with("LD_LIBRARY_PATH=") || text.starts_with("LD_PRELOAD="))) continue;
        variables.push_back(*entry);
    }
    variables.push_back(nullptr);
    return variables;
}

std::optional<pid_t> spawn_quietly(const CommandOpener& command) {
    std::vector<std::string> words{command.program};
    words.insert(words.end(), command.arguments.begin(), command.arguments.end());
    // The pointers refer to the strings in words, so words must be complete before the first is
    // taken and must stay untouched until the spawn.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads nothing from this program's terminal and its output does not show up there.
    for (int stream : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
    auto environment = child_environment();
    pid_t child = 0;
    const int result =
        posix_spawnp(&child, command.program.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) return std::nullopt;
    return child;
}

void reap_later(pid_t child) {
    try {
        std::thread([child] {
            name_this_thread("kestrune-reap");
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child stays a zombie until the program ends.
    }
}

// True when the command exits with 0 in time or is still running at the deadline, since some
// openers stay alive as long as the browser does. An exit with another status, a death by signal
// or a failed spawn gives false, which lets the caller try the next opener.
bool run_command(const CommandOpener& command, std::chrono::milliseconds patience) {
    const auto child = spawn_quietly(command);
    if (!child) return false;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (true) {
        int status = 0;
        // WNOHANG makes this return 0 while the child runs. The check comes before the deadline
        // test, so even a patience of zero looks at the child once.
        const pid_t done = waitpid(*child, &status, WNOHANG);
        if (done == *child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kPollInterval);
    }
    // The child has not been collected yet; without a later waitpid it would remain a zombie after
    // exiting.
    reap_later(*child);
    return true;
}

}  // namespace

bool run_opener(const Opener& opener, std::chrono::milliseconds patience) {
    // The Windows shell does not exist here.
    if (std::holds_alternative<ShellOpener>(opener)) return false;
    return run_command(std::get<CommandOpener>(opener), patience);
}

// Tries the runtime folder, then the cache folder, then .cache under HOME. Values that are not
// absolute are passed over, and an empty path means there is nowhere to log.
std::filesystem::path log_path() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/') return std::filesystem::path(runtime) / "kestrune-open-url.log";
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path folder;
    if (cache != nullptr && *cache == '/') {
        folder = cache;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home != '/') return {};
        folder = std::filesystem::path(home) / ".cache";
    }
    return folder / "kestrune-open-url.log";
}

void log_line(std::string_view message) {
    const auto path = log_path();
    if (path.empty()) return;
    struct stat info {};
    // A regular file that has grown past the limit is deleted, and the open below starts a new
    // one. lstat looks at the name itself, so a link is not measured by its target.
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > kLogLimitBytes) unlink(path.c_str());
    // A link planted at the log's name is refused rather than followed.
    const vorlinth_domain::UniqueFd log(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!log) return;
    // The line is built whole and written with one call on an O_APPEND descriptor, so that lines
    // from several processes do not mix. A failed write is ignored.
    const std::string line = std::to_string(static_cast<long long>(std::time(nullptr))) + " " + program_file_name() +
                             " pid=" + std::to_string(getpid()) + " " + std::string(message) + "\n";
    [[maybe_unused]] const auto written = ::write(log.get(), line.data(), line.size());
}

void opener_thread(std::vector<Opener> list, std::promise<bool> sender, std::chrono::milliseconds patience) {
    bool worked = false;
    for (const auto& opener : list) {
        worked = run_opener(opener, patience);
        log_line(describe_opener(opener) + " -> " + (worked ? "ok" : "fail"));
        if (worked) break;
    }
    if (!worked) log_line("all openers failed");
    // The value is set after the last log line, so a receiver that sees the result can already
    // find the attempts in the log. An empty list delivers false.
    sender.set_value(worked);
}

OpenOutcome open(std::string_view address) { return open_on(address, OpenThread::main_only); }

OpenOutcome open_on(std::string_view address, OpenThread thread) {
    auto checked = check_url(address);
    if (!checked) return Rejected{};
    // The address is checked first, so a bad one is Rejected even where launching is off, and
    // Skipped carries an address that passed.
    if ((thread == OpenThread::main_only && !on_main_thread()) || capture_mode_enabled())
        return Skipped{std::move(*checked)};
    const char* variable = std::getenv("BROWSER");
    auto list = openers(Platform::other, *checked,
                        variable != nullptr ? std::optional<std::string_view>(variable) : std::nullopt);
    std::promise<bool> sender;
    // The future has to be taken before the promise moves into the thread.
    auto receiver = sender.get_future();
    try {
        // The lambda is mutable because it moves its captured list and promise onward; a promise
        // cannot be copied.
        std::thread([list = std::move(list), sender = std::move(sender)]() mutable {
            name_this_thread("kestrune-url");
            opener_thread(std::move(list), std::move(sender));
        }).detach();
    } catch (const std::system_error&) {
        return Rejected{};
    }
    return Launched{std::move(receiver), std::move(*checked)};
}

}  // namespace kestrune_ui_kit::browser

namespace kestrune_ui_kit {

bool open_url_from_worker(std::string_view address) {
    // The Launched value, with its future, is dropped here. A future taken from a promise does not
    // block when destroyed, so this returns without waiting for the openers.
    return std::holds_alternative<browser::Launched>(browser::open_on(address, browser::OpenThread::any));
}

bool open_url(std::string_view address) {
    return std::holds_alternative<browser::Launched>(browser::open(address));
}

}  // namespace kestrune_ui_kit
