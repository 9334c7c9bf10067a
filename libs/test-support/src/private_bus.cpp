/*
 * Starts a dbus-daemon that listens on a socket in the object's own folder and waits until it has
 * written to its log. A missing program or a daemon that does not come up is told through error_,
 * with address_ left unset; address_ is filled only at the end of a good start.
 */
#include "test_support/private_bus.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

namespace test_support {

PrivateBus::PrivateBus() {
    const auto daemon = find_program("dbus-daemon");
    if (!daemon) {
        error_ = "dbus-daemon is not installed (run scripts/setup)";
        return;
    }
    const auto socket = dir_ / "bus";
    write_file(dir_ / "bus.conf",
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path=" +
                   socket.string() +
                   "</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    const auto log = dir_ / "daemon.log";
    daemon_.emplace(std::vector<std::string>{daemon->string(), "--nofork", "--print-address=1",
                                             "--config-file=" + (dir_ / "bus.conf").string()},
                    log);
    // The daemon prints its address once it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With an error code, file_size reports a failure instead of throwing, and the loop just tries
    // again.
    std::error_code ignored;
    for (;;) {
        const auto size = std::filesystem::file_size(log, ignored);
        if (!ignored && size > 0) break;
        // A daemon that has ended stops the wait at once instead of after the full 60 seconds.
        if (std::chrono::steady_clock::now() >= deadline || !daemon_->running()) {
            error_ = "dbus-daemon did not start";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Built from the path put in the configuration, so the log's text is never parsed.
    address_ = "unix:path=" + socket.string();
}

}  // namespace test_support
