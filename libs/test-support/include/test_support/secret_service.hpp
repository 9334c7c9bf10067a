#pragma once

#include <filesystem>
#include <string>

#include "test_support/process.hpp"

namespace test_support {

// A private Secret Service for this test process: gnome-keyring (secrets
// component, login collection unlocked) on a session bus of its own from
// dbus-run-session, with HOME and the XDG folders in a fresh temporary
// folder. The bus starts on demand only the keyring's own services (the
// daemon, gcr's prompters), never a desktop portal or the accessibility bus
// the machine may have installed. It starts on the first call of shared(), which must come before the
// first libsecret call. It sets DBUS_SESSION_BUS_ADDRESS and removes DISPLAY
// for the rest of this process, by design, and is the one test helper that
// leaves the environment changed: libsecret keeps its bus connection for the
// whole process, so the address must stay, and without DISPLAY no library
// falls back to a desktop session's bus. The service lives until this
// process ends and then removes its folder.
class SecretServiceSession {
public:
    static SecretServiceSession& shared();

    // False when the service could not start; error() tells why. A missing
    // gnome-keyring is an error: tests must fail, not skip.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& bus_address() const { return address_; }

    // Locks the login collection through the service's own Lock method, as a
    // screen lock would. Nothing can unlock it again without a prompt.
    bool lock_login_collection();

    // Starts the service again as a login does that did not unlock the
    // keyring: the login collection is read from its file and stays locked,
    // and gnome-keyring then lists none of its items (one locked by
    // lock_login_collection still lists them, locked) until someone answers
    // its unlock prompt with kLoginPassword. Its texts are in the C locale:
    // the login keyring's prompt is titled "Unlock Login Keyring".
    bool restart_locked();

    // The service's prompts (gcr-prompter, which the bus starts) show on
    // this X display, reached with this cookie file; until then, as without
    // a display, a prompt fails at once as if dismissed.
    bool show_prompts_on(const std::string& display, const std::filesystem::path& xauthority);

    // The password the login collection is locked with.
    static constexpr const char* kLoginPassword = "vorlinth-test";

private:
    SecretServiceSession();
    // The environment of the service's own processes (its HOME and XDG
    // folders, the session bus).
    ProcessOptions service_options() const;
    std::string error_;
    std::string address_;
    std::filesystem::path root_;
};

}  // namespace test_support
