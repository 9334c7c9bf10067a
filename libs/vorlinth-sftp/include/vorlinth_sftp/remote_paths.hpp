#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "vorlinth_sftp/sftp_error.hpp"

// The rules every remote path and entry name of the SFTP core passes. Remote
// paths are UTF-8 texts with "/" as the only separator; nothing here asks the
// server anything.
namespace vorlinth_sftp {

using Checked = std::expected<void, SftpError>;

// Refuses a text that is blank (Unicode white space only) or holds a NUL
// byte, with InvalidPath carrying the unchanged text.
Checked check_path_text(std::string_view text);

// An absolute path without trailing "/" ("/" for slashes only). Refuses what
// check_path_text refuses and any text not starting with "/". Nothing else
// is normalised: "//", "." and ".." inside stay.
std::expected<std::string, SftpError> normalize_remote_path(std::string_view text);

struct RemoteParent {
    std::string parent;  // "." without any "/", "/" for a name at the root
    std::string name;
};
// Splits after trailing "/" are removed. Refuses an empty remainder and a
// final name of "." or "..", with InvalidPath carrying the whole text.
std::expected<RemoteParent, SftpError> split_remote_parent(std::string_view text);

// A name valid both on the server and on a Windows disk: not empty, "." or
// ".."; no NUL, "/", "\" or ":"; not ending in a blank or "."; no device
// stem (CON, PRN, AUX, NUL, COM1-9, LPT1-9 before the first ".").
Checked validate_entry_name(std::string_view name);

// The folder and the name joined by one "/".
std::string join_remote_entry_path(std::string_view folder, std::string_view name);

// Appends each component of a local relative path ("/" and "\" both
// separate them) to a remote folder. A drive or share prefix, a root, "." or
// ".." and a component that is not UTF-8 are InvalidPath with the whole
// relative path; each name must pass validate_entry_name.
std::expected<std::string, SftpError> join_relative_remote_path(std::string_view folder,
                                                                const std::filesystem::path& relative);
// The same components joined by "/" ("" for an empty path).
std::expected<std::string, SftpError> relative_path_text(const std::filesystem::path& relative);

// A target that is non-empty, NUL-free and at most MAX_SYMLINK_TARGET_BYTES.
Checked validate_symlink_target(std::string_view target);

// A normalised path at or below the root, else PathOutsideRoot.
Checked ensure_inside_root(std::string_view root, std::string_view path);
// A path naming the root itself (trailing "/" aside) is RootDeletion for the
// root "/" and RootMutation carrying the root otherwise.
Checked ensure_not_session_root(std::string_view root, std::string_view path);

// Refuses an empty local path.
Checked require_valid_path(const std::filesystem::path& path);

}  // namespace vorlinth_sftp
