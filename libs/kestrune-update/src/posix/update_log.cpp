/*
 * Appends one time-stamped line per call to the log in the updates folder. Logging is best effort:
 * callers learn of no failure, so an update never depends on it.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

#include "kestrune_update/install_result.hpp"
#include "kestrune_update/update_session.hpp"
#include "kestrune_update/updates_folder.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_update {

void append_update_log_in(const std::filesystem::path& folder, std::string_view message) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // A clock set before the epoch counts as 0, so the stamp has no minus sign.
    const long long seconds = std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    std::error_code ignored;
    // The error can be dropped because the open below fails if the folder is still missing.
    std::filesystem::create_directories(folder, ignored);
    vorlinth_domain::UniqueFd log(
        ::open((folder / kUpdateLogName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!log) return;
    std::string line = "unix:" + std::to_string(seconds) + " app: ";
    line.append(message);
    line.push_back('\n');
    // One write, so the install's own lines never land inside this one.
    [[maybe_unused]] const ssize_t written = ::write(log.get(), line.data(), line.size());
}

void append_update_log(const UpdateSession& session, std::string_view message) {
    // The session's work folder holds the log.
    append_update_log_in(session.work_dir(), message);
}

}  // namespace kestrune_update
