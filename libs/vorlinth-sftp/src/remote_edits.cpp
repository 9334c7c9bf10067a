/*
 * Changes single entries below a session's root: creating, removing, renaming, linking and setting
 * permissions. Each operation first resolves its path through the session, and those that change
 * something also refuse the root itself. The request then goes to the SftpClient, and its error is
 * turned into an SftpError naming the path. Some operations use lstat before or after the request
 * to give a more exact error than the server's status.
 */
#include "vorlinth_sftp/remote_edits.hpp"

#include "file_type_bits.hpp"
#include "folder_entries.hpp"
#include "vorlinth_sftp/remote_paths.hpp"

namespace vorlinth_sftp {

namespace {

// The nine rwx bits plus setuid, setgid and sticky. These are the lowest twelve bits without gaps,
// so `mode > MODE_BITS` finds any bit outside them.
constexpr std::uint32_t MODE_BITS = 07777;

// A path resolved for a change that is not the root (also when a ".."
// on the way leads back to it).
EditResult<std::string> resolve_for_change(const SftpRootSession& session, std::string path) {
    auto resolved = co_await session.resolve_destination(std::move(path));
    if (!resolved) co_return resolved;
    // The check runs on the resolved path, because the text as given may not look like the root.
    if (auto not_root = ensure_not_session_root(session, *resolved); !not_root)
        co_return std::unexpected(not_root.error());
    co_return resolved;
}

// The server's answer to one request about `path`, its refusal as Protocol
// naming the path.
EditResult<void> sent(protocol::SftpClient::Result<void> request, std::string_view path) {
    // The request is an awaitable that starts only here. `path` is a view, so the caller must keep
    // the string alive until this finishes; the callers pass one from their own frame.
    auto answer = co_await std::move(request);
    if (!answer) co_return std::unexpected(sftp_protocol_error(std::move(answer.error()), path));
    co_return Checked{};
}

// Whether a folder holds any entry; a folder that cannot be read counts as
// none, so its refusal stays the server's.
asio::awaitable<bool> folder_has_entries(const SftpRootSession& session, const std::string& path) {
    // Asks for at most one entry, which is enough to answer the question. A folder with more fails
    // with DirectoryEntryLimit, so that error also means there are entries.
    auto entries = co_await detail::read_folder(session.client(), path, 1);
    if (entries) co_return !entries->empty();
    co_return entries.error().kind == SftpErrorKind::DirectoryEntryLimit;
}

// After REMOVE or RMDIR failed: an entry of the other kind is refused as
// such, rather than with the server's bare "Failure" (or, from OpenSSH for
// RMDIR of a file, "No such file"), and so is a folder that still holds
// entries (the server's "Failure" again); any other refusal stays the
// server's.
EditResult<void> removed(const SftpRootSession& session, protocol::SftpClient::Result<void> request,
                         const std::string& path, bool folder) {
    auto answer = co_await std::move(request);
    // The extra lstat is spent only after a failure; a successful removal costs one request.
    if (answer) co_return Checked{};
    auto found = co_await session.client().lstat(path);
    // lstat does not follow links, so a link to a folder is not a folder here: RMDIR on it is
    // reported as UnsupportedFileKind. An entry without permissions counts as not a folder too.
    const bool is_folder = found && (found->permissions.value_or(0) & kFileTypeBits) == kFolderType;
    if (found && is_folder != folder)
        co_return std::unexpected(SftpError::of(SftpErrorKind::UnsupportedFileKind, path));
    // Only the general Failure status leads to reading the folder. A status that already says
    // more, such as a denied permission, is passed on unchanged.
    if (found && folder && answer.error().is_status(protocol::StatusCode::Failure) &&
        co_await folder_has_entries(session, path))
        co_return std::unexpected(SftpError::of(SftpErrorKind::FolderNotEmpty, path));
    co_return std::unexpected(sftp_protocol_error(std::move(answer.error()), path));
}

}  // namespace

EditResult<void> create_directory(const SftpRootSession& session, std::string path) {
    auto resolved = co_await resolve_for_change(session, std::move(path));
    if (!resolved) co_return std::unexpected(resolved.error());
    // `resolved` lives in this coroutine's frame, so the view given to sent() stays valid until
    // the answer.
    co_return co_await sent(session.client().mkdir(*resolved), *resolved);
}

EditResult<void> remove_file(const SftpRootSession& session, std::string path) {
    auto resolved = co_await resolve_for_change(session, std::move(path));
    if (!resolved) co_return std::unexpected(resolved.error());
    // The final argument is the kind expected: false here, so a failed REMOVE on a folder becomes
    // UnsupportedFileKind.
    co_return co_await removed(session, session.client().remove(*resolved), *resolved, false);
}

EditResult<void> remove_directory(const SftpRootSession& session, std::string path) {
    auto resolved = co_await resolve_for_change(session, std::move(path));
    if (!resolved) co_return std::unexpected(resolved.error());
    co_return co_await removed(session, session.client().rmdir(*resolved), *resolved, true);
}

// Neither side may be the root. The source is resolved first, so its error wins when both paths
// are bad. An existing destination is not looked for here; the server's RENAME decides, and its
// refusal is reported with the source path.
EditResult<void> rename_entry(const SftpRootSession& session, std::string source, std::string destination) {
    auto from = co_await resolve_for_change(session, std::move(source));
    if (!from) co_return std::unexpected(from.error());
    auto to = co_await resolve_for_change(session, std::move(destination));
    if (!to) co_return std::unexpected(to.error());
    co_return co_await sent(session.client().rename(*from, *to), *from);
}

EditResult<std::string> read_link(const SftpRootSession& session, std::string path) {
    // Uses resolve_destination directly, without the root check, because reading changes nothing.
    auto resolved = co_await session.resolve_destination(std::move(path));
    if (!resolved) co_return std::unexpected(resolved.error());
    auto attributes = co_await session.client().lstat(*resolved);
    if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error()), *resolved));
    // Missing permissions count as 0 and so as not a link. Checking first gives SourceNotSymlink
    // instead of the server's own status for READLINK on another kind of entry.
    if ((attributes->permissions.value_or(0) & kFileTypeBits) != kLinkType)
        co_return std::unexpected(SftpError::of(SftpErrorKind::SourceNotSymlink, std::move(*resolved)));
    auto target = co_await session.client().readlink(*resolved);
    if (!target) co_return std::unexpected(sftp_protocol_error(std::move(target.error()), *resolved));
    // The target comes from the server, so it has to pass the same text check as one given to
    // create_symlink. It is returned as stored, not resolved.
    if (auto valid = validate_symlink_target(*target); !valid) co_return std::unexpected(valid.error());
    co_return std::move(*target);
}

