#include "vorlinth_sftp/directory_transfer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <filesystem>
#include <random>

#include "channels/session_fixture.hpp"
#include "sftp_test_support.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/tree_digest.hpp"

namespace vorlinth_sftp {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

const ResumeToken token = *ResumeToken::parse("6a1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");

using testing::kind_of_error;
using testing::names_in;
using testing::random_bytes;

// Both directions run from one table: `up` uploads from the local folder to
// the server's root folder, otherwise the same tree comes down.
class DirectoryTransfers : public testing::SftpServerTest {
protected:
    void SetUp() override {
        SftpServerTest::SetUp();
        if (IsSkipped()) return;
        fs::create_directory(local_dir_);
        start_server();
        open_session();
    }

    // The folder where sources of the direction lie, and where they arrive.
    fs::path source_side(bool up) const { return up ? local_dir_ : root_; }
    fs::path destination_side(bool up) const { return up ? root_ : local_dir_; }

    std::expected<TransferSummary, SftpError> run(bool up, const std::string& source, const std::string& destination,
                                                  ConflictPolicy policy, std::optional<ResumeToken> resume = {},
                                                  std::optional<ProgressSender> progress = {}, CancelFlag cancel = {}) {
        if (up)
            return wait(upload_directory(*session_, local_dir_ / source, remote(destination), std::move(progress),
                                         cancel, policy, resume));
        return wait(download_directory(*session_, remote(source), local_dir_ / destination, std::move(progress), cancel,
                                       policy, resume));
    }

    // The tree verification of an arrived tree against its source.
    std::expected<IntegrityReport, SftpError> verify(bool up, const std::string& source,
                                                     const std::string& destination) {
        if (up) return wait(verify_tree_integrity(*session_, local_dir_ / source, remote(destination), true, {}));
        return wait(verify_tree_integrity(*session_, local_dir_ / destination, remote(source), false, {}));
    }

    // Entries of a folder on either side whose names mark them as partials.
    static std::vector<std::string> partials_in(const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& name : names_in(folder))
            if (name.find(".kestrune-") != std::string::npos) found.push_back(name);
        return found;
    }

    // Runs `act` once, on the first published value that reaches `bytes`.
    void on_progress(ProgressReceiver receiver, std::uint64_t bytes, std::function<void()> act) {
        asio::co_spawn(
            runtime_.io(),
            [receiver, bytes, act = std::move(act)]() -> asio::awaitable<void> {
                std::uint64_t seen = 0;
                bool done = false;
                while (co_await receiver.changed(seen)) {
                    auto [value, version] = receiver.latest();
                    seen = version;
                    if (!done && value.bytes_done >= bytes) {
                        done = true;
                        act();
                    }
                }
            },
            asio::detached);
    }

    // A tree of nested folders: eight files of 3 MiB, a small one and an
    // empty one.
    void make_tree(const fs::path& at) {
        fs::create_directories(at / "a" / "deeper");
        fs::create_directories(at / "empty-folder");
        for (int i = 0; i < 8; ++i)
            write_file(at / (i % 2 ? "a" : "a/deeper") / ("f" + std::to_string(i)), random_bytes(3 << 20, i));
        write_file(at / "small.txt", "small");
        write_file(at / "a" / "zero", "");
    }

    test_support::TempDir local_{"vorlinth-sftp-local"};
    fs::path local_dir_ = local_.path() / "here";
};

