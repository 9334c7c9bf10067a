// The helper program's side of the account check: PAM in a process of its
// own, with the password read from standard input.
#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_secrets/account_check_helper.hpp"
#include "vorlinth_secrets/app_lock_recovery.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_secrets {
namespace {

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

// Authenticates the user, checks the account may log in now,
// and makes sure no module swapped the user for another one.
int run_pam_check(const std::string& user, const SecretBuffer& password) {
    // A password with a NUL cannot pass through PAM's C strings unchanged.
    if (password.empty() || password.view().find('\0') != std::string_view::npos) return kAccountCheckRefused;
    Conversation conversation{&password};
    pam_conv conv{converse, &conversation};
    pam_handle_t* handle = nullptr;
    if (pam_start(kPamServiceName, user.c_str(), &conv, &handle) != PAM_SUCCESS) return kAccountCheckRefused;
    int status = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (status == PAM_SUCCESS) {
        const void* checked = nullptr;
        if (pam_get_item(handle, PAM_USER, &checked) != PAM_SUCCESS || checked == nullptr ||
            user != static_cast<const char*>(checked))
            status = PAM_AUTH_ERR;
    }
    pam_end(handle, status);
    return status == PAM_SUCCESS ? kAccountCheckPassed : kAccountCheckRefused;
}

// The whole of standard input, or nothing when it cannot be read or runs
// past the limit.
std::optional<SecretBuffer> read_password_from_stdin() {
    SecretBuffer password = SecretBuffer::zeroed(kAccountCheckMaxPassword + 1);
    std::size_t used = 0;
    while (used < password.size()) {
        const ssize_t got = ::read(STDIN_FILENO, password.data() + used, password.size() - used);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        used += static_cast<std::size_t>(got);
    }
    if (used > kAccountCheckMaxPassword) return std::nullopt;
    SecretBuffer exact(std::span<const std::uint8_t>(password.data(), used));
    return exact;
}

}  // namespace

int account_check_helper_main() {
    const auto user = own_user_name();
    if (!user) return kAccountCheckRefused;
    const auto password = read_password_from_stdin();
    if (!password) return kAccountCheckRefused;
    return run_pam_check(*user, *password);
}

}  // namespace vorlinth_secrets
