#include "test_support/xvfb.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

namespace test_support {
namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char buf[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

std::vector<std::uint8_t> random_cookie() {
    std::random_device device;  // the system's random source
    std::vector<std::uint8_t> cookie(16);
    for (auto& b : cookie)
        b = static_cast<std::uint8_t>(device());
    return cookie;
}

}  // namespace

XvfbServer::XvfbServer(const std::string& screen) {
    if (!find_program("Xvfb") || !find_program("xauth")) {
        error_ = "Xvfb or xauth is not installed (scripts/setup installs them)";
        return;
    }
    const std::string cookie = hex(random_cookie());
    xauthority_ = dir_ / "xauthority";
    // The server accepts every cookie of its file whatever display the
    // entry names; clients look for one naming their display, added below.
    auto added = run_process({"xauth", "-q", "-f", xauthority_.string(), "add", ":0", ".", cookie});
    if (!added.ok()) {
        error_ = "xauth failed: " + added.err;
        return;
    }
    const auto display_file = dir_ / "display";
    // -displayfd: the server takes a free display number and writes it
    // once it accepts connections. -noreset: when its last client leaves (a
    // test's program ends before the next starts on the same server), the
    // server would reset itself, and a client connecting meanwhile (the
    // test's own probes, the next program) was refused and stayed so.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "exec Xvfb -displayfd 3 -auth \"$0\" -nolisten tcp -noreset -screen 0 \"$2\" 3>\"$1\"",
                                 xauthority_.string(), display_file.string(), screen},
        dir_ / "xvfb.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string number;
    while (number.empty() || number.back() != '\n') {
        if (!server_->running()) {
            error_ = "Xvfb ended at start; see " + (dir_ / "xvfb.log").string();
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "Xvfb did not report its display within 30 s";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(display_file);
        number.assign(std::istreambuf_iterator<char>(in), {});
    }
    number.pop_back();
    display_ = ":" + number;
    added = run_process({"xauth", "-q", "-f", xauthority_.string(), "add", display_, ".", cookie});
    if (!added.ok()) error_ = "xauth failed: " + added.err;
}

XvfbServer::~XvfbServer() = default;

std::map<std::string, std::string> XvfbServer::env() const {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::map<std::string, std::string> env{{"DISPLAY", display_},
                                           {"XAUTHORITY", xauthority_},
                                           {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":strict_string_checks=0"}};
    // With no session bus named, libdbus launches one through the display
    // (Qt's accessibility bridge asks for the bus when a window is first
    // activated): it forks from a thread of a running process, and in the
    // sanitizer build the child stopped for good on an allocator lock
    // another thread held, the parent's window with it.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir_ / "no-session-bus").string();
    return env;
}

}  // namespace test_support
