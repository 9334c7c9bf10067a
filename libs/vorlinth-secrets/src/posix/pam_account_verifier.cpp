#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_secrets/account_check_helper.hpp"
#include "vorlinth_secrets/app_lock_recovery.hpp"

extern char** environ;

namespace vorlinth_secrets {
namespace {

using Clock = std::chrono::steady_clock;

AppLockError account_check_refused() {
    return AppLockError(AppLockError::Kind::RecoveryAuthenticationFailed);
}

void kill_and_reap(pid_t child) {
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Starts the helper in a process group of its own (so a kill at the
// deadline also reaches what its modules started) with `input` as its
// standard input and nothing on its output. The environment passes on:
// PAM's own set-up may depend on it, and the helper runs as this user.
pid_t spawn_account_check(const std::filesystem::path& helper, int input, int null_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, null_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, null_fd, STDERR_FILENO);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const std::string path = helper.string();
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = -1;
    const int started = posix_spawn(&child, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? child : -1;
}

// Hands the whole password to the helper and closes this end. The password
// is far below a socket's buffer (the helper's limit), so the send cannot
// block on a helper that reads nothing, and a helper that has ended already
// gives an error rather than SIGPIPE.
bool send_password(vorlinth_domain::UniqueFd socket, const SecretBuffer& password) {
    std::size_t sent = 0;
    while (sent < password.size()) {
        const ssize_t wrote = ::send(socket.get(), password.data() + sent, password.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> installed_account_check_helper() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return self.parent_path() / kAccountCheckHelperName;
}

PamAccountVerifier::PamAccountVerifier(AccountPasswordPrompt prompt, std::chrono::milliseconds deadline,
                                       std::optional<std::filesystem::path> helper)
    : prompt_(std::move(prompt)), deadline_(deadline), helper_(std::move(helper)) {}

std::expected<void, AppLockError> PamAccountVerifier::verify() {
    const auto deadline = Clock::now() + deadline_;
    if (!prompt_ || !helper_) return std::unexpected(account_check_refused());
    std::optional<SecretBuffer> password = prompt_();
    if (!password || Clock::now() >= deadline) return std::unexpected(account_check_refused());
    // Refused here, not sent: a longer one could fill the socket's buffer.
    if (password->empty() || password->size() > kAccountCheckMaxPassword)
        return std::unexpected(account_check_refused());

    vorlinth_domain::UniqueFd null_fd(open("/dev/null", O_RDWR | O_CLOEXEC));
    int ends[2];
    if (!null_fd || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return std::unexpected(account_check_refused());
    vorlinth_domain::UniqueFd read_end(ends[0]);
    vorlinth_domain::UniqueFd write_end(ends[1]);
    const pid_t child = spawn_account_check(*helper_, read_end.get(), null_fd.get());
    read_end.reset();
    if (child < 0) return std::unexpected(account_check_refused());
    const bool sent = send_password(std::move(write_end), *password);
    password->clear();
    if (!sent) {
        kill_and_reap(child);
        return std::unexpected(account_check_refused());
    }

    while (true) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == kAccountCheckPassed) return {};
            return std::unexpected(account_check_refused());
        }
        if (done < 0 && errno != EINTR) {
            kill_and_reap(child);
            return std::unexpected(account_check_refused());
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            kill_and_reap(child);
            return std::unexpected(account_check_refused());
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(100), deadline - now));
    }
}

std::expected<void, AppLockError> verify_os_account(const AccountPasswordPrompt& prompt) {
    PamAccountVerifier verifier(prompt);
    return verifier.verify();
}

}  // namespace vorlinth_secrets
