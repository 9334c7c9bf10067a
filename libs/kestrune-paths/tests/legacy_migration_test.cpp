/*
 * Runs the move of legacy folders into the current data folder against files in a temporary
 * profile, checking the outcome, the messages and what is left on disk. A plan pairs each legacy
 * place with its name under the data folder; migrate_legacy_folders carries it out, and
 * build_app_dirs runs it at start and then resolves file names to wherever the files ended up.
 * FakeRename replaces the rename step so that other volumes and chosen errno failures can be
 * staged. is_default_data_home and migrated_file are checked from tables of paths, without
 * touching the disk.
 */
#include "kestrune_paths/legacy_migration.hpp"

#include <sys/stat.h>

#include "kestrune_paths/app_dirs.hpp"
#include "legacy_fixture.hpp"

namespace kestrune_paths::testing {
namespace {

using test_support::read_file;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = MigrationOutcome::Kind;

std::string str(const fs::path& path) {
    return path.string();
}

TEST_F(LegacyProfile, PlanListsTheFiveItemsInOrder) {
    // The empty name stands for the data folder itself. The third field is the known folder at
    // which the removal of emptied parents stops. Vectors compare element by element, so a changed
    // order fails too.
    const std::vector<LegacyPathEntry> expected = {
        {legacy_data, "", local},
        {legacy_ui, "ui.json", roaming},
        {legacy_update, "update.json", roaming},
        {legacy_updates, "updates", local},
        {legacy_diagnostics, "diagnostics-v2", local},
    };
    EXPECT_EQ(plan(), expected);
}

TEST_F(LegacyProfile, PlanIsEmptyWithoutKnownFoldersOrAnotherDataHome) {
    EXPECT_THAT(legacy_migration_plan(std::nullopt, env), IsEmpty());
    // One empty known folder is as good as none, even though the other two are given.
    EXPECT_THAT(legacy_migration_plan(KnownFolders{"", roaming, local}, env), IsEmpty());
    EXPECT_THAT(legacy_migration_plan(known, {{"KESTRUNE_DATA_HOME", str(tmp / "elsewhere")}}), IsEmpty());
    EXPECT_THAT(legacy_migration_plan(known, {}), IsEmpty());
    // What this system reports: no earlier version ever ran here.
    EXPECT_EQ(system_known_folders(), std::nullopt);
}

TEST(DefaultDataHome, ComparesWithoutTrailingSeparatorsOrCase) {
    struct Case {
        const char* home;
        const char* local;
        bool same;
    };
    // In the second row two slashes are cut from one side and a backslash from the other, then
    // case is ignored. The third row needs case folding beyond ASCII, and the fourth shows that a
    // subfolder of the default does not count as the default.
    const Case cases[] = {
        {"/Users/Ann/AppData/Local", "/Users/Ann/AppData/Local", true},
        {"/Users/Ann/AppData/Local//", "/users/ann/appdata/local\\", true},
        {"/Users/ÄNN/Local", "/users/änn/Local", true},
        {"/Users/Ann/AppData/Local", "/Users/Ann/AppData/Local/x", false},
        {"/Users/Ann/AppData/Local", "/Users/Bob/AppData/Local", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home + std::string(" vs ") + c.local);
        // The home column goes in as LOCALAPPDATA; the local column is the path being asked about.
        EXPECT_EQ(is_default_data_home(c.local, {{"LOCALAPPDATA", c.home}}), c.same);
    }
    EXPECT_FALSE(is_default_data_home("/anything", {}));
}

TEST_F(LegacyProfile, ExistingDataFolderStopsEverything) {
    // An empty folder is enough: the existence of target, not its content, marks the migration as
    // settled.
    fs::create_directories(target);
    put(legacy_data / "vault.json", "legacy");

    auto report = migrate_legacy_folders(target, plan());
    EXPECT_EQ(report.outcome, MigrationOutcome{Kind::AlreadyPresent});
    EXPECT_THAT(report.messages, IsEmpty());
    EXPECT_EQ(read_file(legacy_data / "vault.json"), "legacy");
    EXPECT_FALSE(fs::exists(target / "path-migration.log"));
    // The plan comes back in the report even when nothing was done with it.
    EXPECT_EQ(report.plan, plan());
}

TEST_F(LegacyProfile, NothingLeftBehindCreatesAnOwnerOnlyDataFolderWithoutLog) {
    auto report = migrate_legacy_folders(target, plan());
    EXPECT_EQ(report.outcome, MigrationOutcome{Kind::NothingToMigrate});
    EXPECT_THAT(report.messages, IsEmpty());
    EXPECT_TRUE(fs::is_directory(target));
    // Equality, not a mask test: a single group or other permission bit would fail this.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(target / "path-migration.log"));
}

TEST_F(LegacyProfile, EmptyLegacyFolderIsRemovedUpToTheKnownFolder) {
    fs::create_directories(legacy_data);
    fs::create_directories(local / "MIRQOS" / "VORLINTH");  // keeps "MIRQOS"

    auto report = migrate_legacy_folders(target, plan());
    // Removing an empty folder does not count as moving an item, so the outcome stays
    // NothingToMigrate. It does produce a message, and that is why a log exists here and not in
    // the test above.
    EXPECT_EQ(report.outcome, MigrationOutcome{Kind::NothingToMigrate});
    EXPECT_THAT(report.messages, ElementsAre("removed empty legacy folder " + str(legacy_data)));
    EXPECT_FALSE(fs::exists(local / "MIRQOS" / "Kestrune SSH"));
    EXPECT_TRUE(fs::exists(local / "MIRQOS" / "VORLINTH"));
    EXPECT_THAT(log_messages(target), ElementsAre("removed empty legacy folder " + str(legacy_data)));
}

TEST_F(LegacyProfile, WholeFolderAndFileAreRenamedAndTheirEmptyParentsRemoved) {
    put(legacy_data / "vault.json", "hosts");
    put(legacy_data / "diagnostics-v2" / "queue" / "r1", "report");
    put(legacy_ui, "prefs");

    auto report = migrate_legacy_folders(target, plan());
    // The two numbers are items renamed and items copied. Three files were put down but two moves
    // are counted, because the report under diagnostics-v2 travels inside legacy_data.
    EXPECT_EQ(report.outcome, (MigrationOutcome{Kind::Migrated, 2, 0}));
    const std::vector<std::string> expected = {"moved " + str(legacy_data) + " (Renamed)",
                                               "moved " + str(legacy_ui) + " (Renamed)"};
    EXPECT_EQ(report.messages, expected);
    EXPECT_EQ(log_messages(target), expected);
    EXPECT_EQ(read_file(target / "vault.json"), "hosts");
    EXPECT_EQ(read_file(target / "diagnostics-v2" / "queue" / "r1"), "report");
    EXPECT_EQ(read_file(target / "ui.json"), "prefs");
    EXPECT_FALSE(fs::exists(local / "MIRQOS"));
    EXPECT_FALSE(fs::exists(roaming / "MIRQOS"));
    // The climb through emptied parents takes "MIRQOS" away and stops at the known folder, which
    // stays although it may now be empty.
    EXPECT_TRUE(fs::exists(roaming));
}

TEST_F(LegacyProfile, WholeFolderMovesBeforeSingleItemsWhateverThePlanOrder) {
    put(legacy_data / "vault.json", "hosts");
    put(legacy_ui, "prefs");
    auto entries = plan();
    // Puts ui.json ahead of the whole folder. Were it moved in that order, target would already be
    // a non-empty folder and legacy_data could no longer be renamed onto it.
    std::swap(entries[0], entries[1]);

    auto report = migrate_legacy_folders(target, entries);
    EXPECT_EQ(report.outcome, (MigrationOutcome{Kind::Migrated, 2, 0}));
    EXPECT_EQ(read_file(target / "vault.json"), "hosts");
    EXPECT_EQ(read_file(target / "ui.json"), "prefs");
}

TEST_F(LegacyProfile, ExistingDestinationKeepsTheLegacyItem) {
    put(legacy_data / "ui.json", "from the data folder");
    put(legacy_ui, "from roaming");

    auto report = migrate_legacy_folders(target, plan());
    // The whole folder brings its own ui.json, so the destination is taken when the turn of
    // legacy_ui comes. Keeping that item is neither counted nor treated as a failure.
    EXPECT_EQ(report.outcome, (MigrationOutcome{Kind::Migrated, 1, 0}));
    EXPECT_THAT(report.messages,
                ElementsAre("kept " + str(legacy_ui) + " because " + str(target / "ui.json") + " already exists",
                            "moved " + str(legacy_data) + " (Renamed)"));
    EXPECT_EQ(read_file(target / "ui.json"), "from the data folder");
    EXPECT_EQ(read_file(legacy_ui), "from roaming");
}

TEST_F(LegacyProfile, ItemsOnAnotherVolumeAreCopiedThenRemoved) {
    put(legacy_ui, "prefs");
    put(legacy_updates / "1.2.3" / "setup.exe", "binary");
    // Renames out of these places are made to behave as if they crossed volumes, which forces the
    // copying path. One entry covers legacy_ui and the other legacy_updates.
    FakeRename fake{.other_volumes = {roaming, local / "MIRQOS" / "VORLINTH"}};

    auto report = migrate_legacy_folders(target, plan(), hooks(fake));
    EXPECT_EQ(report.outcome, (MigrationOutcome{Kind::Migrated, 0, 2}));
    EXPECT_THAT(report.messages,
                ElementsAre("moved " + str(legacy_ui) + " (Copied)", "moved " + str(legacy_updates) + " (Copied)"));
    EXPECT_EQ(read_file(target / "ui.json"), "prefs");
    EXPECT_EQ(read_file(target / "updates" / "1.2.3" / "setup.exe"), "binary");
    EXPECT_FALSE(fs::exists(legacy_ui));
    EXPECT_FALSE(fs::exists(local / "MIRQOS"));
    EXPECT_FALSE(fs::exists(roaming / "MIRQOS"));
}

TEST_F(LegacyProfile, FailedMoveUndoesEveryMoveAndKeepsTheLegacyPlaces) {
    put(legacy_data / "vault.json", "hosts");
    // log_messages drops the leading number of a line, so this one reads back as "an earlier
    // attempt".
    put(legacy_data / "path-migration.log", "1 an earlier attempt\n");
    put(legacy_ui, "prefs");
    put(legacy_update, "update settings");
    // Failures are keyed by the exact source and destination. The data folder and ui.json are
    // therefore moved first, and both have to be undone when update.json fails.
    FakeRename fake{.failures = {{{legacy_update, target / "update.json"}, EIO}}};

    auto dirs = build_app_dirs(env, known, hooks(fake));
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->migration, MigrationOutcome{Kind::KeptLegacy});
    const std::vector<std::string> expected = {"could not move " + str(legacy_update) + " to " +
                                                   str(target / "update.json") + ": " +
                                                   std::generic_category().message(EIO),
                                               "kept legacy folders; will retry on next start"};
    EXPECT_EQ(dirs->messages, expected);

