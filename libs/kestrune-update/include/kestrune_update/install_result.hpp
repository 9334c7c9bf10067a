#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kestrune_update/release.hpp"
#include "kestrune_update/update_error.hpp"

// How the previous install went, as the updates folder's one-line result
// file and its install lock tell it, and the program's lines in the shared
// update log. The result is read once, when the next run builds its session.
namespace kestrune_update {

class UpdateSession;

struct InstallResult {
    struct Installed {
        ReleaseVersion version;
        friend bool operator==(const Installed&, const Installed&) = default;
    };
    struct Failed {
        std::optional<ReleaseVersion> version;
        std::string message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };

    std::variant<Installed, Failed> outcome;
    friend bool operator==(const InstallResult&, const InstallResult&) = default;
};

// The result file's first line after any byte-order marks: "ok <version>",
// "fail <version> <message>", or a "pending"/"started" line that was left
// behind (a failure: the install never ran or died). None for anything else.
std::optional<InstallResult> parse_install_result(std::string_view text);

// True while a "pending" or "started" line younger than 1,300 seconds (or
// with a time in the future, or none readable) says an install is about to
// run or running.
bool update_is_waiting(const std::filesystem::path& folder);
bool update_is_waiting_at(const std::filesystem::path& folder, std::chrono::system_clock::time_point now);

// Reads the result file and deletes it, so each result is reported once. A
// file that cannot be read, or is not UTF-8, gives none and stays.
std::optional<InstallResult> read_install_result(const std::filesystem::path& folder);

// The previous install's result, unless an install still holds the install
// lock or is about to run; a result read tidies the updates folder.
std::optional<InstallResult> take_pending_install_result(const UpdateSession& session);

// A "fail" line left by an install that no longer holds the lock, as
// InstallFailed with its message (the file is then gone); none otherwise.
std::optional<UpdateError> poll_install_failure(const UpdateSession& session);

// Appends "unix:<seconds> app: <message>\n" to the update log in one write.
// Nothing is reported: a log that cannot be written never stops an update.
void append_update_log(const UpdateSession& session, std::string_view message);
void append_update_log_in(const std::filesystem::path& folder, std::string_view message);

}  // namespace kestrune_update
