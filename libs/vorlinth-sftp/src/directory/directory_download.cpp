/*
 * Downloads a remote folder tree into a local partial folder and installs that folder under the
 * destination name. download_directory resolves the paths, lists the tree, chooses the partial
 * folder and starts the shared directory transfer, which works through a DownloadDirection for
 * everything specific to downloading. That class checks remote files against the listing,
 * recognises files already staged by an earlier run, fetches the rest and does the final install.
 * Local disk work such as looking, listing and removing is handed to run_blocking, away from the
 * coroutine. With a resume token a failed run keeps its partial folder; without one the folder is
 * removed.
 */
#include <map>
#include <memory>

#include "../transfer/request_batch.hpp"
#include "directory_passes.hpp"
#include "local_tree_files.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/protocol/requests.hpp"
#include "whole_files.hpp"

namespace vorlinth_sftp {

namespace {

namespace fs = std::filesystem;
using detail::Local;

using FolderNames = std::shared_ptr<const std::vector<std::string>>;

// Removes the stale single-file partials of a staged file among the names of
// its folder (refusing folders and links among them) and tells whether a
// staged copy of the listed size is there; one of another size, a folder or
// a link is refused.
Local<bool> clear_staged_file(const fs::path& local, std::uint64_t size, const std::vector<std::string>& names) {
    // Touches the local disk directly, so find_complete runs it as a blocking job. A true result
    // speaks for type and size alone; the contents are compared afterwards.
    const std::string name = local_final_name(local);
    if (name.empty())
        return std::unexpected(SftpError::invalid_path(detail::display_local_path(local), PathRule::NoFileName));
    const fs::path folder = local_parent(local);
    const std::string prefix = local_partial_prefix(name, "download");
    for (const auto& entry : names) {
        // Names that are not valid UTF-8 are passed over and left on disk.
        if (!vorlinth_domain::is_valid_utf8(entry)) continue;
        // Both the prefix made from this file's name and the .part ending must match, so staged
        // files and the partials of other names in the folder stay.
        if (entry.size() < prefix.size() || !entry.starts_with(prefix) || !entry.ends_with(".part")) continue;
        const fs::path stale = folder / entry;
        auto found = detail::look_at_local(stale);
        if (!found) return std::unexpected(found.error());
        // The names were read earlier and may be out of date, so one that has vanished meanwhile
        // is no error.
        if (!*found) continue;
        // Stops the run rather than removing a folder or a link that happens to carry a partial's
        // name.
        if ((*found)->folder || (*found)->link)
            return std::unexpected(
                SftpError::of(SftpErrorKind::InvalidResumePartial, detail::display_local_path(stale)));
        if (auto removed = detail::remove_if_present(stale); !removed) return std::unexpected(removed.error());
    }
    auto staged = detail::look_at_local(local);
    if (!staged) return std::unexpected(staged.error());
    // Nothing staged is the ordinary case of a first run: false sends the file on to be
    // downloaded.
    if (!*staged) return false;
    if (!(*staged)->regular || (*staged)->size != size)
        return std::unexpected(SftpError::of(SftpErrorKind::InvalidResumePartial, detail::display_local_path(local)));
    return true;
}

// The download side of a directory transfer. It holds the session by reference and must stay alive
// for the whole run, because the coroutines it returns use its members.
class DownloadDirection final : public detail::DirectoryDirection {
public:
    DownloadDirection(const SftpRootSession& session, std::string source, fs::path partial, fs::path destination,
                      ConflictPolicy policy, CancelFlag cancel)
        : session_(session),
          source_(std::move(source)),
          partial_(std::move(partial)),
          destination_(std::move(destination)),
          policy_(policy),
          cancel_(std::move(cancel)),
          whole_(session, cancel_) {}

    Awaited<void> make_folder(const fs::path& relative) override {
        co_return co_await ensure_local_partial_directory(partial_ / relative);
    }

    Awaited<void> check_unchanged(const TreeFile& file) override {
        auto remote = join_relative_remote_path(source_, file.relative_path);
        if (!remote) co_return std::unexpected(remote.error());
        // The LSTAT result is compared with the listed file, so a source that changed since the
        // walk is reported instead of mixed into the tree.
        co_return co_await ensure_remote_source_unchanged(session_, std::move(*remote), file);
    }