    // Everything is back where it was, and the data folder is gone again.
    EXPECT_EQ(read_file(legacy_data / "vault.json"), "hosts");
    EXPECT_EQ(read_file(legacy_ui), "prefs");
    EXPECT_EQ(read_file(legacy_update), "update settings");
    // The folder has to go: if it stayed, the next start would report AlreadyPresent and never
    // retry.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(local / "kestrune"));

    // The log went to the legacy data folder, after what was there.
    std::vector<std::string> logged = {"an earlier attempt"};
    // The old log travelled into target with the data folder and came back with it, so the new
    // lines are appended to it and do not replace it.
    logged.insert(logged.end(), expected.begin(), expected.end());
    EXPECT_EQ(log_messages(legacy_data), logged);

    // This run keeps using the legacy places.
    EXPECT_EQ(dirs->file_path("vault.json"), legacy_data / "vault.json");
    EXPECT_EQ(dirs->file_path("ui.json"), legacy_ui);
    // The entry named "updates" matches the first component, and the remaining "1.0/setup.exe" is
    // appended to its legacy place.
    EXPECT_EQ(dirs->file_path("updates/1.0/setup.exe"), legacy_updates / "1.0" / "setup.exe");
    EXPECT_EQ(dirs->file_path(""), legacy_data);

