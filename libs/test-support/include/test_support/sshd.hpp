#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

// Polls 127.0.0.1:port until the server there greets with a line starting
// with `prefix` ("SSH-2.0" for an SSH server), or the time-out passes.
bool wait_for_banner(std::uint16_t port, std::string_view prefix,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A folder whose every ancestor passes sshd's StrictModes checks (owned by
// root or us, writable by no one else), for an account home that sshd reads
// keys from with StrictModes on; none when this machine has no such folder.
std::optional<std::filesystem::path> strict_modes_parent();

struct SshdOptions {
    // Host key algorithm for ssh-keygen -t ("ed25519", "ecdsa", "rsa").
    std::string host_key_type = "ed25519";
    // Extra sshd_config lines, appended after the fixture's own (sshd keeps the
    // first value it reads for most keywords, so these cannot override those;
    // use `replace` for that).
    std::vector<std::string> extra_config;
    // Keywords of the fixture's own configuration to leave out, so that
    // `extra_config` can set them (for example "UsePAM").
    std::vector<std::string> replace;
    // "NAME=value" variables for the server's shells, added to the fixture's
    // own SetEnv line (sshd reads only the first one).
    std::vector<std::string> shell_environment;
    // Variables added to sshd's own environment (for example a PAM set-up of
    // the test's own, PamMatrix::options()).
    std::map<std::string, std::string> server_environment;
};

// OpenSSH's sshd on a free loopback port, with its own host key, user key,
// configuration and log file. Runs in the foreground (-D) and logs to
// <dir>/sshd.log (-E). Stopped when destroyed.
class SshdServer {
public:
    explicit SshdServer(SshdOptions options = {});
    ~SshdServer();
    SshdServer(const SshdServer&) = delete;
    SshdServer& operator=(const SshdServer&) = delete;

    // False when sshd or ssh-keygen is missing; tests then skip.
    static bool available();

    std::uint16_t port() const { return port_; }
    const std::filesystem::path& dir() const { return dir_.path(); }
    std::filesystem::path host_key_path() const;         // private key
    std::filesystem::path host_public_key_path() const;  // ".pub"
    std::string host_public_key() const;                 // "alg base64" of the current host key
    std::string host_key_fingerprint() const;            // "SHA256:…", from ssh-keygen -lf
    std::filesystem::path user_key_path() const;         // an authorized ed25519 key, no passphrase
    std::string user() const;                            // the account sshd logs in (the current user)
    std::filesystem::path shell_home() const;            // HOME of the server's shells and where SFTP sessions
                                                         // start: empty, not the account's
    std::filesystem::path log_path() const;
    std::string log() const;
    // Waits until the log contains `needle`; true when it did within the time-out.
    bool wait_for_log(std::string_view needle, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Stops sshd and starts it again on the same port (on another one only
    // when a different process took it meanwhile). With a new host key the
    // old key files are replaced (same algorithm unless `options` says another).
    void restart(bool new_host_key, const SshdOptions& options);
    void restart(bool new_host_key = false) { restart(new_host_key, options_); }
    void stop();

private:
    std::string shell_environment() const;
    void write_config();
    void generate_host_key();
    void start();
    // Whether sshd, started when the log held `logged_before` bytes, now
    // listens on the port; false once it has exited.
    bool wait_until_listening(std::size_t logged_before);

    SshdOptions options_;
    TempDir dir_{"vorlinth-sshd"};
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace test_support
