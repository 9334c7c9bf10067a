#pragma once

#include <optional>
#include <string>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

// A D-Bus session bus of the test's own: dbus-daemon on a socket in a
// temporary folder, which anyone may own names on and send to. Stopped when
// destroyed.
class PrivateBus {
public:
    PrivateBus();
    // False when dbus-daemon is missing or did not start; `error()` says why.
    bool ready() const { return !address_.empty(); }
    const std::string& error() const { return error_; }
    // The address clients connect to ("unix:path=…").
    const std::string& address() const { return address_; }

private:
    TempDir dir_{"vorlinth-private-bus"};
    std::optional<ChildProcess> daemon_;
    std::string address_;
    std::string error_;
};

}  // namespace test_support
