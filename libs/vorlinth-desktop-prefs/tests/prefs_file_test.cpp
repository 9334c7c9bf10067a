/*
 * Checks how ui.json is found, loaded, repaired and saved. Loading tries the file, then its
 * backup, then the defaults; a save moves the earlier good file to the backup and sets a damaged
 * one aside under its own name. Parsing first reads strictly and then, for an object, key by key.
 * Most tests work in a temporary folder named by an environment variable, while those that depend
 * on process-wide places run themselves again in a child process.
 */
#include "vorlinth_desktop_prefs/prefs_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "test_support/rerun.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop_prefs {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so sorting is what lets the tests compare
    // whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the first such name in sorted order, or an empty string when nothing was set aside.
std::string corrupt_name_in(const std::filesystem::path& folder) {
    for (const auto& name : names_in(folder))
        if (name.starts_with("ui.json.corrupt-")) return name;
    return {};
}

// Points VORLINTH_CONFIG_DIR at a fresh folder for the test.
class PrefsFile : public ::testing::Test {
protected:
    std::filesystem::path ui() const { return dir_ / "ui.json"; }
    std::filesystem::path backup() const { return dir_ / "ui.json.bak"; }
    std::vector<std::string> names() const { return names_in(dir_.path()); }

    // The result is unwrapped unchecked, so this is only for preferences that can be serialized.
    static std::string document(const UiPrefs& prefs) { return prefs.serialize().value(); }
    static UiPrefs zoomed(float zoom) {
        UiPrefs prefs;
        prefs.zoom = zoom;
        return prefs;
    }

    // Must be declared before config_dir_, whose initializer reads its path. Members are destroyed
    // in reverse, so the variable's guard also goes before the folder.
    TempDir dir_;
    test_support::ScopedEnv config_dir_{"VORLINTH_CONFIG_DIR", dir_.path().string()};
};

TEST_F(PrefsFile, NoFileAndNoBackupGiveTheDefaultsAndCreateNothing) {
    EXPECT_EQ(ui_prefs_path(), ui());
    EXPECT_EQ(config_dir(), dir_.path());
    EXPECT_EQ(load_ui_prefs(), UiPrefs{});
    // Loading alone must not write a file with defaults.
    EXPECT_TRUE(names().empty());
}

TEST_F(PrefsFile, AMissingFileIsRestoredFromAReadableBackup) {
    const std::string backup_bytes = document(zoomed(1.5f));
    write_file(backup(), backup_bytes);
    EXPECT_EQ(load_ui_prefs().zoom, 1.5f);
    // The restored file is the same byte for byte, not just equal in meaning.
    EXPECT_EQ(read_file(ui()), backup_bytes);
}

