#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// Back and forward lists of visited locations; `back` keeps the newest 64.
struct NavHistory {
    static constexpr std::size_t kBackLimit = 64;
    std::vector<std::string> back;
    std::vector<std::string> forward;

    // Leaving `previous` for `next`: a move to the same place is none.
    void push(std::string_view previous, std::string_view next);
};

// A remote folder and a name joined by one "/": the root keeps its slash,
// an empty folder or "." gives the name alone.
std::string join_remote_path(std::string_view folder, std::string_view name);

// "%m-%d %H:%M" in the local time zone for a time of the current year,
// "%Y-%m-%d" otherwise; empty for a time the system cannot convert.
std::string format_short_timestamp(std::int64_t unix_seconds);
// The same with the current time given.
std::string format_short_timestamp_at(std::int64_t unix_seconds, std::int64_t now_seconds);

// The secret that belongs to the form's login: the password for a password
// login, the key passphrase for a key login; none for the others.
std::optional<vorlinth_ssh::SecretString> form_login_secret(const forms::NewHostForm& form);

// Saves the host form through `save_editor` (the host editor's save) and
// keeps the typed secret for the saved host, to be used by its first
// connection. A save that leaves the editor open, a host that cannot be
// named and an empty secret keep nothing; a dropped copy is wiped.
void save_host_form(DesktopApp& app, const forms::NewHostForm& form, const std::function<void()>& save_editor);

// What a connection test from the host editor logs in with instead of the
// stored secrets.
struct TestKeyFile {
    std::string path;
};
using TestCredential = std::variant<std::monostate, TestKeyFile, vorlinth_ssh::SecretString>;
// Ask-for-password: none; a key login with a key path: the trimmed path;
// otherwise the password as typed.
TestCredential test_credentials(const forms::NewHostForm& form);

// The local file operations of the file dialogs; the file system's error
// as it came.
// Creates exactly the folder `name` in `folder` (no parents; an existing one
// is an error) and gives its path.
std::expected<std::filesystem::path, vorlinth_domain::IoError> create_local_folder(const std::filesystem::path& folder,
                                                                                   const std::filesystem::path& name);
// Renames the entry within its folder and gives the new path.
std::expected<std::filesystem::path, vorlinth_domain::IoError> rename_local_entry(const std::filesystem::path& entry,
                                                                                  const std::filesystem::path& name);

}  // namespace vorlinth_desktop
