#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "vorlinth_app_widgets/file_reveal.hpp"
#include "vorlinth_desktop/app/system_ops.hpp"

extern char** environ;

namespace vorlinth_desktop {
namespace {

enum class Streams : std::uint8_t { AllNull, InputNull };

// Owns a posix_spawn attribute and file-action set for one start.
class SpawnSetup {
public:
    SpawnSetup(Streams streams, bool own_session) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        if (streams == Streams::AllNull) {
            posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
        }
        // Its own session: a signal to the program's group (Ctrl+C in the
        // terminal that started it) does not reach the child.
        if (own_session) posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    std::expected<pid_t, DesktopError> start(const std::string& program, const std::vector<std::string>& arguments) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t child = 0;
        // A program named by its path starts from there; only a bare name
        // ("xdg-open") is looked up through PATH.
        const bool by_path = program.find('/') != std::string::npos;
        const int failed = by_path ? posix_spawn(&child, program.c_str(), &actions_, &attributes_, argv.data(), environ)
                                   : posix_spawnp(&child, program.c_str(), &actions_, &attributes_, argv.data(), environ);
        if (failed != 0)
            return std::unexpected(DesktopError::system(program, std::error_code(failed, std::generic_category())));
        return child;
    }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
};

int wait_exit_code(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Not waited for by the caller: reaped here so it leaves no zombie.
void reap_later(pid_t child) {
    try {
        std::thread([child] { (void)wait_exit_code(child); }).detach();
    } catch (const std::system_error&) {
        (void)waitpid(child, nullptr, WNOHANG);
    }
}

}  // namespace

std::expected<void, DesktopError> PosixSystemOps::spawn_detached(const std::string& program,
                                                                 const std::vector<std::string>& arguments) {
    SpawnSetup setup(Streams::AllNull, true);
    auto child = setup.start(program, arguments);
    if (!child) return std::unexpected(child.error());
    reap_later(*child);
    return {};
}

std::expected<int, DesktopError> PosixSystemOps::run(const std::string& program,
                                                     const std::vector<std::string>& arguments) {
    SpawnSetup setup(Streams::InputNull, false);
    auto child = setup.start(program, arguments);
    if (!child) return std::unexpected(child.error());
    return wait_exit_code(*child);
}

std::expected<void, DesktopError> PosixSystemOps::replace_file(const std::filesystem::path& source,
                                                               const std::filesystem::path& target) {
    auto fresh = target;
    fresh += ".new";
    std::error_code failure;
    std::error_code ignored;
    // A ".new" left behind (or planted as a link) is removed, not written
    // through.
    std::filesystem::remove(fresh, ignored);
    std::filesystem::copy_file(source, fresh, std::filesystem::copy_options::overwrite_existing, failure);
    if (failure) return std::unexpected(DesktopError::system("copy " + source.string(), failure));
    // The replacement keeps the target's permissions: a downloaded file is
    // the user's alone and not executable, the program it replaces is.
    const auto kept = std::filesystem::status(target, ignored);
    if (std::filesystem::exists(kept))
        std::filesystem::permissions(fresh, kept.permissions(), std::filesystem::perm_options::replace, failure);
    if (!failure) std::filesystem::rename(fresh, target, failure);
    if (failure) {
        std::filesystem::remove(fresh, ignored);
        return std::unexpected(DesktopError::system("replace " + target.string(), failure));
    }
    return {};
}

std::expected<void, DesktopError> PosixSystemOps::open(std::string_view target) {
    if (is_local_target(target)) {
        vorlinth_app_widgets::reveal_in_file_manager(std::filesystem::path(target));
        return {};
    }
    return spawn_detached("xdg-open", {std::string(target)});
}

std::expected<void, DesktopError> PosixSystemOps::start(const std::string& program) {
    return spawn_detached(program, {});
}

}  // namespace vorlinth_desktop
