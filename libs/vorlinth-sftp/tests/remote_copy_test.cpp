/*
 * Copies files and folder trees between remote paths, within one SFTP session and across two, and
 * checks the outcome on disk. The servers of the main fixture serve local folders, so tests
 * prepare and inspect them through std::filesystem while the copies go through the sessions a_ and
 * b_. Progress travels over a channel to a watcher coroutine, which some tests use to grow a
 * source or set the cancel flag in mid-copy. Removal of remote trees is covered too, and a
 * scripted server that leaves READ unanswered tests cancellation during a wait.
 */
#include "vorlinth_sftp/remote_copy.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <filesystem>
#include <fstream>

#include "sftp_test_support.hpp"
#include "vorlinth_sftp/remote_tree_removal.hpp"
#include "vorlinth_sftp/tree_digest.hpp"

namespace vorlinth_sftp {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;
using testing::random_bytes;

// Every name below a folder, relative, sorted.
std::vector<std::string> tree_of(const fs::path& folder) {
    std::vector<std::string> names;
    // The iterator does not descend into linked folders by default, so a link shows up as one
    // name. Its order is unspecified, hence the sort before lists are compared.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Looks for the marker that names of unfinished copies carry, at any depth, since a partial could
// be left inside a subfolder as well as at the top.
bool has_partial(const fs::path& folder) {
    for (const auto& name : tree_of(folder))
        if (name.find(".kestrune-") != std::string::npos) return true;
    return false;
}

std::string outcome(const std::expected<TransferSummary, SftpError>& result) {
    return result ? "ok" : kind_name(result.error().kind);
}

// One sftp-server session on `root_` (A) and, on demand, a second server on
// a folder of its own (B), as two hosts would be.
class RemoteCopy : public testing::SftpServerTest {
protected:
    void SetUp() override {
        SftpServerTest::SetUp();
        if (IsSkipped()) return;
        start_server();
        // The base fixture keeps the session in session_ too, so a test that wants to end it must
        // reset both.
        a_ = open_session();
    }
    // The sessions go first, while their servers still run. The base class knows just the process
    // in server_, so the second server has to be ended here.
    void TearDown() override {
        a_.reset();
        b_.reset();
        // The guard matters: kill() with a pid of -1 would signal every process the user may
        // signal. waitpid() then reaps the child so that no zombie is left.
        if (second_server_ > 0) {
            ::kill(second_server_, SIGKILL);
            ::waitpid(second_server_, nullptr, 0);
        }
        SftpServerTest::TearDown();
    }

    // start_server() records its process in server_, so the first pid is saved and put back once
    // the second session is open; the second pid moves to second_server_ for TearDown. Call this
    // at most once per test, since another call would overwrite that pid and leave its process
    // running.
    SftpRootSession& open_b() {
        const pid_t first = server_;
        start_server(false, b_root_.string());
        b_ = open_session();
        second_server_ = std::exchange(server_, first);
        return *b_;
    }

    std::expected<TransferSummary, SftpError> copy(const SftpRootSession& from, const std::string& source,
                                                   const SftpRootSession& to, const std::string& destination,
                                                   ConflictPolicy policy = ConflictPolicy::FailIfExists,
                                                   std::optional<ProgressSender> progress = {},
                                                   CancelFlag cancel = {}) {
        return wait(copy_remote_file(from, source, to, destination, policy, std::move(progress), cancel));
    }
    std::expected<TransferSummary, SftpError> copy_tree(const SftpRootSession& from, const std::string& source,
                                                        const SftpRootSession& to, const std::string& destination,
                                                        ConflictPolicy policy = ConflictPolicy::FailIfExists,
                                                        std::optional<ProgressSender> progress = {},
                                                        CancelFlag cancel = {}) {
        return wait(copy_remote_directory(from, source, to, destination, policy, std::move(progress), cancel));
    }

    // Runs `act` once, when the published progress first passes 0 bytes.
    void on_first_bytes(ProgressReceiver receiver, std::function<void()> act) {
        // The watcher runs detached on the runtime's io context while the test thread is blocked
        // waiting for the copy. It therefore holds its own receiver and action, not references to
        // the caller's.
        asio::co_spawn(
            runtime_.io(),
            [receiver, act = std::move(act)]() -> asio::awaitable<void> {
                // `seen` is the last version handled, and changed() waits for a newer one. After
                // `act` has run the loop goes on without repeating it, until changed() reports
                // false.
                std::uint64_t seen = 0;
                bool done = false;
                while (co_await receiver.changed(seen)) {
                    auto [value, version] = receiver.latest();
                    seen = version;
                    if (!done && value.bytes_done > 0) {
                        done = true;
                        act();
                    }
                }
            },
            asio::detached);
    }

    std::optional<SftpRootSession> a_;
    std::optional<SftpRootSession> b_;
    test_support::TempDir b_dir_{"vorlinth-sftp-b"};
    // Canonical because the temporary folder may itself lie behind a link, while paths are
    // compared in resolved form. It must stay declared after b_dir_, as members are initialised in
    // that order.
    fs::path b_root_ = fs::canonical(b_dir_.path());
    // -1 means that no second server was started.
    pid_t second_server_ = -1;
};

TEST_F(RemoteCopy, CopiesAFileWithinOneSessionAndAcrossTwo) {
    // 307207 bytes: the odd 7 at the end keeps the size off any even chunk boundary, so the last
    // read is a short one.
    const std::string content = random_bytes(300 * 1024 + 7, 1);
    write_file(root_ / "src.bin", content);
    // 0640 is not what a new file gets under the common umask of 022 (0644), so finding it on the
    // copy shows that the mode was carried over.
    fs::permissions(root_ / "src.bin", fs::perms(0640));
    write_file(root_ / "empty", "");
    auto [sender, receiver] = progress_channel();

    auto within = copy(*a_, "src.bin", *a_, "copy.bin", ConflictPolicy::FailIfExists, std::move(sender));
    ASSERT_TRUE(within) << within.error().message();
    EXPECT_EQ(within->source, remote("src.bin"));
    EXPECT_EQ(within->destination, remote("copy.bin"));
    EXPECT_EQ(within->bytes, content.size());
    EXPECT_EQ(within->files, 1u);
    EXPECT_EQ(within->kind, TransferKind::RemoteCopy);
    EXPECT_EQ(read_file(root_ / "copy.bin"), content);
    EXPECT_EQ(fs::status(root_ / "copy.bin").permissions(), fs::perms(0640));
    // The sender went into the copy, but the receiver still holds the last value published, which
    // must show the full size and the final name, not the partial's.
    const auto last = receiver.latest().first;
    EXPECT_EQ(last.bytes_done, content.size());
    EXPECT_EQ(last.bytes_total, content.size());
    EXPECT_EQ(last.destination, remote("copy.bin"));

    auto& b = open_b();
    // The same path on another session is another file.
    auto across = copy(*a_, "src.bin", b, "src.bin");
    ASSERT_TRUE(across) << across.error().message();
    EXPECT_EQ(read_file(b_root_ / "src.bin"), content);
    auto back = copy(b, "src.bin", *a_, "back.bin");
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(read_file(root_ / "back.bin"), content);

    auto empty = copy(*a_, "empty", b, "empty");
    ASSERT_TRUE(empty) << empty.error().message();
    EXPECT_EQ(empty->bytes, 0u);
    EXPECT_EQ(read_file(b_root_ / "empty"), "");
    EXPECT_FALSE(has_partial(root_));
    EXPECT_FALSE(has_partial(b_root_));
}

// A file is never copied onto itself; KeepBoth makes a numbered copy instead.
// The other refusals come before anything is written.
TEST_F(RemoteCopy, RefusalsAndPolicies) {
    write_file(root_ / "f.txt", "new");
    write_file(root_ / "old.txt", "old");
    fs::create_directory(root_ / "dir");
    // A link as the source is resolved: its target is copied.
    fs::create_symlink("f.txt", root_ / "link");
    // One refused copy: `result` is the error kind's name as outcome() returns it.
    struct Case {
        std::string source;
        std::string destination;
        ConflictPolicy policy;
        std::string result;
    };
    // Overwrite does not permit a copy onto itself, hence InvalidPath in both of the first rows.
    // An empty destination stands for the root, which cannot be replaced, and a missing source
    // surfaces as the server's own error.
    const Case cases[] = {
        {"f.txt", "f.txt", ConflictPolicy::FailIfExists, "InvalidPath"},
        {"f.txt", "f.txt", ConflictPolicy::Overwrite, "InvalidPath"},
        {"f.txt", "old.txt", ConflictPolicy::FailIfExists, "DestinationExists"},
        {"dir", "d2", ConflictPolicy::FailIfExists, "SourceNotFile"},
        {"f.txt", "", ConflictPolicy::Overwrite, "RootMutation"},
        {"missing", "m", ConflictPolicy::Overwrite, "Protocol"},
    };
    for (const auto& c : cases) {
        // The source is passed relative and the destination absolute, so "f.txt" onto itself is
        // recognised only if the paths are resolved before they are compared.
        auto result = copy(*a_, c.source, *a_, remote(c.destination), c.policy);
        EXPECT_EQ(outcome(result), c.result) << c.source << " -> " << c.destination;
        if (c.result == "InvalidPath") {
            EXPECT_EQ(result.error().text, remote(c.destination));
        }
    }
    // The same four names as before the loop: no refusal left a partial or a new file.
    EXPECT_EQ(tree_of(root_), (std::vector<std::string>{"dir", "f.txt", "link", "old.txt"}));
    ASSERT_TRUE(copy(*a_, "link", *a_, "l2"));
    // symlink_status() does not follow links, so this tells a real file from a copied link.
    EXPECT_EQ(fs::symlink_status(root_ / "l2").type(), fs::file_type::regular);
    fs::remove(root_ / "l2");

    // The number goes before the extension, giving "f (1).txt", and the original keeps its name
    // and content.
    auto numbered = copy(*a_, "f.txt", *a_, "f.txt", ConflictPolicy::KeepBoth);
    ASSERT_TRUE(numbered) << numbered.error().message();
    EXPECT_EQ(numbered->destination, remote("f (1).txt"));
    EXPECT_EQ(read_file(root_ / "f (1).txt"), "new");
    EXPECT_EQ(read_file(root_ / "f.txt"), "new");

    ASSERT_TRUE(copy(*a_, "f.txt", *a_, "old.txt", ConflictPolicy::Overwrite));
    EXPECT_EQ(read_file(root_ / "old.txt"), "new");
    // "f (1).txt" sorts ahead of "f.txt" because a space (0x20) is below '.' (0x2E).
    EXPECT_EQ(tree_of(root_), (std::vector<std::string>{"dir", "f (1).txt", "f.txt", "link", "old.txt"}));
}

// A server that allows one open handle cannot copy within itself: the
// partial is never created and the source's handle is given back.
TEST_F(RemoteCopy, OneHandleServerGivesTheHandleLimitTextAndLeavesNothing) {
    // Both holders of the session must let go before the server with the handle limit takes over.
    a_.reset();
    session_.reset();
    start_server(true);
    a_ = open_session();
    ASSERT_TRUE(a_->client().limits());
    ASSERT_EQ(a_->client().limits()->max_open_handles, 1u);
    write_file(root_ / "f.txt", "content");

    // The open source uses up the single handle, so creating the partial is what the server
    // refuses.
    auto result = copy(*a_, "f.txt", *a_, "g.txt");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SftpErrorKind::Protocol);
    EXPECT_EQ(result.error().message(), "SFTP operation failed: Limit exceeded: handle limit reached");
    EXPECT_EQ(tree_of(root_), std::vector<std::string>{"f.txt"});
    // The source's handle was released: a read of the source still works.
    for (int i = 0; i < 100 && a_->client().open_handles() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The handle may be given back shortly after the copy returns, so the loop waits up to 100
    // times 10 ms. With a limit of one, this open can succeed only if the source's handle is free.
    EXPECT_TRUE(wait(a_->client().open(remote("f.txt"), protocol::OPEN_READ)));
}

// A source that grows while it is copied is read to its new end and then
// refused; nothing remains of the copy.
TEST_F(RemoteCopy, ASourceGrowingMidCopyIsReported) {
    // Large enough that the first progress report comes long before the end, which leaves the
    // watcher time to append.
    write_file(root_ / "grows", random_bytes(8 * 1024 * 1024, 2));
    auto [sender, receiver] = progress_channel();
    on_first_bytes(receiver,
                   [path = root_ / "grows"] { std::ofstream(path, std::ios::app | std::ios::binary) << "more"; });
    auto result = copy(*a_, "grows", *a_, "copy", ConflictPolicy::FailIfExists, std::move(sender));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SftpErrorKind::SourceChanged);
    EXPECT_EQ(result.error().message(), "source changed while it was being transferred: " + remote("grows"));
    EXPECT_EQ(tree_of(root_), std::vector<std::string>{"grows"});
}

TEST_F(RemoteCopy, CancellingRemovesThePartial) {
    write_file(root_ / "big", random_bytes(4 * 1024 * 1024, 3));
    CancelFlag already;
    already.cancel();
    EXPECT_EQ(outcome(copy(*a_, "big", *a_, "c1", ConflictPolicy::FailIfExists, {}, already)), "Cancelled");

    // Copies of a CancelFlag share one state: the watcher sets its own copy, and the copying
    // coroutine sees it through the one passed below.
    CancelFlag midway;
    auto [sender, receiver] = progress_channel();
    on_first_bytes(receiver, [midway] { midway.cancel(); });
    EXPECT_EQ(outcome(copy(*a_, "big", *a_, "c2", ConflictPolicy::FailIfExists, std::move(sender), midway)),
              "Cancelled");
    // Neither run may leave its target or a partial, whether the flag was set before the start or
    // in the middle.
    EXPECT_EQ(tree_of(root_), std::vector<std::string>{"big"});
}

// Three files (6, 204800 and 0 bytes) and four folders counting `at` itself: `at`, "sub",
// "sub/deeper" and "empty". The totals checked after a copy rest on these numbers.
void make_tree(const fs::path& at) {
    fs::create_directories(at / "sub" / "deeper");
    fs::create_directories(at / "empty");
    write_file(at / "a.txt", "alpha\n");
    write_file(at / "sub" / "b.bin", random_bytes(200 * 1024, 4));
    write_file(at / "sub" / "deeper" / "c", "");
}

// Copies within one session and to another agree with the source to the
// last byte: the tree digest is the same whichever side it is taken from.
TEST_F(RemoteCopy, CopiesATreeWithinAndAcrossSessionsWithOneDigest) {
    make_tree(root_ / "t");
    fs::permissions(root_ / "t", fs::perms(0750));
    auto [sender, receiver] = progress_channel();
    auto within = copy_tree(*a_, "t", *a_, "c", ConflictPolicy::FailIfExists, std::move(sender));
    ASSERT_TRUE(within) << within.error().message();
    EXPECT_EQ(within->files, 3u);
    EXPECT_EQ(within->directories, 4u);
    EXPECT_EQ(within->bytes, 6u + 200 * 1024);
    EXPECT_EQ(within->destination, remote("c"));
    // This compares names alone; the digests taken further down cover the content.
    EXPECT_EQ(tree_of(root_ / "c"), tree_of(root_ / "t"));
    EXPECT_EQ(fs::status(root_ / "c").permissions(), fs::perms(0750));
    const auto last = receiver.latest().first;
    EXPECT_EQ(last.bytes_done, within->bytes);
    EXPECT_EQ(last.source, remote("t"));
    EXPECT_EQ(last.destination, remote("c"));

    auto& b = open_b();
    auto across = copy_tree(*a_, "t", b, "t");
    ASSERT_TRUE(across) << across.error().message();

    auto copied = wait(verify_remote_tree_integrity(*a_, "t", *a_, "c", CancelFlag()));
    ASSERT_TRUE(copied) << copied.error().message();
    // Comparing the first copy on A with the second on B links all three trees, as the first copy
    // has just been matched with its source.
    auto other_host = wait(verify_remote_tree_integrity(*a_, "c", b, "t", CancelFlag()));
    ASSERT_TRUE(other_host) << other_host.error().message();
    auto from_disk = wait(verify_tree_integrity(b, root_ / "t", b_root_.string() + "/t", true, CancelFlag()));
    ASSERT_TRUE(from_disk) << from_disk.error().message();
    EXPECT_EQ(copied->sha256, other_host->sha256);
    EXPECT_EQ(copied->sha256, from_disk->sha256);
    EXPECT_FALSE(has_partial(root_));
    EXPECT_FALSE(has_partial(b_root_));

    fs::create_directory(root_ / "none");
    auto empty = copy_tree(*a_, "none", *a_, "none2");
    ASSERT_TRUE(empty) << empty.error().message();
    EXPECT_EQ(empty->bytes, 0u);
    EXPECT_EQ(empty->files, 0u);
    // The root of the tree counts as a folder, so copying an empty one reports 1.
    EXPECT_EQ(empty->directories, 1u);
    EXPECT_TRUE(fs::is_directory(root_ / "none2"));
}

// Within one session a tree is never copied into itself, and that is known
// before the source is listed: this source holds a link the listing would
// refuse.
TEST_F(RemoteCopy, IntoItsOwnSubtreeIsRefusedBeforeListing) {
    make_tree(root_ / "t");
    fs::create_symlink("a.txt", root_ / "t" / "link");
    // The list covers a path under an existing subfolder, one directly inside the tree, and the
    // tree itself. InvalidPath instead of UnsupportedRecursiveEntry proves that the paths are
    // compared before the link is met.
    for (const char* destination : {"t/sub/x", "t/new", "t"}) {
        auto result = copy_tree(*a_, "t", *a_, destination);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, SftpErrorKind::InvalidPath) << destination;
        EXPECT_EQ(result.error().text, remote(destination));
    }
    // A sibling that merely shares the prefix is elsewhere.
    EXPECT_EQ(outcome(copy_tree(*a_, "t", *a_, "t2")), "UnsupportedRecursiveEntry");
    // On another server "t/sub" is not inside the source, so the path check lets it pass and the
    // listing then stops at the link.
    auto& b = open_b();
    fs::create_directories(b_root_ / "t");
    EXPECT_EQ(outcome(copy_tree(*a_, "t", b, "t/sub")), "UnsupportedRecursiveEntry");
    EXPECT_FALSE(has_partial(root_));
}