// `link` is resolved, but the target is stored as given, so it may be relative and need not exist.
EditResult<void> create_symlink(const SftpRootSession& session, std::string link, std::string target) {
    auto resolved = co_await resolve_for_change(session, std::move(link));
    if (!resolved) co_return std::unexpected(resolved.error());
    if (auto valid = validate_symlink_target(target); !valid) co_return std::unexpected(valid.error());
    // lstat also finds a link whose own target is missing, which stat would report as absent.
    auto existing = co_await session.client().lstat(*resolved);
    if (existing) co_return std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, std::move(*resolved)));
    // Only NoSuchFile shows that the name is free. After any other error it is unknown whether
    // something is there, so nothing is created.
    if (!existing.error().is_status(protocol::StatusCode::NoSuchFile))
        co_return std::unexpected(sftp_protocol_error(std::move(existing.error()), *resolved));
    co_return co_await sent(session.client().symlink(std::move(target), *resolved), *resolved);
}

EditResult<void> change_permissions(const SftpRootSession& session, std::string path, std::uint32_t mode) {
    auto resolved = co_await resolve_for_change(session, std::move(path));
    if (!resolved) co_return std::unexpected(resolved.error());
    if (mode > MODE_BITS) co_return std::unexpected(SftpError::invalid_permissions(mode));
    auto current = co_await session.client().lstat(*resolved);
    if (!current) co_return std::unexpected(sftp_protocol_error(std::move(current.error()), *resolved));
    const std::uint32_t type = current->permissions.value_or(0) & kFileTypeBits;
    // Links are refused because SETSTAT takes a path and would commonly act on the link's target.
    if (type == kLinkType) co_return std::unexpected(SftpError::of(SftpErrorKind::SymlinkPermissions, *resolved));
    protocol::FileAttributes change;
    // Keeps the file type next to the new mode: 0644 for a regular file is sent as 0100644. Only
    // the permissions are filled in, so the request asks for no other change.
    change.permissions = current->permissions ? (mode | type) : mode;
    co_return co_await sent(session.client().setstat(*resolved, std::move(change)), *resolved);
}

}  // namespace vorlinth_sftp