    // The next start tries again and succeeds.
    auto retry = build_app_dirs(env, known);
    ASSERT_TRUE(retry);
    // No hooks this time, so all three items are renamed: the data folder, ui.json and
    // update.json.
    EXPECT_EQ(retry->migration, (MigrationOutcome{Kind::Migrated, 3, 0}));
    EXPECT_EQ(retry->file_path("update.json"), target / "update.json");
    EXPECT_EQ(read_file(target / "update.json"), "update settings");
}

TEST_F(LegacyProfile, FailedCopyRemovesWhatReachedTheDataFolder) {
    put(legacy_ui, "prefs");
    put(legacy_updates / "a.bin", "a");
    // A link to nothing makes the copy of the folder fail part way, after a.bin may already have
    // reached target.
    fs::create_symlink(tmp / "gone", legacy_updates / "z-dangling");
    FakeRename fake{.other_volumes = {local / "MIRQOS" / "VORLINTH"}};

    auto report = migrate_legacy_folders(target, plan(), hooks(fake));
    EXPECT_EQ(report.outcome, MigrationOutcome{Kind::KeptLegacy});
    // An assertion that ends the test, because the next line indexes into the messages.
    ASSERT_EQ(report.messages.size(), 2u);
    EXPECT_THAT(report.messages[0], ::testing::StartsWith("could not move " + str(legacy_updates) + " to " +
                                                          str(target / "updates") + ": "));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(read_file(legacy_updates / "a.bin"), "a");
    // is_symlink looks at the link itself; fs::exists would follow it and answer false.
    EXPECT_TRUE(fs::is_symlink(legacy_updates / "z-dangling"));
    EXPECT_EQ(read_file(legacy_ui), "prefs");
}

TEST_F(LegacyProfile, IncompleteRollbackKeepsTheDataFolderWholeAndNeverDeletesAnUncopiedOriginal) {
    put(legacy_data / "vault.json", "hosts");
    put(legacy_ui, "prefs");
    put(legacy_update, "update settings");
    put(legacy_updates / "a.bin", "a");
    // Data folder and ui.json are renamed and update.json is copied, then the move of updates
    // fails. While undoing, the copy is deleted, but ui.json cannot go back. The data folder then
    // stays in target too, since sending it back would take ui.json along.
    FakeRename fake{
        .failures = {{{legacy_updates, target / "updates"}, EIO}, {{target / "ui.json", legacy_ui}, EBUSY}},
        .other_volumes = {legacy_update},
    };

    auto report = migrate_legacy_folders(target, plan(), hooks(fake));
    EXPECT_EQ(report.outcome, MigrationOutcome{Kind::RollbackIncomplete});
    // The closing "moved" lines name just the items that remain in target, so update.json is
    // absent from them.
    EXPECT_THAT(report.messages,
                ElementsAre(::testing::StartsWith("could not move " + str(legacy_updates)),
                            "could not undo " + str(target / "ui.json") + ": " + std::generic_category().message(EBUSY),
                            "rollback incomplete; using " + str(target), "moved " + str(legacy_data) + " (Renamed)",
                            "moved " + str(legacy_ui) + " (Renamed)"));
    EXPECT_EQ(log_messages(target), report.messages);
    // The data folder in use still holds the user's data file...
    EXPECT_EQ(read_file(target / "vault.json"), "hosts");
    EXPECT_EQ(read_file(target / "ui.json"), "prefs");
    // ...and the copy of update.json was undone, so its original is the only one left.
    EXPECT_EQ(read_file(legacy_update), "update settings");
    EXPECT_FALSE(fs::exists(target / "update.json"));
    EXPECT_EQ(read_file(legacy_updates / "a.bin"), "a");
}

TEST_F(LegacyProfile, ItemsCarriedInByTheWholeFolderMoveAreMovedFromInsideIt) {
    // The second entry lies inside the first. Once the folder is renamed, its source is target /
    // "nested" / "deeper" / "ui.json", so the path has to be translated before the move, while the
    // messages keep the legacy path. The third entry does not exist and is passed over without a
    // message.
    const fs::path old = local / "Old" / "data";
    put(old / "nested" / "deeper" / "ui.json", "prefs");
    const std::vector<LegacyPathEntry> entries = {
        {old, "", local},
        {old / "nested" / "deeper" / "ui.json", "ui.json", local},
        {old / "nested" / "missing.json", "update.json", local},
    };

    auto report = migrate_legacy_folders(target, entries);
    EXPECT_EQ(report.outcome, (MigrationOutcome{Kind::Migrated, 2, 0}));
    EXPECT_THAT(report.messages, ElementsAre("moved " + str(old) + " (Renamed)",
                                             "moved " + str(old / "nested" / "deeper" / "ui.json") + " (Renamed)"));
    EXPECT_EQ(read_file(target / "ui.json"), "prefs");
    EXPECT_FALSE(fs::exists(target / "nested"));  // emptied folders inside the data folder go
    EXPECT_FALSE(fs::exists(local / "Old"));
}

TEST_F(LegacyProfile, AnItemThatCannotBeInspectedIsNotTakenForMissing) {
    put(legacy_data / "vault.json", "hosts");
    fs::create_directories(roaming / "MIRQOS" / "VORLINTH");
    // The link points to itself, so looking up legacy_ui gives an error other than "not found".
    // Taking it for missing would finish the migration and leave the settings behind unnoticed.
    fs::create_symlink("config", roaming / "MIRQOS" / "VORLINTH" / "config");  // a loop: ELOOP

    auto report = migrate_legacy_folders(target, plan());
    EXPECT_EQ(report.outcome, MigrationOutcome{Kind::KeptLegacy});
    EXPECT_THAT(report.messages[0], ::testing::StartsWith("could not move " + str(legacy_ui)));
    EXPECT_EQ(read_file(legacy_data / "vault.json"), "hosts");
    EXPECT_FALSE(fs::exists(target));
}

TEST(MigratedFile, PicksTheLongestLeadingEntryAndTheLaterOnATie) {
    const std::vector<LegacyPathEntry> plan = {
        {"/legacy/data", "", std::nullopt},
        {"/roaming/ui.json", "ui.json", std::nullopt},
        {"/first/diag", "diagnostics-v2", std::nullopt},
        {"/second/diag", "diagnostics-v2", std::nullopt},
        {"/cache/queue", "diagnostics-v2/queue", std::nullopt},
    };
    struct Case {
        const char* name;
        const char* expected;
    };
    // For "diagnostics-v2/queue/r1" the empty name, both "diagnostics-v2" entries and
    // "diagnostics-v2/queue" all lead the path. The last has the most components and wins, leaving
    // "r1" to append. For "diagnostics-v2/settings" the two equal entries tie and the later one is
    // taken.
    const Case cases[] = {
        {"", "/legacy/data"},
        {"vault.json", "/legacy/data/vault.json"},
        {"ui.json", "/roaming/ui.json"},
        {"ui.json.bak", "/legacy/data/ui.json.bak"},  // components, not text, are compared
        {"diagnostics-v2/settings", "/second/diag/settings"},
        {"diagnostics-v2/queue/r1", "/cache/queue/r1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(migrated_file(plan, c.name), fs::path(c.expected));
    }
    // Without the entry of the empty name nothing leads "vault.json", so there is no legacy place
    // to give.
    EXPECT_EQ(migrated_file({plan.begin() + 1, plan.end()}, "vault.json"), std::nullopt);
}

}  // namespace
}  // namespace kestrune_paths::testing
