/*
 * Makes sure the updates folder exists, is a real directory of the given owner and has mode 0700.
 * It creates first and checks afterwards, so a new folder and one found in place pass the same
 * tests.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kestrune_update/updates_folder.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_update {

namespace {

UpdateError updates_folder_error(const std::filesystem::path& folder, std::string_view why) {
    return UpdateError::io("updates folder " + vorlinth_domain::lossy_utf8(folder.string()) + " " + std::string(why));
}

UpdateError updates_folder_os_error(const std::filesystem::path& folder) {
    return UpdateError::io("updates folder " + vorlinth_domain::lossy_utf8(folder.string()) + ": " +
                           vorlinth_domain::IoError::last_os_error().message());
}

}  // namespace

UpdateResult<void> prepare_updates_folder(const std::filesystem::path& folder, uid_t owner) {
    if (folder.empty()) return std::unexpected(UpdateError::io("no updates folder"));
    const std::filesystem::path above = folder.parent_path();
    // A bare relative name has an empty parent and a root is its own parent; neither needs
    // creating.
    if (!above.empty() && above != folder) {
        std::error_code failed;
        std::filesystem::create_directories(above, failed);
        if (failed) return std::unexpected(UpdateError::io(vorlinth_domain::IoError::from_code(failed).message()));
    }
    // Only this last folder is made with 0700. EEXIST says nothing about what is there, so the
    // open below decides.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(updates_folder_os_error(folder));
    // Opened without following a link, and checked through the descriptor:
    // what is checked is what stays open, whatever is renamed meanwhile.
    vorlinth_domain::UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened) {
        // lstat may overwrite errno, so the open's own error is kept for the message.
        const int why = errno;
        struct stat link {};
        // With O_DIRECTORY a link can fail as ENOTDIR rather than ELOOP, hence the second look.
        if (why == ELOOP || (::lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode)))
            return std::unexpected(updates_folder_error(folder, "is a symbolic link"));
        errno = why;
        return std::unexpected(updates_folder_os_error(folder));
    }
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0) return std::unexpected(updates_folder_os_error(folder));
    if (info.st_uid != owner) return std::unexpected(updates_folder_error(folder, "belongs to another user"));
    // The mask takes in the set-id and sticky bits: both 0755 and 02700 are put back to 0700.
    if ((info.st_mode & 07777) != 0700 && ::fchmod(opened.get(), 0700) != 0)
        return std::unexpected(updates_folder_os_error(folder));
    return {};
}

}  // namespace kestrune_update
