/*
 * Runs tidy_updates_folder on a temporary folder and checks by name which entries survive. The
 * fixture sets up the updates folder and a sibling folder; a test fills the first, calls the
 * tidy-up and compares left() with a sorted list of expected names. The sibling's keep.txt serves
 * as a link target, so its unchanged text shows that no deletion or write went through a link.
 * Whether a progress file stays depends on the lock on .update-progress.lock, which one test takes
 * through flock_holder.
 */
#include "kestrune_update/updates_folder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "flock_holder.hpp"
#include "test_support/temp_dir.hpp"

namespace ku = kestrune_update;
namespace fs = std::filesystem;

namespace {

// An updates folder and, beside it, a folder of the user's own that links
// in the updates folder point to.
struct UpdatesFolder : ::testing::Test {
    // Declared first because members are initialised in order and the two paths below are built
    // from it.
    test_support::TempDir root{"updates-folder"};
    fs::path folder = root / "updates";
    fs::path outside = root / "outside";

    void SetUp() override {
        fs::create_directory(folder);
        fs::create_directory(outside);
        test_support::write_file(outside / "keep.txt", "the user's");
    }
    void put(const std::string& name, std::size_t size = 3) const {
        test_support::write_file(folder / name, std::string(size, 'x'));
    }
    // Names of the direct entries, folders and dangling links included. A directory iterator has
    // no fixed order, hence the sort; names with a leading dot come before those starting with a
    // letter.
    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(UpdatesFolder, KeepsLocksResultRestartFilesAndSmallLogsAndDeletesTheRest) {
    // Near misses of kept names are among these: Update-Result.txt differs in case alone, and
    // progress-0.3.16.json lacks the restart part and has no held lease to keep it.
    for (const char* name :
         {".update-install.lock", "update-result.txt", "progress-restart-5f2c.json", "progress-0.3.16.json",
          "vorlinth_0.3.16_linux_amd64.deb", "vorlinth_0.3.16_linux_amd64.deb.partial", "install-0.3.16.ps1", ".hidden",
          "Update-Result.txt"})
        put(name);
    // The limit is inclusive: 262'144 bytes (256 * 1024) stay, one byte more goes.
    put("update-log.txt", 262'144);
    put("status.viewer-log.txt", 262'144);
    put("old.viewer-log.txt", 262'145);
    // A folder with content needs a recursive delete, and the link deep inside it must be
    // unlinked, not descended into, or keep.txt would be lost.
    fs::create_directories(folder / "stage-0.3.16" / "bin" / "deep");
    test_support::write_file(folder / "stage-0.3.16" / "bin" / "deep" / "vorlinth", "binary");
    fs::create_directory_symlink(outside, folder / "stage-0.3.16" / "bin" / "to-outside");
    fs::create_directory(folder / "backup-0.3.15");

    ku::tidy_updates_folder(folder);

    EXPECT_EQ(left(), (std::vector<std::string>{".update-install.lock", "progress-restart-5f2c.json",
                                                "status.viewer-log.txt", "update-log.txt", "update-result.txt"}));
    EXPECT_EQ(test_support::read_file(outside / "keep.txt"), "the user's");
}

TEST_F(UpdatesFolder, LogsAreKeptUpToTheirLimit) {
    for (const auto& [size, kept] :
         std::vector<std::pair<std::size_t, bool>>{{0, true}, {262'144, true}, {262'145, false}, {1'000'000, false}}) {
        SCOPED_TRACE(size);
        // Written anew in each round, since a round over the limit deletes both files: after
        // 262'145 nothing is left for the 1'000'000 round to find.
        put("update-log.txt", size);
        put("x.viewer-log.txt", size);
        ku::tidy_updates_folder(folder);
        EXPECT_EQ(fs::exists(folder / "update-log.txt"), kept);
        EXPECT_EQ(fs::exists(folder / "x.viewer-log.txt"), kept);
    }
}

TEST_F(UpdatesFolder, ALinkIsRemovedAndNeverFollowed) {
    fs::create_directory_symlink(outside, folder / "linked-folder");
    fs::create_symlink(outside / "keep.txt", folder / "linked-file.deb");
    // A link under a kept name goes too: a later write of the log would go
    // through it.
    fs::create_symlink(outside / "keep.txt", folder / "update-log.txt");
    fs::create_symlink(outside / "keep.txt", folder / ".update-install.lock");
    fs::create_symlink(root / "nowhere", folder / "dangling");

    ku::tidy_updates_folder(folder);

    // Uses left() because fs::exists follows links and would report the dangling one as absent
    // even if it were still there.
    EXPECT_EQ(left(), std::vector<std::string>{});
    EXPECT_EQ(test_support::read_file(outside / "keep.txt"), "the user's");
}

TEST_F(UpdatesFolder, StatusWindowFilesStayWhileAnotherProcessHoldsTheLease) {
    put("progress-0.3.16.json");
    put("progress-restart-1.json");
    put(".update-progress.lock", 0);
    {
        // The marker lies in root, not in the updates folder, so it neither shows up in left() nor
        // gets tidied. The inner scope ends the holder before the next tidy-up.
        const auto holder = flock_holder::hold_flock(folder / ".update-progress.lock", root / "held");
        ASSERT_TRUE(fs::exists(root / "held"));
        ku::tidy_updates_folder(folder);
        EXPECT_EQ(left(), (std::vector<std::string>{".update-progress.lock", "progress-0.3.16.json",
                                                    "progress-restart-1.json"}));
    }
    // The holder has ended: a lease nobody holds shows no window.
    ku::tidy_updates_folder(folder);
    EXPECT_EQ(left(), (std::vector<std::string>{".update-progress.lock", "progress-restart-1.json"}));

    // No lease at all: the same.
    fs::remove(folder / ".update-progress.lock");
    put("progress-0.3.17.json");
    ku::tidy_updates_folder(folder);
    EXPECT_EQ(left(), (std::vector<std::string>{"progress-restart-1.json"}));
}

TEST_F(UpdatesFolder, ALeaseThatCannotBeOpenedCountsAsShowing) {
    put("progress-0.3.16.json");
    // The link's target is an ordinary file that nobody has locked. Following the link would find
    // a free lease and delete the progress file, so its survival shows the link was refused.
    fs::create_symlink(outside / "keep.txt", folder / ".update-progress.lock");
    ku::tidy_updates_folder(folder);
    // The linked lease itself goes, as every link does.
    EXPECT_EQ(left(), (std::vector<std::string>{"progress-0.3.16.json"}));
    EXPECT_EQ(test_support::read_file(outside / "keep.txt"), "the user's");
}

TEST_F(UpdatesFolder, AFolderThatIsALinkOrAnotherUsersIsLeftAlone) {
    fs::create_directory_symlink(outside, root / "linked-updates");
    // The name keep.txt is not one the tidy-up spares, so the file would go if the linked folder
    // were accepted.
    ku::tidy_updates_folder(root / "linked-updates");
    EXPECT_EQ(test_support::read_file(outside / "keep.txt"), "the user's");

    ku::tidy_updates_folder(root / "missing");  // nothing to do, nothing thrown

    if (::geteuid() != 0) GTEST_SKIP() << "handing the folder to another user needs root";
    put("vorlinth_0.3.16_linux_amd64.deb");
    // Changes the owner of the folder alone, not of the file in it. Root could still delete that
    // file, so it stays because of the ownership check and not for want of permission.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    ku::tidy_updates_folder(folder);
    EXPECT_EQ(left(), (std::vector<std::string>{"vorlinth_0.3.16_linux_amd64.deb"}));
}
