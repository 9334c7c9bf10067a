/*
 * Adds a public key to the authorized_keys file of a remote account in two phases.
 * plan_authorized_key only reads: it finds the folder and file, looks for the key and prepares the
 * new text. apply_authorized_key then writes that text to a partial file, checks that folder and
 * file are still as planned, and puts the partial in place. The AuthorizedKeyPlan links the two,
 * and both phases read through check_ssh_directory and read_authorized_keys, so the same refusals
 * apply each time.
 */
#include "../file_type_bits.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/authorized_keys.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/protocol/write_window.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp {

using protocol::FileAttributes;
using protocol::StatusCode;

namespace {

constexpr std::uint32_t PERMISSION_BITS = 07777;

// Attributes without permissions give 0, which is none of the known types: the folder and
// regular-file checks then refuse the path, while the link check lets it pass.
std::uint32_t type_of(const FileAttributes& attributes) {
    return attributes.permissions.value_or(0) & kFileTypeBits;
}

// At most `limit` + 1 bytes of an open file, so a file that outgrew its
// size attribute is still caught.
Awaited<std::string> read_bounded(protocol::SftpClient& client, const protocol::RemoteHandle& file,
                                  std::uint64_t limit) {
    std::string text;
    while (text.size() <= limit) {
        // With a limit of 100 the first read asks for 101 bytes; once 100 have come, one more is
        // still asked for, to see whether the file goes on. The cap of 65536 also keeps the
        // narrowing cast exact.
        const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(limit + 1 - text.size(), 65536));
        auto got = co_await client.read(file, text.size(), want);
        if (!got) co_return std::unexpected(sftp_protocol_error(got.error()));
        if (!*got || (*got)->empty()) break;
        text += **got;
    }
    co_return text;
}

// The whole text into an open file, flushed to the server's disk.
Awaited<void> write_text(const SftpRootSession& session, const protocol::RemoteHandle& file, const std::string& text) {
    auto& client = session.client();
    protocol::WriteWindow window(session.shared_client(), file);
    // At least 1, because a step of 0 would keep the loop below from ever ending.
    const std::size_t piece = std::max<std::size_t>(1, client.max_write_length());
    for (std::size_t at = 0; at < text.size(); at += piece) {
        auto written = co_await window.write(at, text.substr(at, piece));
        if (!written) co_return std::unexpected(sftp_protocol_error(written.error()));
    }
    // The flush comes before the fsync, so that the sync covers the whole text.
    auto flushed = co_await window.flush();
    if (!flushed) co_return std::unexpected(sftp_protocol_error(flushed.error()));
    // fsync is an optional extension; without it the text is written but not forced to disk.
    if (client.extensions().fsync) {
        auto synced = co_await client.fsync(file);
        if (!synced) co_return std::unexpected(sftp_protocol_error(synced.error()));
    }
    co_return Checked{};
}

// The partial file with the new text, closed and 0600.
Awaited<void> fill_partial(const SftpRootSession& session, protocol::RemoteHandle file, const std::string& partial,
                           const std::string& text) {
    // On failure the handle is dropped with this coroutine, which closes it unawaited.
    auto written = co_await write_text(session, file, text);
    if (!written) co_return written;
    // A failed close counts as a failed write, so such a partial is not installed.
    auto closed = co_await session.client().close(std::move(file));
    if (!closed) co_return std::unexpected(sftp_protocol_error(closed.error()));
    co_return co_await set_permissions(session, partial, 0600);
}

// The ".ssh" folder and authorized_keys as the plan found them, read again.
Awaited<void> check_unchanged(const SftpRootSession& session, const AuthorizedKeyPlan& plan) {
    const auto changed = [&] {
        return SftpError::of(SftpErrorKind::AuthorizedKeysChanged, plan.paths.authorized_keys);
    };
    // The folder must exist by now: either the plan found it or apply_authorized_key has just made
    // it.
    auto folder = co_await check_ssh_directory(session, plan.paths.ssh_directory);
    if (!folder) co_return std::unexpected(folder.error());
    if (!*folder) co_return std::unexpected(changed());
    auto now = co_await read_authorized_keys(session, plan.paths.authorized_keys);
    if (!now) co_return std::unexpected(now.error());
    // Compares optionals, so a file that was missing and still is counts as unchanged, while one
    // that appeared, even empty, or vanished does not.
    if (*now != plan.current_text) co_return std::unexpected(changed());
    co_return Checked{};
}

