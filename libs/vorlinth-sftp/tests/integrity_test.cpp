/*
 * Checks that SHA-256 verification of files and folder trees reaches the same verdict whichever
 * side is the source, the local disk or the SFTP server. The Integrity fixture starts an
 * sftp-server on root_, fills both sides straight through the filesystem and runs the verifying
 * coroutines to their end with wait(). Plain tests pin the digest records, the sort order and the
 * overflow limits without a server. SparseServer puts a scripted server in place of the real one,
 * with answers that lack sizes and times and a file CLOSE that fails.
 */
#include "vorlinth_sftp/integrity.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sftp_test_support.hpp"
#include "vorlinth_sftp/protocol/wire.hpp"
#include "vorlinth_sftp/tree_digest.hpp"

namespace vorlinth_sftp {
namespace {

namespace fs = std::filesystem;

constexpr const char* EMPTY_SHA256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Reduces a result to one word, "ok" or the name of the error kind, so a failed comparison prints
// readable text.
template <class T>
std::string kind_of(const std::expected<T, SftpError>& result) {
    return result ? "ok" : kind_name(result.error().kind);
}

// Files and trees on the local side (`local_`) and below the root that
// sftp-server serves.
class Integrity : public testing::SftpServerTest {
protected:
    // A skip raised in the base SetUp returns from that function alone, so the skip state must be
    // checked here before a server is started.
    void SetUp() override {
        SftpServerTest::SetUp();
        if (IsSkipped()) return;
        start_server();
        open_session();
    }
    // The same relative files (name -> bytes) and folders under each root.
    static void make_tree(const fs::path& root, const std::vector<std::pair<std::string, std::string>>& files,
                          const std::vector<std::string>& folders = {}) {
        fs::create_directories(root);
        for (const auto& folder : folders)
            fs::create_directories(root / folder);
        for (const auto& [name, bytes] : files) {
            // Creates the folders a name implies, so "docs/a.txt" needs no entry in `folders`;
            // that list is for folders that would otherwise be missing, such as empty ones.
            fs::create_directories((root / name).parent_path());
            test_support::write_file(root / name, bytes);
        }
    }
    std::expected<IntegrityReport, SftpError> file(const std::string& local, const std::string& remote_name,
                                                   bool source_is_local) {
        // `source_is_local` does not swap the arguments. It decides which side fills the source
        // and expected fields of an error.
        return wait(verify_file_integrity(*session_, local_.path() / local, (root_ / remote_name).string(),
                                          source_is_local, CancelFlag()));
    }
    std::expected<IntegrityReport, SftpError> tree(const std::string& local, const std::string& remote_name,
                                                   bool source_is_local, CancelFlag cancel = {}) {
        return wait(verify_tree_integrity(*session_, local_.path() / local, (root_ / remote_name).string(),
                                          source_is_local, std::move(cancel)));
    }

