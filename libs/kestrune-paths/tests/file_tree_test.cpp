#include "kestrune_paths/file_tree.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "test_support/temp_dir.hpp"

namespace kestrune_paths {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

unsigned mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(CreatePrivateDirs, MakesMissingFoldersOwnerOnlyAndLeavesExistingOnes) {
    TempDir tmp;
    fs::create_directory(tmp / "shared");
    fs::permissions(tmp / "shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

    ASSERT_TRUE(create_private_dirs(tmp / "shared" / "kestrune" / "ssh"));
    EXPECT_EQ(mode_of(tmp / "shared"), 0750u);
    EXPECT_EQ(mode_of(tmp / "shared" / "kestrune"), 0700u);
    EXPECT_EQ(mode_of(tmp / "shared" / "kestrune" / "ssh"), 0700u);
    // Again, and with a trailing separator: nothing to do, no error.
    EXPECT_TRUE(create_private_dirs((tmp / "shared" / "kestrune" / "ssh").string() + "/"));
}

TEST(CreatePrivateDirs, AFileInTheWayNamesThatFile) {
    TempDir tmp;
    write_file(tmp / "blocker", "x");
    auto made = create_private_dirs(tmp / "blocker" / "a" / "b");
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().code.value(), EEXIST);
    EXPECT_NE(made.error().message().find("blocker"), std::string::npos) << made.error().message();
}

TEST(EntryExists, OnlyAMissingEntryIsMissing) {
    TempDir tmp;
    fs::create_symlink(tmp / "nowhere", tmp / "dangling");
    fs::create_symlink(tmp / "loop", tmp / "loop");

    EXPECT_EQ(entry_exists(tmp / "absent"), false);
    EXPECT_EQ(entry_exists(tmp / "dangling"), true);  // the link itself is there
    auto looped = entry_exists(tmp / "loop" / "x");
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.error().code.value(), ELOOP);
}

TEST(FolderChecks, LinksAndUnlistableEntriesAreNotEmptyFolders) {
    TempDir tmp;
    fs::create_directory(tmp / "empty");
    fs::create_directory(tmp / "full");
    write_file(tmp / "full" / ".hidden", "");
    fs::create_directory_symlink(tmp / "empty", tmp / "link");
    write_file(tmp / "file", "");

    EXPECT_TRUE(is_real_dir(tmp / "empty"));
    EXPECT_FALSE(is_real_dir(tmp / "link"));
    EXPECT_TRUE(is_empty_dir(tmp / "empty"));
    EXPECT_FALSE(is_empty_dir(tmp / "full"));
    EXPECT_FALSE(is_empty_dir(tmp / "file"));
    EXPECT_FALSE(is_empty_dir(tmp / "absent"));
}

TEST(RemovePath, RemovesTreesAndLinksButNeverFollowsALink) {
    TempDir tmp;
    fs::create_directories(tmp / "tree" / "a" / "b");
    write_file(tmp / "tree" / "a" / "b" / "f", "x");
    fs::create_directory(tmp / "kept");
    write_file(tmp / "kept" / "f", "keep me");
    fs::create_directory_symlink(tmp / "kept", tmp / "link");

    EXPECT_TRUE(remove_path(tmp / "tree"));
    EXPECT_TRUE(remove_path(tmp / "link"));
    EXPECT_TRUE(remove_path(tmp / "absent"));
    EXPECT_FALSE(fs::exists(tmp / "tree"));
    EXPECT_FALSE(fs::is_symlink(tmp / "link"));
    EXPECT_EQ(read_file(tmp / "kept" / "f"), "keep me");
}

TEST(CopyTree, CopiesNestedFoldersAndLinksAsFiles) {
    TempDir tmp;
    fs::create_directories(tmp / "src" / "queue" / "deep");
    write_file(tmp / "src" / "settings.json", "{}");
    write_file(tmp / "src" / "queue" / "deep" / "report", "crash");
    write_file(tmp / "outside", "pointed at");
    fs::create_symlink(tmp / "outside", tmp / "src" / "link");

    ASSERT_TRUE(copy_tree(tmp / "src", tmp / "dst"));
    EXPECT_EQ(read_file(tmp / "dst" / "settings.json"), "{}");
    EXPECT_EQ(read_file(tmp / "dst" / "queue" / "deep" / "report"), "crash");
    EXPECT_FALSE(fs::is_symlink(tmp / "dst" / "link"));
    EXPECT_EQ(read_file(tmp / "dst" / "link"), "pointed at");
    EXPECT_EQ(read_file(tmp / "src" / "queue" / "deep" / "report"), "crash");
}

TEST(CopyTree, StopsAtTheFirstErrorAndOverwritesNothing) {
    TempDir tmp;
    write_file(tmp / "file", "new");
    write_file(tmp / "existing", "old");
    auto onto_existing = copy_tree(tmp / "file", tmp / "existing");
    ASSERT_FALSE(onto_existing);
    EXPECT_EQ(onto_existing.error().code.value(), EEXIST);
    EXPECT_EQ(read_file(tmp / "existing"), "old");

    fs::create_directory(tmp / "src");
    fs::create_symlink(tmp / "nowhere", tmp / "src" / "dangling");
    auto dangling = copy_tree(tmp / "src", tmp / "dst");
    ASSERT_FALSE(dangling);
    EXPECT_NE(dangling.error().message().find("dangling"), std::string::npos) << dangling.error().message();
}

TEST(RemoveEmptyTree, AnyFileKeepsItsFolderAndAncestors) {
    TempDir tmp;
    const fs::path top = tmp / "top";
    fs::create_directories(top / "empty" / "deeper");
    fs::create_directories(top / "busy" / "empty-too");
    write_file(top / "busy" / "note", "x");

    EXPECT_FALSE(remove_empty_tree(top));
    EXPECT_FALSE(fs::exists(top / "empty"));
    EXPECT_FALSE(fs::exists(top / "busy" / "empty-too"));
    EXPECT_TRUE(fs::exists(top / "busy" / "note"));

    fs::remove(top / "busy" / "note");
    EXPECT_TRUE(remove_empty_tree(top));
    EXPECT_FALSE(fs::exists(top));
}

TEST(RemoveEmptyTree, ALinkCountsAsAFile) {
    TempDir tmp;
    fs::create_directories(tmp / "top" / "sub");
    fs::create_directory(tmp / "target");
    fs::create_directory_symlink(tmp / "target", tmp / "top" / "sub" / "link");
    EXPECT_FALSE(remove_empty_tree(tmp / "top"));
    EXPECT_TRUE(fs::is_symlink(tmp / "top" / "sub" / "link"));
    EXPECT_TRUE(fs::exists(tmp / "target"));
}

}  // namespace
}  // namespace kestrune_paths