TEST_F(DirectoryTransfers, EmptyFoldersAndConflictPolicies) {
    for (const fs::path& side : {local_dir_, root_}) {
        fs::create_directory(side / "empty");
        fs::create_directory(side / "photos");
        write_file(side / "photos" / "kept", "old");
        write_file(side / "plain", "x");
    }
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "upload" : "download");
        const auto there = destination_side(up);
        auto first = run(up, "empty", "album", ConflictPolicy::FailIfExists);
        ASSERT_TRUE(first) << first.error().message();
        EXPECT_EQ(first->bytes, 0u);
        EXPECT_EQ(first->files, 0u);
        EXPECT_EQ(first->directories, 1u);
        EXPECT_TRUE(fs::is_directory(there / "album"));

        // The existing folder stays; the tree arrives beside it.
        auto both = run(up, "empty", "photos", ConflictPolicy::KeepBoth);
        ASSERT_TRUE(both) << both.error().message();
        EXPECT_EQ(fs::path(both->destination).filename(), "photos (1)");
        EXPECT_TRUE(fs::is_empty(there / "photos (1)"));
        EXPECT_EQ(read_file(there / "photos" / "kept"), "old");

        EXPECT_EQ(kind_of_error(run(up, "empty", "album", ConflictPolicy::FailIfExists)), "DestinationExists");
        EXPECT_EQ(kind_of_error(run(up, "plain", "other", ConflictPolicy::FailIfExists)), "SourceNotDirectory");

        // Overwrite replaces a folder and a file alike, leaving no backup.
        write_file(there / "album" / "old", "old");
        write_file(there / "a-file", "old");
        for (const char* target : {"album", "a-file"}) {
            auto replaced = run(up, "empty", target, ConflictPolicy::Overwrite);
            ASSERT_TRUE(replaced) << replaced.error().message();
            EXPECT_TRUE(fs::is_directory(there / target));
            EXPECT_TRUE(fs::is_empty(there / target));
        }
        EXPECT_TRUE(partials_in(there).empty());
    }
    EXPECT_EQ(kind_of_error(wait(upload_directory(*session_, "", remote("x"), {}, {}, ConflictPolicy::Overwrite, {}))),
              "InvalidPath");
    EXPECT_EQ(kind_of_error(run(true, "empty", "", ConflictPolicy::Overwrite)), "RootMutation");
}

// Cancelled midway with a token, the partial folder stays; the next run
// continues it, reports what it found complete, and the installed tree
// verifies against the source. Without a token nothing stays anywhere.
TEST_F(DirectoryTransfers, CancelAndResumeBothWays) {
    make_tree(local_dir_ / "tree");
    make_tree(root_ / "tree");
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "upload" : "download");
        const auto there = destination_side(up);
        const auto here_before = names_in(local_dir_);
        const auto root_before = names_in(root_);

        CancelFlag plain_cancel;
        auto [plain_sender, plain_receiver] = progress_channel();
        on_progress(plain_receiver, 1, [plain_cancel] { plain_cancel.cancel(); });
        auto plain = run(up, "tree", "copy", ConflictPolicy::FailIfExists, {}, std::move(plain_sender), plain_cancel);
        EXPECT_EQ(kind_of_error(plain), "Cancelled");
        EXPECT_EQ(names_in(local_dir_), here_before);
        EXPECT_EQ(names_in(root_), root_before);

        CancelFlag cancel;
        auto [sender, receiver] = progress_channel();
        on_progress(receiver, 7u << 20, [cancel] { cancel.cancel(); });
        EXPECT_EQ(
            kind_of_error(run(up, "tree", "copy", ConflictPolicy::FailIfExists, token, std::move(sender), cancel)),
            "Cancelled");
        const auto kept = partials_in(there);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(kept[0].find(token.hyphenated()), std::string::npos);
        EXPECT_EQ(fs::status(there / kept[0]).permissions(), fs::perms::owner_all);

        auto [watch_sender, watch_receiver] = progress_channel();
        auto lowest = std::make_shared<std::atomic<std::uint64_t>>(UINT64_MAX);
        asio::co_spawn(
            runtime_.io(),
            [lowest, watch_receiver]() -> asio::awaitable<void> {
                std::uint64_t seen = 0;
                while (co_await watch_receiver.changed(seen)) {
                    auto [value, version] = watch_receiver.latest();
                    seen = version;
                    if (value.bytes_done < *lowest) *lowest = value.bytes_done;
                }
            },
            asio::detached);
        auto resumed = run(up, "tree", "copy", ConflictPolicy::FailIfExists, token, std::move(watch_sender));
        ASSERT_TRUE(resumed) << resumed.error().message();
        EXPECT_GE(resumed->resumed_from, 6u << 20);
        EXPECT_EQ(resumed->bytes, (24u << 20) + 5);
        EXPECT_EQ(resumed->files, 10u);
        EXPECT_EQ(resumed->directories, 4u);
        // Progress starts at what was found complete, never below it.
        EXPECT_GE(lowest->load(), resumed->resumed_from);
        EXPECT_LE(lowest->load(), resumed->bytes);
        EXPECT_TRUE(partials_in(there).empty());
        auto verified = verify(up, "tree", "copy");
        ASSERT_TRUE(verified) << verified.error().message();
        auto original = verify(up, "tree", "tree");
        ASSERT_TRUE(original) << original.error().message();
        EXPECT_EQ(verified->sha256, original->sha256);
    }
}

