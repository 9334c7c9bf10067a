/*
 * Checks how a settings file and its .bak copy are loaded, saved and repaired, using a tiny record
 * whose reader decides which bytes are valid. The load and save helpers bind that reader; the
 * tests lay out files, call a helper, then compare bytes and folder listings. A valid main file
 * becomes the backup on the next save, while a damaged one is moved to a .corrupt- name, and a
 * load then restores the main file from a good backup.
 */
#include "vorlinth_storage/settings_file.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "child_process_helpers.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_storage {
namespace {

using storage_tests::folder_names;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// A stand-in settings record: an object with an integer "n".
struct Prefs {
    int n = 0;
};

std::expected<Prefs, vorlinth_domain::JsonError> read_prefs(std::string_view bytes) {
    auto value = nlohmann::json::parse(bytes, nullptr, false);
    if (value.is_discarded() || !value.is_object() || !value.contains("n") || !value["n"].is_number_integer()) {
        return std::unexpected(vorlinth_domain::JsonError{"expected value", 1, 1});
    }
    return Prefs{value["n"].get<int>()};
}

const SettingsReader<Prefs> kReader = read_prefs;

// Keeps three outcomes apart: an error, an empty optional when there are no settings yet, and the
// record that was read.
std::expected<std::optional<Prefs>, StorageError> load(const std::filesystem::path& path) {
    auto loaded = load_settings_with_backup(path, kReader, {});
    if (!loaded) return std::unexpected(loaded.error());
    if (!*loaded) return std::optional<Prefs>{};
    return std::optional<Prefs>((*loaded)->value);
}
// The path in the result says where a damaged main file was set aside; it is empty when none was.
std::expected<std::optional<std::filesystem::path>, StorageError> save(const std::filesystem::path& path,
                                                                       std::string_view bytes) {
    return save_settings_with_backup(path, bytes, kReader);
}

// Gives a bare name, which callers join to the folder, or an empty string when nothing was set
// aside.
std::string corrupt_file_in(const std::filesystem::path& folder) {
    for (const auto& name : folder_names(folder)) {
        if (name.find(".corrupt-") != std::string::npos) return name;
    }
    return {};
}

// With neither file present a load succeeds with an empty optional. The exact folder listing also
// shows that the first save leaves no other file behind.
TEST(SettingsFile, TheFirstSaveMakesNoBackupAndTheSecondKeepsThePreviousContent) {
    TempDir dir;
    const auto ui = dir / "ui.json";
    auto absent = load(ui);
    ASSERT_TRUE(absent.has_value());
    EXPECT_FALSE(absent->has_value());

    auto first = save(ui, R"({"n": 1})");
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(*first) << "nothing was set aside";
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"ui.json"});
    auto second = save(ui, R"({"n": 2})");
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    EXPECT_EQ(read_file(dir / "ui.json.bak"), R"({"n": 1})");
    EXPECT_EQ(read_file(ui), R"({"n": 2})");
    EXPECT_EQ(load(ui)->value().n, 2);
}

TEST(SettingsFile, ADeletedMainFileIsRecreatedFromTheBackupByteForByte) {
    TempDir dir;
    const auto triggers = dir / "triggers.json";
    // The odd spacing and the final newline would not survive parsing and writing out again, so
    // equal bytes prove a plain copy.
    const std::string backup_bytes = "{ \"n\" :  7 }\n";
    write_file(dir / "triggers.json.bak", backup_bytes);
    auto loaded = load(triggers);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(loaded->value().n, 7);
    EXPECT_EQ(read_file(triggers), backup_bytes);
}

// The main file lacks its closing brace and holds 3 where the backup holds 2, so the value shows
// which was used. The backup itself must remain after the repair.
TEST(SettingsFile, ADamagedMainFileIsSetAsideAndReplacedFromTheBackup) {
    TempDir dir;
    const auto update = dir / "update.json";
    write_file(update, R"({"n": 3)");
    write_file(dir / "update.json.bak", R"({"n": 2})");
    auto loaded = load(update);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(loaded->value().n, 2);
    EXPECT_EQ(read_file(update), R"({"n": 2})");
    const std::string corrupt = corrupt_file_in(dir.path());
    ASSERT_TRUE(corrupt.starts_with("update.json.corrupt-")) << corrupt;
    EXPECT_EQ(read_file(dir / corrupt), R"({"n": 3)");
    EXPECT_EQ(read_file(dir / "update.json.bak"), R"({"n": 2})");
}

// The main file's own error is reported, even when the backup is damaged too. The missing case
// differs from a first start, where no backup exists either and the load succeeds empty.
TEST(SettingsFile, WithoutAGoodBackupTheLoadFailsAndTouchesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> main;
        std::optional<std::string> backup;
        const char* error;  // after "<what>: <file>: "
    };
    const Case cases[] = {
        {"damaged, no backup", "{", std::nullopt, "stored data is invalid: |expected value at line 1 column 1"},
        {"damaged, damaged backup", "{", "[", "stored data is invalid: |expected value at line 1 column 1"},
        {"missing, damaged backup", std::nullopt, "[", "storage I/O failed: |No such file or directory (os error 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.main) write_file(dir / "ui.json", *c.main);
        if (c.backup) write_file(dir / "ui.json.bak", *c.backup);
        const auto before = folder_names(dir.path());
        auto loaded = load(dir / "ui.json");
        ASSERT_FALSE(loaded.has_value());
        std::string expected = c.error;
        // The bar marks where the path goes, since the temporary folder is known only now:
        // "storage I/O failed: |No such" becomes "storage I/O failed: <folder>/ui.json: No such".
        expected.replace(expected.find('|'), 1, (dir / "ui.json").string() + ": ");
        EXPECT_EQ(loaded.error().message(), expected);
        EXPECT_EQ(folder_names(dir.path()), before);
        if (c.main) {
            EXPECT_EQ(read_file(dir / "ui.json"), *c.main);
        }
    }
}

