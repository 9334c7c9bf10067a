#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace test_support {

// Every test program, and every benchmark and fuzz-corpus replay, starts
// with the user's folders pointed at a private temporary folder, so that no
// test reaches the developer's own preferences, data file, keys or
// configuration by default (the guard in `guard/` calls
// `install_private_home` before any other code of the program runs):
//
// - HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_STATE_HOME
//   name folders below it, laid out as the XDG defaults under HOME;
// - XDG_RUNTIME_DIR names a folder of its own (0700, for the sockets of a
//   private D-Bus, keyring, agent or helper) directly in /tmp, about as
//   short as the system's /run/user/<uid>: a socket's path has at most 107
//   bytes, and the programs put theirs a few folders deep in it;
// - KESTRUNE_DATA_HOME names its XDG_DATA_HOME, so the data folder is
//   "<private>/home/.local/share/kestrune/ssh";
// - the variables that would still lead to the user's files or session are
//   removed (`kUserSessionVariables`).
//
// The folder goes when the program ends. A program started by a guarded
// one (a test rerun in a fresh process, a death test) keeps the environment
// it was handed: that is the test's choice, the private folder or its own.
inline constexpr std::string_view kPrivateHomeVariable = "VORLINTH_TEST_PRIVATE_HOME";

// Windows' folders (the programs read them before the XDG ones), the
// product's own overrides of its files' places, and the user's desktop
// session: its D-Bus (whose keyring holds the user's secrets), its SSH agent
// and its display. A test that needs one starts its own.
inline constexpr std::string_view kUserSessionVariables[] = {
    "LOCALAPPDATA",
    "APPDATA",
    "VORLINTH_CONFIG_DIR",
    "KESTRUNE_DATA_FILE",
    "DBUS_SESSION_BUS_ADDRESS",
    "SSH_AUTH_SOCK",
    "VORLINTH_PAGEANT_SOCK",
    "DISPLAY",
    "WAYLAND_DISPLAY",
    "XAUTHORITY",
};

// The folders of one private home: below `root`, and the runtime folder.
struct PrivateHome {
    std::filesystem::path root;
    std::filesystem::path runtime_dir;
    std::filesystem::path home() const { return root / "home"; }
    std::filesystem::path data() const { return home() / ".local" / "share"; }
    std::filesystem::path config() const { return home() / ".config"; }
    std::filesystem::path cache() const { return home() / ".cache"; }
    std::filesystem::path state() const { return home() / ".local" / "state"; }
    std::filesystem::path runtime() const { return runtime_dir; }
};

// Makes a private home and points this process's environment at it, unless
// a guarded program started this one; called once, before any thread runs.
// A program whose folder cannot be made stops at once: it must not run on
// the user's own files.
void install_private_home();

// The private home this process made, if it made one.
std::optional<PrivateHome> own_private_home();

}  // namespace test_support