TEST_F(RemoteCopy, TreePoliciesOnAnExistingFolder) {
    make_tree(root_ / "photos");
    fs::create_directories(root_ / "there");
    write_file(root_ / "there" / "old", "old");

    EXPECT_EQ(outcome(copy_tree(*a_, "photos", *a_, "there")), "DestinationExists");
    EXPECT_EQ(tree_of(root_ / "there"), std::vector<std::string>{"old"});

    // A folder may be copied "onto itself" under KeepBoth, because the numbered name is a
    // different destination.
    auto kept = copy_tree(*a_, "photos", *a_, "photos", ConflictPolicy::KeepBoth);
    ASSERT_TRUE(kept) << kept.error().message();
    EXPECT_EQ(kept->destination, remote("photos (1)"));
    EXPECT_EQ(tree_of(root_ / "photos (1)"), tree_of(root_ / "photos"));

    // Overwrite replaces the folder and does not merge into it: "there" ends up with the names of
    // "photos", and "old" is gone.
    auto replaced = copy_tree(*a_, "photos", *a_, "there", ConflictPolicy::Overwrite);
    ASSERT_TRUE(replaced) << replaced.error().message();
    EXPECT_FALSE(replaced->leftover);
    EXPECT_EQ(tree_of(root_ / "there"), tree_of(root_ / "photos"));
    EXPECT_FALSE(has_partial(root_));
}