// A file edited after the walk is named in the failure.
TEST_F(DirectoryTransfers, ReportsAFileEditedMidway) {
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "upload" : "download");
        const fs::path tree = source_side(up) / "edited";
        fs::create_directory(tree);
        write_file(tree / "a-big", random_bytes(16 << 20, 9));
        write_file(tree / "z-last", "short");
        auto [sender, receiver] = progress_channel();
        on_progress(receiver, 1, [last = tree / "z-last"] { write_file(last, "longer now"); });
        auto result = run(up, "edited", "copy", ConflictPolicy::FailIfExists, {}, std::move(sender));
        ASSERT_EQ(kind_of_error(result), "DirectorySourceChanged");
        EXPECT_EQ(fs::path(result.error().text).filename(), "z-last");
        EXPECT_TRUE(partials_in(destination_side(up)).empty());
    }
}

// A destination made by someone else while the tree is on its way is never
// replaced under FailIfExists: the install fails, and the partial folder
// goes (no token) or stays for a later run (token).
TEST_F(DirectoryTransfers, ADestinationAppearingMidwayIsKept) {
    const std::string big = random_bytes(16 << 20, 5);
    for (const bool up : {true, false}) {
        fs::create_directory(source_side(up) / "tree");
        write_file(source_side(up) / "tree" / "big", big);
        for (const bool resumable : {false, true}) {
            SCOPED_TRACE(std::string(up ? "upload" : "download") + (resumable ? " with token" : ""));
            const fs::path destination = destination_side(up) / "copy";
            auto [sender, receiver] = progress_channel();
            on_progress(receiver, 1, [destination] { write_file(destination, "theirs"); });
            auto result = run(up, "tree", "copy", ConflictPolicy::FailIfExists,
                              resumable ? std::optional(token) : std::nullopt, std::move(sender));
            EXPECT_EQ(kind_of_error(result), "DestinationExists");
            EXPECT_EQ(read_file(destination), "theirs");
            EXPECT_EQ(partials_in(destination_side(up)).size(), resumable ? 1u : 0u);
            fs::remove(destination);
            for (const auto& name : partials_in(destination_side(up)))
                fs::remove_all(destination_side(up) / name);
        }
    }
}

// A small file is read with a READ and one more that meets its end, not a
// whole window of READs answered "end of file": a tree of many small files
// costs the server a few requests per file.
TEST_F(DirectoryTransfers, SmallFilesCostAFewRequestsEach) {
    fs::create_directory(root_ / "small");
    for (int i = 0; i < 20; ++i)
        write_file(root_ / "small" / ("f" + std::to_string(i)), "tiny");
    const std::size_t before = *writes_;
    auto result = run(false, "small", "copy", ConflictPolicy::FailIfExists);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_LT(*writes_ - before, 20u * 16u);
}

