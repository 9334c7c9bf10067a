#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_sftp/protocol/sftp_client.hpp"
#include "vorlinth_sftp/remote_entry.hpp"
#include "vorlinth_sftp/remote_paths.hpp"
#include "vorlinth_sftp/safety_limits.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"

namespace vorlinth_sftp {

// An SFTP session confined to its root: the server's canonical form of "."
// when the session opened. Every path an operation touches is resolved by
// the server and then checked to lie at or below the root. Copies share the
// one protocol client, so several tasks may use a session at once.
class SftpRootSession {
public:
    template <class T>
    using Result = asio::awaitable<std::expected<T, SftpError>>;

    // An unusable placeholder (what Asio needs for results between tasks).
    SftpRootSession() = default;
    SftpRootSession(std::shared_ptr<protocol::SftpClient> client, std::string root);

    // Opens a session channel on the SSH session, requests the "sftp"
    // subsystem (both within the session's channel time-out; failures are
    // Ssh), starts the client and reads the root (failures are Protocol).
    static Result<SftpRootSession> open(const vorlinth_ssh::SshSession& session, protocol::ClientOptions options = {});
    // The same over a byte stream already speaking SFTP.
    static Result<SftpRootSession> open_stream(std::unique_ptr<vorlinth_ssh::ByteChannel> stream,
                                               protocol::ClientOptions options = {});

    Result<void> close();

    // The server's canonical form of an existing path, inside the root.
    Result<std::string> resolve_existing(std::string path) const;
    Result<std::string> canonicalize(std::string path) const { return resolve_existing(std::move(path)); }
    // A path inside the root whose parent exists; its last component is not
    // resolved, so a link stays the link's own path.
    Result<std::string> resolve_destination(std::string path) const;
    // The folder's entries, sorted; names starting with "." only on request.
    // A folder of more than `max_entries` (hidden ones included) fails with
    // DirectoryEntryLimit while it is read.
    Result<std::vector<RemoteEntry>> list_directory(std::string path, bool include_hidden,
                                                    std::size_t max_entries = MAX_TREE_ENTRIES) const;

    // STAT, which follows links: "no such file" (a dangling link too) is
    // false, any other failure Protocol.
    Result<bool> remote_exists(std::string path) const;
    // The destination when it is free, else its first free keep-both name.
    Result<std::string> find_keep_both_remote_path(std::string destination) const;
    // Moves a complete partial into place by the policy; Overwrite moves an
    // existing destination aside first and restores it when the move into
    // place fails. The result names a backup that could not be removed
    // afterwards (the new content is in place all the same). A caller that
    // asked whether the destination exists alongside earlier requests passes
    // the answer, which saves asking again.
    Result<std::optional<std::string>> install_remote_partial(std::string partial, std::string destination,
                                                              ConflictPolicy policy,
                                                              std::optional<bool> destination_exists = {}) const;
    // DestinationExists when `path` exists and existing ones are not allowed.
    Result<void> refuse_existing_destination(std::string path, bool allow_existing) const;

    // Copies a local file to `destination` through a remote partial file
    // beside it; with a token the partial survives a failure and a later
    // run over the unchanged source continues it.
    // A caller's blocking check that must pass before the upload (a tree's
    // check that the file is still as listed) may come as `first`: it runs
    // in the job that opens the source, and its failure is reported before
    // any other.
    Result<TransferSummary> run_upload(std::filesystem::path source, std::string destination, ConflictPolicy policy,
                                       std::optional<ResumeToken> resume, std::optional<ProgressSender> progress,
                                       CancelFlag cancel,
                                       std::function<std::expected<void, SftpError>()> first = {}) const;
    Result<TransferSummary> upload_file(std::filesystem::path source, std::string destination, ConflictPolicy policy,
                                        std::optional<ProgressSender> progress, CancelFlag cancel) const;
    // Copies a remote file to a local `destination` through a hidden partial
    // file beside it; resumable with a token as the upload is.
    // A caller's check that must pass before the download (a tree's check
    // that the file is still as listed) may come as `first`: its request
    // travels with the download's first ones, and its answer is judged
    // before theirs.
    Result<TransferSummary> run_download(std::string source, std::filesystem::path destination, ConflictPolicy policy,
                                         std::optional<ProgressSender> progress, CancelFlag cancel,
                                         std::optional<ResumeToken> resume,
                                         std::optional<Result<void>> first = std::nullopt) const;
    Result<TransferSummary> download_file(std::string source, std::filesystem::path destination, ConflictPolicy policy,
                                          std::optional<ProgressSender> progress, CancelFlag cancel) const;

    const std::string& root() const { return root_; }
    protocol::SftpClient& client() const { return *client_; }
    const std::shared_ptr<protocol::SftpClient>& shared_client() const { return client_; }

private:
    // REALPATH of `path`, normalised and checked against the root.
    Result<std::string> resolve_inside(std::string path) const;

    std::shared_ptr<protocol::SftpClient> client_;
    std::string root_;
};

// What a REALPATH of `asked` answered, as resolve_existing judges it:
// normalised and inside the session's root, a failure naming `asked`.
std::expected<std::string, SftpError> judge_resolved(const SftpRootSession& session, std::string_view asked,
                                                     std::expected<std::string, protocol::SftpClientError> answer);

// The root checks of a session.
Checked ensure_inside_root(const SftpRootSession& session, std::string_view path);
Checked ensure_not_session_root(const SftpRootSession& session, std::string_view path);

}  // namespace vorlinth_sftp
