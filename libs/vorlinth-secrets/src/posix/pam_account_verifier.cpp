#include <fcntl.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_secrets/app_lock_recovery.hpp"

namespace vorlinth_secrets {
namespace {

using Clock = std::chrono::steady_clock;

// Exit codes of the checking child. Only the success code counts; every
// other ending (a crash, a kill, another code) is a refusal.
constexpr int kCheckPassed = 73;
constexpr int kCheckRefused = 74;

AppLockError refused() {
    return AppLockError(AppLockError::Kind::RecoveryAuthenticationFailed);
}

// The name of the account this process runs as, from the user database;
// never from the environment.
std::optional<std::string> own_user_name() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
    if (found->pw_name == nullptr || found->pw_name[0] == '\0') return {};
    return std::string(found->pw_name);
}

struct Conversation {
    const SecretBuffer* password;
    bool answered = false;
};

// Answers the one hidden prompt with the password. A prompt with echo (PAM
// asking for a user name or other text) is refused: the user is fixed.
int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
    auto* conversation = static_cast<Conversation*>(data);
    if (count <= 0) return PAM_CONV_ERR;
    auto* replies = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (replies == nullptr) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
            case PAM_PROMPT_ECHO_OFF: {
                if (conversation->answered) {
                    std::free(replies);
                    return PAM_CONV_ERR;
                }
                const SecretBuffer& password = *conversation->password;
                auto* copy = static_cast<char*>(std::malloc(password.size() + 1));
                if (copy == nullptr) {
                    std::free(replies);
                    return PAM_BUF_ERR;
                }
                std::memcpy(copy, password.data(), password.size());
                copy[password.size()] = '\0';
                replies[i].resp = copy;
                conversation->answered = true;
                break;
            }
            case PAM_ERROR_MSG:
            case PAM_TEXT_INFO:
                break;
            default:
                for (int k = 0; k < i; ++k) {
                    if (replies[k].resp != nullptr) {
                        wipe(replies[k].resp, std::strlen(replies[k].resp));
                        std::free(replies[k].resp);
                    }
                }
                std::free(replies);
                return PAM_CONV_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

// Runs in the child: authenticate the user, check the account may log in now,
// and make sure no module swapped the user for another one.
int run_pam_check(const std::string& user, const SecretBuffer& password) {
    // A password with a NUL cannot pass through PAM's C strings unchanged.
    if (password.empty() || password.view().find('\0') != std::string_view::npos) return kCheckRefused;
    Conversation conversation{&password};
    pam_conv conv{converse, &conversation};
    pam_handle_t* handle = nullptr;
    if (pam_start(kPamServiceName, user.c_str(), &conv, &handle) != PAM_SUCCESS) return kCheckRefused;
    int status = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (status == PAM_SUCCESS) {
        const void* checked = nullptr;
        if (pam_get_item(handle, PAM_USER, &checked) != PAM_SUCCESS || checked == nullptr ||
            user != static_cast<const char*>(checked))
            status = PAM_AUTH_ERR;
    }
    pam_end(handle, status);
    return status == PAM_SUCCESS ? kCheckPassed : kCheckRefused;
}

void kill_and_reap(pid_t child) {
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

PamAccountVerifier::PamAccountVerifier(AccountPasswordPrompt prompt, std::chrono::milliseconds deadline)
    : prompt_(std::move(prompt)), deadline_(deadline) {}

std::expected<void, AppLockError> PamAccountVerifier::verify() {
    const auto deadline = Clock::now() + deadline_;
    const auto user = own_user_name();
    if (!user || !prompt_) return std::unexpected(refused());
    std::optional<SecretBuffer> password = prompt_();
    if (!password || Clock::now() >= deadline) return std::unexpected(refused());

    vorlinth_domain::UniqueFd null_fd(open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!null_fd) return std::unexpected(refused());
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        dup2(null_fd.get(), STDIN_FILENO);
        dup2(null_fd.get(), STDOUT_FILENO);
        dup2(null_fd.get(), STDERR_FILENO);
        const int code = run_pam_check(*user, *password);
        password->clear();
        _exit(code);
    }
    null_fd.reset();
    password->clear();
    if (child < 0) return std::unexpected(refused());
    // Also set here, so a kill at the deadline reaches helpers the modules
    // started even if the child has not run its own setpgid yet.
    setpgid(child, child);

    while (true) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == kCheckPassed) return {};
            return std::unexpected(refused());
        }
        if (done < 0 && errno != EINTR) {
            kill_and_reap(child);
            return std::unexpected(refused());
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            kill_and_reap(child);
            return std::unexpected(refused());
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(100), deadline - now));
    }
}

std::expected<void, AppLockError> verify_os_account(const AccountPasswordPrompt& prompt) {
    PamAccountVerifier verifier(prompt);
    return verifier.verify();
}

}  // namespace vorlinth_secrets
