/*
 * Runs microsocks and tinyproxy as real proxies on loopback ports for tests. Each constructor
 * picks a free port, starts the program through ChildProcess and returns once the port accepts
 * connections, or throws. Logs go to the object's own folder, where they stay readable after
 * stop().
 */
#include "test_support/proxies.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "test_support/ports.hpp"

namespace test_support {
namespace {

// A file that does not exist yet gives an empty string, so a log can be asked for at any time.
std::string proxy_output(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

bool MicrosocksProxy::available() {
    return find_program("microsocks").has_value();
}

MicrosocksProxy::MicrosocksProxy(std::optional<ProxyCredentials> credentials) {
    port_ = free_loopback_port();
    std::vector<std::string> argv{"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port_)};
    if (credentials) {
        argv.insert(argv.end(), {"-u", credentials->username, "-P", credentials->password});
    }
    process_ = std::make_unique<ChildProcess>(argv, dir_ / "microsocks.log");
    // On this throw the members already made are destroyed, and process_ stops the child.
    if (!wait_for_port(port_)) throw std::runtime_error("microsocks did not start");
}

std::string MicrosocksProxy::log() const {
    return proxy_output(dir_ / "microsocks.log");
}

bool MicrosocksProxy::wait_for_log(std::string_view needle, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The log is read at least once, even with a timeout of zero.
    do {
        if (log().find(needle) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void MicrosocksProxy::stop() {
    // A second call finds process_ empty and does nothing.
    if (process_) process_->stop();
    process_.reset();
}

bool TinyproxyServer::available() {
    return find_program("tinyproxy").has_value();
}

TinyproxyServer::TinyproxyServer(std::optional<ProxyCredentials> credentials) {
    port_ = free_loopback_port();
    // No ConnectPort lines: CONNECT is then allowed to every port (the packaged
    // configuration allows only 443 and 563).
    std::ofstream config(dir_ / "tinyproxy.conf");
    config << "Port " << port_ << "\n"
           << "Listen 127.0.0.1\n"
           << "Timeout 60\n"
           << "MaxClients 20\n"
           << "LogLevel Info\n"
           << "LogFile \"" << (dir_ / "tinyproxy.log").string() << "\"\n"
           << "PidFile \"" << (dir_ / "tinyproxy.pid").string() << "\"\n";
    if (credentials) config << "BasicAuth " << credentials->username << ' ' << credentials->password << "\n";
    // Closing flushes the text to disk, which must happen before tinyproxy starts and reads it.
    config.close();
    // With -d tinyproxy stays in the foreground, so the process that ChildProcess watches and
    // stops is the proxy itself. Its early messages go to stdout.log, apart from the LogFile that
    // log() reads.
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"tinyproxy", "-d", "-c", (dir_ / "tinyproxy.conf").string()}, dir_ / "stdout.log");
    if (!wait_for_port(port_))
        throw std::runtime_error("tinyproxy did not start: " + proxy_output(dir_ / "stdout.log"));
}

std::string TinyproxyServer::log() const {
    return proxy_output(dir_ / "tinyproxy.log");
}

void TinyproxyServer::stop() {
    if (process_) process_->stop();
    process_.reset();
}

}  // namespace test_support