// The partial in the file's place: in one step where the server allows it,
// so the file never goes missing.
Awaited<std::optional<std::string>> replace_file(const SftpRootSession& session, const std::string& partial,
                                                 const AuthorizedKeyPlan& plan) {
    auto& client = session.client();
    // A POSIX rename replaces its target in one step. Without the extension, or when the plan
    // found no file, the session's own install does the work.
    if (plan.current_text && client.extensions().posix_rename) {
        auto replaced = co_await client.posix_rename(partial, plan.paths.authorized_keys);
        if (!replaced) co_return std::unexpected(sftp_protocol_error(std::move(replaced.error())));
        co_return std::optional<std::string>();
    }
    co_return co_await session.install_remote_partial(partial, plan.paths.authorized_keys, ConflictPolicy::Overwrite);
}

}  // namespace

Awaited<SshDirectoryPaths> ssh_directory_path(const SftpRootSession& session) {
    // "." resolves to the folder the SFTP session starts in, taken here as the home.
    auto home = co_await session.canonicalize(".");
    if (!home) co_return std::unexpected(home.error());
    std::string folder = std::move(*home);
    // "/home/u/" gives "/home/u/.ssh", and a home of "/" gives "/.ssh" and not "//.ssh".
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    folder += "/.ssh";
    co_return SshDirectoryPaths{folder, folder + "/authorized_keys"};
}

// False means that nothing is there; a link, even one to a folder, is an error, as lstat does not
// follow it.
Awaited<bool> check_ssh_directory(const SftpRootSession& session, std::string path) {
    auto attributes = co_await session.client().lstat(path);
    if (!attributes) {
        if (attributes.error().is_status(StatusCode::NoSuchFile)) co_return false;
        co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    }
    if (type_of(*attributes) != kFolderType)
        co_return std::unexpected(SftpError::of(SftpErrorKind::UnsafeSshDirectory, std::move(path)));
    co_return true;
}

// An empty optional means that there is no file, which callers keep apart from an empty file.
Awaited<std::optional<std::string>> read_authorized_keys(const SftpRootSession& session, std::string path) {
    auto& client = session.client();
    auto attributes = co_await client.lstat(path);
    if (!attributes) {
        if (attributes.error().is_status(StatusCode::NoSuchFile)) co_return std::optional<std::string>();
        co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    }
    if (type_of(*attributes) != kRegularFileType)
        co_return std::unexpected(SftpError::of(SftpErrorKind::UnsafeAuthorizedKeysPath, std::move(path)));
    // Refuses a large file before opening it. The size may be absent or out of date, so the length
    // is checked again after reading.
    if (attributes->size.value_or(0) > MAX_AUTHORIZED_KEYS_BYTES)
        co_return std::unexpected(SftpError::of(SftpErrorKind::AuthorizedKeysTooLarge));
    auto opened = co_await client.open(path, protocol::OPEN_READ);
    if (!opened) co_return std::unexpected(sftp_protocol_error(std::move(opened.error())));
    auto text = co_await read_bounded(client, *opened, MAX_AUTHORIZED_KEYS_BYTES);
    // Closed before the read's result is judged, so a failed read does not leave the file open.
    auto closed = co_await client.close(std::move(*opened));
    if (!text) co_return std::unexpected(text.error());
    if (!closed) co_return std::unexpected(sftp_protocol_error(closed.error()));
    if (text->size() > MAX_AUTHORIZED_KEYS_BYTES)
        co_return std::unexpected(SftpError::of(SftpErrorKind::AuthorizedKeysTooLarge));
    if (!vorlinth_domain::is_valid_utf8(*text))
        co_return std::unexpected(SftpError::of(SftpErrorKind::InvalidAuthorizedKeysEncoding));
    co_return std::move(*text);
}