    test_support::TempDir local_{"vorlinth-sftp-local"};
};

TEST_F(Integrity, FileVerificationTable) {
    // "ten" and "eleven" differ in length (10 and 11 bytes), while the two "byte" files are both
    // 10 bytes long and differ in the last one. The first pair thus exercises the size comparison,
    // the second the digests.
    make_tree(local_.path(), {{"empty", ""}, {"ten", "0123456789"}, {"byte", "0123456789"}, {"big", ""}});
    make_tree(root_, {{"empty", ""}, {"eleven", "0123456789X"}, {"byte", "0123456780"}});
    // Three full rounds of reads in flight, and the 17 extra bytes leave a short last chunk.
    std::string big(3 * HASH_CHUNK_SIZE * HASH_READS_IN_FLIGHT + 17, '\0');
    // The pattern repeats after 251 bytes, so unless the chunk length is a multiple of 251, chunks
    // hashed in the wrong order give another digest.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 % 251);
    test_support::write_file(local_.path() / "big", big);
    test_support::write_file(root_ / "big", big);
    // The target equals the local "empty", so a verifier that followed the link would report
    // success and the SourceNotFile check below would fail.
    fs::create_symlink("empty", root_ / "link");

    for (bool source_is_local : {true, false}) {
        auto empty = file("empty", "empty", source_is_local);
        ASSERT_TRUE(empty) << empty.error().message();
        EXPECT_EQ(empty->sha256, EMPTY_SHA256);
        EXPECT_EQ(empty->file_count, 1u);
        EXPECT_EQ(empty->byte_count, 0u);

        auto streamed = file("big", "big", source_is_local);
        ASSERT_TRUE(streamed) << streamed.error().message();
        EXPECT_EQ(streamed->sha256, sha256_hex(sha256_of(big)));
        EXPECT_EQ(streamed->byte_count, big.size());

        auto sizes = file("ten", "eleven", source_is_local);
        ASSERT_EQ(kind_of(sizes), "IntegritySizeMismatch");
        const std::string local_text = (local_.path() / "ten").string();
        const std::string remote_text = (root_ / "eleven").string();
        // The fields follow the direction: with a local source the sizes read 10 then 11, with a
        // remote source 11 then 10.
        EXPECT_EQ(sizes.error().source_path, source_is_local ? local_text : remote_text);
        EXPECT_EQ(sizes.error().source_bytes, source_is_local ? 10u : 11u);
        EXPECT_EQ(sizes.error().destination_bytes, source_is_local ? 11u : 10u);

        auto differs = file("byte", "byte", source_is_local);
        ASSERT_EQ(kind_of(differs), "IntegrityMismatch");
        const std::string local_hex = sha256_hex(sha256_of("0123456789"));
        const std::string remote_hex = sha256_hex(sha256_of("0123456780"));
        EXPECT_EQ(differs.error().expected, source_is_local ? local_hex : remote_hex);
        EXPECT_EQ(differs.error().actual, source_is_local ? remote_hex : local_hex);
        EXPECT_EQ(differs.error().expected.size(), 64u);

        // With a local source the link is the destination, yet the kind is still SourceNotFile.
        // The text names the offending path, which is the remote one in both directions.
        auto link = file("empty", "link", source_is_local);
        ASSERT_EQ(kind_of(link), "SourceNotFile");
        EXPECT_EQ(link.error().text, (root_ / "link").string());
    }
    // An empty name joined to local_ is the local folder itself, here on the destination side.
    auto folder = file("", "empty", false);
    EXPECT_EQ(kind_of(folder), "SourceNotFile");

    // Adds to the existing root. "copy" is as long as the remote "byte" but ends in another digit,
    // so the digests must decide.
    make_tree(root_, {{"copy", "0123456789"}});
    auto remote = wait(verify_remote_file_integrity(*session_, "byte", *session_, "copy", CancelFlag()));
    ASSERT_EQ(kind_of(remote), "IntegrityMismatch");
    EXPECT_EQ(remote.error().source_path, (root_ / "byte").string());
    EXPECT_TRUE(wait(verify_remote_file_integrity(*session_, "big", *session_, "big", CancelFlag())));
}

TEST(TreeDigestRecords, EmptyTreeAndTheDocsExample) {
    EXPECT_EQ(sha256_hex(TreeDigest({}).finish()), "057221bb502a7bc7f53f00e63393006ce0e1fef9b95827071c6788420f5931dd");
    // Folders are given up front, files follow as records of path and content digest.
    // SameTreeSameDigestOnEverySide expects this same value from real files, so a change to the
    // record layout breaks both.
    TreeDigest docs({"docs"});
    docs.update(TREE_FILE_RECORD, "docs/a.txt", sha256_of("abc"));
    EXPECT_EQ(sha256_hex(docs.finish()), "dee6f76d69d96beb54e36502d7e46ffe3b0a27afdf86a7d2bf99af0f6c7dea8b");

    TreeListing listing;
    for (const char* folder : {"a/b", "a-b", "B"})
        ASSERT_TRUE(push_tree_entry(listing, folder));
    for (const char* name : {"a.txt", "B.txt"})
        ASSERT_TRUE(count_tree_entry(listing, name, 1, std::nullopt));
    auto sorted = sort_tree_entries(listing);
    ASSERT_TRUE(sorted);
    // The order is by byte value: 'B' (0x42) precedes 'a' (0x61), and the '-' (0x2D) of "a-b"
    // precedes the '/' (0x2F) of "a/b".
    EXPECT_EQ(sorted->directories, (std::vector<std::string>{"B", "a-b", "a/b"}));
    EXPECT_EQ(sorted->files[0].path, "B.txt");
}

TEST(IntegrityCounters, TotalsAndOverflow) {
    // The total is twice the size given: 2^63 doubled is 2^64, one past the largest 64-bit value,
    // while 2^63 - 1 doubled is 2^64 - 2 and still fits.
    EXPECT_EQ(kind_of(verification_byte_total(std::uint64_t{1} << 63)), "DirectorySizeOverflow");
    EXPECT_EQ(*verification_byte_total((std::uint64_t{1} << 63) - 1), UINT64_MAX - 1);
    VerificationCounter counter;
    start_progress(counter, 10, 1);
    // The counter is not held to the 10 announced above; it refuses a sum that would wrap. From
    // 2^64 - 2, adding 2 reaches 2^64, so that call fails and must leave bytes_done as it was.
    ASSERT_TRUE(add_byte_count(counter, UINT64_MAX - 1));
    EXPECT_EQ(kind_of(add_byte_count(counter, 2)), "DirectorySizeOverflow");
    EXPECT_EQ(counter.bytes_done, UINT64_MAX - 1);
    advance_progress(counter);
    // A second step past the one announced file is dropped, so files_done stays at 1.
    advance_progress(counter);
    EXPECT_EQ(counter.files_done, 1u);
    EXPECT_EQ(sha256_hex(sha256_of("")), EMPTY_SHA256);
}

TEST_F(Integrity, SameTreeSameDigestOnEverySide) {
    const std::vector<std::pair<std::string, std::string>> files{{"docs/a.txt", "abc"}};
    make_tree(local_.path() / "t", files);
    make_tree(root_ / "t", files);
    make_tree(root_ / "copy", files);
    const std::string docs = "dee6f76d69d96beb54e36502d7e46ffe3b0a27afdf86a7d2bf99af0f6c7dea8b";
    for (bool source_is_local : {true, false}) {
        auto report = tree("t", "t", source_is_local);
        ASSERT_TRUE(report) << report.error().message();
        EXPECT_EQ(report->sha256, docs);
        EXPECT_EQ(report->file_count, 1u);
        EXPECT_EQ(report->byte_count, 3u);
    }
    // "t" and "copy" share a digest because it covers paths below the root and not the root's own
    // name.
    auto copied = wait(verify_remote_tree_integrity(*session_, "t", *session_, "copy", CancelFlag()));
    ASSERT_TRUE(copied) << copied.error().message();
    EXPECT_EQ(copied->sha256, docs);

    // Walk orders differ (bytes locally, lower-cased names remotely); the
    // digest does not.
    const std::vector<std::pair<std::string, std::string>> mixed{
        {"b.txt", "1"}, {"A.txt", "22"}, {"a/B", "333"}, {"Z/y", ""}, {"a-b", "4"}};
    // The five files hold 1, 2, 3, 0 and 1 bytes, hence the totals 5 and 7 below; the folder
    // "empty" adds to neither.
    make_tree(local_.path() / "m", mixed, {"empty"});
    make_tree(root_ / "m", mixed, {"empty"});
    auto up = tree("m", "m", true);
    auto down = tree("m", "m", false);
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->sha256, down->sha256);
    EXPECT_EQ(up->file_count, 5u);
    EXPECT_EQ(up->byte_count, 7u);

