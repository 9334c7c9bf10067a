/*
 * Uploads a local folder as a whole: the tree is built under a partial name on the server and
 * takes its real name at the end. upload_directory settles the target name, walks the source,
 * makes the partial folder and hands an UploadDirection to run_directory_transfer, which calls
 * back into it for folders, checks, files and the install. The whole pass runs on the session's
 * client strand and works from the one listing taken at the start. With a resume token a failed
 * run keeps its partial folder for a later one; without a token the folder goes to removal.
 */
#include <map>
#include <vector>

#include "../file_type_bits.hpp"
#include "../folder_entries.hpp"
#include "directory_passes.hpp"
#include "local_tree_files.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/remote_tree_removal.hpp"
#include "whole_files.hpp"

namespace vorlinth_sftp {

namespace {

namespace fs = std::filesystem;
using protocol::StatusCode;

// Missing permissions read as 0, so an entry the server sent no mode for does not pass as a
// regular file.
bool is_regular(const protocol::FileAttributes& attributes) {
    return (attributes.permissions.value_or(0) & kFileTypeBits) == kRegularFileType;
}

class UploadDirection final : public detail::DirectoryDirection {
public:
    UploadDirection(const SftpRootSession& session, fs::path source, std::string partial, std::string destination,
                    ConflictPolicy policy, CancelFlag cancel, bool resumable)
        : session_(session),
          source_(std::move(source)),
          partial_(std::move(partial)),
          destination_(std::move(destination)),
          policy_(policy),
          cancel_(std::move(cancel)),
          // Without a token any failure removes the partial folder whole, so
          // a file may be renamed into place with its data; with one, only
          // once its data was taken.
          whole_(session, cancel_, !resumable, source_) {}

    // Makes a single level, so the listing has to name a parent before the folders inside it.
    Awaited<void> make_folder(const fs::path& relative) override {
        auto remote = join_relative_remote_path(partial_, relative);
        if (!remote) co_return std::unexpected(remote.error());
        co_return co_await ensure_partial_directory(session_, std::move(*remote));
    }

    Awaited<void> check_unchanged(const TreeFile& file) override {
        co_return co_await ensure_local_source_unchanged(source_ / file.relative_path, file);
    }

    // One blocking job looks at the whole run.
    asio::awaitable<detail::Outcomes> check_unchanged_run(std::span<const TreeFile> files) override {
        // The job borrows source_ and the span instead of copying up to a run's worth of entries,
        // so both must stay alive until it has finished.
        auto job = [&source = source_, files]() -> detail::Local<detail::Outcomes> {
            detail::Outcomes outcomes;
            outcomes.reserve(files.size());
            for (const auto& file : files)
                outcomes.push_back(detail::local_source_unchanged(source / file.relative_path, file));
            return outcomes;
        };
        auto outcomes = co_await detail::run_blocking(std::move(job));
        // When the job itself fails, its error is repeated for each file: a run of 64 still gives
        // 64 outcomes, and the caller's loop stops at the first.
        if (!outcomes) co_return detail::Outcomes(files.size(), std::unexpected(outcomes.error()));
        co_return std::move(*outcomes);
    }

    // Stale partials go first, then the staged copy is judged: missing means false, same content
    // means true, and a copy of equal size but other content is removed and means false. The
    // removal matters because transfer() uploads with FailIfExists and would stop at a leftover of
    // that name.
    Awaited<bool> find_complete(const TreeFile& file) override {
        auto remote = join_relative_remote_path(partial_, file.relative_path);
        if (!remote) co_return std::unexpected(remote.error());
        if (auto cleared = co_await remove_stale_partials(*remote); !cleared)
            co_return std::unexpected(cleared.error());
        auto& client = session_.client();
        auto staged = co_await client.lstat(*remote);
        if (!staged) {
            if (staged.error().is_status(StatusCode::NoSuchFile)) co_return false;
            co_return std::unexpected(sftp_protocol_error(std::move(staged.error())));
        }
        // A wrong size ends the transfer instead of leading to a new upload: with 10 bytes listed
        // and 7 staged, the result is InvalidResumePartial. A size the server left out counts as
        // 0. Equal sizes are also what makes the full read of both sides below worthwhile.
        if (!is_regular(*staged) || staged->size.value_or(0) != file.size)
            co_return std::unexpected(SftpError::of(SftpErrorKind::InvalidResumePartial, std::move(*remote)));
        auto same = co_await files_have_same_content(session_, source_ / file.relative_path, *remote, cancel_);
        // Passes on both an error and a true; what continues below is a comparison that succeeded
        // and found a difference.
        if (!same || *same) co_return same;
        auto removed = co_await client.remove(std::move(*remote));
        if (!removed) co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
        co_return false;
    }

