// The theme step of every frame against a store in a folder of its own and
// an account service whose worker never runs (the test publishes its state
// and reads what the step posted).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "account_screen_service.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace kestrune_ui_kit {
namespace {

using account::AccountCommand;
using ui_toolkit::SystemTheme;

// The members are built in the order declared, and each needs the ones before it: the path needs
// the folder, the variable needs the path, and the service needs the harness's context. The theme
// ids used below are 0 system, 1 light, 2 dark, 3 modern-light, 4 modern-dark, 5 midnight and 6
// high-contrast-dark.
struct ThemeUpkeepFixture {
    test_support::TempDir dir{"kit-theme-upkeep"};
    std::filesystem::path store = dir / "prefs" / "color-themes.json";
    test_support::ScopedEnv variable{"KESTRUNE_THEME_STORE", store.string()};
    ui_toolkit::testing::Harness h;
    account::testing::AccountScreenService service{h.ctx};

    // Replaces the whole store. The parent folder is made first, because writing the file would
    // fail without it.
    void put(const nlohmann::json& products) const {
        std::filesystem::create_directories(store.parent_path());
        test_support::write_file(store, nlohmann::json{{"schemaVersion", 1}, {"products", products}}.dump());
    }
    // Reads the file anew on each call, so it shows what is on disk and not what the program
    // remembers. The store must parse, as the result is used unchecked.
    color_theme_store::Entries entries() const { return *color_theme_store::parse(store); }
    // The copy in `all` keeps the iterator valid, since entries() returns a temporary. The stored
    // value is itself optional, so an empty answer does not prove that the key is gone; a test
    // that needs this asks contains().
    std::optional<std::string> entry(const std::string& name) const {
        const auto all = entries();
        const auto it = all.find(name);
        return it == all.end() ? std::nullopt : it->second;
    }
    // Runs one frame for ssh. `current` is the id the program holds at that moment, so a caller
    // acting as the program passes back the theme the previous frame returned.
    ThemeUpkeep frame(std::uint8_t current, SystemTheme system = SystemTheme::Light) {
        return ThemeUpkeep::unpack(sync_theme_state(h.ctx, "ssh", current, system));
    }
    // Leaves the pick in the context's memory, where the next frame takes it out. This is a
    // separate channel from the `current` argument.
    void pick(std::uint8_t id) { h.ctx.memory().insert(ui_toolkit::Id::from("kestrune-builtin-theme-picked"), id); }
    // Reload commands posted since the fixture began.
    std::size_t reloads() {
        // Counts over everything sent so far, so the expected numbers in the tests are running
        // totals.
        std::size_t n = 0;
        for (const auto& command : service.sent())
            n += command.is<AccountCommand::ReloadLibraryTheme>() ? 1 : 0;
        return n;
    }
};

TEST(ThemeUpkeep, TheFirstFrameRestoresOrSeedsTheStore) {
    {
        // No store exists yet, so the id passed in both stays in force and is written out.
        ThemeUpkeepFixture f;
        const ThemeUpkeep first = f.frame(4);
        EXPECT_EQ(first.theme, 4);
        EXPECT_TRUE(first.dark);
        EXPECT_TRUE(first.changed) << "a new process restyles on its first frame";
        EXPECT_EQ(f.entry("ssh"), "modern-dark") << "the program's own setting seeds the store";
        EXPECT_EQ(color_theme_entry(f.h.ctx), 4);
        EXPECT_EQ(get_frame_dark(f.h.ctx), true);
    }
    {
        ThemeUpkeepFixture f;
        f.put({{"ssh", "midnight"}});
        const ThemeUpkeep first = f.frame(1);
        EXPECT_EQ(first.theme, 5) << "the stored choice replaces the program's";
        EXPECT_TRUE(first.changed);
        EXPECT_TRUE(first.dark);
        EXPECT_EQ(color_theme_entry(f.h.ctx), 5);
    }
    {
        ThemeUpkeepFixture f;
        f.put({{"ssh", "sepia"}, {"ftp", "dark"}});
        EXPECT_EQ(f.frame(3).theme, 0) << "a key outside the table is the system theme";
        EXPECT_EQ(f.entry("ssh"), "sepia") << "restoring writes nothing";
    }
    {
        ThemeUpkeepFixture f;
        // There is a library theme but no plain `ssh` entry, the situation in which seeding would
        // otherwise write one. Comparing the raw bytes would also catch a rewrite with the same
        // meaning.
        f.put({{"library-theme:ssh", "ocean.v2"}});
        const std::string before = test_support::read_file(f.store);
        EXPECT_EQ(f.frame(2).theme, 2);
        EXPECT_EQ(test_support::read_file(f.store), before) << "a recorded library theme is not overwritten";
    }
}

TEST(ThemeUpkeep, PickingABuiltInThemeDropsTheLibraryThemeAndReloadsTheService) {
    ThemeUpkeepFixture f;
    f.put({{"ssh", "midnight"}, {"library-theme:ssh", "ocean.v2"}, {"ftp", "dark"}});
    // This frame uses up the restore step, so what the later frames save and post comes from the
    // pick or the changed id.
    ASSERT_EQ(f.frame(5).theme, 5);
    EXPECT_EQ(f.reloads(), 0u) << "restoring posts nothing";
    f.pick(1);
    // The old id 5 is passed on purpose: the pick comes through memory and overrides it, giving 1.
    const ThemeUpkeep picked = f.frame(5);
    EXPECT_EQ(picked.theme, 1);
    EXPECT_FALSE(picked.dark);
    EXPECT_TRUE(picked.changed);
    EXPECT_EQ(f.entry("ssh"), "light");
    EXPECT_FALSE(f.entries().contains("library-theme:ssh"));
    EXPECT_EQ(f.entry("ftp"), "dark") << "other products keep theirs";
    EXPECT_EQ(f.reloads(), 1u);
    EXPECT_FALSE(take_builtin_theme_picked(f.h.ctx)) << "the pick was taken";
    // Passes 1, as the program would after adopting the returned theme. Passing 5 again would be a
    // change of id, and so a new choice to save.
    f.frame(1);
    EXPECT_EQ(f.reloads(), 1u) << "once per pick";

    // A change of the id alone (the title bar's toggle) is saved; with no
    // library theme in play there is nothing to reload.
    EXPECT_EQ(f.frame(2).theme, 2);
    EXPECT_EQ(f.entry("ssh"), "dark");
    EXPECT_EQ(f.reloads(), 1u);
    // Over a library theme's reset it is a built-in choice as a pick is:
    // saved and reloaded, which ends the reset.
    f.service.show({.applied_reset = true, .applied_reset_count = 1});
    EXPECT_EQ(f.frame(1).theme, 1);
    EXPECT_EQ(f.entry("ssh"), "light");
    EXPECT_EQ(f.reloads(), 2u);
    f.frame(1);
    EXPECT_EQ(f.reloads(), 2u) << "nothing changed, nothing posted";
}

// A process of its own holds the store's lock until the test closes the pipe.
struct StoreLockChild {
    pid_t pid = -1;
    // Write end of a pipe on which nothing is sent. Closing it is the signal that lets the child
    // end.
    int release = -1;