// A file that grows after the listing (while an earlier file is copied) is
// reported by its path, and the partial folder is gone.
TEST_F(RemoteCopy, AFileGrowingDuringATreeCopyIsReported) {
    fs::create_directories(root_ / "t");
    // "a" is copied first, so the first progress comes from it and "b" grows before its turn. Its
    // size then no longer agrees with the listing.
    write_file(root_ / "t" / "a", random_bytes(8 * 1024 * 1024, 5));
    write_file(root_ / "t" / "b", random_bytes(8 * 1024 * 1024, 6));
    auto [sender, receiver] = progress_channel();
    on_first_bytes(receiver,
                   [path = root_ / "t" / "b"] { std::ofstream(path, std::ios::app | std::ios::binary) << "more"; });
    auto result = copy_tree(*a_, "t", *a_, "c", ConflictPolicy::FailIfExists, std::move(sender));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SftpErrorKind::DirectorySourceChanged);
    EXPECT_EQ(result.error().text, remote("t/b"));
    EXPECT_EQ(tree_of(root_), (std::vector<std::string>{"t", "t/a", "t/b"}));

    // A second run under the same name "c" works because the first left nothing there. It lists
    // the grown "b" afresh, so the earlier change does not get in the way, and it needs a new
    // channel as the old sender was moved away.
    CancelFlag cancel;
    auto [cancel_sender, cancel_receiver] = progress_channel();
    on_first_bytes(cancel_receiver, [cancel] { cancel.cancel(); });
    EXPECT_EQ(outcome(copy_tree(*a_, "t", *a_, "c", ConflictPolicy::FailIfExists, std::move(cancel_sender), cancel)),
              "Cancelled");
    EXPECT_EQ(tree_of(root_), (std::vector<std::string>{"t", "t/a", "t/b"}));
}