    // The check runs in the job that opens the file for the upload.
    Awaited<std::uint64_t> transfer(const TreeFile& file, ProgressSender progress) override {
        const fs::path local = source_ / file.relative_path;
        auto remote = join_relative_remote_path(partial_, file.relative_path);
        // Without a remote path no upload job will run the check, so it is made here; a changed
        // source is then reported ahead of the path error.
        if (!remote) {
            if (auto same = co_await check_unchanged(file); !same) co_return std::unexpected(same.error());
            co_return std::unexpected(remote.error());
        }
        // Holds its own copies of the path and the listed file, so it does not depend on this
        // frame or on the caller's reference when the upload job runs it.
        auto first = [local, file] { return detail::local_source_unchanged(local, file); };
        auto sent = co_await session_.run_upload(local, std::move(*remote), ConflictPolicy::FailIfExists, std::nullopt,
                                                 std::move(progress), cancel_, std::move(first));
        if (!sent) co_return std::unexpected(sent.error());
        co_return sent->bytes;
    }

    Awaited<std::optional<std::uint64_t>> transfer_whole(const TreeFile& file,
                                                         std::span<const TreeFile> after) override {
        auto remote = join_relative_remote_path(partial_, file.relative_path);
        // transfer() reports it.
        if (!remote) co_return std::nullopt;
        // Stays empty when no later file qualifies or when the next one's path cannot be joined.
        // This file then goes alone, and the next one meets its path error on its own turn.
        std::optional<detail::NextWholeFile> following;
        if (const TreeFile* next = detail::next_whole_file(after)) {
            if (auto next_remote = join_relative_remote_path(partial_, next->relative_path))
                following = detail::NextWholeFile{next, source_ / next->relative_path, std::move(*next_remote)};
        }
        co_return co_await whole_.transfer(source_ / file.relative_path, std::move(*remote), file, std::move(following),
                                           after);
    }

    // Nothing of a file is left running once it is sent.
    Awaited<void> settle() override { co_return Checked{}; }

    std::string source_text(const TreeFile& file) const override {
        return vorlinth_domain::lossy_utf8((source_ / file.relative_path).native());
    }

    Awaited<std::optional<std::string>> install() override {
        co_return co_await install_remote_partial_directory(session_, partial_, destination_, policy_);
    }

private:
    // Removes what earlier single-file uploads of this file left behind.
    // Each folder is read once per run.
    Awaited<void> remove_stale_partials(const std::string& remote) {
        auto split = split_remote_parent(remote);
        if (!split) co_return std::unexpected(split.error());
        // The first file of a folder pays for reading it; its siblings reuse the entries. A folder
        // with 500 files is thus read once, not 500 times.
        auto listed = folders_.find(split->parent);
        if (listed == folders_.end()) {
            auto entries = co_await detail::read_folder(session_.client(), split->parent);
            if (!entries) co_return std::unexpected(std::move(entries.error()));
            listed = folders_.emplace(split->parent, std::move(*entries)).first;
        }
        const std::string prefix = partial_file_prefix(split->name, "upload");
        for (const auto& entry : listed->second) {
            const std::string& name = entry.filename;
            // Both ends of the name must match, so staged files and partials that belong to other
            // names are left alone.
            if (name.size() < prefix.size() || !name.starts_with(prefix) || !name.ends_with(".part")) continue;
            std::string path = join_remote_entry_path(split->parent, name);
            // Something else under a partial's name, such as a folder or a link, is not deleted
            // but ends the transfer.
            if (!is_regular(entry.attributes))
                co_return std::unexpected(SftpError::of(SftpErrorKind::InvalidResumePartial, std::move(path)));
            // The stored entries are not updated after a removal, and another client may have been
            // quicker, so a name that is already gone counts as removed.
            auto removed = co_await session_.client().remove(std::move(path));
            if (!removed && !removed.error().is_status(StatusCode::NoSuchFile))
                co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
        }
        co_return Checked{};
    }

