/*
 * Drives a session and its protocol client against a server that serves a temporary folder, or "/"
 * in one test. A test fills root_, starts the server, opens a session and runs each coroutine to
 * its end with wait(); transfers also spawn many at once and collect futures. Path resolution and
 * listing come first, then handle limits, transfers and file operations. Comparing the writes_
 * counter before and after a call shows whether a refusal was made locally or cost a request.
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <filesystem>
#include <future>

#include "sftp_test_support.hpp"
#include "vorlinth_sftp/protocol/write_window.hpp"
#include "vorlinth_sftp/remote_paths.hpp"

namespace vorlinth_sftp {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Sets permissions alone; the other attributes keep their defaults.
protocol::FileAttributes mode(std::uint32_t permissions) {
    protocol::FileAttributes attributes;
    attributes.permissions = permissions;
    return attributes;
}

// The session root holds: dir/f, links escape -> a folder outside the root
// and linkdir -> dir.
class RootSessionPaths : public testing::SftpServerTest {
protected:
    void SetUp() override {
        SftpServerTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // steps below would run with no server to start.
        if (IsSkipped()) return;
        fs::create_directory(root_ / "dir");
        test_support::write_file(root_ / "dir" / "f", "data");
        fs::create_directory_symlink(outside_.path(), root_ / "escape");
        // The link text is relative and is read from the folder holding the link, so it stays
        // within the root, unlike the link above.
        fs::create_directory_symlink("dir", root_ / "linkdir");
        start_server();
        open_session();
    }

    // The resolved path, or the refusal's kind and display text.
    std::string resolve(bool destination, const std::string& path) {
        auto result = destination ? wait(session_->resolve_destination(path)) : wait(session_->resolve_existing(path));
        if (result) return *result;
        return std::string(kind_name(result.error().kind)) + ": " + result.error().message();
    }

    // The escape link leads here, so a path can leave the root without any ".." in its text.
    test_support::TempDir outside_{"vorlinth-sftp-outside"};
};

TEST_F(RootSessionPaths, RootIsTheServersHomeFolder) {
    EXPECT_EQ(session_->root(), root_.string());
}

TEST_F(RootSessionPaths, ResolvesInsideTheRootOnly) {
    const std::string root = root_.string();
    // The server answers with resolved paths, so the expected text must be canonical too in case
    // the temporary folder is itself reached through a link.
    const std::string outside = fs::canonical(outside_.path()).string();
    const std::string above = root_.parent_path().string();
    struct Case {
        bool destination;
        std::string path;
        std::string expected;
    };
    // Refusals name the resolved path, not the given one: ".." is reported as the folder above the
    // root. An existing path is followed to its end, so linkdir/f becomes dir/f, while a
    // destination resolves just its parent. For root/../b that parent is the folder above, and the
    // message therefore lacks the "b".
    const Case cases[] = {
        {false, ".", root},
        {false, "dir", root + "/dir"},
        {false, "dir/", root + "/dir"},
        {false, root + "/dir/../dir/f", root + "/dir/f"},
        {false, "linkdir/f", root + "/dir/f"},
        {false, "escape", "PathOutsideRoot: remote path is outside the session root " + root + ": " + outside},
        {false, "/", "PathOutsideRoot: remote path is outside the session root " + root + ": /"},
        {false, "..", "PathOutsideRoot: remote path is outside the session root " + root + ": " + above},
        {false, "nothing/below", "Protocol: SFTP operation failed: nothing/below: No such file: No such file"},
        {true, "x", root + "/x"},
        {true, "dir/", root + "/dir"},
        {true, "dir/new", root + "/dir/new"},
        // The last component is never resolved: a link stays itself.
        {true, "escape", root + "/escape"},
        {true, "linkdir", root + "/linkdir"},
        // The parent is checked once resolved, before the name is joined to it.
        {true, "escape/x", "PathOutsideRoot: remote path is outside the session root " + root + ": " + outside},
        {true, root + "/.", "InvalidPath: path must end in a name other than \".\" or \"..\": " + root + "/."},
        {true, root + "/..", "InvalidPath: path must end in a name other than \".\" or \"..\": " + root + "/.."},
        {true, root + "/../b", "PathOutsideRoot: remote path is outside the session root " + root + ": " + above},
        {true, root, "RootMutation: refusing to mutate the SFTP session root: " + root},
        {true, root + "/", "RootMutation: refusing to mutate the SFTP session root: " + root},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve(c.destination, c.path), c.expected)
            << (c.destination ? "destination " : "existing ") << c.path;
    }
    // Both resolutions leave the session usable after a refusal.
    EXPECT_EQ(resolve(false, "dir"), root + "/dir");
}

TEST_F(RootSessionPaths, BlankOrNulPathsAreRefusedUnsent) {
    // Taken once before the loops: three paths with three calls each must leave the count
    // unchanged, so the check has to come before any request.
    const std::size_t before = writes_->load();
    for (const std::string& path : std::vector<std::string>{""s, "  \t"s, "dir\0/f"s}) {
        for (bool destination : {false, true}) {
            auto result =
                destination ? wait(session_->resolve_destination(path)) : wait(session_->resolve_existing(path));
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().kind, SftpErrorKind::InvalidPath);
            EXPECT_EQ(result.error().text, path);
        }
        // Listing applies the same text check as the two resolutions.
        auto listed = wait(session_->list_directory(path, true));
        ASSERT_FALSE(listed);
        EXPECT_EQ(listed.error().kind, SftpErrorKind::InvalidPath);
    }
    EXPECT_EQ(writes_->load(), before);
}

class RootSessionAtSlash : public testing::SftpServerTest {};

TEST_F(RootSessionAtSlash, EverythingIsInsideButTheRootItselfCannotBeADestination) {
    // The second argument makes "/" the session root in place of the temporary folder.
    start_server(false, "/");
    auto session = open_session();
    EXPECT_EQ(session.root(), "/");
    // value_or turns a refusal into an empty string, so it fails as a mismatch instead of reading
    // a missing value.
    EXPECT_EQ(wait(session.resolve_existing("/etc")).value_or(""), "/etc");
    // The parent "etc" resolves to /etc and "new" is then joined to it, so the last name need not
    // exist. Nothing is created.
    EXPECT_EQ(wait(session.resolve_destination("etc/new")).value_or(""), "/etc/new");
    // Read after the two resolutions above, which do send requests, so that it covers the refusals
    // alone.
    const std::size_t before = writes_->load();
    for (const char* path : {"/", "//"}) {
        auto refused = wait(session.resolve_destination(path));
        ASSERT_FALSE(refused) << path;
        EXPECT_EQ(refused.error().message(), "refusing to remove the remote root directory") << path;
    }
    EXPECT_EQ(writes_->load(), before);
}

class RootSessionListing : public testing::SftpServerTest {};

TEST_F(RootSessionListing, SortsByKindThenNameAndHidesDotNames) {
    fs::create_directory(root_ / "B");
    fs::create_directory(root_ / "a");
    test_support::write_file(root_ / "z", "12345");
    test_support::write_file(root_ / ".profile", "");
    fs::create_symlink("z", root_ / "Y");
    start_server();
    auto session = open_session();

    auto names = [&](bool hidden) {
        auto listed = wait(session.list_directory(".", hidden));
        // The message is evaluated only when the check fails, so error() is not called on a
        // successful result.
        EXPECT_TRUE(listed) << listed.error().message();
        std::vector<std::string> out;
        for (const auto& e : listed.value_or(std::vector<RemoteEntry>{}))
            out.push_back(e.name);
        return out;
    };
    EXPECT_EQ(names(false), (std::vector<std::string>{"a", "B", "z", "Y"}));
    // Hidden names are sorted among their kind rather than put first: .profile follows the folders
    // and precedes z.
    EXPECT_EQ(names(true), (std::vector<std::string>{"a", "B", ".profile", "z", "Y"}));

    auto listed = wait(session.list_directory(root_.string() + "/", true));
    ASSERT_TRUE(listed);
    // Index 3 is z in the order a, B, .profile, z, Y checked above. The slash at the end of the
    // listed path must not be doubled in the entry's path.
    const RemoteEntry& file = (*listed)[3];
    EXPECT_EQ(file.path, root_.string() + "/z");
    EXPECT_EQ(file.kind, RemoteEntryKind::File);
    EXPECT_EQ(file.attributes.size, 5u);
    EXPECT_FALSE(file.hidden);
    EXPECT_TRUE((*listed)[2].hidden);
    EXPECT_EQ((*listed)[4].kind, RemoteEntryKind::Symlink);
}

TEST_F(RootSessionListing, ThroughALinkListsTheResolvedFolder) {
    fs::create_directory(root_ / "real");
    test_support::write_file(root_ / "real" / "inside", "");
    fs::create_directory_symlink("real", root_ / "link");
    start_server();
    auto session = open_session();
    auto listed = wait(session.list_directory("link", false));
    ASSERT_TRUE(listed) << listed.error().message();
    ASSERT_EQ(listed->size(), 1u);
    // Entry paths are built on the resolved folder, so they name real and not link.
    EXPECT_EQ((*listed)[0].path, root_.string() + "/real/inside");

    auto missing = wait(session.list_directory("absent", false));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SftpErrorKind::Protocol);
    EXPECT_TRUE(wait(session.list_directory(".", false)));
}

class SftpLimits : public testing::SftpServerTest {};

TEST_F(SftpLimits, ReadAtStartAndBoundTheTransfers) {
    start_server();
    auto session = open_session();
    const auto& client = session.client();
    ASSERT_TRUE(client.extensions().limits);
    EXPECT_TRUE(client.extensions().fsync);
    EXPECT_TRUE(client.extensions().posix_rename);
    EXPECT_TRUE(client.extensions().statvfs);
    EXPECT_TRUE(client.extensions().hardlink);
    ASSERT_TRUE(client.limits());
    EXPECT_GT(client.limits()->max_open_handles, 1u);
    // The read length is the smaller of the server's limit and the client's own MAX_TRANSFER.
    EXPECT_EQ(client.max_read_length(),
              std::min<std::uint64_t>(client.limits()->max_read_length, protocol::MAX_TRANSFER));
}

TEST_F(SftpLimits, ASecondOpenBeyondOneHandleIsRefusedUnsent) {
    test_support::write_file(root_ / "f", "content");
    // With true the server reports a limit of one open handle, which the assertion below confirms
    // before the test relies on it.
    start_server(true);
    auto session = open_session();
    auto& client = session.client();
    ASSERT_TRUE(client.limits());
    ASSERT_EQ(client.limits()->max_open_handles, 1u);

    auto first = wait(client.open(root_.string() + "/f", protocol::OPEN_READ));
    ASSERT_TRUE(first) << first.error().message();
    const std::size_t before = writes_->load();
    auto second = wait(client.open(root_.string() + "/f", protocol::OPEN_READ));
    ASSERT_FALSE(second);
    // The client's error is converted first, so that its text can be compared with the one the
    // session reports for the listing below.
    EXPECT_EQ(sftp_protocol_error(second.error()).message(),
              "SFTP operation failed: Limit exceeded: handle limit reached");
    auto listing = wait(session.list_directory(".", false));
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().message(), "SFTP operation failed: Limit exceeded: handle limit reached");
    // The list resolved its path first (one request), the OPENs sent nothing.
    EXPECT_EQ(writes_->load(), before + 1);

    // Dropping the handle closes it without waiting and frees its place.
    { auto dropped = std::move(*first); }
    auto again = wait(client.open(root_.string() + "/f", protocol::OPEN_READ));
    ASSERT_TRUE(again) << again.error().message();
    auto data = wait(client.read(*again, 0, 100));
    // The outer result tells whether the read succeeded, the inner optional whether there was
    // data. Asking for 100 bytes of a 7-byte file gives just the 7.
    ASSERT_TRUE(data && *data);
    EXPECT_EQ(**data, "content");
    EXPECT_TRUE(wait(client.close(std::move(*again))));
    // Covers the dropped handle as well as the closed ones: neither may stay counted.
    EXPECT_EQ(client.open_handles(), 0u);
}

class SftpTransfers : public testing::SftpServerTest {};

TEST_F(SftpTransfers, ManyReadsAndWritesInFlightFromSeveralTasks) {
    start_server();
    auto session = open_session();
    auto client = session.shared_client();
    const std::uint32_t chunk = client->max_write_length();
    const int chunks = 24;
    std::string content;
    // The i / 13 term stretches the repeat of the pattern from 26 bytes to 338, so a misplaced
    // chunk is likelier to show up in the final comparison.
    for (int i = 0; i < chunks * static_cast<int>(chunk); ++i)
        content.push_back(static_cast<char>('a' + (i * 7 + i / 13) % 26));

    const std::string path = root_.string() + "/big";
    auto file =
        wait(client->open(path, protocol::OPEN_WRITE | protocol::OPEN_CREATE | protocol::OPEN_EXCLUSIVE, mode(0600)));
    ASSERT_TRUE(file) << file.error().message();
    std::vector<std::future<std::expected<void, protocol::SftpClientError>>> writes;
    for (int i = 0; i < chunks; ++i) {
        // Each write starts on the io context without waiting for the one before. The offset is
        // widened to 64 bits before multiplying, and file must stay open until every future has
        // been read.
        writes.push_back(asio::co_spawn(
            runtime_.io(), client->write(*file, std::uint64_t(i) * chunk, content.substr(i * chunk, chunk)),
            asio::use_future));
    }
    for (auto& w : writes) {
        auto written = w.get();
        ASSERT_TRUE(written) << written.error().message();
    }
    // Runs after all writes have been answered, so it covers the whole content.
    EXPECT_TRUE(wait(client->fsync(*file)));
    ASSERT_TRUE(wait(client->close(std::move(*file))));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    auto reader = wait(client->open(path, protocol::OPEN_READ));
    ASSERT_TRUE(reader);
    const std::uint32_t step = client->max_read_length();
    std::vector<std::future<std::expected<std::optional<std::string>, protocol::SftpClientError>>> reads;
    // The bound runs one step past the content so that the last read starts at or beyond its end.
    // With 100 bytes and a step of 40, reads start at 0, 40, 80 and 120.
    for (std::size_t at = 0; at < content.size() + step; at += step)
        reads.push_back(asio::co_spawn(runtime_.io(), client->read(*reader, at, step), asio::use_future));
    std::string back;
    for (auto& r : reads) {
        auto got = r.get();
        ASSERT_TRUE(got) << got.error().message();
        // A read beyond the end succeeds with an empty optional and adds nothing. Futures are
        // taken in offset order, so the parts join correctly whatever order the replies arrive in.
        if (*got) back += **got;
    }
    EXPECT_EQ(back, content);
}

TEST_F(SftpTransfers, AWriteWindowKeepsWritesInFlightAndReportsTheFirstFailure) {
    test_support::write_file(root_ / "readonly", "");
    start_server();
    auto session = open_session();
    auto client = session.shared_client();
    const std::string path = root_.string() + "/windowed";
    auto file = wait(client->open(path, protocol::OPEN_WRITE | protocol::OPEN_CREATE | protocol::OPEN_TRUNCATE));
    ASSERT_TRUE(file) << file.error().message();
    std::string expected;
    // The coroutine uses the lambda's captures by reference, so the named lambda and the locals
    // must outlive it; wait() below ensures that.
    auto upload = [&]() -> asio::awaitable<std::expected<void, protocol::SftpClientError>> {
        protocol::WriteWindow window(client, *file, 4);
        for (int i = 0; i < 40; ++i) {
            std::string chunk(1000 + i, static_cast<char>('A' + i % 26));
            // The offset is the length so far and must be read before the chunk is appended.
            // Chunks grow by one byte, giving offsets 0, 1000 and 2001, so a wrong offset leaves a
            // gap or an overlap.
            const std::uint64_t offset = expected.size();
            expected += chunk;
            auto sent = co_await window.write(offset, std::move(chunk));
            if (!sent) co_return sent;
        }
        co_return co_await window.flush();
    };
    auto uploaded = wait(upload());
    ASSERT_TRUE(uploaded) << uploaded.error().message();
    ASSERT_TRUE(wait(client->close(std::move(*file))));
    EXPECT_EQ(test_support::read_file(path), expected);

    // WRITEs to a handle opened for reading fail; the window says so.
    auto reader = wait(client->open(root_.string() + "/readonly", protocol::OPEN_READ));
    ASSERT_TRUE(reader);
    auto refused = [&]() -> asio::awaitable<std::expected<void, protocol::SftpClientError>> {
        protocol::WriteWindow window(client, *reader, 2);
        for (int i = 0; i < 4; ++i) {
            // The server's refusal may surface from a later write or only from flush, so both
            // results are passed on.
            auto sent = co_await window.write(i * 10, std::string(10, 'x'));
            if (!sent) co_return sent;
        }
        co_return co_await window.flush();
    };
    auto failed = wait(refused());
    ASSERT_FALSE(failed);
    // Status means the server answered with an error, as opposed to a broken connection.
    EXPECT_EQ(failed.error().kind, protocol::SftpClientError::Kind::Status) << failed.error().message();
}

TEST_F(SftpTransfers, FileOperationsAndExtensions) {
    fs::create_directory(root_ / "d");
    test_support::write_file(root_ / "d" / "a", "1");
    test_support::write_file(root_ / "d" / "b", "2");
    start_server();
    auto session = open_session();
    auto& client = session.client();
    const std::string d = root_.string() + "/d";

    // A plain rename does not replace an existing target, so both files remain for posix_rename,
    // which does: b then holds the "1" from a.
    auto refused = wait(client.rename(d + "/a", d + "/b"));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().is_status(protocol::StatusCode::Failure)) << refused.error().message();
    EXPECT_TRUE(wait(client.posix_rename(d + "/a", d + "/b")));
    EXPECT_EQ(test_support::read_file(root_ / "d" / "b"), "1");
    EXPECT_TRUE(wait(client.hardlink(d + "/b", d + "/h")));
    // The target comes first and is stored as written, so readlink returns the relative "b".
    EXPECT_TRUE(wait(client.symlink("b", d + "/s")));
    EXPECT_EQ(wait(client.readlink(d + "/s")).value_or(""), "b");
    auto link = wait(client.lstat(d + "/s"));
    ASSERT_TRUE(link);
    EXPECT_EQ(kind_of(link->permissions), RemoteEntryKind::Symlink);
    EXPECT_TRUE(wait(client.setstat(d + "/b", mode(0640))));
    // stat follows the link s to b and sees the mode just set, whereas lstat above saw the link
    // itself. The mask removes the file type: 0100640 becomes 0640.
    EXPECT_EQ(wait(client.stat(d + "/s"))->permissions.value_or(0) & 07777, 0640u);
    EXPECT_TRUE(wait(client.mkdir(d + "/sub", mode(0700))));
    EXPECT_TRUE(wait(client.rmdir(d + "/sub")));
    EXPECT_TRUE(wait(client.remove(d + "/h")));
    auto stats = wait(client.statvfs(d));
    ASSERT_TRUE(stats);
    EXPECT_GT(stats->block_size, 0u);

    ASSERT_TRUE(wait(session.close()));
    // A call on a closed session must return an error rather than wait for a reply.
    auto after = wait(session.resolve_existing("."));
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().kind, SftpErrorKind::Protocol);
}

}  // namespace
}  // namespace vorlinth_sftp
