#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_update/release.hpp"

// The program's side of the two hand-offs with an install that runs outside
// it: a request to agree to close before the install, and the ready reply
// after the restart. Both sides meet only through files in the updates
// folder; a request that fails any check is skipped, never reported.
namespace kestrune_update {

// What the program keeps of a close request it accepted.
struct CloseRequest {
    std::string token;  // 32 hexadecimal digits
    std::filesystem::path path;
    // This instance's value in the request's "targets".
    std::string target;
    ReleaseVersion version;
    // True once every listed instance has agreed.
    bool commit = false;
    friend bool operator==(const CloseRequest&, const CloseRequest&) = default;
};

// The first acceptable "progress-*.close-request.json" while an install holds
// the install lock: at most 65,536 bytes of JSON, "expires" from now to 610
// seconds ahead, "exe" this executable (ASCII case aside), a 32-digit
// hexadecimal "token", a string under this process id in "targets", a
// release "version" and a boolean "commit". Nothing otherwise.
std::optional<CloseRequest> find_close_request(const std::filesystem::path& work_dir, std::string_view exe_path);
std::optional<CloseRequest> find_close_request_at(const std::filesystem::path& work_dir, std::string_view exe_path,
                                                  pid_t pid, std::int64_t now_seconds);

// One close request file's bytes by the checks above (all but the lock and
// the name); `path` is kept as the request's.
std::optional<CloseRequest> parse_close_request(std::string_view bytes, const std::filesystem::path& path,
                                                std::string_view exe_path, pid_t pid, std::int64_t now_seconds);

// Writes "token:target" (no line end) to "<request>.<pid>.ack" when agreeing,
// to "<request>.cancel" when not; the file error's text otherwise.
std::expected<void, std::string> answer_close_request(const CloseRequest& request, bool agree);
std::expected<void, std::string> answer_close_request_as(const CloseRequest& request, bool agree, pid_t pid);

// Answers a restart that an install asked for with a one-time token in
// `KESTRUNE_UPDATE_RESTART_TOKEN`: true when this start is no such restart
// (no well-formed token) or the ready reply was written; false when the
// restart request does not match this program or the reply could not be
// written. The reply is never written through a symbolic link.
bool confirm_restart_ready(const std::filesystem::path& work_dir, std::string_view exe_path,
                           std::string_view version);
// Whether a restart request's bytes ask this program, with this token, for
// its ready reply now.
bool restart_request_accepted(std::string_view bytes, std::string_view token, std::string_view exe_path,
                              std::string_view version, std::int64_t now_seconds);
bool confirm_restart_ready_with(const std::filesystem::path& work_dir, std::string_view exe_path,
                                std::string_view version, const std::optional<std::string>& token, pid_t pid,
                                std::int64_t now_seconds);

}  // namespace kestrune_update