    // Held by reference: the session must outlive this object and the transfer that uses it.
    const SftpRootSession& session_;
    fs::path source_;
    std::string partial_;
    std::string destination_;
    ConflictPolicy policy_;
    CancelFlag cancel_;
    // Must stay declared after cancel_ and source_: members are initialized in declaration order,
    // and this one is built from those two, the constructor's parameters having been moved from by
    // then.
    detail::WholeFileUploads whole_;
    // Entries by parent folder, as read during the preparation pass. That pass ends before the
    // first file is sent, so partials of this run are not among them.
    std::map<std::string, std::vector<protocol::NameEntry>> folders_;
};

}  // namespace

// The order matters: names and conflicts are settled before the partial folder is made, so a
// refusal up to that point leaves no partial folder behind. The session is taken by reference and
// must live until the coroutine ends.
DirectoryResult<TransferSummary> upload_directory(const SftpRootSession& session, fs::path source,
                                                  std::string destination, std::optional<ProgressSender> progress,
                                                  CancelFlag cancel, ConflictPolicy policy,
                                                  std::optional<ResumeToken> token) {
    if (source.empty()) co_return std::unexpected(SftpError::invalid_path({}, PathRule::EmptyOrNul));
    auto resolved = co_await session.resolve_destination(std::move(destination));
    if (!resolved) co_return std::unexpected(resolved.error());
    if (auto not_root = ensure_not_session_root(session, *resolved); !not_root)
        co_return std::unexpected(not_root.error());
    std::string target = std::move(*resolved);
    // From here on the target is the free name, so the conflict check, the partial name and the
    // summary all refer to it.
    if (policy == ConflictPolicy::KeepBoth) {
        auto free = co_await session.find_keep_both_remote_path(target);
        if (!free) co_return std::unexpected(free.error());
        target = std::move(*free);
    }
    auto listing = co_await walk_local_tree(source, cancel);
    if (!listing) co_return std::unexpected(listing.error());
    auto refused = co_await session.refuse_existing_destination(target, policy != ConflictPolicy::FailIfExists);
    if (!refused) co_return std::unexpected(refused.error());
    const std::string source_text = vorlinth_domain::lossy_utf8(source.native());
    std::string partial;
    // The token and a fingerprint of the source path and listing go into the name, which ties a
    // partial folder to the tree it was begun for.
    if (token) {
        auto fingerprint = tree_resume_fingerprint(source_text, *listing);
        if (!fingerprint) co_return std::unexpected(fingerprint.error());
        partial = resumable_directory_partial_name(target, "directory-upload", *token, *fingerprint);
    } else {
        partial = partial_file_name(target, "directory-upload");
    }
    if (auto made = co_await ensure_partial_directory(session, partial); !made) co_return std::unexpected(made.error());

    // The job points at listing and progress in this coroutine's frame, which stays in place until
    // the transfer below has been awaited.
    detail::DirectoryJob job;
    job.kind = TransferKind::Upload;
    job.source = source_text;
    job.destination = target;
    job.listing = &*listing;
    job.resumable = token.has_value();
    job.cancel = cancel;
    job.progress = &progress;
    // Gets a copy of the partial name, since the removal after a failure still needs it here.
    UploadDirection direction(session, source, partial, target, policy, cancel, token.has_value());
    // Only creates the coroutine; an asio awaitable does not start until it is awaited or spawned,
    // so its steps all run on the client strand.
    auto transfer = detail::run_directory_transfer(direction, job);
    auto summary = co_await detail::run_on_client(session, std::move(transfer));
    // A failure with a token returns as it is and keeps the partial folder for resuming. Without
    // one, the transfer's error is handed to the removal, whose result becomes the error returned.
    if (summary || token) co_return summary;
    co_return std::unexpected(
        co_await remove_remote_partial_tree(session, std::move(partial), std::move(summary.error())));
}

}  // namespace vorlinth_sftp
