#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

struct PamUser {
    std::string name;
    std::string password;
};

// A PAM set-up of the test's own through libpam-wrapper: a service file for
// `service` that checks passwords with pam_matrix against a password database
// holding `users`. PAM reads these files only in a process started with
// pam_wrapper preloaded, so tests run their PAM part in a rerun (rerun.hpp)
// with options(). Inside that rerun the object writes nothing.
class PamMatrix {
public:
    PamMatrix(std::string service, std::vector<PamUser> users, std::vector<std::string> leading_auth_lines = {});
    ~PamMatrix();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The environment of a process that should use these files.
    ProcessOptions options() const;
    // An sshd (for a PamMatrix of the service "sshd") that takes password
    // logins, checked against these files, root's too.
    SshdOptions sshd_options() const;
    // True in a process that runs with pam_wrapper active.
    static bool active();

    // An auth line that makes the check take `seconds` (pam_exec running sleep).
    static std::string slow_auth_line(int seconds);
    // The name of the account this process runs as.
    static std::string current_user();

private:
    std::optional<TempDir> dir_;
    std::string error_;
    std::filesystem::path wrapper_library_;
    std::string service_;
};

}  // namespace test_support