    // The run's LSTATs go out together and are answered with one wake-up.
    asio::awaitable<detail::Outcomes> check_unchanged_run(std::span<const TreeFile> files) override {
        detail::RequestBatch batch(session_.client(), cancel_);
        // Every outcome starts as success, and the loops below write failures into their own
        // slots, so outcomes[i] belongs to files[i] throughout.
        detail::Outcomes outcomes(files.size());
        // Kept as long as files even when a path is refused. The reply number is stored beside the
        // path because it need not equal i once an entry has been skipped.
        std::vector<std::pair<std::string, std::size_t>> asked(files.size());  // path, reply
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto remote = join_relative_remote_path(source_, files[i].relative_path);
            if (!remote) {
                // A path that cannot be joined fails just this file; the others in the run are
                // still asked.
                outcomes[i] = std::unexpected(std::move(remote.error()));
                continue;
            }
            asked[i] = {*remote, batch.add(protocol::PacketType::Lstat, protocol::path_request(*remote))};
        }
        // Cancelled: the pass looks at the flag before each outcome.
        if (!co_await batch.send()) co_return outcomes;
        for (std::size_t i = 0; i < files.size(); ++i) {
            // No request went out for this file. Its entry in asked still holds the default reply
            // number 0, which may belong to another file's answer.
            if (!outcomes[i]) continue;
            auto found = detail::decoded(batch.reply(asked[i].second),
                                         [](const protocol::Packet& packet) { return protocol::decode_attrs(packet); });
            outcomes[i] = detail::remote_source_unchanged(asked[i].first, files[i], std::move(found));
        }
        co_return outcomes;
    }

    // Answers true only for a staged file whose content matches the remote one. False means the
    // place is free and the file must be fetched; an error stops the decision altogether.
    Awaited<bool> find_complete(const TreeFile& file) override {
        auto remote = join_relative_remote_path(source_, file.relative_path);
        if (!remote) co_return std::unexpected(remote.error());
        const fs::path local = partial_ / file.relative_path;
        auto names = co_await names_in(local_parent(local));
        if (!names) co_return std::unexpected(names.error());
        // Captures copies, and the shared pointer keeps the name list alive while the job runs
        // elsewhere.
        auto job = [local, size = file.size, names = *names] { return clear_staged_file(local, size, *names); };
        auto staged = co_await detail::run_blocking(std::move(job));
        // Passes on both an error and a plain false; the costly content comparison is left for a
        // staged file of the right size.
        if (!staged || !*staged) co_return staged;
        auto same = co_await files_have_same_content(session_, local, std::move(*remote), cancel_);
        if (!same || *same) co_return same;
        // Same size but different content: the staged file has to go, because transfer() downloads
        // with FailIfExists and would be refused by it.
        auto removal = [local] { return detail::remove_if_present(local); };
        if (auto removed = co_await detail::run_blocking(std::move(removal)); !removed)
            co_return std::unexpected(removed.error());
        co_return false;
    }

    // The check's LSTAT travels with the download's first requests.
    Awaited<std::uint64_t> transfer(const TreeFile& file, ProgressSender progress) override {
        auto remote = join_relative_remote_path(source_, file.relative_path);
        if (!remote) co_return std::unexpected(remote.error());
        // An awaitable does not start until it is awaited, so this only prepares the check.
        // Ownership moves into run_download, and file must stay valid until that call is over.
        std::optional<Awaited<void>> first(check_unchanged(file));
        auto received = co_await session_.run_download(std::move(*remote), partial_ / file.relative_path,
                                                       ConflictPolicy::FailIfExists, std::move(progress), cancel_,
                                                       std::nullopt, std::move(first));
        if (!received) co_return std::unexpected(received.error());
        co_return received->bytes;
    }

    // An empty result means the file was not taken here and the caller should use transfer() for
    // it, while a number is the byte count.
    Awaited<std::optional<std::uint64_t>> transfer_whole(const TreeFile& file,
                                                         std::span<const TreeFile> after) override {
        auto remote = join_relative_remote_path(source_, file.relative_path);
        if (!remote) {
            // transfer() reports it, once the files before are settled.
            if (auto settled = co_await whole_.settle(); !settled) co_return std::unexpected(settled.error());
            co_return std::nullopt;
        }
        // Names the next candidate so that its work can be lined up with this file's. It points
        // into the listing, which must therefore outlive the run.
        std::optional<detail::NextWholeFile> following;
        if (const TreeFile* next = detail::next_whole_file(after)) {
            // A path that cannot be joined merely leaves following empty; the error comes up when
            // that file's own turn arrives.
            if (auto next_remote = join_relative_remote_path(source_, next->relative_path))
                following = detail::NextWholeFile{next, partial_ / next->relative_path, std::move(*next_remote)};
        }
        co_return co_await whole_.transfer(std::move(*remote), partial_ / file.relative_path, file,
                                           std::move(following));
    }

    Awaited<void> settle() override { co_return co_await whole_.settle(); }

    std::string source_text(const TreeFile& file) const override {
        // Text for messages has to exist even for a path that cannot be joined, so the root of the
        // source stands in for it.
        return join_relative_remote_path(source_, file.relative_path).value_or(source_);
    }

