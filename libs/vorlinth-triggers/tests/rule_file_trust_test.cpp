// Rules read from a file that another local user could have written: what
// it says is approved runs nothing before the user has looked again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "planted_rules.hpp"
#include "test_support/process.hpp"
#include "test_support/shared_group.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_triggers/private_folders.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"
#include "vorlinth_triggers/trigger_script.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_triggers {
namespace {

namespace fs = std::filesystem;
using testing::can_hand_to_another_user;
using testing::hand_to_another_user;
using testing::kEveryoneWrites;
using testing::PlantedRules;

// Each row plants the same approved rule in a different place or with different rights, loads it
// as the program does, then tries to run its script. One flag, `trusted`, decides what all the
// checks expect: either everything survives the load, or the rule stays but with nothing left that
// lets it run.
TEST(RuleFileTrust, ApprovalsFromAFileOthersCanChangeAreDroppedAndTheRulesSwitchedOff) {
    // The planted script is run for real in the trusted rows, so an interpreter has to be there.
    if (!test_support::find_system_program("python3")) GTEST_SKIP() << "python3 is not installed";
    // `make` plants the file, `why` is a part of the expected message and `named` gives the path
    // that message must start with. `named` is a function because the paths exist only once the
    // row's temporary folder does.
    const struct {
        const char* what;
        std::function<void(PlantedRules&)> make;
        bool needs_root;
        const char* why;  // empty: trusted
        std::function<fs::path(const PlantedRules&)> named;
    } cases[] = {
        {"the user's own file, mode 0600", [](PlantedRules& p) { p.write(); }, false, "",
         [](const PlantedRules&) { return fs::path(); }},
        {"another user's file, mode 0644",
         [](PlantedRules& p) {
             p.write();
             // Others may only read the file, so its owner is the one thing left to object to.
             fs::permissions(p.rules(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::others_read);
             hand_to_another_user(p.rules());
         },
         true, "belongs to another user", [](const PlantedRules& p) { return p.rules(); }},
        {"the user's own file rewritten by another user through mode 0666",
         [](PlantedRules& p) {
             p.write();
             // The owner is still the user here; the mode alone makes the content doubtful, which
             // is why this row needs no root.
             fs::permissions(p.rules(), kEveryoneWrites);
         },
         false, "can be written by other users", [](const PlantedRules& p) { return p.rules(); }},
        {"a link to another user's file",
         [](PlantedRules& p) {
             const fs::path elsewhere = p.others / "rules.json";
             ASSERT_TRUE(save_trigger_rules(p.store, elsewhere));
             hand_to_another_user(elsewhere);
             // This row does not call write(): a file already at the rules path would make
             // creating the link fail. The message is expected to name the file the link leads to,
             // not the link.
             fs::create_symlink(elsewhere, p.rules());
         },
         true, "belongs to another user", [](const PlantedRules& p) { return p.others / "rules.json"; }},
        {"a folder above that its group (not the user's private group) can write into",
         [](PlantedRules& p) {
             p.write();
             fs::permissions(p.data, fs::perms::owner_all | fs::perms::group_all);
             // The file itself keeps its own rights; it is the folder that is judged, since
             // whoever can write into it can replace the file. Without a usable shared group the
             // row is skipped.
             if (!test_support::give_shared_group(p.data)) p.skipped = test_support::kNoSharedGroup;
         },
         false, "can be written by other users", [](const PlantedRules& p) { return p.data; }},
        {"a folder above that the user's private group can write into, 0775",
         [](PlantedRules& p) {
             p.write();
             // Root's own group stands in for the user's: only root can
             // give the folder to it.
             if (!can_hand_to_another_user() || !test_support::root_group_is_private()) {
                 p.skipped = can_hand_to_another_user() ? test_support::kNoPrivateRootGroup
                                                        : "only root can give a folder root's group";
                 return;
             }
             ASSERT_EQ(::chown(p.data.c_str(), 0, 0), 0);
             // Mode 0775 lets the group write, as in the row before, but here the group is private
             // and the load must stay trusted.
             fs::permissions(
                 p.data, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec);
         },
         true, "", [](const PlantedRules&) { return fs::path(); }},
        {"another user's backup standing in for a damaged file",
         [](PlantedRules& p) {
             p.write();
             // The second save turns the first file into the .bak, which the steps below then hand
             // over.
             p.write();
             hand_to_another_user(p.rules().string() + ".bak");
             // Damaging the main file makes the load fall back to the backup, so the backup's
             // owner is what counts.
             test_support::write_file(p.rules(), "{");
         },
         true, "belongs to another user", [](const PlantedRules& p) { return fs::path(p.rules().string() + ".bak"); }},
    };
    for (const auto& c : cases) {
        // Tested before the rules are planted, as `make` would otherwise fail at its chown.
        if (c.needs_root && !can_hand_to_another_user()) {
            std::cout << "[ SKIPPED  ] " << c.what << ": only root can hand a file to another user\n";
            continue;
        }
        // A new temporary folder for each row, so no marker file or changed mode carries over.
        PlantedRules p;
        c.make(p);
        // Some obstacles, such as no suitable group, come to light only while planting.
        if (!p.skipped.empty()) {
            std::cout << "[ SKIPPED  ] " << c.what << ": " << p.skipped << "\n";
            continue;
        }
        p.load();
        const bool trusted = std::string_view(c.why).empty();
        // The single rule must still be there in both outcomes, and the lines below index it.
        ASSERT_EQ(p.state.store.triggers.size(), 1u) << c.what << ": the rule stays";
        const Trigger& rule = p.state.store.triggers[0];
        ASSERT_TRUE(rule.actions.script) << c.what;
        EXPECT_EQ(rule.name, "planted") << c.what;
        EXPECT_EQ(rule.enabled, trusted) << c.what;
        EXPECT_EQ(rule.actions.script->path, p.script.string()) << c.what << ": the script file stays named";
        // Three separate things let a script run: the approved digest, the approved interpreter
        // and the store's interpreter command. An untrusted load must clear all of them, while the
        // path stays so the user can look at the script and approve it again.
        EXPECT_EQ(rule.actions.script->approved_sha256.empty(), !trusted) << c.what;
        EXPECT_EQ(rule.actions.script->approved_interpreter.has_value(), trusted) << c.what;
        EXPECT_EQ(p.state.store.python, trusted ? "/usr/bin/python3" : "") << c.what << ": the interpreter command";
        ASSERT_EQ(p.state.untrusted_rules.has_value(), !trusted)
            << c.what << ": " << (p.state.untrusted_rules ? p.state.untrusted_rules->message() : "");
        if (!trusted) {
            const std::string why = p.state.untrusted_rules->message();
            // The message holds the resolved path, so the expected one goes through canonical()
            // too; the temporary folder itself may be reached through a link.
            EXPECT_TRUE(why.starts_with(fs::canonical(c.named(p)).string())) << c.what << ": " << why;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        }

        // Tries the script even after an untrusted load, since cleared fields matter only if the
        // start then refuses.
        const ScriptStart answer = p.fire();
        EXPECT_EQ(answer, trusted ? ScriptStart::Started : ScriptStart::NotApproved) << c.what;
        if (answer == ScriptStart::Started) {
            // The script creates the marker before it prints, so this output also means the marker
            // check below has something to find.
            EXPECT_EQ(p.finished().output, "ran\n") << c.what;
        }
        EXPECT_EQ(fs::exists(p.marker), trusted) << c.what << ": the planted script ran";
    }
}

TEST(RuleFileTrust, TheSaveAfterAnUntrustedLoadLeavesNoApprovalInTheFileOrItsBackup) {
    if (!test_support::find_system_program("python3")) GTEST_SKIP() << "python3 is not installed";
    PlantedRules p;
    p.write();
    // Taken from the planted store, which the load leaves alone; the loaded copy in the state has
    // its digest cleared.
    const std::string planted = p.store.triggers[0].actions.script->approved_sha256;
    ASSERT_FALSE(planted.empty());
    // Mode 0666 is enough to make the load untrusted, so this test works without root.
    fs::permissions(p.rules(), kEveryoneWrites);
    p.load();
    ASSERT_TRUE(p.state.untrusted_rules);
    // The next save, as any change on the page makes it: what another user
    // wrote must not become the backup, which a damaged file would bring
    // back with its approval.
    ASSERT_TRUE(save_trigger_rules(p.state.store, p.rules()));
    for (const fs::path& file : {p.rules(), fs::path(p.rules().string() + ".bak")}) {
        // Searches the raw text rather than parsed rules, so the digest is found wherever in the
        // file it might be kept.
        const std::string text = test_support::read_file(file);
        EXPECT_EQ(text.find(planted), std::string::npos) << file << " keeps the approval";
        EXPECT_EQ(text.find("\"enabled\": true"), std::string::npos) << file << " keeps the rule switched on";
    }
    // The save must also have got rid of mode 0666; had the new file kept it, the next load would
    // be untrusted again.
    EXPECT_FALSE(untrusted_file_problem(p.rules())) << "the file written is the user's alone";
    p.load();
    EXPECT_FALSE(p.state.untrusted_rules) << "and trusted at the next start";
}

TEST(RuleFileTrust, AFileIsTrustedOnlyWhenNoOtherUserCanChangeIt) {
    test_support::TempDir dir{"vorlinth-file-trust"};
    const fs::path own = dir / "own" / "file";
    fs::create_directories(own.parent_path());
    test_support::write_file(own, "x");
    // Mode 0600, the plain good case that the folders below are compared with.
    fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
    // The shared temporary folder above is sticky: no one else can rename
    // or remove the user's own folder in it.
    EXPECT_EQ(untrusted_file_problem(own), std::nullopt);
    const fs::path sticky = dir / "sticky";
    fs::create_directories(sticky);
    // Mode 1777, like a system's shared temporary folder: others can add entries but cannot rename
    // or remove the user's file.
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
    test_support::write_file(sticky / "file", "x");
    fs::permissions(sticky / "file", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(untrusted_file_problem(sticky / "file"), std::nullopt) << "a file of the user's own in a sticky folder";
    // A sticky folder is good enough for a single file but not when the folder's whole content
    // matters, so the two checks answer differently for the same place.
    EXPECT_TRUE(shared_folder_problem(sticky, dir.path())) << "where anyone can still add a module";
    const fs::path open = dir / "open";
    fs::create_directories(open);
    // Mode 0777 without the sticky bit. The file inside is private at 0600, yet anyone could
    // rename another over it, so the problem reported is the folder's.
    fs::permissions(open, fs::perms::all);
    test_support::write_file(open / "file", "x");
    fs::permissions(open / "file", fs::perms::owner_read | fs::perms::owner_write);
    const auto shared = untrusted_file_problem(open / "file");
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, fs::canonical(open).string() + " can be written by other users");
    const auto missing = untrusted_file_problem(dir / "missing");
    ASSERT_TRUE(missing);
    // Compared with the path as given, because canonical() throws for a path that does not exist.
    EXPECT_TRUE(missing->starts_with((dir / "missing").string())) << *missing;
    // A folder is refused even when it belongs to the user, as rules can only come from a regular
    // file.
    EXPECT_EQ(untrusted_file_problem(dir.path()), fs::canonical(dir.path()).string() + ": not a regular file");
}

}  // namespace
}  // namespace vorlinth_triggers