// Links inside a removed tree are removed, never followed: what they point
// at, outside the tree, survives.
TEST_F(RemoteCopy, RemovingATreeRemovesLinksWithoutFollowingThem) {
    fs::create_directories(root_ / "outside");
    write_file(root_ / "outside" / "keep", "keep");
    fs::create_directories(root_ / "t" / "sub");
    write_file(root_ / "t" / "sub" / "f", "f");
    // Links to a folder and to a file, one at the top of the tree and one deeper. Following either
    // would destroy something under "outside".
    fs::create_directory_symlink(root_ / "outside", root_ / "t" / "folder-link");
    fs::create_symlink(root_ / "outside" / "keep", root_ / "t" / "sub" / "file-link");
    fs::create_symlink(root_ / "outside", root_ / "lone-link");

    ASSERT_TRUE(wait(remove_remote_tree(*a_, remote("t"))));
    // When the path itself is a link, the link goes and the folder behind it stays. A missing
    // path, next, counts as success, so a removal can be repeated.
    ASSERT_TRUE(wait(remove_remote_tree(*a_, remote("lone-link"))));
    EXPECT_TRUE(wait(remove_remote_tree(*a_, remote("missing"))));
    EXPECT_EQ(tree_of(root_), (std::vector<std::string>{"outside", "outside/keep"}));

    fs::create_directories(root_ / "t");
    // A FIFO is neither file, folder nor link, so the removal stops and names it. The test has to
    // delete it directly before going on.
    ASSERT_EQ(::mkfifo((root_ / "t" / "fifo").c_str(), 0600), 0);
    auto special = wait(remove_remote_tree(*a_, remote("t")));
    ASSERT_FALSE(special);
    EXPECT_EQ(special.error().kind, SftpErrorKind::UnsupportedRecursiveEntry);
    EXPECT_EQ(special.error().text, remote("t/fifo"));

    fs::remove(root_ / "t" / "fifo");
    for (const char* name : {"1", "2", "3"})
        write_file(root_ / "t" / name, name);
    // Three entries exceed a limit of 2 and fit a limit of 3: the limit is inclusive.
    auto limited = wait(remove_remote_tree(*a_, remote("t"), 2));
    ASSERT_FALSE(limited);
    EXPECT_EQ(limited.error().kind, SftpErrorKind::DirectoryEntryLimit);
    EXPECT_TRUE(wait(remove_remote_tree(*a_, remote("t"), 3)));
    EXPECT_FALSE(fs::exists(root_ / "t"));
}