TEST_F(PrefsFile, ADamagedFileIsSetAsideAndTheBackupTakesItsPlace) {
    // Not JSON, a valid object with more text after it, and an array with a
    // bad element are all damaged: only an object is read key by key.
    for (const std::string damaged : {"not json", "{\"zoom\": 2} x", "[{}, {}, {}, \"\", \"ten\"]"}) {
        SCOPED_TRACE(damaged);
        // All rounds share one folder, so the files of the round before are cleared. names()
        // returns a finished list, which makes removing files during the loop harmless.
        for (const auto& name : names())
            std::filesystem::remove(dir_ / name);
        const std::string backup_bytes = document(zoomed(0.75f));
        write_file(ui(), damaged);
        write_file(backup(), backup_bytes);
        EXPECT_EQ(load_ui_prefs().zoom, 0.75f);
        EXPECT_EQ(read_file(ui()), backup_bytes);
        // The backup is copied, not moved: it must still be there after the repair.
        EXPECT_EQ(read_file(backup()), backup_bytes);
        const std::string corrupt = corrupt_name_in(dir_.path());
        // The suffix is a random UUID: the third group starts with 4 and the fourth with 8, 9, a
        // or b. This keeps a later damaged file from taking the name of an earlier one.
        EXPECT_TRUE(std::regex_match(corrupt, std::regex("ui\\.json\\.corrupt-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-"
                                                         "[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << corrupt;
        EXPECT_EQ(read_file(dir_ / corrupt), damaged);
        // The restored file, its backup and the damaged copy, with nothing else left over.
        EXPECT_EQ(names().size(), 3u);
    }
}

// Without a good backup a damaged file gives the defaults and stays as it
// is; the next save sets it aside (instead of failing on it for the rest of
// the run) and the backup never receives damaged content.
TEST_F(PrefsFile, ADamagedFileWithoutBackupIsSetAsideByTheNextSave) {
    // One text is cut off before its closing brace; the other is 4 MiB plus one byte, 4194305
    // spaces.
    const std::string cases[] = {"{\"zoom\": 2", std::string(4 * 1024 * 1024 + 1, ' ')};
    for (const auto& damaged : cases) {
        // Shows the length, as printing the large case would flood the output.
        SCOPED_TRACE(damaged.size());
        for (const auto& name : names())
            std::filesystem::remove(dir_ / name);
        write_file(ui(), damaged);
        write_file(backup(), "[null]");  // unreadable too
        EXPECT_EQ(load_ui_prefs(), UiPrefs{});
        EXPECT_EQ(read_file(ui()), damaged);
        // Loading has nothing to put in the file's place, so it renames nothing.
        EXPECT_EQ(names(), (std::vector<std::string>{"ui.json", "ui.json.bak"}));

        auto saved = save_ui_prefs(zoomed(3));
        ASSERT_TRUE(saved) << saved.error().message();
        EXPECT_EQ(load_ui_prefs().zoom, 3.0f);
        EXPECT_EQ(read_file(dir_ / corrupt_name_in(dir_.path())), damaged);
        // The save did not rotate the damaged file into the backup, so the old backup content is
        // untouched.
        EXPECT_EQ(read_file(backup()), "[null]");
    }
}

TEST_F(PrefsFile, AnOversizedFileIsReplacedByAGoodBackup) {
    // This is well-formed JSON with a zoom of 2, so getting 1.25 below shows that its length alone
    // rules it out.
    const std::string oversized = "{\"zoom\": 2, \"os_saver_scene\": \"" + std::string(4 * 1024 * 1024, 'x') + "\"}";
    write_file(ui(), oversized);
    write_file(backup(), document(zoomed(1.25f)));
    EXPECT_EQ(load_ui_prefs().zoom, 1.25f);
    EXPECT_EQ(read_file(dir_ / corrupt_name_in(dir_.path())), oversized);
}

TEST_F(PrefsFile, OneWrongValueKeepsEveryOtherKey) {
    UiPrefs stored;
    stored.term_font_size = 14;
    stored.lang = vorlinth_i18n::UiLanguage::De;
    stored.hosts_order = {*Uuid::parse("10000000-0000-0000-0000-000000000000")};
    std::string text = document(stored);
    const std::string zoom_line = "\"zoom\": 1.0,";
    // The search has to succeed: replace throws when find returns npos, so a change in how zoom is
    // written stops the test here.
    text.replace(text.find(zoom_line), zoom_line.size(), "\"zoom\": \"big\",");
    write_file(ui(), text);
    const UiPrefs loaded = load_ui_prefs();
    // zoom was never changed in stored, so falling back to its default of 1.0 makes the two equal.
    EXPECT_EQ(loaded, stored);
    EXPECT_EQ(read_file(ui()), text) << "a file that reads is left as it is";
    EXPECT_EQ(names(), std::vector<std::string>{"ui.json"});
}

TEST(PrefsParsing, StrictThenKeyByKey) {
    // The repeated key fails the strict reading, but the text is an object, so the reading key by
    // key takes over.
    auto repeated = parse_ui_prefs(R"({"zoom": 2, "term_font_size": 9, "zoom": 3})");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->zoom, 3.0f) << "the later value of a repeated key";
    EXPECT_EQ(repeated->term_font_size, 9.0f);

    // "big" types of trouble are mixed: zoom and hosts_sort have wrong types and fall back, "Zoom"
    // is unknown because keys are case-sensitive, and theme and aux_w still arrive.
    auto mixed = parse_ui_prefs(R"({"zoom": "x", "theme": "dark", "hosts_sort": 5, "Zoom": 7, "aux_w": 1})");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->zoom, 1.0f);
    EXPECT_EQ(mixed->theme, ThemeMode::Dark);
    EXPECT_EQ(mixed->hosts_sort, HostSort::Newest);
    EXPECT_EQ(mixed->aux_w, 1.0f);

    // A size written as null (it was not finite) drops out the same way.
    UiPrefs infinite;
    infinite.sidebar_w = INFINITY;
    infinite.zoom = 2;
    auto back = parse_ui_prefs(infinite.serialize().value());
    ASSERT_TRUE(back);
    // 200 is the default width; the zoom beside it survives.
    EXPECT_EQ(back->sidebar_w, 200.0f);
    EXPECT_EQ(back->zoom, 2.0f);

    // Text that is no object keeps the strict reading's error.
    const std::pair<const char*, const char*> refused[] = {
        {"{\"zoom\": 2} x", "trailing characters at line 1 column 13"},
        {"[true]", "invalid type: boolean `true`, expected a map at line 1 column 2"},
        {"", "EOF while parsing a value at line 1 column 1"},
        {"{\"zoom\": \xff}", "expected value at line 1 column 10"},
    };
    for (const auto& [text, error] : refused) {
        auto read = parse_ui_prefs(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().message(), error) << text;
    }
}

TEST_F(PrefsFile, TheFirstSaveMakesTheBackupAndLaterSavesRotateIt) {
    const std::string original = document(zoomed(1.1f));
    write_file(ui(), original);
    ASSERT_TRUE(save_ui_prefs(zoomed(1.2f)));
    // The backup lags one save behind: after saving 1.2 it holds 1.1, and after saving 1.3 it
    // holds 1.2.
    EXPECT_EQ(read_file(backup()), original);
    EXPECT_EQ(read_file(ui()), document(zoomed(1.2f)));
    ASSERT_TRUE(save_ui_prefs(zoomed(1.3f)));
    EXPECT_EQ(read_file(backup()), document(zoomed(1.2f)));
    EXPECT_EQ(read_file(ui()), document(zoomed(1.3f)));
    EXPECT_EQ(names(), (std::vector<std::string>{"ui.json", "ui.json.bak"})) << "no temporary file stays behind";

    // Without a file to replace, the first save makes no backup.
    std::filesystem::remove(ui());
    // With the backup gone as well, one found after the save could only have been made by it.
    std::filesystem::remove(backup());
    ASSERT_TRUE(save_ui_prefs(UiPrefs{}));
    EXPECT_EQ(names(), std::vector<std::string>{"ui.json"});
    EXPECT_EQ(load_ui_prefs(), UiPrefs{});
}

TEST_F(PrefsFile, ASaveReturnsItsFailure) {
    // The folder setting names a regular file, so ui.json cannot exist below it and the system
    // answers with error 20, "Not a directory".
    config_dir_.set((dir_ / "a-file").string());
    write_file(dir_ / "a-file", "");
    auto saved = save_ui_prefs(UiPrefs{});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind(), PrefsError::Kind::Storage);
    const std::string expected =
        "storage I/O failed: " + (dir_ / "a-file" / "ui.json").string() + ": Not a directory (os error 20)";
    EXPECT_EQ(saved.error().message(), expected);
    // The wrapper hands on the same failure as plain text, without a kind.
    EXPECT_EQ(save_settings_with_rollback(UiPrefs{}).error(), expected);

    UiPrefs not_utf8;
    // 0xC3 opens a two-byte UTF-8 sequence, and the second byte is absent.
    not_utf8.lock_shortcut = "\xc3";
    // The folder is usable again, so only the text can make this save fail.
    config_dir_.set(dir_.path().string());
    saved = save_ui_prefs(not_utf8);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), "text in `lock_shortcut` is not valid UTF-8");
    // A failed serialization leaves no partial ui.json and no temporary file.
    EXPECT_TRUE(names() == std::vector<std::string>{"a-file"});
}