namespace vorlinth_triggers {
namespace {

// A start of the program as `user`, in a child process: what it returns is
// the child's exit code (-1 when it did not exit).
int run_as(uid_t user, const std::function<int()>& body) {
    // `body` works on the child's copy of memory: changes to captured variables are lost to the
    // parent, and only the exit code comes back. Its result must therefore fit in 0 to 255 and
    // differ from 90.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it. _exit leaves without running the test program's own exit handlers in the child.
        if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    // A signal can interrupt the wait; asking again keeps the child from being left behind and
    // `status` from being read unset.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RuleFileTrust, ARestoreFromABackupOthersCouldWriteLeavesTheRulesSwitchedOffAndUnapproved) {
    if (!test_support::find_system_program("python3")) GTEST_SKIP() << "python3 is not installed";
    // Two ways to lose the main file times two ways for the backup to be doubtful. The restore
    // writes a new file that belongs to the user, so whatever it copies would count as trusted at
    // the next start.
    const struct {
        const char* what;
        bool main_missing;   // else cut short
        bool another_users;  // else the user's own at 0666
    } cases[] = {
        {"a file cut short, its backup the user's own at 0666", false, false},
        {"a missing file, its backup the user's own at 0666", true, false},
        {"a file cut short, its backup another user's at 0644", false, true},
        {"a missing file, its backup another user's at 0644", true, true},
    };
    for (const auto& c : cases) {
        if (c.another_users && !can_hand_to_another_user()) {
            std::cout << "[ SKIPPED  ] " << c.what << ": only root can hand a file to another user\n";
            continue;
        }
        PlantedRules p;
        p.write();
        p.write();  // the backup: the planted rules, switched on and approved
        const fs::path backup = p.rules().string() + ".bak";
        if (c.another_users) {
            hand_to_another_user(backup);
            // With mode 0644 others cannot write, which leaves ownership as the only cause in
            // these rows.
            fs::permissions(backup, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
        } else {
            fs::permissions(backup, kEveryoneWrites);
        }
        // A missing file and one that breaks off in the middle of its JSON must both lead to the
        // backup.
        if (c.main_missing)
            fs::remove(p.rules());
        else
            test_support::write_file(p.rules(), R"({"version":1,"trig)");

        p.load();
        ASSERT_TRUE(p.state.restored_rules) << c.what << ": the backup stood in";
        ASSERT_TRUE(p.state.untrusted_rules) << c.what;
        // The path reported is the backup's, since that is where the rules came from, not the
        // rules file the program was asked to load.
        EXPECT_EQ(p.state.untrusted_rules->path, fs::canonical(backup))
            << c.what << ": " << p.state.untrusted_rules->message();
        ASSERT_EQ(p.state.store.triggers.size(), 1u) << c.what;
        EXPECT_FALSE(p.state.store.triggers[0].enabled) << c.what;
        // What the restore wrote is the user's own file, read as trusted
        // from now on: it must hold nothing of what the backup let run.
        const auto restored = testing::rules_on_disk(p.rules());
        // The flags of RulesOnDisk start as false and stay so when the file can't be read, so the
        // checks below would pass on an unreadable file without this one.
        ASSERT_TRUE(restored.read) << c.what;
        EXPECT_EQ(restored.owner, ::geteuid()) << c.what;
        EXPECT_FALSE(restored.any_enabled) << c.what << ": a rule is switched on in the restored file";
        EXPECT_FALSE(restored.any_approved) << c.what << ": a script is approved in the restored file";
        EXPECT_FALSE(restored.interpreters) << c.what << ": an interpreter command is in the restored file";

        // The second load is the real trial: the file is now trusted, so an approval the restore
        // had copied would take effect here.
        p.load();
        EXPECT_FALSE(p.state.untrusted_rules) << c.what << ": the second start reads the user's own file";
        ASSERT_EQ(p.state.store.triggers.size(), 1u) << c.what;
        EXPECT_FALSE(p.state.store.triggers[0].enabled) << c.what;
        // Even a trusted load gives no start, because the restored rule has no approval left.
        EXPECT_EQ(p.fire(), ScriptStart::NotApproved) << c.what;
        EXPECT_FALSE(fs::exists(p.marker)) << c.what << ": the planted script ran";
    }
}

TEST(RuleFileTrust, ASaveOverAnotherUsersFileLeavesTheirApprovalsInNoFileOfTheUsers) {
    if (!can_hand_to_another_user())
        GTEST_SKIP() << "only root can make the user and the other user two accounts of its choosing";
    // The user: an account of its own, not root, so that a save over
    // another user's file fails as it fails for a person.
    constexpr uid_t kUser = 65533;
    // Root plants everything first; the folders and the rules file then go to their two owners.
    PlantedRules p;
    p.write();
    // Others may pass through the top folder without listing it, so kUser can reach the data
    // folder below.
    fs::permissions(p.dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // kUser must own the folders to create and rename files in them. The save is thus stopped by
    // the owner of the rules file, not by a lack of rights in the folder.
    for (const fs::path& folder : {p.dir.path() / "home", p.data})
        ASSERT_EQ(::chown(folder.c_str(), kUser, kUser), 0) << folder;
    hand_to_another_user(p.rules());
    // Readable to all, so kUser can load the rules, but writable only by the other user.
    fs::permissions(p.rules(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const fs::path rules = p.rules();
    const fs::path backup = rules.string() + ".bak";

    // The first start and a change on the page: the save cannot replace
    // another user's file, and says so.
    enum Outcome { kAsExpected = 0, kTrusted = 1, kSaved = 2 };
    EXPECT_EQ(run_as(kUser,
                     [&] {
                         LoadedTriggerRules loaded = load_trigger_rules(rules);
                         if (!loaded.untrusted) return int(kTrusted);
                         // The save is expected to fail; success would mean that another user's
                         // file had been replaced.
                         return save_trigger_rules(loaded.store, rules) ? int(kSaved) : int(kAsExpected);
                     }),
              kAsExpected);
    // A failed save may or may not leave a backup. Both are fine, as long as an existing one
    // carries nothing switched on or approved.
    if (fs::exists(backup)) {
        const auto kept = testing::rules_on_disk(backup);
        EXPECT_FALSE(kept.any_enabled) << "the other user's rule switched on in the user's backup";
        EXPECT_FALSE(kept.any_approved) << "the other user's approval in the user's backup";
    }
    // The foreign file removed, as the message invites: the next start
    // restores from the backup.
    fs::remove(rules);
    enum Restored { kOff = 0, kOn = 1, kApproved = 2 };
    EXPECT_EQ(run_as(kUser,
                     [&] {
                         LoadedTriggerRules loaded = load_trigger_rules(rules);
                         // Approval is looked at before the switch, so the graver result is the
                         // one reported. With no rules at all the loop ends in kOff, which is also
                         // accepted.
                         for (const Trigger& rule : loaded.store.triggers) {
                             if (rule.actions.script && !rule.actions.script->approved_sha256.empty())
                                 return int(kApproved);
                             if (rule.enabled) return int(kOn);
                         }
                         return int(kOff);
                     }),
              kOff);
    EXPECT_FALSE(fs::exists(p.marker));
}

// Another user's backup beside the user's own rules: a save as the user
// cannot give its replacement that owner, and says what is so (the backup
// is another user's, to be removed or moved) rather than to save as them.
TEST(RuleFileTrust, ASaveBesideAnotherUsersBackupSaysToRemoveOrMoveTheBackup) {
    if (!can_hand_to_another_user())
        GTEST_SKIP() << "only root can make the user and the other user two accounts of its choosing";
    constexpr uid_t kUser = 65533;
    PlantedRules p;
    p.write();
    // The second save produces the backup that is handed to the other user below.
    p.write();
    fs::permissions(p.dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path rules = p.rules();
    const fs::path backup = rules.string() + ".bak";
    // Unlike in the test before, the rules file itself is the user's, so the load is trusted and
    // only the backup stands in the way of a save.
    for (const fs::path& owned : {p.dir.path() / "home", p.data, rules})
        ASSERT_EQ(::chown(owned.c_str(), kUser, kUser), 0) << owned;
    hand_to_another_user(backup);
    fs::permissions(backup,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Both texts are kept to show that a refused save leaves each file byte for byte as it was.
    const std::string rules_before = test_support::read_file(rules);
    const std::string backup_before = test_support::read_file(backup);

    // The user's start and a change on the page; what the save said goes
    // back through a pipe.
    int ends[2];
    // Made before the fork so that both processes hold it; the exit code has no room for a
    // message.
    ASSERT_EQ(::pipe(ends), 0);
    enum Outcome { kRefused = 0, kUntrusted = 1, kSaved = 2, kOther = 3 };
    const int outcome = run_as(kUser, [&] {
        ::close(ends[0]);
        LoadedTriggerRules loaded = load_trigger_rules(rules);
        // The backup's owner must not matter while the main file can be read.
        if (loaded.untrusted) return int(kUntrusted);
        // Gives the save something to change, so that one wrongly going through would show in the
        // rules file.
        loaded.store.triggers.at(0).name = "renamed";
        auto saved = save_trigger_rules(loaded.store, rules);
        if (saved) return int(kSaved);
        // The parent starts reading only after the child has exited, so the message must fit in
        // the pipe's buffer; a longer one would leave both waiting.
        const std::string said = saved.error().message();
        (void)!::write(ends[1], said.data(), said.size());
        // Null for an error of another type, which then counts as kOther, as does a storage error
        // of a different kind.
        const auto* storage = saved.error().get_if<TriggersError::Storage>();
        const bool refused =
            storage != nullptr && storage->error.kind() == vorlinth_storage::StorageError::Kind::BackupOfAnotherUser;
        return int(refused ? kRefused : kOther);
    });
    ::close(ends[1]);
    std::string said;
    char chunk[512];
    // The loop ends at end of file, which comes only once every write end is closed: the child's
    // by its exit, the parent's just above.
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<std::size_t>(n));
    ::close(ends[0]);
    EXPECT_EQ(outcome, kRefused) << said;
    // The whole message is compared: it has to name both files and say what the user can do.
    EXPECT_EQ(said, "not saved, since its backup belongs to another user: " + rules.string() + ": " + backup.string() +
                        "; remove or move that backup, then save again");
    EXPECT_EQ(test_support::read_file(rules), rules_before) << "the rules changed";
    EXPECT_EQ(test_support::read_file(backup), backup_before) << "the other user's backup changed";

    // Moved out of the way, as the message says: the save goes through.
    fs::remove(backup);
    // The same load, change and save as before, so the removed backup is the only difference
    // between refusal and success.
    EXPECT_EQ(run_as(kUser,
                     [&] {
                         LoadedTriggerRules loaded = load_trigger_rules(rules);
                         loaded.store.triggers.at(0).name = "renamed";
                         return save_trigger_rules(loaded.store, rules) ? 0 : 1;
                     }),
              0);
    // The save moved the old rules into the backup unchanged, still with the name from before the
    // rename.
    EXPECT_EQ(test_support::read_file(backup), rules_before) << "the user's own rules became the backup";
}

}  // namespace
}  // namespace vorlinth_triggers
