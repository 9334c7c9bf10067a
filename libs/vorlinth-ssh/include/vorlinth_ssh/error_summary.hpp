#pragma once

#include <optional>
#include <string>

#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// What a user is shown for one failure: a stable kind code, the connection
// stage, a title and hint, whether retrying can help, and the host-key
// fingerprint for host-key failures.
struct SshErrorSummary {
    std::string message;
    std::optional<std::string> fingerprint;
    const char* kind = "";
    const char* stage = "";
    const char* title = "";
    const char* hint = "";
    bool retryable = false;
};

SshErrorSummary describe_ssh_error(const SshError& error);

// The error's message on one line (control characters become spaces), cut
// after 4096 characters.
std::string summary_message(const SshError& error);

// True for a failed name lookup: kind NotFound, or one of the Windows socket
// codes 11001 to 11004.
bool is_name_resolution_failure(const IoError& error);

}  // namespace vorlinth_ssh
