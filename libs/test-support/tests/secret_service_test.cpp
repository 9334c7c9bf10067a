// The private Secret Service's bus: what it starts on demand is the
// keyring's alone, whatever desktop services the machine has installed.
#include "test_support/secret_service.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "test_support/process.hpp"

namespace ts = test_support;

// Asks the bus daemon which names it could start on demand. Listing them starts none of the
// services, so the check leaves the shared session as it was.
TEST(SecretServiceSession, ItsBusStartsOnlyTheKeyringsServices) {
    auto& keyring = ts::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    const auto dbus_send = ts::find_system_program("dbus-send");
    ASSERT_TRUE(dbus_send.has_value());
    ts::ProcessOptions options;
    // Set for the child alone, so that --session reaches the keyring's bus and not one named in
    // this program's environment.
    options.env["DBUS_SESSION_BUS_ADDRESS"] = keyring.bus_address();
    const auto listed =
        ts::run_process({dbus_send->string(), "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.ListActivatableNames"},
                        std::chrono::seconds(30), options);
    ASSERT_TRUE(listed.ok()) << listed.err;
    // Each name is printed as: string "org.example.Name"
    std::vector<std::string> names;
    for (std::size_t at = 0; (at = listed.out.find("string \"", at)) != std::string::npos;) {
        // Skips the 8 characters of the opening text, up to and including its quote, so that at
        // stands on the name's first character.
        at += 8;
        const auto end = listed.out.find('"', at);
        names.push_back(listed.out.substr(at, end - at));
        at = end;
    }
    // Checked first because the loop below would also pass on an empty list.
    EXPECT_NE(std::ranges::find(names, "org.freedesktop.secrets"), names.end()) << listed.out;
    for (const auto& name : names)
        EXPECT_TRUE(name == "org.freedesktop.DBus" || name == "org.freedesktop.secrets" ||
                    name.starts_with("org.gnome.keyring"))
            << name << " can be started on the tests' bus";
}