// A resumed partial folder as an earlier run may have left it: complete
// files are kept, a same-size file of other content is sent again, stale
// single-file partials go and unrelated files stay; a staged file of another
// size is refused.
TEST_F(DirectoryTransfers, ResumedPartialFolderContents) {
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "upload" : "download");
        const fs::path tree = source_side(up) / "staged";
        fs::create_directories(tree / "sub");
        write_file(tree / "done", "complete content");
        write_file(tree / "sub" / "wrong", "right content");
        write_file(tree / "sub" / "size", "twelve bytes");
        // A name so long that its partials carry it shortened.
        const std::string long_name = std::string(230, 'l') + ".bin";
        write_file(tree / "sub" / long_name, "long");

        auto listing = up ? wait(walk_local_tree(local_dir_ / "staged", {}))
                          : wait(walk_remote_tree(*session_, remote("staged"), {}));
        ASSERT_TRUE(listing);
        const std::string seed = up ? (local_dir_ / "staged").string() : remote("staged");
        const auto fingerprint = *tree_resume_fingerprint(seed, *listing);
        const fs::path partial =
            up ? fs::path(resumable_directory_partial_name(remote("copy"), "directory-upload", token, fingerprint))
               : *local_resumable_directory_partial_path(local_dir_ / "copy", "directory-download", token, fingerprint);
        const std::string stale = up ? "wrong.kestrune-upload-x.part" : ".wrong.kestrune-download-x.part";
        fs::create_directories(partial / "sub");
        write_file(partial / "done", "complete content");
        write_file(partial / "sub" / "wrong", "wrong content");
        write_file(partial / "sub" / stale, "stale");
        const fs::path long_stale = up ? fs::path(partial_file_name((partial / "sub" / long_name).string(), "upload"))
                                       : *local_partial_path(partial / "sub" / long_name, "download");
        write_file(long_stale, "stale");
        write_file(partial / "sub" / "notes", "unrelated");
        write_file(partial / "sub" / "size", "other size");

        auto refused = run(up, "staged", "copy", ConflictPolicy::FailIfExists, token);
        ASSERT_EQ(kind_of_error(refused), "InvalidResumePartial");
        EXPECT_EQ(fs::path(refused.error().text).filename(), "size");
        EXPECT_EQ(read_file(partial / "sub" / "size"), "other size");

        fs::remove(partial / "sub" / "size");
        auto resumed = run(up, "staged", "copy", ConflictPolicy::FailIfExists, token);
        ASSERT_TRUE(resumed) << resumed.error().message();
        EXPECT_EQ(resumed->resumed_from, 16u);
        const fs::path copy = destination_side(up) / "copy";
        EXPECT_EQ(read_file(copy / "sub" / "wrong"), "right content");
        EXPECT_EQ(read_file(copy / "sub" / "size"), "twelve bytes");
        EXPECT_EQ(names_in(copy / "sub"), (std::vector<std::string>{long_name, "notes", "size", "wrong"}));
        EXPECT_FALSE(fs::exists(partial));

        // Everything complete already: nothing is sent again.
        fs::remove_all(copy);
        fs::create_directories(partial / "sub");
        for (const std::string& name : std::vector<std::string>{"done", "sub/wrong", "sub/size", "sub/" + long_name})
            fs::copy_file(tree / name, partial / name);
        auto complete = run(up, "staged", "copy", ConflictPolicy::FailIfExists, token);
        ASSERT_TRUE(complete) << complete.error().message();
        EXPECT_EQ(complete->resumed_from, complete->bytes);
        EXPECT_EQ(read_file(copy / "sub" / "size"), "twelve bytes");
    }
}

// A file dated before 1970 has no time to name a resumable partial folder
// by: refused with a token before anything is made, sent without one.
TEST_F(DirectoryTransfers, FilesWithoutATimeUploadOnlyWithoutAToken) {
    fs::create_directory(local_dir_ / "old");
    write_file(local_dir_ / "old" / "file", "old");
    const timespec times[2] = {{0, UTIME_OMIT}, {-86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (local_dir_ / "old" / "file").c_str(), times, 0), 0);
    EXPECT_EQ(kind_of_error(run(true, "old", "copy", ConflictPolicy::FailIfExists, token)),
              "ResumeMetadataUnavailable");
    EXPECT_TRUE(names_in(root_).empty());
    auto plain = run(true, "old", "copy", ConflictPolicy::FailIfExists);
    ASSERT_TRUE(plain) << plain.error().message();
    EXPECT_EQ(read_file(root_ / "copy" / "file"), "old");
}