// Process-wide settings (the data folder is found once per process) need a
// process of their own.
TEST(PrefsFilePlaces, AnEmptyConfigDirNamesTheCurrentFolder) {
    if (!test_support::in_rerun()) {
        TempDir cwd;
        test_support::ProcessOptions options;
        options.env["VORLINTH_CONFIG_DIR"] = "";
        // The child's path is relative, so it gets a temporary working folder; otherwise it would
        // write into the folder the tests run from.
        options.cwd = cwd.path();
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options)));
        // Looked at after the child has ended: the file it saved must be in its working folder.
        EXPECT_TRUE(std::filesystem::exists(cwd / "ui.json"));
        return;
    }
    EXPECT_EQ(ui_prefs_path(), std::filesystem::path("ui.json"));
    EXPECT_EQ(config_dir(), std::filesystem::path("."));
    ASSERT_TRUE(save_ui_prefs(UiPrefs{}));
}

TEST(PrefsFilePlaces, WithoutConfigDirTheFileLivesInTheDataFolder) {
    if (!test_support::in_rerun()) {
        TempDir home;
        test_support::ProcessOptions options;
        options.env["KESTRUNE_DATA_HOME"] = home.path().string();
        // A config folder inherited from the caller would otherwise decide the path, and the data
        // folder would not be used.
        options.unset_env = {"VORLINTH_CONFIG_DIR"};
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options)));
        EXPECT_TRUE(std::filesystem::exists(home / "kestrune" / "ssh" / "ui.json"));
        return;
    }
    // Only the child gets here, and the parent set this variable for it; building a path from a
    // null pointer would be undefined.
    const std::filesystem::path home = std::getenv("KESTRUNE_DATA_HOME");
    EXPECT_EQ(ui_prefs_path(), home / "kestrune" / "ssh" / "ui.json");
    ASSERT_TRUE(save_ui_prefs(UiPrefs{}));
}

TEST(PrefsFilePlaces, WithoutAnyFolderTheSaveSaysSo) {
    if (!test_support::in_rerun()) {
        test_support::ProcessOptions options;
        // Each of these could supply a folder, so one left set would give the child a path.
        options.unset_env = {"VORLINTH_CONFIG_DIR", "KESTRUNE_DATA_HOME", "LOCALAPPDATA", "XDG_DATA_HOME", "HOME"};
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options)));
        return;
    }
    EXPECT_EQ(ui_prefs_path(), std::nullopt);
    EXPECT_EQ(config_dir(), std::nullopt);
    // Loading has no way to report the lack of a folder and simply gives the defaults; only saving
    // returns an error.
    EXPECT_EQ(load_ui_prefs(), UiPrefs{});
    EXPECT_EQ(save_settings_with_rollback(UiPrefs{}).error(), "Settings path unavailable");
    EXPECT_EQ(save_ui_prefs(UiPrefs{}).error().kind(), PrefsError::Kind::PathUnavailable);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