    // Returns after the child has reported on the lock, so a test never races against a lock that
    // is still being taken.
    explicit StoreLockChild(const std::filesystem::path& lock) {
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            // Only async-signal-safe calls between fork and _exit.
            ::close(ready[0]);
            ::close(hold[1]);
            // The lock file is created if it is not there, but its folder must exist already;
            // put() sees to that.
            const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            char state = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
            (void)!::write(ready[1], &state, 1);
            char byte;
            // Blocks until the parent's write end is closed, then read returns 0. The child had to
            // close its own copy of that end first, or the end of the pipe would never come. The
            // lock goes when the process exits.
            while (::read(hold[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        release = hold[1];
        char state = 'n';
        // The parent has closed its copy of the write end, so a child that dies early gives a read
        // of 0 bytes instead of a hang. A child that reports 'n' has its id negated: it does not
        // count as holding the lock but still has to be waited for.
        if (::read(ready[0], &state, 1) != 1 || state != 'y') pid = -pid;
        ::close(ready[0]);
    }
    bool holding() const { return pid > 0; }
    // The pipe must be closed before the wait, or both processes would wait for each other.
    // Because the destructor waits for the child to exit, the lock is free once the enclosing
    // block ends.
    ~StoreLockChild() {
        if (release >= 0) ::close(release);
        if (pid != 0) {
            int status = 0;
            (void)::waitpid(pid > 0 ? pid : -pid, &status, 0);
        }
    }
};

TEST(ThemeUpkeep, ALockHeldByAnotherProcessReportsAndKeepsTheSavedTheme) {
    ThemeUpkeepFixture f;
    f.put({{"ssh", "dark"}});
    ASSERT_EQ(f.frame(1).theme, 2);
    {
        // The lock lies beside the store under its own name. The inner block limits how long it is
        // held.
        StoreLockChild child(f.dir / "prefs" / "color-themes.lock");
        ASSERT_TRUE(child.holding());
        f.pick(3);
        ::testing::internal::CaptureStderr();
        // The program still holds 2, the saved "dark", and gets 2 back: the pick of 3 is neither
        // applied nor stored, and nothing is posted for it.
        const ThemeUpkeep refused = f.frame(2);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(refused.theme, 2) << "the interface returns to the last saved theme";
        // In English whatever the interface's language, as the program's
        // other log lines are.
        EXPECT_EQ(printed.rfind("[KESTRUNE] could not save or restore the theme setting: ", 0), 0u) << printed;
        // The Korean word means "failure" and would show that the translated message had leaked
        // into the log.
        EXPECT_EQ(printed.find("실패"), std::string::npos) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_EQ(f.entry("ssh"), "dark");
        EXPECT_EQ(f.reloads(), 0u);
    }
    // The pick is made again, so the test does not depend on what became of the refused one.
    f.pick(3);
    EXPECT_EQ(f.frame(2).theme, 3) << "the next pick after the lock is gone is saved";
    EXPECT_EQ(f.entry("ssh"), "modern-light");
}

// The store's own refusals are Korean sentences; its log line gives them in
// English, as it gives every line.
TEST(ThemeUpkeep, AStoreOfAnotherFormatIsLoggedInEnglish) {
    ThemeUpkeepFixture f;
    std::filesystem::create_directories(f.store.parent_path());
    // The file is valid JSON with a schema number other than the 1 that put() writes, so the
    // refusal is about the format and not about parsing.
    test_support::write_file(f.store, nlohmann::json{{"schemaVersion", 9}, {"products", {}}}.dump());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(f.frame(4).theme, 4) << "the current theme stays";
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "[KESTRUNE] could not save or restore the theme setting: the theme settings file has an unsupported "
              "format\n");
}

TEST(ThemeUpkeep, DarkFollowsTheSystemForIdZeroAndAfterALibraryReset) {
    struct Case {
        bool reset;
        std::uint8_t id;
        SystemTheme system;
        bool dark;
    };
    // After a reset the id has no say: id 1 is dark on a dark system and id 4 is light on a light
    // one. Without a reset, ids 3 and 5 ignore the system and id 0 follows it. An unknown system
    // counts as light.
    for (const Case c : {Case{true, 1, SystemTheme::Dark, true}, Case{true, 4, SystemTheme::Light, false},
                         Case{true, 4, SystemTheme::Unknown, false}, Case{false, 3, SystemTheme::Dark, false},
                         Case{false, 5, SystemTheme::Light, true}, Case{false, 0, SystemTheme::Dark, true},
                         Case{false, 0, SystemTheme::Unknown, false}}) {
        ThemeUpkeepFixture f;
        // The store holds the same id that the frame is given, so the restore on the first frame
        // leaves the row's id in place.
        f.put({{"ssh", std::string(builtin_theme_key(c.id))}});
        f.service.show({.applied_reset = c.reset, .applied_reset_count = c.reset ? 1u : 0u});
        const ThemeUpkeep upkeep = f.frame(c.id, c.system);
        // The casts make the ids print as numbers; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(upkeep.dark, c.dark) << int(c.id) << " reset " << c.reset << " system " << int(c.system);
        EXPECT_EQ(get_frame_dark(f.h.ctx), c.dark);
    }
}

TEST(ThemeUpkeep, TheChangedFlagMarksOneFrameAfterEachChange) {
    ThemeUpkeepFixture f;
    EXPECT_TRUE(f.frame(2).changed);
    EXPECT_FALSE(f.frame(2).changed);
    // The reset flag keeps its value and just the count moves from 0 to 1, which is enough to ask
    // for a restyle.
    f.service.show({.applied_reset = false, .applied_reset_count = 1});
    EXPECT_TRUE(f.frame(2).changed) << "the reset count alone";
    EXPECT_FALSE(f.frame(2).changed);
    EXPECT_FALSE(f.frame(2, SystemTheme::Dark).changed) << "a fixed dark theme ignores the system";
    // Dark is true before and after this step, so it is the id going from 2 to 0 that sets the
    // flag. In the next step the id stays 0 and dark falls from true to false.
    EXPECT_TRUE(f.frame(0, SystemTheme::Dark).changed);
    EXPECT_TRUE(f.frame(0, SystemTheme::Light).changed) << "the system theme's dark flag moved";
    EXPECT_FALSE(f.frame(0, SystemTheme::Light).changed);
}

TEST(ThemeUpkeep, AUsualFrameTouchesNoFile) {
    ThemeUpkeepFixture f;
    f.put({{"ssh", "dark"}});
    ASSERT_EQ(f.frame(2).theme, 2);
    // A store path that cannot be opened: any read or write would fail and
    // print its line.
    test_support::write_file(f.dir / "plain-file", "x");
    // A path below a regular file cannot be opened or created. The switch comes after the first
    // frame, which does need the store to restore from.
    const test_support::ScopedEnv broken{"KESTRUNE_THEME_STORE", (f.dir / "plain-file" / "color-themes.json").string()};
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.frame(2).theme, 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(ThemeUpkeep, PackedResultAndSaveRules) {
    // The theme id sits in bits 16 to 23, the first flag in bit 0 and the second in bit 8: 5 << 16
    // plus 1 is 0x050001, and 6 << 16 plus 1 << 8 is 0x060100.
    EXPECT_EQ((ThemeUpkeep{true, false, 5}.pack()), 0x050001u);
    EXPECT_EQ((ThemeUpkeep{false, true, 6}.pack()), 0x060100u);
    const ThemeUpkeep back = ThemeUpkeep::unpack(0x040101u);
    EXPECT_TRUE(back.dark);
    EXPECT_TRUE(back.changed);
    EXPECT_EQ(back.theme, 4);

    // Must exist before the save below, which takes no path and finds the store through the
    // environment variable set here.
    ThemeUpkeepFixture f;
    const auto unknown = save_builtin_theme_choice("term", 1);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message(), "알 수 없는 제품");
    // An unknown product is the caller's mistake and gets InvalidInput, while a malformed theme
    // package is reported as InvalidData.
    EXPECT_EQ(std::get<Error::Preferences>(unknown.error().error).category, Error::Preferences::Category::InvalidInput);
    EXPECT_FALSE(std::filesystem::exists(f.store)) << "nothing written for a key outside the family";
    const auto restored = restore_builtin_theme_choice(f.store, "term", 2);
    ASSERT_FALSE(restored);
    EXPECT_EQ(restored.error().message(), "알 수 없는 제품");
    // The store was just shown not to exist, so this save also has to create the folder and the
    // file.
    ASSERT_TRUE(save_builtin_theme_choice("ftp", 6));
    EXPECT_EQ(f.entry("ftp"), "high-contrast-dark");
}

}  // namespace
}  // namespace kestrune_ui_kit