    make_tree(local_.path() / "e", {});
    make_tree(root_ / "e", {});
    auto empty = tree("e", "e", true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->sha256, "057221bb502a7bc7f53f00e63393006ce0e1fef9b95827071c6788420f5931dd");
    EXPECT_EQ(empty->file_count, 0u);
}

TEST_F(Integrity, TreeMismatchesNameTheFirstDifference) {
    // Each pair fails another comparison: an extra folder, an extra file, a longer file, and other
    // bytes at equal length.
    make_tree(local_.path() / "folder", {{"f", "x"}}, {"extra"});
    make_tree(root_ / "folder", {{"f", "x"}});
    make_tree(local_.path() / "count", {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    make_tree(root_ / "count", {{"a", "1"}, {"b", "2"}});
    make_tree(local_.path() / "size", {{"f", "abc"}});
    make_tree(root_ / "size", {{"f", "abcd"}});
    make_tree(local_.path() / "bytes", {{"a", "same"}, {"b", "abc"}, {"c", "late"}});
    make_tree(root_ / "bytes", {{"a", "same"}, {"b", "abd"}, {"c", "LATE"}});
    const std::string local_root = (local_.path() / "size").string();
    const std::string remote_root = (root_ / "size").string();

    auto folder = tree("folder", "folder", true);
    ASSERT_EQ(kind_of(folder), "IntegrityTreeMismatch");
    EXPECT_EQ(folder.error().detail, "directory entries differ");
    auto count = tree("count", "count", true);
    ASSERT_EQ(kind_of(count), "IntegrityTreeMismatch");
    EXPECT_EQ(count.error().detail, "file count differs (3 versus 2)");
    auto size = tree("size", "size", true);
    ASSERT_EQ(kind_of(size), "IntegrityTreeMismatch");
    EXPECT_EQ(size.error().detail, "file entry differs (f: 3 bytes versus f: 4 bytes)");
    // A difference between the listings names the two roots, whereas differing content, further
    // down, names the two files.
    EXPECT_EQ(size.error().source_path, local_root);
    EXPECT_EQ(size.error().destination_path, remote_root);

    // Both "b" and "c" differ in content, and the error must name "b", the first in order.
    auto bytes = tree("bytes", "bytes", false);
    ASSERT_EQ(kind_of(bytes), "IntegrityMismatch");
    EXPECT_EQ(bytes.error().source_path, (root_ / "bytes").string() + "/b");
    EXPECT_EQ(bytes.error().destination_path, (local_.path() / "bytes").string() + "/b");

    // These trees have just given IntegrityMismatch, so Cancelled shows that a flag set beforehand
    // wins over the comparison.
    CancelFlag cancel;
    cancel.cancel();
    EXPECT_EQ(kind_of(tree("bytes", "bytes", true, cancel)), "Cancelled");
}

// A scripted server: the folder /home/f holds one file "f" whose listing has
// permission bits only (no size, no time), reads give "abc", and closing the
// file fails while closing the folder works.
class SparseServer : public testing::RuntimeTest {
protected:
    using PacketType = protocol::PacketType;
    using FakeSftpServer = testing::FakeSftpServer;

    static std::string attrs(std::optional<std::uint32_t> permissions) {
        protocol::FileAttributes attributes;
        attributes.permissions = permissions;
        protocol::WireWriter out;
        protocol::write_attributes(out, attributes);
        return out.body();
    }
    // The first string is the path in an LSTAT and the handle in a CLOSE, so one helper serves
    // both. An undecodable body gives "", which equals none of the names compared here.
    static std::string first_string(const testing::FakeRequest& r) {
        protocol::WireReader in(r.body);
        return in.string().value_or("");
    }
    // `readdirs` is never reset: the first READDIR returns "f" and every later one the end, so a
    // second listing in the same session would look empty.
    static std::vector<std::string> answer(const testing::FakeRequest& r, int& readdirs) {
        switch (static_cast<PacketType>(r.type)) {
            case PacketType::Realpath:
                return {FakeSftpServer::name(r.id, {{"/home/f", attrs(std::nullopt)}})};
            case PacketType::Lstat: {
                const std::string path = first_string(r);
                // The mode bits carry the file type: 040755 is a directory, 0100644 a regular
                // file. "bare" gets no bits, so its type stays unknown to the client.
                std::optional<std::uint32_t> permissions = path == "/home/f" ? 040755 : 0100644;
                if (path == "/home/f/bare") permissions.reset();
                return {FakeSftpServer::raw(static_cast<std::uint8_t>(PacketType::Attrs),
                                            protocol::WireWriter().u32(r.id).body() + attrs(permissions))};
            }
            case PacketType::Opendir:
                return {FakeSftpServer::handle(r.id, "D")};
            case PacketType::Readdir:
                if (readdirs++ > 0) return {FakeSftpServer::status(r.id, 1, "end")};
                return {FakeSftpServer::name(r.id, {{"f", attrs(0100644)}})};
            case PacketType::Open:
                return {FakeSftpServer::handle(r.id, "F")};
            case PacketType::Read: {
                protocol::WireReader in(r.body);
                (void)in.string();
                // The offset follows the handle: 0 yields the three bytes, anything later the end.
                // An undecodable offset counts as 1 and so ends the file too.
                if (in.u64().value_or(1) != 0) return {FakeSftpServer::status(r.id, 1, "end")};
                return {FakeSftpServer::raw(static_cast<std::uint8_t>(PacketType::Data),
                                            protocol::WireWriter().u32(r.id).string("abc").body())};
            }
            case PacketType::Close:
                return {FakeSftpServer::status(r.id, first_string(r) == "F" ? 4 : 0, "close failed")};
            default:
                return {FakeSftpServer::status(r.id, 8, "no")};
        }
    }
    // The server is set up before open_stream, whose opening exchange needs a peer that answers. A
    // further open() destroys the earlier server and starts a fresh READDIR count. That count sits
    // behind a shared_ptr because a lambda that is not mutable cannot change a captured int.
    std::expected<SftpRootSession, SftpError> open() {
        auto pair = testing::make_stream_pair(runtime_, writes_);
        server_ = std::make_unique<FakeSftpServer>(
            std::move(pair.peer), std::vector<std::pair<std::string, std::string>>{},
            [readdirs = std::make_shared<int>(0)](const testing::FakeRequest& r) { return answer(r, *readdirs); });
        return wait(SftpRootSession::open_stream(std::move(pair.client)));
    }

    std::unique_ptr<FakeSftpServer> server_;
};

TEST_F(SparseServer, MissingAttributesAndAFailedClose) {
    auto session = open();
    ASSERT_TRUE(session) << session.error().message();
    auto bare = wait(walk_remote_tree(*session, "/home/f/bare", CancelFlag()));
    ASSERT_EQ(kind_of(bare), "SourceNotDirectory");

    auto listing = wait(walk_remote_tree(*session, "/home/f", CancelFlag()));
    ASSERT_TRUE(listing) << listing.error().message();
    ASSERT_EQ(listing->files.size(), 1u);
    // A missing size becomes 0 and a missing time stays unset; the resume fingerprint refuses such
    // a listing.
    EXPECT_EQ(listing->files[0].size, 0u);
    EXPECT_FALSE(listing->files[0].modified);
    EXPECT_EQ(kind_of(tree_resume_fingerprint("", *listing)), "ResumeMetadataUnavailable");
    EXPECT_EQ(*wait(remote_file_size(*session, "/home/f/f")), 0u);

    VerificationCounter counter;
    // The hash reads on to the server's end status despite the reported size of 0, so three bytes
    // are counted. The failing CLOSE then turns the completed read into an error and leaves the
    // count standing.
    auto hashed = wait(hash_remote_file(*session, "/home/f/f", counter, CancelFlag()));
    ASSERT_EQ(kind_of(hashed), "Protocol");
    EXPECT_EQ(counter.bytes_done, 3u);
}

// A hash that fails inside a verification (here the remote file's CLOSE) is
// that verification's error, whichever side is hashed first: a failure (or
// Ctrl+C) there once freed the error twice.
TEST_F(SparseServer, AFailedHashEndsAVerificationWithItsError) {
    test_support::TempDir local{"vorlinth-sftp-local"};
    // The local files are empty to match the size of 0 taken for the remote one; otherwise a size
    // mismatch could end the verification before the CLOSE under test.
    test_support::write_file(local.path() / "f", "");
    fs::create_directories(local.path() / "tree");
    test_support::write_file(local.path() / "tree" / "f", "");
    for (bool source_is_local : {true, false}) {
        // The folder is listed once per session.
        auto session = open();
        ASSERT_TRUE(session) << session.error().message();
        auto file =
            wait(verify_file_integrity(*session, local.path() / "f", "/home/f/f", source_is_local, CancelFlag()));
        // The server's refusal, not a local file's failure.
        ASSERT_EQ(kind_of(file), "Protocol") << source_is_local;
        EXPECT_EQ(file.error().message(), "SFTP operation failed: Failure: close failed");
        auto tree =
            wait(verify_tree_integrity(*session, local.path() / "tree", "/home/f", source_is_local, CancelFlag()));
        ASSERT_EQ(kind_of(tree), "Protocol") << source_is_local;
    }
}

}  // namespace
}  // namespace vorlinth_sftp