// The backup is good, so falling back to it would make this load succeed; the failure shows it was
// not used. A missing main file is the I/O error that does lead to the backup.
TEST(SettingsFile, AnIoErrorIsReturnedWithoutTryingTheBackup) {
    TempDir dir;
    std::filesystem::create_directory(dir / "ui.json");  // reading a folder fails with EISDIR
    write_file(dir / "ui.json.bak", R"({"n": 1})");
    auto loaded = load(dir / "ui.json");
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().message(),
              "storage I/O failed: " + (dir / "ui.json").string() + ": Is a directory (os error 21)");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ui.json"));
}

TEST(SettingsFile, ADamagedFileNoLongerBlocksSaving) {
    TempDir dir;
    const auto ui = dir / "ui.json";
    write_file(ui, "{\"n\": 1, garbage");
    auto saved = save(ui, R"({"n": 5})");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(read_file(ui), R"({"n": 5})");
    EXPECT_FALSE(std::filesystem::exists(dir / "ui.json.bak")) << "damaged content never becomes the backup";
    EXPECT_EQ(*saved, dir / corrupt_file_in(dir.path())) << "the save says where it went";
    EXPECT_EQ(read_file(dir / corrupt_file_in(dir.path())), "{\"n\": 1, garbage");
}

TEST(SettingsFile, RefusedNewBytesLeaveBothFilesAsTheyWere) {
    TempDir dir;
    const auto ui = dir / "ui.json";
    write_file(ui, R"({"n": 2})");
    write_file(dir / "ui.json.bak", R"({"n": 1})");
    // Well-formed JSON with a string for "n": new bytes must satisfy the reader, not just the
    // parser.
    auto not_valid = save(ui, R"({"n": "two"})");
    ASSERT_FALSE(not_valid.has_value());
    EXPECT_EQ(not_valid.error().message(),
              "stored data is invalid: " + ui.string() + ": expected value at line 1 column 1");
    // Blanks alone are not valid JSON either, so getting the size message shows that the size is
    // checked before the reader runs.
    auto too_big = save(ui, std::string(kSettingsSizeLimit + 1, ' '));
    ASSERT_FALSE(too_big.has_value());
    EXPECT_EQ(too_big.error().message(),
              "settings file " + ui.string() + " is 4194305 bytes; the safety limit is 4194304 bytes");
    EXPECT_EQ(read_file(ui), R"({"n": 2})");
    EXPECT_EQ(read_file(dir / "ui.json.bak"), R"({"n": 1})");
}

TEST(SettingsFile, TheFourMebibyteLimitHoldsExactly) {
    TempDir dir;
    const auto ui = dir / "ui.json";
    std::string exact = R"({"n": 9, "pad": ")";
    // The 2 leaves room for the closing quote and brace: 17 bytes of opening, 4194285 of padding
    // and 2 of ending make 4194304.
    exact += std::string(kSettingsSizeLimit - exact.size() - 2, 'p') + "\"}";
    ASSERT_EQ(exact.size(), kSettingsSizeLimit);
    write_file(ui, exact);
    auto loaded = load(ui);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(loaded->value().n, 9);

    // One byte more and the file is damaged: without a backup the load fails
    // and touches nothing, but the next save sets it aside rather than
    // failing on it for good.
    write_file(ui, exact + " ");
    // A trailing space keeps the JSON valid, so the size is the sole reason for the refusal.
    auto too_big = load(ui);
    ASSERT_FALSE(too_big.has_value());
    EXPECT_EQ(too_big.error().message(),
              "settings file " + ui.string() + " is 4194305 bytes; the safety limit is 4194304 bytes");
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"ui.json"});
    auto saved = save(ui, R"({"n": 2})");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(read_file(ui), R"({"n": 2})");
    EXPECT_FALSE(std::filesystem::exists(dir / "ui.json.bak")) << "an oversized file never becomes the backup";
    EXPECT_EQ(*saved, dir / corrupt_file_in(dir.path()));
    EXPECT_EQ(read_file(dir / corrupt_file_in(dir.path())), exact + " ");
}

TEST(SettingsFile, AnOversizedMainFileIsSetAsideAndReplacedFromTheBackup) {
    TempDir dir;
    const auto ui = dir / "ui.json";
    const std::string oversized(kSettingsSizeLimit + 1, ' ');
    write_file(ui, oversized);
    write_file(dir / "ui.json.bak", R"({"n": 1})");
    auto loaded = load(ui);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(loaded->value().n, 1);
    EXPECT_EQ(read_file(ui), R"({"n": 1})");
    EXPECT_EQ(read_file(dir / corrupt_file_in(dir.path())), oversized);
}

// The current content is 3019 bytes and cannot be copied to a backup under a limit of 1024, while
// the 8 new bytes would fit. The save must therefore fail at the backup, before it replaces the
// main file. The callback returns 0 for a refused save.
TEST(SettingsFile, AFailedBackupWriteLeavesTheMainFileUntouched) {
    TempDir dir;
    const auto ui = dir / "ui.json";
    const std::string current = R"({"n": 1, "pad": ")" + std::string(3000, 'x') + "\"}";
    write_file(ui, current);
    const int code = storage_tests::run_with_file_size_limit(1024, [&] { return save(ui, R"({"n": 2})") ? 1 : 0; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(ui), current);
}

}  // namespace
}  // namespace vorlinth_storage