Awaited<void> set_permissions(const SftpRootSession& session, std::string path, std::uint32_t mode) {
    auto& client = session.client();
    auto attributes = co_await client.lstat(path);
    if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    // Refused because changing the mode through a link would commonly change its target.
    if (type_of(*attributes) == kLinkType)
        co_return std::unexpected(SftpError::of(SftpErrorKind::SymlinkPermissions, std::move(path)));
    FileAttributes change;
    // Only the permission bits are replaced: 0100644 with a mode of 0600 becomes 0100600, keeping
    // the file type.
    change.permissions = attributes->permissions ? mode | (*attributes->permissions & ~PERMISSION_BITS) : mode;
    auto changed = co_await client.setstat(std::move(path), change);
    if (!changed) co_return std::unexpected(sftp_protocol_error(std::move(changed.error())));
    co_return Checked{};
}

Awaited<AuthorizedKeyPlan> plan_authorized_key(const SftpRootSession& session, std::string_view key_line) {
    // A malformed key line fails here, before any request goes to the server.
    auto parsed = parse_public_key_line(key_line);
    if (!parsed) co_return std::unexpected(parsed.error());
    auto paths = co_await ssh_directory_path(session);
    if (!paths) co_return std::unexpected(paths.error());
    AuthorizedKeyPlan plan;
    plan.paths = std::move(*paths);
    plan.fingerprint = parsed->fingerprint();
    auto folder = co_await check_ssh_directory(session, plan.paths.ssh_directory);
    if (!folder) co_return std::unexpected(folder.error());
    plan.directory_exists = *folder;
    if (plan.directory_exists) {
        auto text = co_await read_authorized_keys(session, plan.paths.authorized_keys);
        if (!text) co_return std::unexpected(text.error());
        plan.current_text = std::move(*text);
    }
    // A missing file is treated as empty text. The view points into the plan, so current_text must
    // not change while it is used.
    const std::string_view current = plan.current_text ? std::string_view(*plan.current_text) : std::string_view();
    for (const auto& present : authorized_key_fingerprints(current)) {
        // Compared by fingerprint and not by line, so the key is found even where the rest of its
        // line differs.
        if (present == plan.fingerprint) plan.already_installed = true;
    }
    // new_text stays empty in this case, which is why apply_authorized_key looks at
    // already_installed before anything else.
    if (plan.already_installed) co_return plan;
    auto text = append_authorized_key(current, parsed->openssh_line());
    if (!text) co_return std::unexpected(text.error());
    plan.new_text = std::move(*text);
    co_return plan;
}

Awaited<std::optional<std::string>> apply_authorized_key(const SftpRootSession& session,
                                                         const AuthorizedKeyPlan& plan) {
    if (plan.already_installed) co_return std::optional<std::string>();
    auto& client = session.client();
    if (!plan.directory_exists) {
        FileAttributes private_folder;
        private_folder.permissions = 0700;
        auto made = co_await client.mkdir(plan.paths.ssh_directory, private_folder);
        if (!made) co_return std::unexpected(sftp_protocol_error(std::move(made.error())));
        // The mode sent with mkdir is only a request that the server may narrow, so it is set
        // again explicitly. A folder made here stays even if a later step fails.
        auto moded = co_await set_permissions(session, plan.paths.ssh_directory, 0700);
        if (!moded) co_return std::unexpected(moded.error());
    }
    const std::string partial = partial_file_name(plan.paths.authorized_keys, "authorized-key");
    FileAttributes private_file;
    private_file.permissions = 0600;
    // OPEN_EXCLUSIVE makes the open fail if the name is taken, so an existing file is not written
    // over. The mode goes along so that the partial is private before it holds any text.
    auto created = co_await client.open(
        partial, protocol::OPEN_WRITE | protocol::OPEN_CREATE | protocol::OPEN_EXCLUSIVE, private_file);
    if (!created) co_return std::unexpected(sftp_protocol_error(std::move(created.error())));
    auto filled = co_await fill_partial(session, std::move(*created), partial, plan.new_text);
    // Checked after the slow writing and right before the replacement, to catch changes made in
    // the meantime.
    if (filled) filled = co_await check_unchanged(session, plan);
    // Starts out as a success holding nothing, so both branches below must assign it.
    std::expected<std::optional<std::string>, SftpError> installed;
    if (filled)
        installed = co_await replace_file(session, partial, plan);
    else
        installed = std::unexpected(std::move(filled.error()));
    // From the creation of the partial on, failures meet here: the partial is removed, and the
    // error to report comes back from that removal.
    if (!installed)
        co_return std::unexpected(co_await remove_remote_partial_file(session, partial, std::move(installed.error())));
    co_return installed;
}

}  // namespace vorlinth_sftp
