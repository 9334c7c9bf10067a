#include "vorlinth_domain/guarded_open.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "test_support/shared_group.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/private_group.hpp"

namespace vorlinth_domain {

// How a failed comparison shows a problem.
void PrintTo(const TrustProblem& problem, std::ostream* out) {
    *out << problem.message();
}

namespace {

namespace fs = std::filesystem;

// "nobody": the other local user a test running as root hands a file to.
constexpr uid_t kGuardedOtherUser = 65534;

bool root() {
    return ::geteuid() == 0;
}

void chmod_to(const fs::path& path, mode_t mode) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A file (or a folder) of another user's: theirs as root, else nothing.
void theirs(const fs::path& path) {
    ASSERT_EQ(::lchown(path.c_str(), kGuardedOtherUser, kGuardedOtherUser), 0) << path;
}

TrustProblem others_write(const fs::path& path) {
    return TrustProblem{.kind = TrustProblemKind::OthersCanWrite, .path = fs::canonical(path)};
}

TrustProblem another_users(const fs::path& path) {
    return TrustProblem{.kind = TrustProblemKind::AnotherUsers, .path = fs::canonical(path)};
}

// The folders of each case: the test's own folder (private, in the sticky
// shared temporary folder) holds them. `group` is writable by a group that
// holds others (when the process has one to give it: `group_shared`).
struct GuardedFolders {
    GuardedFolders() {
        for (const fs::path& folder : {own, open, sticky, group})
            fs::create_directories(folder);
        chmod_to(open, 0777);
        chmod_to(sticky, 01777);
        chmod_to(group, 0770);
        group_shared = test_support::give_shared_group(group);
        write(own / "file", 0600);
    }
    static void write(const fs::path& file, mode_t mode) {
        test_support::write_file(file, "x");
        chmod_to(file, mode);
    }
    test_support::TempDir dir{"vorlinth-guarded-open"};
    fs::path own = dir.path() / "own";
    fs::path open = dir.path() / "open";
    fs::path sticky = dir.path() / "sticky";
    fs::path group = dir.path() / "group";
    bool group_shared = false;
};

using test_support::kNoSharedGroup;

// What the walk judged of each file, and the path it ended at.
TEST(GuardedOpen, AFileIsTrustedOnlyWhenNoOneElseCouldHaveChangedItOrWhereItsPathLed) {
    GuardedFolders f;
    GuardedFolders::write(f.own / "shared", 0666);
    GuardedFolders::write(f.open / "file", 0600);
    GuardedFolders::write(f.sticky / "file", 0600);
    GuardedFolders::write(f.group / "file", 0600);
    fs::create_symlink(f.own / "file", f.own / "link");
    fs::create_symlink("../own/file", f.sticky / "link");
    const fs::path real_own = fs::canonical(f.own / "file");
    const struct {
        const char* what;
        fs::path path;
        std::optional<TrustProblem> problem;  // none: trusted
        fs::path real;
        bool shared_group = false;  // needs `group_shared`
    } cases[] = {
        {"the user's own file, 0600", f.own / "file", std::nullopt, real_own},
        {"the user's own file, 0666", f.own / "shared", others_write(f.own / "shared"),
         fs::canonical(f.own / "shared")},
        {"a file in a folder everyone can write into", f.open / "file", others_write(f.open),
         fs::canonical(f.open / "file")},
        {"a file in a folder its group can write into", f.group / "file", others_write(f.group),
         fs::canonical(f.group / "file"), true},
        {"the user's own file in a sticky folder", f.sticky / "file", std::nullopt, fs::canonical(f.sticky / "file")},
        {"the user's own link in a private folder", f.own / "link", std::nullopt, real_own},
        {"the user's own link in a sticky folder", f.sticky / "link", std::nullopt, real_own},
        {"a path through a folder and back", f.open / ".." / "own" / "file", others_write(f.open), real_own},
    };
    for (const auto& c : cases) {
        if (c.shared_group && !f.group_shared) {
            std::cout << "[ SKIPPED  ] " << c.what << ": " << kNoSharedGroup << "\n";
            continue;
        }
        auto opened = open_regular_file_guarded(c.path);
        ASSERT_TRUE(opened) << c.what << ": " << opened.error().message();
        EXPECT_EQ(opened->trust.problem, c.problem) << c.what;
        EXPECT_EQ(opened->real, c.real) << c.what;
        EXPECT_TRUE(S_ISREG(opened->status.st_mode)) << c.what;
    }
    // A relative path is walked from the working folder, whose own folders
    // are judged too.
    const fs::path here = fs::current_path();
    fs::current_path(f.own);
    auto relative = open_regular_file_guarded("file");
    fs::current_path(here);
    ASSERT_TRUE(relative);
    EXPECT_TRUE(relative->trust.trusted()) << relative->trust.problem->message();
    EXPECT_EQ(relative->real, real_own);
}

// A link that another user could have put there is never followed: the walk
// stops at it, naming it, whatever it leads to.
TEST(GuardedOpen, ALinkAnotherUserCouldHavePlacedIsNotFollowed) {
    GuardedFolders f;
    fs::create_symlink(f.own / "file", f.open / "link");
    fs::create_symlink(f.own, f.open / "folder");
    fs::create_symlink(f.own / "file", f.group / "link");
    const struct {
        const char* what;
        fs::path path;
        fs::path link;
        bool shared_group = false;  // needs `group_shared`
    } cases[] = {
        {"a link in a folder everyone can write into", f.open / "link", f.open / "link"},
        {"a link to a folder, on the way", f.open / "folder" / "file", f.open / "folder"},
        {"a link in a folder its group can write into", f.group / "link", f.group / "link", true},
    };
    for (const auto& c : cases) {
        if (c.shared_group && !f.group_shared) {
            std::cout << "[ SKIPPED  ] " << c.what << ": " << kNoSharedGroup << "\n";
            continue;
        }
        auto opened = open_regular_file_guarded(c.path);
        ASSERT_FALSE(opened) << c.what;
        const auto* link = opened.error().get_if<FileReadError::ForeignLink>();
        ASSERT_NE(link, nullptr) << c.what << ": " << opened.error().message();
        EXPECT_EQ(link->link, fs::canonical(c.link.parent_path()) / c.link.filename()) << c.what;
        EXPECT_EQ(opened.error().message(),
                  "leads through " + link->link + ", a link that another user could have placed")
            << c.what;
        EXPECT_FALSE(opened.error().is_not_found()) << c.what;
    }
    if (!root()) {
        std::cout << "[ SKIPPED  ] another user's link in a sticky folder: only root can give a link to another "
                     "user\n";
        return;
    }
    // In a sticky folder only a link of the user's own stays theirs.
    fs::create_symlink(f.own / "file", f.sticky / "theirs");
    theirs(f.sticky / "theirs");
    auto opened = open_regular_file_guarded(f.sticky / "theirs");
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().get_if<FileReadError::ForeignLink>(), nullptr) << opened.error().message();
}

TEST(GuardedOpen, AnotherUsersFileOrFolderOnTheWayIsNotTrusted) {
    if (!root()) GTEST_SKIP() << "only root can hand a file to another user";
    GuardedFolders f;
    const fs::path other = f.dir.path() / "other";
    fs::create_directories(other);
    GuardedFolders::write(other / "file", 0644);
    theirs(other);
    GuardedFolders::write(f.own / "given", 0644);
    theirs(f.own / "given");
    const struct {
        const char* what;
        fs::path path;
        TrustProblem problem;
    } cases[] = {
        {"another user's file in the user's folder", f.own / "given", another_users(f.own / "given")},
        {"the user's file in another user's folder", other / "file", another_users(other)},
    };
    for (const auto& c : cases) {
        auto opened = open_regular_file_guarded(c.path);
        ASSERT_TRUE(opened) << c.what << ": " << opened.error().message();
        EXPECT_EQ(opened->trust.problem, c.problem) << c.what;
    }
}

// The reader's other rules hold on the walk: nothing but a regular file is
// opened, none waits, and a missing file is missing.
TEST(GuardedOpen, OnlyARegularFileIsOpenedAndNoneWaits) {
    GuardedFolders f;
    ASSERT_EQ(::mkfifo((f.own / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", f.own / "zero");
    const struct {
        const char* what;
        fs::path path;
        std::optional<FileKind> kind;  // none: missing
    } cases[] = {
        {"a named pipe", f.own / "pipe", FileKind::NamedPipe},
        {"a link to a device", f.own / "zero", FileKind::CharacterDevice},
        {"a folder", f.own, FileKind::Folder},
        {"a missing file", f.own / "missing", std::nullopt},
        {"a missing folder on the way", f.own / "missing" / "file", std::nullopt},
    };
    for (const auto& c : cases) {
        auto done = std::async(std::launch::async, [&] { return open_regular_file_guarded(c.path); });
        ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.what << " waited";
        auto opened = done.get();
        ASSERT_FALSE(opened) << c.what;
        if (c.kind) {
            EXPECT_EQ(opened.error().not_regular_kind(), c.kind) << c.what << ": " << opened.error().message();
        } else {
            EXPECT_TRUE(opened.error().is_not_found()) << c.what << ": " << opened.error().message();
        }
    }
    auto too_large = read_regular_file_judged(f.own / "file", 0);
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error().too_large_size(), 1u);
    auto read = read_regular_file_judged(f.own / "file", 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, "x");
    EXPECT_TRUE(read->trust.trusted());
}

// A folder that must hold nothing of anyone else's: a sticky one is no help,
// the look stops where a test asks, and a missing last folder is made.
TEST(GuardedOpen, AFolderWalkJudgesStickyFoldersAsTheRulesSay) {
    GuardedFolders f;
    fs::create_directories(f.sticky / "inner");
    const WalkRules share{.sticky = StickyFolders::Share, .unjudged_from = f.dir.path(), .make_last_folder = false};
    auto shared = open_folder_guarded(f.sticky / "inner", share);
    ASSERT_TRUE(shared) << shared.error().message();
    EXPECT_EQ(shared->trust.problem, others_write(f.sticky));
    auto guarded = open_folder_guarded(f.sticky / "inner", WalkRules{.unjudged_from = f.dir.path()});
    ASSERT_TRUE(guarded);
    EXPECT_TRUE(guarded->trust.trusted()) << guarded->trust.problem->message();
    // Above the test's folder lies the shared temporary folder, which is
    // sticky and open to everyone: judged only without the stop.
    auto own = open_folder_guarded(f.own, share);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->trust.trusted()) << own->trust.problem->message();
    EXPECT_EQ(own->real, fs::canonical(f.own));

    const WalkRules make{.sticky = StickyFolders::Share, .unjudged_from = f.dir.path(), .make_last_folder = true};
    auto made = open_folder_guarded(f.own / "runs", make);
    ASSERT_TRUE(made) << made.error().message();
    struct stat info {};
    ASSERT_EQ(::stat((f.own / "runs").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    auto file = open_folder_guarded(f.own / "file", share);
    ASSERT_FALSE(file);
    EXPECT_FALSE(file.error().is_not_found());
}

// Where every user has a group of their own and the umask is 002, a folder
// or file its group may write is still its owner's alone when that group is
// the owner's private one: the owner's primary group, named as the owner,
// listing no one else, and no other account's primary group (which the
// group's entry never lists).
TEST(PrivateGroup, OnlyTheOwnersOwnGroupOfOneGrantsNoOneElse) {
    using Owner = AccountFacts::Owner;
    using Group = AccountFacts::Group;
    using Account = AccountFacts::Account;
    constexpr gid_t kAlices = 1000;
    const Owner alice{.name = "alice", .uid = 1000, .primary_gid = kAlices};
    const std::vector<Account> alone{{"alice", 1000, kAlices}, {"bob", 1001, 1001}};
    std::vector<Account> shared = alone;
    shared.push_back({"carol", 1002, kAlices});
    std::vector<Account> alias = alone;
    alias.push_back({"alice-admin", 1000, kAlices});
    const Group of_one{"alice", {}};
    const struct {
        const char* what;
        mode_t mode;
        gid_t gid;
        AccountFacts facts;
        bool others;  // whether anyone but the owner may write
    } cases[] = {
        {"0775, the owner's group of one", 0775, kAlices, {alice, of_one, alone}, false},
        {"0664, the owner's group of one", 0664, kAlices, {alice, of_one, alone}, false},
        {"0770, the group lists only the owner", 0770, kAlices, {alice, Group{"alice", {"alice"}}, alone}, false},
        {"0775, the group lists another member", 0775, kAlices, {alice, Group{"alice", {"bob"}}, alone}, true},
        {"0775, the group lists the owner and another",
         0775,
         kAlices,
         {alice, Group{"alice", {"alice", "bob"}}, alone},
         true},
        {"0775, another account's primary group", 0775, kAlices, {alice, of_one, shared}, true},
        {"0664, another account's primary group", 0664, kAlices, {alice, of_one, shared}, true},
        {"0775, an account of the owner's uid under another name", 0775, kAlices, {alice, of_one, alias}, false},
        {"0775, the accounts could not be read", 0775, kAlices, {alice, of_one, std::nullopt}, true},
        {"0775, a group of the owner's name that is not the primary", 0775, 1001, {alice, of_one, alone}, true},
        {"0775, the primary group under another name", 0775, kAlices, {alice, Group{"staff", {}}, alone}, true},
        {"0777, the owner's group of one, everyone writes", 0777, kAlices, {alice, of_one, alone}, true},
        {"0666, the owner's group of one, everyone writes", 0666, kAlices, {alice, of_one, alone}, true},
        {"0775, an owner the accounts do not know", 0775, kAlices, {std::nullopt, of_one, alone}, true},
        {"0775, a group the accounts do not know", 0775, kAlices, {alice, std::nullopt, alone}, true},
        {"0755, another account's primary group", 0755, kAlices, {alice, of_one, shared}, false},
        {"0755, any group", 0755, 4242, {}, false},
        {"0700, any group", 0700, 4242, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(others_may_write(c.mode, c.gid, c.facts), c.others) << c.what;
}

// The walk end to end with the accounts that exist: root's private group
// "root" on folders of root's, 0775, is root's alone; a group that is not
// root's primary, or everyone, is not.
TEST(GuardedOpen, AFolderWritableByItsOwnersPrivateGroupIsTheOwnersAlone) {
    if (!root()) GTEST_SKIP() << "only root can give a folder the groups these cases need";
    if (!test_support::root_group_is_private()) GTEST_SKIP() << test_support::kNoPrivateRootGroup;
    GuardedFolders f;
    const fs::path mine = f.dir.path() / "mine";
    const fs::path others = f.dir.path() / "others";
    for (const fs::path& folder : {mine, others}) {
        fs::create_directories(folder);
        chmod_to(folder, 0775);
    }
    ASSERT_EQ(::chown(mine.c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(others.c_str(), 0, gid_t{kGuardedOtherUser}), 0);
    GuardedFolders::write(mine / "file", 0664);
    GuardedFolders::write(mine / "open", 0666);
    GuardedFolders::write(others / "file", 0644);
    fs::create_symlink(mine / "file", mine / "link");
    fs::create_symlink(mine / "file", others / "link");
    const struct {
        const char* what;
        fs::path path;
        std::optional<TrustProblem> problem;  // none: trusted
    } cases[] = {
        {"a 0664 file in a 0775 folder, both root's group of one", mine / "file", std::nullopt},
        {"root's link in that folder, followed", mine / "link", std::nullopt},
        {"a 0666 file there: everyone writes", mine / "open", others_write(mine / "open")},
        {"a file in a 0775 folder of a group that is not root's primary", others / "file", others_write(others)},
    };
    for (const auto& c : cases) {
        auto opened = open_regular_file_guarded(c.path);
        ASSERT_TRUE(opened) << c.what << ": " << opened.error().message();
        EXPECT_EQ(opened->trust.problem, c.problem) << c.what;
    }
    auto folder = open_folder_guarded(mine, WalkRules{.sticky = StickyFolders::Share, .unjudged_from = f.dir.path()});
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->trust.trusted()) << folder->trust.problem->message();
    // A link in the folder of the other group is not followed.
    auto link = open_regular_file_guarded(others / "link");
    ASSERT_FALSE(link);
    EXPECT_NE(link.error().get_if<FileReadError::ForeignLink>(), nullptr) << link.error().message();
    // Everyone may write: never the owner's alone.
    chmod_to(mine, 0777);
    auto open = open_regular_file_guarded(mine / "file");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->trust.problem, others_write(mine));
}

TEST(GuardedOpen, ATrustProblemSaysWhichEntryAndWhyInEnglish) {
    EXPECT_EQ((TrustProblem{.kind = TrustProblemKind::AnotherUsers, .path = "/srv/rules.json"}).message(),
              "/srv/rules.json belongs to another user");
    EXPECT_EQ((TrustProblem{.kind = TrustProblemKind::OthersCanWrite, .path = "/srv"}).message(),
              "/srv can be written by other users");
}

}  // namespace
}  // namespace vorlinth_domain
