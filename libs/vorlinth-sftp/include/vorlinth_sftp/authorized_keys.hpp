#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_sftp/authorized_keys_text.hpp"
#include "vorlinth_sftp/root_session.hpp"

// Adding one public key to the authorized_keys file of the account a session
// is logged in as. The ".ssh" folder and the file are inspected without
// following links, the file is read within MAX_AUTHORIZED_KEYS_BYTES and must
// be UTF-8, a key already present (whatever its comment or options) is found
// by its fingerprint, and the new content is built in memory before anything
// is written.
namespace vorlinth_sftp {

struct SshDirectoryPaths {
    std::string ssh_directory;    // "<home>/.ssh"
    std::string authorized_keys;  // "<home>/.ssh/authorized_keys"
};

// The paths below the session's canonical form of ".".
asio::awaitable<std::expected<SshDirectoryPaths, SftpError>> ssh_directory_path(const SftpRootSession& session);
// Whether the folder exists; UnsafeSshDirectory when the entry is anything
// but a folder (a link to one included).
asio::awaitable<std::expected<bool, SftpError>> check_ssh_directory(const SftpRootSession& session, std::string path);
// The file's text, or nothing when it does not exist. UnsafeAuthorizedKeysPath
// for anything but a regular file, AuthorizedKeysTooLarge by its size
// attribute (before opening) or by what was read,
// InvalidAuthorizedKeysEncoding when it is not UTF-8.
asio::awaitable<std::expected<std::optional<std::string>, SftpError>> read_authorized_keys(
    const SftpRootSession& session, std::string path);
// Sets the permission bits of a path, keeping its file-type bits; a link is
// refused (SymlinkPermissions) without sending anything.
asio::awaitable<std::expected<void, SftpError>> set_permissions(const SftpRootSession& session, std::string path,
                                                                std::uint32_t mode);

// What installing a key would do, worked out without changing anything: a
// key already present counts as installed; otherwise `new_text` is the file
// as it will be.
struct AuthorizedKeyPlan {
    SshDirectoryPaths paths;
    bool directory_exists = false;
    // The file as read; nothing when it (or the folder) does not exist.
    std::optional<std::string> current_text;
    std::string fingerprint;
    bool already_installed = false;
    std::string new_text;
};

asio::awaitable<std::expected<AuthorizedKeyPlan, SftpError>> plan_authorized_key(const SftpRootSession& session,
                                                                                 std::string_view key_line);
// Carries out a plan that is not already installed. A missing ".ssh" is
// made 0700 in its MKDIR; the text goes into a 0600 partial file beside
// authorized_keys. Just before the partial takes the file's place the file is
// read again: when it changed since the plan, nothing is replaced and the
// result is AuthorizedKeysChanged (plan and apply again). When the server
// offers posix-rename the file is replaced in one step, so there is never a
// moment without it; otherwise the old file is moved aside first and
// restored if the new one cannot take its place; a backup that cannot be
// removed afterwards is named in the result. Any failure removes the partial.
asio::awaitable<std::expected<std::optional<std::string>, SftpError>> apply_authorized_key(
    const SftpRootSession& session, const AuthorizedKeyPlan& plan);

}  // namespace vorlinth_sftp