    Awaited<std::optional<std::string>> install() override {
        // Until this step the run writes below partial_, so a failure before it leaves the
        // destination name as it was.
        co_return co_await install_local_partial_directory(partial_, destination_, policy_);
    }

private:
    // The names in a folder of the partial folder, read once per run.
    Awaited<FolderNames> names_in(const fs::path& folder) {
        // Many files share a folder, so its names are read from disk once and every later question
        // gets the same shared list. A folder of 500 files costs one listing instead of 500.
        if (auto known = folders_.find(folder); known != folders_.end()) co_return known->second;
        auto job = [folder]() -> Local<FolderNames> {
            auto names = detail::local_folder_names(folder);
            if (!names) return std::unexpected(names.error());
            return std::make_shared<const std::vector<std::string>>(std::move(*names));
        };
        auto names = co_await detail::run_blocking(std::move(job));
        // Only a successful read is remembered; after a failure the next file in that folder tries
        // again.
        if (names) folders_.emplace(folder, *names);
        co_return names;
    }

    const SftpRootSession& session_;
    std::string source_;
    fs::path partial_;
    fs::path destination_;
    ConflictPolicy policy_;
    // Must stay declared before whole_: the constructor passes this member to whole_, and members
    // are built in the order of their declaration.
    CancelFlag cancel_;
    detail::WholeFileDownloads whole_;
    // Not updated when partials are removed, which is why clear_staged_file looks at each matching
    // name again before acting on it.
    std::map<fs::path, FolderNames> folders_;
};

}  // namespace

DirectoryResult<TransferSummary> download_directory(const SftpRootSession& session, std::string source,
                                                    fs::path destination, std::optional<ProgressSender> progress,
                                                    CancelFlag cancel, ConflictPolicy policy,
                                                    std::optional<ResumeToken> token) {
    // The resolved source is used for the walk, the fingerprint and the direction, so all three
    // speak of the same path.
    auto resolved = co_await session.resolve_existing(std::move(source));
    if (!resolved) co_return std::unexpected(resolved.error());
    if (auto valid = require_valid_path(destination); !valid) co_return std::unexpected(valid.error());
    // The free name is chosen before the partial path is derived, so the partial belongs to the
    // final name and not to the one first asked for.
    if (policy == ConflictPolicy::KeepBoth) {
        auto free = co_await find_keep_both_local_path(destination);
        if (!free) co_return std::unexpected(free.error());
        destination = std::move(*free);
    }
    auto listing = co_await walk_remote_tree(session, *resolved, cancel);
    if (!listing) co_return std::unexpected(listing.error());
    // Checked ahead of the transfer, so a taken name is refused before any file is fetched. The
    // policy still travels to install(), since the name can be taken while the download runs.
    if (policy == ConflictPolicy::FailIfExists) {
        auto job = [destination] { return detail::local_exists(destination); };
        auto exists = co_await detail::run_blocking(std::move(job));
        if (!exists) co_return std::unexpected(exists.error());
        if (*exists)
            co_return std::unexpected(
                SftpError::of(SftpErrorKind::DestinationExists, detail::display_local_path(destination)));
    }
    std::expected<fs::path, SftpError> partial;
    if (token) {
        // The partial path depends on the destination, the token and a fingerprint of the source
        // path and listing. A later run with the same inputs arrives at the same folder and can
        // pick up the files staged there.
        auto fingerprint = tree_resume_fingerprint(*resolved, *listing);
        if (!fingerprint) co_return std::unexpected(fingerprint.error());
        partial = local_resumable_directory_partial_path(destination, "directory-download", *token, *fingerprint);
    } else {
        partial = local_partial_path(destination, "directory-download");
    }
    if (!partial) co_return std::unexpected(partial.error());
    if (auto made = co_await ensure_local_partial_directory(*partial); !made) co_return std::unexpected(made.error());

    // The job points at the listing and the progress sender in this coroutine's frame, which stays
    // in place until the transfer below has finished.
    detail::DirectoryJob job;
    job.kind = TransferKind::Download;
    job.source = *resolved;
    job.destination = detail::display_local_path(destination);
    job.listing = &*listing;
    job.resumable = token.has_value();
    job.cancel = cancel;
    job.progress = &progress;
    DownloadDirection direction(session, *resolved, *partial, destination, policy, cancel);
    // The transfer is only created here; it runs when run_on_client awaits it.
    auto transfer = detail::run_directory_transfer(direction, job);
    auto summary = co_await detail::run_on_client(session, std::move(transfer));
    // With a token the partial folder is kept on failure too, since it is what the next run
    // resumes from.
    if (summary || token) co_return summary;
    auto removed = co_await remove_local_tree(*partial);
    // After a clean removal the transfer's own error is returned. If the removal fails as well,
    // the error below carries both messages, so the caller learns that files were left behind.
    if (removed) co_return summary;
    co_return std::unexpected(SftpError::cleanup_failed(summary.error().message(), removed.error().message()));
}

}  // namespace vorlinth_sftp
