/*
 * Runs the local and the remote tree walk over the same folder on disk and compares their
 * listings, errors and limits. A test builds its files under `root_`, walks them straight from
 * disk and then over an SFTP session, and turns the listing or the error into plain strings to
 * compare. Two tests also fill a TreeListing by hand through the functions that add an entry, to
 * reach a count and a byte total that would be costly to build on disk. The last test needs no
 * server: it checks the resume fingerprint of such listings and which relative paths can be
 * hashed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sftp_test_support.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

namespace vorlinth_sftp {
namespace {

namespace fs = std::filesystem;

// Keeps the order of its input, so comparing the result checks the order of the walk as well as
// the names.
std::vector<std::string> texts(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths)
        out.push_back(p.generic_string());
    return out;
}

std::vector<std::string> file_texts(const TreeListing& listing) {
    std::vector<std::string> out;
    for (const auto& f : listing.files)
        out.push_back(f.relative_path.generic_string());
    return out;
}

// Success becomes "ok", so one string comparison covers both outcomes. Tests that go on to read
// error() assert on this first, since error() must not be called on a result that holds a value.
template <class T>
std::string kind_of(const std::expected<T, SftpError>& result) {
    return result ? "ok" : kind_name(result.error().kind);
}

// Both walks over the folder `dir_` that sftp-server serves.
class TreeWalks : public testing::SftpServerTest {
protected:
    std::expected<TreeListing, SftpError> local(const fs::path& root, TreeLimits limits = {}, CancelFlag cancel = {}) {
        return wait(walk_local_tree(root, std::move(cancel), limits));
    }
    std::expected<TreeListing, SftpError> remote(const std::string& relative, TreeLimits limits = {},
                                                 CancelFlag cancel = {}) {
        // The first remote walk starts the server and later ones reuse its session.
        if (!session_) {
            start_server();
            open_session();
        }
        // An empty name has to mean `root_` itself: `root_ / ""` would add a trailing separator to
        // the path.
        return wait(walk_remote_tree(*session_, relative.empty() ? root_.string() : (root_ / relative).string(),
                                     std::move(cancel), limits));
    }
    // `base` is not one of the levels: with 2 levels the folders below it are d and d/d.
    void chain(const fs::path& base, int levels) {
        fs::path p = base;
        for (int i = 0; i < levels; ++i)
            p /= "d";
        fs::create_directories(p);
    }
};

// C is 0x43 and a is 0x61, so byte order gives C, a, b, while lower-cased names give a, b, C. The
// sizes add up to 3 * 2 + 5 = 11 bytes.
TEST_F(TreeWalks, LocalByteOrderRemoteByKindThenLowerCasedName) {
    for (const char* name : {"b", "C", "a"})
        test_support::write_file(root_ / name, "xy");
    fs::create_directory(root_ / "sub");
    fs::create_directory(root_ / ".hidden");
    test_support::write_file(root_ / "sub" / "inner", "12345");

    auto l = local(root_);
    ASSERT_TRUE(l) << l.error().message();
    EXPECT_EQ(texts(l->directories), (std::vector<std::string>{".hidden", "sub"}));
    EXPECT_EQ(file_texts(*l), (std::vector<std::string>{"C", "a", "b", "sub/inner"}));
    EXPECT_EQ(l->total_bytes, 11u);
    ASSERT_TRUE(l->files[0].modified);
    // The bound, 1.6 * 10^18, tells nanoseconds from seconds: the same time in seconds is a number
    // near 10^9.
    EXPECT_GT(*l->files[0].modified, 1'000'000'000ULL * 1'600'000'000ULL);

    auto r = remote("");
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(texts(r->directories), (std::vector<std::string>{".hidden", "sub"}));
    EXPECT_EQ(file_texts(*r), (std::vector<std::string>{"a", "b", "C", "sub/inner"}));
    EXPECT_EQ(r->total_bytes, 11u);
    ASSERT_TRUE(r->files[0].modified);
    // File a is first in the remote listing but second in the local one, behind C. Remote times
    // are whole seconds, so the division drops the local fraction.
    EXPECT_EQ(*r->files[0].modified, *l->files[1].modified / 1'000'000'000ULL);
}

TEST_F(TreeWalks, EmptyRootAndRootsThatAreNoFolder) {
    fs::create_directory(root_ / "empty");
    test_support::write_file(root_ / "file", "x");
    // The link leads to a real folder, so its refusal below shows that a root may not itself be a
    // link.
    fs::create_directory_symlink("empty", root_ / "link");
    for (bool is_local : {true, false}) {
        auto empty = is_local ? local(root_ / "empty") : remote("empty");
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->directories.empty() && empty->files.empty());
        EXPECT_EQ(empty->total_bytes, 0u);
        for (const char* name : {"file", "link"}) {
            auto refused = is_local ? local(root_ / name) : remote(name);
            ASSERT_EQ(kind_of(refused), "SourceNotDirectory") << name;
            EXPECT_EQ(refused.error().text, (root_ / name).string());
        }
    }
}

TEST_F(TreeWalks, LinksBelowTheRootAndBadNamesAreRefused) {
    fs::create_directories(root_ / "t" / "sub");
    test_support::write_file(root_ / "t" / "target", "x");
    // The target resolves from sub to the existing file t/target, so the entry is refused for
    // being a link, not for leading nowhere.
    fs::create_symlink("../target", root_ / "t" / "sub" / "link");
    for (bool is_local : {true, false}) {
        auto refused = is_local ? local(root_ / "t") : remote("t");
        ASSERT_EQ(kind_of(refused), "UnsupportedRecursiveEntry");
        EXPECT_EQ(refused.error().text, (root_ / "t" / "sub" / "link").string());
    }
    // Linux can store these names, but Windows reserves aux, forbids the colon in a name and drops
    // a final dot.
    for (const char* name : {"aux.txt", "a:b", "dot."}) {
        fs::create_directory(root_ / "n");
        test_support::write_file(root_ / "n" / name, "x");
        for (bool is_local : {true, false}) {
            auto refused = is_local ? local(root_ / "n") : remote("n");
            ASSERT_EQ(kind_of(refused), "InvalidPath") << name;
            EXPECT_EQ(refused.error().text, name);
        }
        // The next round needs a folder that holds just its own bad name, or the walk could stop
        // at an earlier one.
        fs::remove_all(root_ / "n");
    }
    fs::create_directory(root_ / "u");
    // The byte 0xff never occurs in UTF-8. The error text shows it as the replacement character
    // U+FFFD, whose bytes are EF BF BD.
    test_support::write_file(root_ / "u" / "bad\xff", "x");
    auto refused = local(root_ / "u");
    ASSERT_EQ(kind_of(refused), "InvalidPath");
    EXPECT_EQ(refused.error().text, (root_ / "u").string() + "/bad\xEF\xBF\xBD");
}

TEST_F(TreeWalks, DepthOneHundredTwentyEightPassesOneMoreFails) {
    chain(root_ / "deep", 128);
    chain(root_ / "deeper", 129);
    for (bool is_local : {true, false}) {
        auto deep = is_local ? local(root_ / "deep") : remote("deep");
        ASSERT_TRUE(deep) << deep.error().message();
        // The chain has one folder per level, so the count equals the depth, and the root itself
        // is not listed.
        EXPECT_EQ(deep->directories.size(), 128u);
        auto deeper = is_local ? local(root_ / "deeper") : remote("deeper");
        EXPECT_EQ(kind_of(deeper), "DirectoryDepthLimit");
    }
}

TEST_F(TreeWalks, EntryLimitCountsFoldersAndFiles) {
    // The walks stop at the limit they are given; the real one is proved on
    // a listing below.
    fs::create_directories(root_ / "t" / "a" / "b");
    test_support::write_file(root_ / "t" / "f", "x");
    test_support::write_file(root_ / "t" / "a" / "g", "x");
    for (bool is_local : {true, false}) {
        // The four entries are a, a/b, f and a/g; the root t does not count. A limit of 4 is
        // therefore just met, and 3 is passed.
        auto exact = is_local ? local(root_ / "t", {.entries = 4}) : remote("t", {.entries = 4});
        ASSERT_TRUE(exact);
        EXPECT_EQ(exact->directories.size() + exact->files.size(), 4u);
        auto over = is_local ? local(root_ / "t", {.entries = 3}) : remote("t", {.entries = 3});
        EXPECT_EQ(kind_of(over), "DirectoryEntryLimit");
    }

    TreeListing listing;
    // Half the entries are folders and half are files, 50000 of each, so the limit is reached by
    // their sum and by neither kind alone. Repeating one name does no harm here.
    for (std::size_t i = 0; i < TREE_ENTRY_LIMIT / 2; ++i)
        ASSERT_TRUE(push_tree_entry(listing, "d"));
    for (std::size_t i = TREE_ENTRY_LIMIT / 2; i < TREE_ENTRY_LIMIT; ++i) {
        ASSERT_TRUE(count_tree_entry(listing, "f", 1, 0));
    }
    EXPECT_EQ(TREE_ENTRY_LIMIT, 100000u);
    EXPECT_EQ(kind_of(push_tree_entry(listing, "d")), "DirectoryEntryLimit");
    EXPECT_EQ(kind_of(count_tree_entry(listing, "f", 1, 0)), "DirectoryEntryLimit");
    // The two refused entries were not added.
    EXPECT_EQ(listing.directories.size() + listing.files.size(), TREE_ENTRY_LIMIT);
    EXPECT_EQ(SftpError::of(SftpErrorKind::DirectoryEntryLimit).message(),
              "directory tree exceeds the 100000 entry safety limit");
}

TEST_F(TreeWalks, SizeOverflowAndCancellation) {
    TreeListing listing;
    ASSERT_TRUE(count_tree_entry(listing, "a", UINT64_MAX - 1, std::nullopt));
    // UINT64_MAX - 1 plus 2 would wrap round to 0. The refused file must leave both the list and
    // the total as they were.
    EXPECT_EQ(kind_of(count_tree_entry(listing, "b", 2, std::nullopt)), "DirectorySizeOverflow");
    EXPECT_EQ(listing.files.size(), 1u);
    EXPECT_EQ(listing.total_bytes, UINT64_MAX - 1);

    fs::create_directory(root_ / "c");
    CancelFlag cancel;
    // The flag is raised before either walk starts, so even an empty folder ends as Cancelled.
    cancel.cancel();
    EXPECT_EQ(kind_of(local(root_ / "c", {}, cancel)), "Cancelled");
    EXPECT_EQ(kind_of(remote("c", {}, cancel)), "Cancelled");
}

TEST(TreeFingerprint, VectorAndMissingTimes) {
    TreeListing empty;
    EXPECT_EQ(*tree_resume_fingerprint("", empty), 0xaf64724c8602eb6eULL);

    TreeListing listing;
    ASSERT_TRUE(push_tree_entry(listing, "d"));
    ASSERT_TRUE(count_tree_entry(listing, fs::path("d") / "f", 3, 7));
    auto first = tree_resume_fingerprint("seed", listing);
    ASSERT_TRUE(first);
    EXPECT_NE(*first, *tree_resume_fingerprint("seed2", listing));
    // Nothing but the time changes, from 7 to 8, so a different fingerprint here comes from the
    // time alone.
    listing.files[0].modified = 8;
    EXPECT_NE(*first, *tree_resume_fingerprint("seed", listing));

    // A file without a time makes the fingerprint an error that names the file, not a hash that
    // leaves the time out.
    listing.files[0].modified.reset();
    auto missing = tree_resume_fingerprint("seed", listing);
    ASSERT_EQ(kind_of(missing), "ResumeMetadataUnavailable");
    EXPECT_EQ(missing.error().text, "d/f");

    // In turn: an absolute path, a step to the parent, a "." component and a byte that is not
    // UTF-8.
    for (const char* bad : {"/abs", "../x", "a/./b", "x\xff"}) {
        auto refused = hash_relative_path(0, bad);
        ASSERT_EQ(kind_of(refused), "InvalidPath") << bad;
    }
}

}  // namespace
}  // namespace vorlinth_sftp