// The local steps that decide what a directory transfer may touch.
TEST_F(DirectoryTransfers, LocalSourceChecksAndTreeRemoval) {
    const fs::path file = local_dir_ / "file";
    write_file(file, "12345");
    auto listing = wait(walk_local_tree(local_dir_, {}));
    ASSERT_TRUE(listing);
    const TreeFile listed = listing->files.at(0);
    EXPECT_TRUE(wait(ensure_local_source_unchanged(file, listed)));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"DirectorySourceChanged", [&] { write_file(file, "123456"); }},
        {"DirectorySourceChanged",
         [&] {
             write_file(file, "12345");
             fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(5));
         }},
        {"DirectorySourceChanged",
         [&] {
             fs::remove(file);
             fs::create_symlink("elsewhere", file);
         }},
        {"DirectorySourceChanged",
         [&] {
             fs::remove(file);
             fs::create_directory(file);
         }},
        {"Io", [&] { fs::remove(file); }},
    };
    for (const auto& [expected, change] : changes) {
        change();
        EXPECT_EQ(kind_of_error(wait(ensure_local_source_unchanged(file, listed))), expected);
    }

    // A link inside a removed tree goes; what it points at stays.
    write_file(local_.path() / "outside", "keep");
    fs::create_directories(local_dir_ / "tree" / "sub");
    fs::create_symlink(local_.path(), local_dir_ / "tree" / "sub" / "link");
    fs::create_directory_symlink(local_.path(), local_dir_ / "tree" / "dirlink");
    EXPECT_TRUE(wait(remove_local_tree(local_dir_ / "tree")));
    EXPECT_FALSE(fs::exists(local_dir_ / "tree"));
    EXPECT_EQ(read_file(local_.path() / "outside"), "keep");
    EXPECT_TRUE(wait(remove_local_tree(local_dir_ / "tree")));

    // A partial folder path taken by a file, or by another user's folder, is
    // refused and left alone.
    write_file(local_dir_ / "taken", "x");
    EXPECT_EQ(kind_of_error(wait(ensure_local_partial_directory(local_dir_ / "taken"))), "InvalidResumePartial");
    fs::create_directory(local_dir_ / "foreign");
    if (::geteuid() == 0 && ::chown((local_dir_ / "foreign").c_str(), 65534, 65534) == 0) {
        EXPECT_EQ(kind_of_error(wait(ensure_local_partial_directory(local_dir_ / "foreign"))), "InvalidResumePartial");
    }
    EXPECT_TRUE(wait(ensure_local_partial_directory(local_dir_ / "made")));
    EXPECT_EQ(fs::status(local_dir_ / "made").permissions(), fs::perms::owner_all);
    EXPECT_TRUE(wait(ensure_local_partial_directory(local_dir_ / "made")));
    EXPECT_EQ(kind_of_error(wait(ensure_partial_directory(*session_, remote("missing/x")))), "Protocol");
    write_file(root_ / "plain-file", "x");
    EXPECT_EQ(kind_of_error(wait(ensure_partial_directory(*session_, remote("plain-file")))), "InvalidResumePartial");
}

// Over a real SSH login: a tree goes up into the login folder and comes back
// down, and both copies verify against the source.
class DirectoriesOverSsh : public vorlinth_ssh::testing::LoggedInSession {};

TEST_F(DirectoriesOverSsh, UploadsAndDownloadsATree) {
    vorlinth_ssh::SshSession ssh(std::move(hop_));
    auto opened = wait(SftpRootSession::open(ssh));
    ASSERT_TRUE(opened) << opened.error().message();
    const fs::path home = fs::canonical(sshd_->shell_home());
    // The session is confined to the folder it starts in, so the upload lands there.
    const fs::path remote_folder = home / (".vorlinth-sftp-tree-" + std::to_string(::getpid()));
    struct Cleanup {
        fs::path path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup{remote_folder};
    test_support::TempDir local("vorlinth-sftp-ssh");
    fs::create_directories(local / "tree" / "a" / "b");
    write_file(local / "tree" / "a" / "b" / "big", testing::random_bytes(3 << 20, 4));
    write_file(local / "tree" / "a" / "note", "note");
    write_file(local / "tree" / "top", "");

    auto up = wait(
        upload_directory(*opened, local / "tree", remote_folder.string(), {}, {}, ConflictPolicy::FailIfExists, token));
    ASSERT_TRUE(up) << up.error().message();
    EXPECT_EQ(up->files, 3u);
    EXPECT_EQ(up->directories, 3u);
    auto down = wait(download_directory(*opened, remote_folder.string(), local / "back", {}, {},
                                        ConflictPolicy::FailIfExists, std::nullopt));
    ASSERT_TRUE(down) << down.error().message();
    EXPECT_EQ(down->bytes, up->bytes);
    auto there = wait(verify_tree_integrity(*opened, local / "tree", remote_folder.string(), true, {}));
    ASSERT_TRUE(there) << there.error().message();
    auto back = wait(verify_tree_integrity(*opened, local / "back", remote_folder.string(), false, {}));
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(there->sha256, back->sha256);
    EXPECT_TRUE(wait(opened->close()));
}

}  // namespace
}  // namespace vorlinth_sftp
