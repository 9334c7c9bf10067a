#include "test_support/sshd.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "test_support/ports.hpp"

namespace test_support {
namespace {

// Reads the first line a server sends on a fresh connection (at most 255 bytes).
std::string read_greeting(std::uint16_t port, std::chrono::milliseconds timeout) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string line;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char c = 0;
        while (line.size() < 255 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            if (read(fd, &c, 1) != 1 || c == '\n') break;
            line.push_back(c);
        }
    }
    close(fd);
    return line;
}

void run_checked(const std::vector<std::string>& argv) {
    auto result = run_process(argv, std::chrono::seconds(30));
    if (!result.ok()) throw std::runtime_error(argv[0] + " failed: " + result.err);
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

std::optional<std::filesystem::path> strict_modes_parent() {
    namespace fs = std::filesystem;
    for (const fs::path& candidate : {fs::temp_directory_path(), fs::current_path(), fs::path("/run")}) {
        bool secure = true;
        for (fs::path at = candidate;; at = at.parent_path()) {
            struct stat info {};
            if (::stat(at.c_str(), &info) != 0 || (info.st_uid != 0 && info.st_uid != ::geteuid()) ||
                (info.st_mode & 022) != 0) {
                secure = false;
                break;
            }
            if (at == at.parent_path()) break;
        }
        if (secure) return candidate;
    }
    return std::nullopt;
}

bool wait_for_banner(std::uint16_t port, std::string_view prefix, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (read_greeting(port, std::chrono::milliseconds(500)).starts_with(prefix)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool SshdServer::available() {
    return std::filesystem::exists("/usr/sbin/sshd") && find_program("ssh-keygen").has_value();
}

SshdServer::SshdServer(SshdOptions options) : options_(std::move(options)) {
    port_ = free_loopback_port();
    std::filesystem::create_directories(shell_home());
    generate_host_key();
    run_checked(
        {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "vorlinth-test-user", "-f", user_key_path().string()});
    std::filesystem::copy_file(user_key_path().string() + ".pub", dir() / "authorized_keys",
                               std::filesystem::copy_options::overwrite_existing);
    start();
}

SshdServer::~SshdServer() = default;

std::filesystem::path SshdServer::shell_home() const {
    return dir() / "home";
}
std::filesystem::path SshdServer::host_key_path() const {
    return dir() / "host_key";
}
std::filesystem::path SshdServer::host_public_key_path() const {
    return dir() / "host_key.pub";
}
std::filesystem::path SshdServer::user_key_path() const {
    return dir() / "user_key";
}
std::filesystem::path SshdServer::log_path() const {
    return dir() / "sshd.log";
}

std::string SshdServer::host_public_key() const {
    std::istringstream in(slurp(host_public_key_path()));
    std::string algorithm, blob;
    in >> algorithm >> blob;
    return algorithm + " " + blob;
}

std::string SshdServer::host_key_fingerprint() const {
    auto result = run_process({"ssh-keygen", "-l", "-E", "sha256", "-f", host_public_key_path().string()});
    std::istringstream in(result.out);
    std::string bits, fingerprint;
    in >> bits >> fingerprint;
    return fingerprint;
}

std::string SshdServer::user() const {
    passwd* pw = getpwuid(geteuid());
    return pw != nullptr ? pw->pw_name : "root";
}

std::string SshdServer::log() const {
    return slurp(log_path());
}

bool SshdServer::wait_for_log(std::string_view needle, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (log().find(needle) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void SshdServer::generate_host_key() {
    std::filesystem::remove(host_key_path());
    std::filesystem::remove(host_public_key_path());
    std::vector<std::string> argv{"ssh-keygen", "-q", "-t", options_.host_key_type,  "-N", "",
                                  "-C",         "",   "-f", host_key_path().string()};
    if (options_.host_key_type == "rsa") argv.insert(argv.begin() + 4, {"-b", "2048"});
    run_checked(argv);
}

std::string SshdServer::shell_environment() const {
    std::string line = "SHLVL=1 HISTFILE=/dev/null HOME=" + shell_home().string();
    for (const auto& variable : options_.shell_environment)
        line += ' ' + variable;
    return line;
}

void SshdServer::write_config() {
    const std::vector<std::pair<std::string, std::string>> base{
        {"Port", std::to_string(port_)},
        {"ListenAddress", "127.0.0.1"},
        {"HostKey", host_key_path().string()},
        {"PidFile", "none"},
        {"AuthorizedKeysFile", (dir() / "authorized_keys").string()},
        {"StrictModes", "no"},
        {"UsePAM", "no"},
        {"PermitRootLogin", "prohibit-password"},
        {"AllowTcpForwarding", "yes"},
        {"AllowAgentForwarding", "yes"},
        {"AcceptEnv", "LANG LC_*"},
        // SFTP sessions start in the shells' home too: what a test puts
        // there lands in this server's folder, not in the account's own home.
        {"Subsystem", "sftp internal-sftp -d " + shell_home().string()},
        {"LogLevel", "DEBUG1"},
        // The account's own start-up files are no part of what the tests
        // exercise, and they can stall or break a test: a login shell killed
        // while its profile runs may leave a lock behind that makes every
        // later login wait a minute. Test shells get an empty home of their
        // own (sshd sets HOME before the configured variables, so this one
        // wins; the keys still come from the account's configuration), bash
        // skips ~/.bashrc for commands when it believes it is nested, and no
        // history is written. (sshd takes only the first SetEnv line, so all
        // live here.)
        {"SetEnv", shell_environment()},
    };
    std::ofstream out(dir() / "sshd_config", std::ios::trunc);
    for (const auto& [key, value] : base) {
        if (std::ranges::find(options_.replace, key) != options_.replace.end()) continue;
        out << key << ' ' << value << '\n';
    }
    for (const auto& line : options_.extra_config)
        out << line << '\n';
    if (!out) throw std::runtime_error("cannot write sshd_config");
}

void SshdServer::start() {
    // sshd refuses to start as root without its privilege-separation folder.
    if (geteuid() == 0) std::filesystem::create_directories("/run/sshd");
    // The port was free when it was chosen, but another process (a parallel
    // test's server) may bind it before sshd does. sshd then exits, and a
    // banner on the port would be the other server's: only sshd's own
    // "listening" line counts, and a port lost that way is chosen anew.
    for (int attempt = 0; attempt < 5; ++attempt) {
        write_config();
        auto check = run_process({"/usr/sbin/sshd", "-t", "-f", (dir() / "sshd_config").string()});
        if (!check.ok()) throw std::runtime_error("sshd configuration rejected: " + check.err);
        const std::size_t logged_before = log().size();
        ProcessOptions server;
        server.env = options_.server_environment;
        process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/sbin/sshd", "-D", "-f", (dir() / "sshd_config").string(), "-E",
                                     log_path().string()},
            dir() / "sshd.out", server);
        if (wait_until_listening(logged_before)) {
            if (!wait_for_banner(port_, "SSH-2.0")) throw std::runtime_error("sshd did not greet: " + log());
            return;
        }
        stop();
        port_ = free_loopback_port();
    }
    throw std::runtime_error("sshd did not start: " + log());
}

bool SshdServer::wait_until_listening(std::size_t logged_before) {
    const std::string listening = "Server listening on 127.0.0.1 port " + std::to_string(port_) + ".";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string logged = log();
        if (logged.size() > logged_before && logged.find(listening, logged_before) != std::string::npos) return true;
        if (!process_->running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void SshdServer::stop() {
    if (process_) {
        process_->stop();
        process_.reset();
    }
}

void SshdServer::restart(bool new_host_key, const SshdOptions& options) {
    stop();
    options_ = options;
    if (new_host_key) generate_host_key();
    start();
}

}  // namespace test_support
