/*
 * Tests the steps of a transfer and transfers as a whole: the names of keep-both copies and
 * partial files, the relay that folds one file's progress into a larger total, and uploads and
 * downloads against a real sftp-server. The Transfers fixture starts the server and opens the
 * session, and its upload and download helpers block until the transfer has ended. Cancelling
 * midway therefore needs a coroutine started beforehand, which watches the progress channel and
 * sets the shared cancel flag. The tests then judge a transfer by its result and by the files it
 * leaves behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <filesystem>
#include <limits>
#include <random>

#include "sftp_test_support.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;
using testing::random_bytes;

// A fixed token makes the names of resumable partials predictable, so they can be written out in
// full and found again by a later run.
const ResumeToken token = *ResumeToken::parse("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string kind_of_error(const std::expected<TransferSummary, SftpError>& result) {
    return result ? "ok" : kind_name(result.error().kind);
}

TEST(TransferNames, KeepBothCandidates) {
    // The number goes before the last extension, so archive.tar.gz splits into archive.tar and gz.
    // A leading dot starts no extension, and a trailing dot has an empty one and is dropped:
    // "notes." becomes "notes (1)".
    const std::pair<const char*, const char*> cases[] = {
        {"report.pdf", "report (1).pdf"}, {"archive.tar.gz", "archive.tar (1).gz"},
        {".profile", ".profile (1)"},     {"README", "README (1)"},
        {"notes.", "notes (1)"},          {".bashrc", ".bashrc (1)"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(keep_both_candidate_name(name, 1), expected) << name;
    EXPECT_EQ(keep_both_candidate_name("report.pdf", 10000), "report (10000).pdf");
}

TEST(TransferNames, PartialNames) {
    const auto fresh = partial_file_name("/srv/a.txt", "upload");
    EXPECT_TRUE(fresh.starts_with("/srv/a.txt.kestrune-upload-")) << fresh;
    EXPECT_TRUE(fresh.ends_with(".part"));
    // Without a token two calls give two names, so two transfers to the same destination do not
    // share a partial.
    EXPECT_NE(fresh, partial_file_name("/srv/a.txt", "upload"));
    EXPECT_EQ(resumable_partial_file_name("/srv/a.txt", "upload", token, 10, 20),
              "/srv/a.txt.kestrune-upload-0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0-10-20.part");
    // Changing either number alone must give another name, or a run would continue a partial made
    // for different values.
    EXPECT_NE(resumable_partial_file_name("/srv/a.txt", "upload", token, 11, 20),
              resumable_partial_file_name("/srv/a.txt", "upload", token, 10, 20));
    EXPECT_NE(resumable_partial_file_name("/srv/a.txt", "upload", token, 10, 21),
              resumable_partial_file_name("/srv/a.txt", "upload", token, 10, 20));
    EXPECT_EQ(*local_resumable_partial_path("dir/report.pdf", "download", token, 5, 6),
              fs::path("dir/.report.pdf.kestrune-download-0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0-5-6.part"));
    const auto local = *local_partial_path("report.pdf", "download");
    EXPECT_EQ(local.parent_path(), fs::path("."));
    EXPECT_TRUE(local.filename().string().starts_with(".report.pdf.kestrune-download-"));
    // The root has no file name to build a partial from.
    EXPECT_EQ(local_partial_path("/", "download").error().kind, SftpErrorKind::InvalidPath);

    // A long name is shortened inside the partial's name, never the suffix,
    // and never inside a UTF-8 sequence.
    std::string long_name;
    // Each é takes two bytes, so the name has 240. The suffix with token and numbers adds 62, and
    // the resulting 302 bytes have to be cut to fit.
    for (int i = 0; i < 120; ++i)
        long_name += "\xc3\xa9";  // é
    const auto remote = resumable_partial_file_name("/srv/" + long_name, "upload", token, 1, 2);
    const auto last = remote.substr(remote.rfind('/') + 1);
    EXPECT_LE(last.size(), MAX_NAME_BYTES);
    EXPECT_TRUE(last.ends_with("-1-2.part"));
    // A cut between the two bytes of é would leave its first byte right before the dot of the
    // suffix.
    EXPECT_EQ(last.find("\xc3."), std::string::npos);
    const auto local_long = *local_partial_path(fs::path("d") / long_name, "download");
    EXPECT_LE(local_long.filename().string().size(), MAX_NAME_BYTES);
    // What a tree looks for to find a file's partials is how they start.
    EXPECT_TRUE(local_long.filename().string().starts_with(local_partial_prefix(long_name, "download")));
    const auto fresh_long = partial_file_name("/srv/" + long_name, "upload");
    EXPECT_TRUE(fresh_long.substr(5).starts_with(partial_file_prefix(long_name, "upload")));
    EXPECT_LE(fresh_long.size() - 5, MAX_NAME_BYTES);
}

class ProgressRelay : public testing::RuntimeTest {
protected:
    // The outer values the relay publishes until it ends.
    std::vector<TransferState> outer_values(ProgressReceiver outer) {
        // The captures of a lambda coroutine live in the lambda, not in the coroutine. This works
        // because wait blocks until the coroutine is done, while the temporary lambda still
        // exists; starting it without waiting would leave it reading a destroyed capture.
        return wait([outer]() -> asio::awaitable<std::vector<TransferState>> {
            std::vector<TransferState> values;
            std::uint64_t seen = 0;
            // changed waits for a version newer than seen and gives false once the channel has
            // ended. Only the latest value can be read, so values published in quick succession
            // may be missed.
            while (co_await outer.changed(seen)) {
                auto [value, version] = outer.latest();
                seen = version;
                values.push_back(value);
            }
            co_return values;
        }());
    }
};

TEST_F(ProgressRelay, FoldsAFilesBytesIntoTheWholeAndEndsWithTheFile) {
    auto [outer, outer_receiver] = progress_channel();
    {
        // The file starts at 100 of the whole's 1000 bytes. Its first 50 bytes stand for 150; the
        // later 5000 would make 5100 and are held at 1000. Kind and paths of the outer value come
        // from these arguments, not from what the file publishes.
        auto [file, handle] = start_progress_relay(runtime_.io().get_executor(), TransferKind::Download, "src", "dst",
                                                   100, 1000, std::move(outer));
        file.publish({TransferKind::Upload, "f", "g", 50, 60});
        // Waiting for the first relayed value keeps the second publish from overwriting it unseen.
        wait([receiver = outer_receiver]() -> asio::awaitable<bool> { co_return co_await receiver.changed(0); }());
        file.publish({TransferKind::Upload, "f", "g", 5000, 60});
    }
    // The block has ended and the file's sender with it, so the relay finishes and the outer
    // channel ends; otherwise this would go on waiting.
    const auto values = outer_values(outer_receiver);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), (TransferState{TransferKind::Download, "src", "dst", 1000, 1000}));

    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    auto [second, second_receiver] = progress_channel();
    // The sum most - 10 + 100 would wrap around to 89 in 64 bits, so the relay has to stop at the
    // total instead.
    auto [file, handle] = start_progress_relay(runtime_.io().get_executor(), TransferKind::Upload, "a", "b", most - 10,
                                               most, std::move(second));
    file.publish({TransferKind::Upload, "f", "g", 100, 100});
    wait([receiver = second_receiver]() -> asio::awaitable<bool> { co_return co_await receiver.changed(0); }());
    EXPECT_EQ(second_receiver.latest().first.bytes_done, most);
    // Aborted while the file's sender still lives: it ends all the same.
    handle.abort();
    // Reading starts from version 0, so the value already published may still be seen once.
    EXPECT_LE(outer_values(second_receiver).size(), 1u);
}

TEST_F(ProgressRelay, ASenderReplacedByAssignmentLeavesItsChannel) {
    auto [first, first_receiver] = progress_channel();
    auto [second, second_receiver] = progress_channel();
    first = std::move(second);
    // The first channel has no sender left: a watcher sees it end at once.
    EXPECT_TRUE(outer_values(first_receiver).empty());
    first.publish({TransferKind::Upload, "f", "g", 1, 2});
    EXPECT_EQ(second_receiver.latest().first.bytes_done, 1u);
}

class Transfers : public testing::SftpServerTest {
protected:
    void SetUp() override {
        SftpServerTest::SetUp();
        // A skip in the base set-up still returns here normally, so without this check a server
        // would be started all the same.
        if (IsSkipped()) return;
        fs::create_directory(local_dir_);
        start_server();
        open_session();
    }

    std::expected<TransferSummary, SftpError> upload(const fs::path& source, const std::string& destination,
                                                     ConflictPolicy policy, std::optional<ResumeToken> resume = {},
                                                     std::optional<ProgressSender> progress = {},
                                                     CancelFlag cancel = {}) {
        // run_upload takes the token before the progress, run_download after the cancel flag;
        // these two helpers give both the same order.
        return wait(session_->run_upload(source, destination, policy, resume, std::move(progress), cancel));
    }
    std::expected<TransferSummary, SftpError> download(const std::string& source, const fs::path& destination,
                                                       ConflictPolicy policy, std::optional<ResumeToken> resume = {},
                                                       std::optional<ProgressSender> progress = {},
                                                       CancelFlag cancel = {}) {
        return wait(session_->run_download(source, destination, policy, std::move(progress), cancel, resume));
    }

    // Cancels `cancel` once the published progress reaches `bytes`, and
    // records that every value rose in order.
    void cancel_after(ProgressReceiver receiver, CancelFlag cancel, std::uint64_t bytes) {
        // The lambda is handed over uncalled, so co_spawn keeps it and its captures alive for the
        // whole run of the coroutine. The loop ends by itself when the progress channel loses its
        // sender.
        asio::co_spawn(
            runtime_.io(),
            [this, receiver, cancel, bytes]() -> asio::awaitable<void> {
                std::uint64_t seen = 0, last = 0;
                while (co_await receiver.changed(seen)) {
                    auto [value, version] = receiver.latest();
                    seen = version;
                    // Equal values pass, and a single fall clears the flag for the rest of the
                    // test.
                    if (value.bytes_done < last) rose_in_order_ = false;
                    last = value.bytes_done;
                    if (value.bytes_done >= bytes) cancel.cancel();
                }
            },
            asio::detached);
    }

    test_support::TempDir local_{"vorlinth-sftp-local"};
    // Sources go into local_ itself and downloads into this subfolder, so a listing of it shows
    // just what a transfer left. It is built from local_, which has to be declared first.
    fs::path local_dir_ = local_.path() / "here";
    std::atomic<bool> rose_in_order_{true};
};

TEST_F(Transfers, KeepBothSearchesSkipTakenNamesAndTakeDanglingLinks) {
    write_file(root_ / "report.pdf", "a");
    write_file(root_ / "report (1).pdf", "b");
    // A link that leads nowhere counts as a free name, so the search stops at (2) and does not go
    // on to (3).
    fs::create_symlink("missing", root_ / "report (2).pdf");
    EXPECT_EQ(*wait(session_->find_keep_both_remote_path(remote("report.pdf"))), remote("report (2).pdf"));
    EXPECT_EQ(*wait(session_->find_keep_both_remote_path(remote("new.pdf"))), remote("new.pdf"));

    write_file(local_dir_ / "report.pdf", "a");
    fs::create_symlink("missing", local_dir_ / "report (1).pdf");
    EXPECT_EQ(*wait(find_keep_both_local_path(local_dir_ / "report.pdf")), local_dir_ / "report (1).pdf");
    EXPECT_EQ(*wait(find_keep_both_local_path(local_dir_ / "new.pdf")), local_dir_ / "new.pdf");
}

// Every policy, with the destination present or not, in both directions:
// the content lands where it should, the existing file survives where it
// should, and nothing else is left in either folder.
TEST_F(Transfers, PoliciesWithAndWithoutAnExistingDestination) {
    struct Case {
        ConflictPolicy policy;
        bool present;
        std::string result;   // "ok" or the error kind
        std::string written;  // the name the content lands under
    };
    const Case cases[] = {
        {ConflictPolicy::FailIfExists, false, "ok", "f.txt"},
        {ConflictPolicy::FailIfExists, true, "DestinationExists", ""},
        {ConflictPolicy::Overwrite, false, "ok", "f.txt"},
        {ConflictPolicy::Overwrite, true, "ok", "f.txt"},
        {ConflictPolicy::KeepBoth, false, "ok", "f.txt"},
        {ConflictPolicy::KeepBoth, true, "ok", "f (1).txt"},
    };
    // The odd length cannot be split into equal blocks of an even size, so a short last block is
    // part of the transfer.
    const std::string content = random_bytes(3 * 1024 * 1024 + 17, 1);
    write_file(local_.path() / "source", content);
    write_file(root_ / "source", content);
    ::chmod((local_.path() / "source").c_str(), 0640);
    ::chmod((root_ / "source").c_str(), 0640);
    for (const bool up : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(up ? "upload " : "download ") + std::to_string(int(c.policy)) +
                         (c.present ? " present" : " absent"));
            const fs::path folder = up ? root_ / "up" : local_dir_ / "down";
            fs::remove_all(folder);
            fs::create_directory(folder);
            if (c.present) write_file(folder / "f.txt", "old");
            auto result = up ? upload(local_.path() / "source", remote("up/f.txt"), c.policy)
                             : download(remote("source"), folder / "f.txt", c.policy);
            EXPECT_EQ(kind_of_error(result), c.result);
            // An existing f.txt stays listed under every policy, and the new name joins it when it
            // differs: KeepBoth with f.txt present expects f (1).txt and f.txt, Overwrite just
            // f.txt. A partial left behind would be an extra name and fail the comparison.
            std::vector<std::string> expected;
            if (c.present) expected.push_back("f.txt");
            if (!c.written.empty() && c.written != "f.txt") expected.push_back(c.written);
            if (!c.present && !c.written.empty()) expected.push_back(c.written);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(names_in(folder), expected);
            if (c.written.empty()) {
                EXPECT_EQ(read_file(folder / "f.txt"), "old");
                continue;
            }
            EXPECT_EQ(read_file(folder / c.written), content);
            EXPECT_EQ(result->destination, (folder / c.written).string());
            EXPECT_EQ(result->bytes, content.size());
            EXPECT_FALSE(result->leftover);
            // Both sources were set to 0640, and the mode has to arrive with the content.
            EXPECT_EQ(fs::status(folder / c.written).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            if (c.policy == ConflictPolicy::KeepBoth && c.present) {
                EXPECT_EQ(read_file(folder / "f.txt"), "old");
            }
        }
    }
}

// A local install never replaces what took the name meanwhile, except by
// Overwrite, which replaces in one step.
TEST_F(Transfers, LocalInstallsReplaceOnlyUnderOverwrite) {
    for (const auto policy : {ConflictPolicy::FailIfExists, ConflictPolicy::KeepBoth, ConflictPolicy::Overwrite}) {
        write_file(local_dir_ / "partial", "new");
        write_file(local_dir_ / "dest", "appeared");
        auto installed = wait(install_local_partial(local_dir_ / "partial", local_dir_ / "dest", policy));
        if (policy == ConflictPolicy::Overwrite) {
            EXPECT_TRUE(installed);
            EXPECT_EQ(read_file(local_dir_ / "dest"), "new");
            EXPECT_FALSE(fs::exists(local_dir_ / "partial"));
        } else {
            ASSERT_FALSE(installed);
            EXPECT_EQ(installed.error().kind, SftpErrorKind::DestinationExists);
            EXPECT_EQ(read_file(local_dir_ / "dest"), "appeared");
            EXPECT_EQ(read_file(local_dir_ / "partial"), "new");
        }
        fs::remove(local_dir_ / "partial");
    }
}

TEST_F(Transfers, EmptyFilesAndFoldersAsSources) {
    write_file(local_.path() / "empty", "");
    write_file(root_ / "empty", "");
    auto [sender, receiver] = progress_channel();
    auto up = upload(local_.path() / "empty", "e1", ConflictPolicy::FailIfExists, {}, std::move(sender));
    ASSERT_TRUE(up) << up.error().message();
    EXPECT_EQ(read_file(root_ / "e1"), "");
    // Even an empty file publishes its state once, with a total of 0, so a watcher hears of the
    // transfer.
    EXPECT_EQ(receiver.latest().first.bytes_total, 0u);
    EXPECT_EQ(receiver.latest().second, 1u);
    auto down = download("empty", local_dir_ / "e2", ConflictPolicy::FailIfExists);
    ASSERT_TRUE(down) << down.error().message();
    EXPECT_EQ(read_file(local_dir_ / "e2"), "");

    fs::create_directory(root_ / "folder");
    EXPECT_EQ(kind_of_error(upload(local_dir_, "x", ConflictPolicy::Overwrite)), "SourceNotFile");
    EXPECT_EQ(kind_of_error(download("folder", local_dir_ / "x", ConflictPolicy::Overwrite)), "SourceNotFile");
    EXPECT_EQ(names_in(local_dir_), (std::vector<std::string>{"e2"}));
}

// A resumable transfer cancelled midway keeps a prefix of the source; the
// next run continues it; a changed source starts over; an unusable partial
// is refused and left alone.
TEST_F(Transfers, ResumeBothWays) {
    // The size leaves the transfer far from done when the cancel at 1 MiB takes effect; a small
    // file could finish first.
    const std::string content = random_bytes(48 * 1024 * 1024, 2);
    write_file(local_.path() / "big", content);
    write_file(root_ / "big", content);
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "upload" : "download");
        const fs::path folder = up ? root_ : local_dir_;
        // Each run uses the same token, destination and policy, so it looks for the same partial
        // as long as the source is unchanged.
        const auto run = [&](std::optional<ProgressSender> sender, CancelFlag cancel) {
            return up ? upload(local_.path() / "big", remote("copy"), ConflictPolicy::Overwrite, token,
                               std::move(sender), cancel)
                      : download(remote("big"), local_dir_ / "copy", ConflictPolicy::Overwrite, token,
                                 std::move(sender), cancel);
        };
        const auto partials = [&] {
            std::vector<std::string> found;
            for (const auto& name : names_in(folder))
                if (name.find(".kestrune-") != std::string::npos) found.push_back(name);
            return found;
        };

        // A CancelFlag is passed by value, yet its copies share one state: the watcher cancels its
        // copy and the transfer sees it. The watcher must be started before run, which blocks.
        CancelFlag cancel;
        auto [sender, receiver] = progress_channel();
        cancel_after(receiver, cancel, 1024 * 1024);
        EXPECT_EQ(kind_of_error(run(std::move(sender), cancel)), "Cancelled");
        ASSERT_EQ(partials().size(), 1u);
        const fs::path partial = folder / partials()[0];
        const std::string kept = read_file(partial);
        // Progress may count only bytes that are in the partial, so once 1 MiB was reported at
        // least that much must have been kept.
        EXPECT_GE(kept.size(), 1024u * 1024u);
        EXPECT_LT(kept.size(), content.size());
        EXPECT_EQ(kept, content.substr(0, kept.size()));
        EXPECT_EQ(fs::status(partial).permissions(), fs::perms::owner_read | fs::perms::owner_write);

        auto resumed = run(std::nullopt, CancelFlag());
        ASSERT_TRUE(resumed) << resumed.error().message();
        EXPECT_EQ(resumed->resumed_from, kept.size());
        // bytes is the size of the whole file, not of the part sent in this run.
        EXPECT_EQ(resumed->bytes, content.size());
        EXPECT_TRUE(read_file(folder / "copy") == content);
        EXPECT_TRUE(partials().empty());
        EXPECT_TRUE(rose_in_order_);

        // Too long, then a link: both refused and left as they were.
        const std::string name = partial.filename().string();
        // One byte more than the source has cannot be a prefix of it.
        write_file(partial, content + "x");
        EXPECT_EQ(kind_of_error(run(std::nullopt, CancelFlag())), "InvalidResumePartial");
        EXPECT_EQ(fs::file_size(partial), content.size() + 1);
        fs::remove(partial);
        // copy exists and holds the right content, so a check that followed the link would find a
        // file of fitting size; the link itself must be the reason to refuse.
        fs::create_symlink("copy", partial);
        EXPECT_EQ(kind_of_error(run(std::nullopt, CancelFlag())), "InvalidResumePartial");
        EXPECT_TRUE(fs::is_symlink(partial));
        fs::remove(partial);

        // A kept partial of a source whose time changed is not continued.
        write_file(partial, content.substr(0, 1000));
        const fs::path changed = up ? local_.path() / "big" : root_ / "big";
        // Moving the time back an hour leaves the content as it was, yet the kept bytes no longer
        // count. The run uses another partial, starts at 0 and leaves the old one where it was,
        // which is why the test removes it.
        fs::last_write_time(changed, fs::last_write_time(changed) - std::chrono::hours(1));
        auto fresh = run(std::nullopt, CancelFlag());
        ASSERT_TRUE(fresh) << fresh.error().message();
        EXPECT_EQ(fresh->resumed_from, 0u);
        EXPECT_TRUE(read_file(folder / "copy") == content);
        EXPECT_TRUE(fs::exists(partial));
        fs::remove(partial);
    }
}

TEST_F(Transfers, CancellingWithoutATokenLeavesNothing) {
    const std::string content = random_bytes(48 * 1024 * 1024, 3);
    write_file(local_.path() / "big", content);
    write_file(root_ / "big", content);
    for (const bool up : {true, false}) {
        CancelFlag cancel;
        auto [sender, receiver] = progress_channel();
        cancel_after(receiver, cancel, 1024 * 1024);
        // The cancel comes as in the resume test, but with no token no later run could find the
        // partial again, so it must be removed.
        auto result = up ? upload(local_.path() / "big", remote("copy"), ConflictPolicy::FailIfExists, {},
                                  std::move(sender), cancel)
                         : download(remote("big"), local_dir_ / "copy", ConflictPolicy::FailIfExists, {},
                                    std::move(sender), cancel);
        EXPECT_EQ(kind_of_error(result), "Cancelled");
    }
    EXPECT_EQ(names_in(root_), (std::vector<std::string>{"big"}));
    EXPECT_TRUE(names_in(local_dir_).empty());
}

}  // namespace
}  // namespace vorlinth_sftp
