/*
 * Confines SFTP work to one root folder, the directory the server reports for "." when the session
 * opens. A path is checked as text, resolved by the server through REALPATH, and the normalised
 * answer is compared with root_, so a symbolic link is judged by where it leads and not by how it
 * is spelled. Listing goes through the same resolution before it reads a folder. The methods are
 * coroutines on the shared client_ and return failures as SftpError values.
 */
#include "vorlinth_sftp/root_session.hpp"

#include "folder_entries.hpp"
#include "subsystem_channel.hpp"
#include "vorlinth_sftp/remote_paths.hpp"

namespace vorlinth_sftp {

SftpRootSession::SftpRootSession(std::shared_ptr<protocol::SftpClient> client, std::string root)
    : client_(std::move(client)), root_(std::move(root)) {}

SftpRootSession::Result<SftpRootSession> SftpRootSession::open(const vorlinth_ssh::SshSession& session,
                                                               protocol::ClientOptions options) {
    auto channel = co_await open_sftp_channel(session);
    if (!channel) co_return std::unexpected(channel.error());
    co_return co_await open_stream(std::move(*channel), options);
}

// Setup runs in a fixed order: the client must have started before it can answer REALPATH, and
// that answer must be normalised before it can serve as the root. A failure at any step returns no
// session.
SftpRootSession::Result<SftpRootSession> SftpRootSession::open_stream(std::unique_ptr<vorlinth_ssh::ByteChannel> stream,
                                                                      protocol::ClientOptions options) {
    auto client = co_await protocol::SftpClient::start(std::move(stream), options);
    if (!client) co_return std::unexpected(sftp_protocol_error(std::move(client.error())));
    auto home = co_await (*client)->realpath(".");
    if (!home) co_return std::unexpected(sftp_protocol_error(std::move(home.error())));
    auto root = normalize_remote_path(*home);
    if (!root) co_return std::unexpected(root.error());
    co_return SftpRootSession(std::move(*client), std::move(*root));
}

SftpRootSession::Result<void> SftpRootSession::close() {
    auto closed = co_await client_->close_session();
    if (!closed) co_return std::unexpected(sftp_protocol_error(std::move(closed.error())));
    co_return Checked{};
}

// Does no text check of its own, so callers run check_path_text first. The path is passed on
// without being moved because it is needed again after the wait, to name the path in a protocol
// error.
SftpRootSession::Result<std::string> SftpRootSession::resolve_inside(std::string path) const {
    auto answer = co_await client_->realpath(path);
    co_return judge_resolved(*this, path, std::move(answer));
}

// Judges a REALPATH answer without any request of its own. The root check uses the answer, not the
// asked path: with root "/home/a", asking for "/home/a/link" and getting "/etc" back is refused.
// `asked` only labels a failed request.
std::expected<std::string, SftpError> judge_resolved(const SftpRootSession& session, std::string_view asked,
                                                     std::expected<std::string, protocol::SftpClientError> answer) {
    if (!answer) return std::unexpected(sftp_protocol_error(std::move(answer.error()), asked));
    auto normalised = normalize_remote_path(*answer);
    if (!normalised) return std::unexpected(normalised.error());
    auto inside = ensure_inside_root(session, *normalised);
    if (!inside) return std::unexpected(inside.error());
    return std::move(*normalised);
}

SftpRootSession::Result<std::string> SftpRootSession::resolve_existing(std::string path) const {
    auto checked = check_path_text(path);
    if (!checked) co_return std::unexpected(checked.error());
    co_return co_await resolve_inside(std::move(path));
}

// A destination may not exist yet, so only its parent is resolved and the final name is appended
// as given. If "/r/docs" resolves to "/r/files", then "/r/docs/new.txt" becomes
// "/r/files/new.txt". A link at the final name is therefore not followed here.
SftpRootSession::Result<std::string> SftpRootSession::resolve_destination(std::string path) const {
    auto checked = check_path_text(path);
    if (!checked) co_return std::unexpected(checked.error());
    // Compared as text before any request is sent, so naming the root itself fails without a round
    // trip.
    auto not_root = vorlinth_sftp::ensure_not_session_root(root_, path);
    if (!not_root) co_return std::unexpected(not_root.error());
    auto split = split_remote_parent(path);
    if (!split) co_return std::unexpected(split.error());
    auto parent = co_await resolve_inside(split->parent);
    if (!parent) co_return std::unexpected(parent.error());
    std::string joined = join_remote_entry_path(*parent, split->name);
    auto inside = vorlinth_sftp::ensure_inside_root(root_, joined);
    if (!inside) co_return std::unexpected(inside.error());
    co_return joined;
}

// max_entries goes to the folder read, ahead of the hidden-name filter, so leaving hidden entries
// out of the result does not change the limit passed on.
SftpRootSession::Result<std::vector<RemoteEntry>> SftpRootSession::list_directory(std::string path, bool include_hidden,
                                                                                  std::size_t max_entries) const {
    auto folder = co_await resolve_existing(std::move(path));
    if (!folder) co_return std::unexpected(folder.error());
    auto names = co_await detail::read_folder(*client_, *folder, max_entries);
    if (!names) co_return std::unexpected(std::move(names.error()));
    std::vector<RemoteEntry> entries;
    entries.reserve(names->size());
    for (auto& name : *names) {
        const bool hidden = name.filename.starts_with('.');
        if (hidden && !include_hidden) continue;
        RemoteEntry entry;
        // The path is joined before the name is moved out on the next line; in the opposite order
        // it would be built from a moved-from string. The same holds for reading the permissions
        // before the attributes are moved.
        entry.path = join_remote_entry_path(*folder, name.filename);
        entry.name = std::move(name.filename);
        entry.kind = kind_of(name.attributes.permissions);
        entry.attributes = std::move(name.attributes);
        entry.hidden = hidden;
        entries.push_back(std::move(entry));
    }
    sort_entries(entries);
    co_return entries;
}

Checked ensure_inside_root(const SftpRootSession& session, std::string_view path) {
    return ensure_inside_root(session.root(), path);
}

Checked ensure_not_session_root(const SftpRootSession& session, std::string_view path) {
    return ensure_not_session_root(session.root(), path);
}

}  // namespace vorlinth_sftp