// A server that never answers a READ: setting the flag ends the copy at once
// (not at the request's time-out), and the partial is removed.
class RemoteCopyOnAFakeServer : public testing::RuntimeTest {};

TEST_F(RemoteCopyOnAFakeServer, TheFlagInterruptsAReadThatWaits) {
    using protocol::PacketType;
    using testing::FakeRequest;
    using testing::FakeSftpServer;
    // An ATTRS reply is the request's id followed by the attribute block; the id is what lets the
    // client match it to its request.
    const auto reply_attrs = [](std::uint32_t id, const protocol::FileAttributes& attributes) {
        protocol::WireWriter out;
        out.u32(id);
        protocol::write_attributes(out, attributes);
        return FakeSftpServer::raw(static_cast<std::uint8_t>(PacketType::Attrs), out.body());
    };
    auto pair = testing::make_stream_pair(runtime_, writes_);
    FakeSftpServer server(std::move(pair.peer), {}, [&](const FakeRequest& r) -> std::vector<std::string> {
        // Decoded for every request: it is the path for the path-based types and the handle for
        // the others, where it goes unused.
        protocol::WireReader in(r.body);
        const std::string path = in.string().value_or("");
        // A regular file of 100 bytes, so the copy has content to expect and goes on to send a
        // READ.
        protocol::FileAttributes file;
        file.permissions = 0100644;
        file.size = 100;
        switch (static_cast<PacketType>(r.type)) {
            case PacketType::Realpath:
                // "." resolves to the home folder and other paths to themselves. The four zero
                // bytes are an attribute block that announces no fields.
                return {FakeSftpServer::name(r.id, {{path == "." ? "/home/f" : path, std::string(4, '\0')}})};
            case PacketType::Stat:
                // STAT knows the home folder alone and reports other paths as missing, so "dst"
                // does not count as taken under FailIfExists.
                return {path == "/home/f" ? reply_attrs(r.id, {}) : FakeSftpServer::status(r.id, 2, "none")};
            case PacketType::Lstat:
            case PacketType::Fstat:
                return {reply_attrs(r.id, file)};
            case PacketType::Open:
                return {FakeSftpServer::handle(r.id, "H" + std::to_string(r.id))};
            case PacketType::Read:
                // No reply at all, which leaves the client waiting. The default below accepts
                // everything else, including the CLOSE and REMOVE of the clean-up.
                return {};
            default:
                return {FakeSftpServer::status(r.id, 0)};
        }
    });
    protocol::ClientOptions patient;
    // Far longer than the test should take, so a prompt end has to come from the flag and not from
    // the time-out.
    patient.request_timeout = std::chrono::minutes(10);
    auto session = wait(SftpRootSession::open_stream(std::move(pair.client), patient));
    ASSERT_TRUE(session) << session.error().message();

    CancelFlag cancel;
    // Started with a future so that the test thread stays free to watch the requests and set the
    // flag. The session is passed by reference and must live until get() returns.
    auto copying = asio::co_spawn(
        runtime_.io(),
        copy_remote_file(*session, "/home/f/src", *session, "/home/f/dst", ConflictPolicy::FailIfExists, {}, cancel),
        asio::use_future);
    const auto has_read = [&] {
        for (const auto& request : server.requests())
            if (request.type == static_cast<std::uint8_t>(PacketType::Read)) return true;
        return false;
    };
    // Waits up to 1000 times 10 ms for the first READ. Cancelling earlier could be noticed between
    // two steps and would not show that a waiting request is interrupted.
    for (int i = 0; i < 1000 && !has_read(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(has_read());
    cancel.cancel();
    auto result = copying.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SftpErrorKind::Cancelled);
    // Read after the copy has ended, so the clean-up's REMOVE is already recorded. Exactly one is
    // expected, for the partial beside "dst" and not for "dst" itself.
    std::vector<std::string> removed;
    for (const auto& request : server.requests()) {
        protocol::WireReader in(request.body);
        if (request.type == static_cast<std::uint8_t>(PacketType::Remove)) removed.push_back(*in.string());
    }
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_TRUE(removed[0].starts_with("/home/f/dst.kestrune-remote-copy-")) << removed[0];
}

}  // namespace
}  // namespace vorlinth_sftp
