// Settings files and the data file that someone other than the user could
// have written: judged as they are read, and nothing of theirs written as
// the user's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "child_process_helpers.hpp"
#include "test_support/shared_group.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/settings_file.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_storage {
namespace {

namespace fs = std::filesystem;
using storage_tests::data_with_hosts;
using storage_tests::folder_names;
using storage_tests::write_vault;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// "nobody": the other local user a test running as root hands a file to.
constexpr uid_t kUntrustedOtherUser = 65534;

// A settings record whose one field "n" says what runs: a value from a file
// someone else could have written becomes -1.
struct Switch {
    int n = 0;
};

std::expected<Switch, vorlinth_domain::JsonError> read_switch(std::string_view bytes) {
    auto value = nlohmann::json::parse(bytes, nullptr, false);
    if (value.is_discarded() || !value.is_object() || !value.contains("n") || !value["n"].is_number_integer())
        return std::unexpected(vorlinth_domain::JsonError{"expected value", 1, 1});
    return Switch{value["n"].get<int>()};
}

const SettingsReader<Switch> kSwitchReader = read_switch;
const SettingsDistrust<Switch> kSwitchedOff =
    [](Switch& value) -> std::expected<std::string, vorlinth_domain::JsonError> {
    value.n = -1;
    return std::string(R"({"n": -1})");
};

void make_mode(const fs::path& path, mode_t mode) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// How a planted file is made one that another user could have written.
enum class Planted { EveryoneWrites, AnotherUsers };

bool can_plant(Planted how) {
    return how == Planted::EveryoneWrites || ::geteuid() == 0;
}

void plant(const fs::path& file, Planted how) {
    if (how == Planted::EveryoneWrites) return make_mode(file, 0666);
    make_mode(file, 0644);
    ASSERT_EQ(::chown(file.c_str(), kUntrustedOtherUser, kUntrustedOtherUser), 0) << file;
}

const char* planted_text(Planted how) {
    return how == Planted::EveryoneWrites ? "can be written by other users" : "belongs to another user";
}

// What the load says of a file planted so.
vorlinth_domain::TrustProblem planted_problem(const fs::path& file, Planted how) {
    using vorlinth_domain::TrustProblemKind;
    return {.kind = how == Planted::EveryoneWrites ? TrustProblemKind::OthersCanWrite : TrustProblemKind::AnotherUsers,
            .path = fs::canonical(file)};
}

TEST(UntrustedSettingsFile, AValueFromAFileOthersCouldWriteIsWhatTheCallerMakesOfItAlsoInTheRestoredFile) {
    const struct {
        const char* what;
        std::optional<std::string> main;  // none: missing
        bool backup;                      // the planted file is the backup, else the main file
        std::string left_in_main;         // what the main file holds after the load
    } cases[] = {
        {"the file itself, left as it was", R"({"n": 5})", false, R"({"n": 5})"},
        {"its backup standing in for a missing file", std::nullopt, true, R"({"n": -1})"},
        {"its backup standing in for a damaged file", R"({"n": )", true, R"({"n": -1})"},
    };
    for (const Planted how : {Planted::EveryoneWrites, Planted::AnotherUsers}) {
        if (!can_plant(how)) {
            std::cout << "[ SKIPPED  ] another user's file: only root can hand a file to another user\n";
            continue;
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + planted_text(how));
            TempDir dir;
            const fs::path file = dir / "rules.json";
            const fs::path backup = dir / "rules.json.bak";
            if (c.main) write_file(file, *c.main);
            if (c.backup) write_file(backup, R"({"n": 5})");
            plant(c.backup ? backup : file, how);

            auto loaded = load_settings_with_backup(file, kSwitchReader, kSwitchedOff);
            ASSERT_TRUE(loaded) << loaded.error().message();
            ASSERT_TRUE(*loaded);
            EXPECT_EQ((*loaded)->value.n, -1);
            ASSERT_TRUE((*loaded)->untrusted);
            EXPECT_EQ((*loaded)->untrusted->message(), planted_problem(c.backup ? backup : file, how).message());
            EXPECT_EQ((*loaded)->untrusted, planted_problem(c.backup ? backup : file, how));
            EXPECT_EQ((*loaded)->restored.has_value(), c.backup);
            EXPECT_EQ(read_file(file), c.left_in_main);
            if (c.backup) {
                struct stat info {};
                ASSERT_EQ(::stat(file.c_str(), &info), 0);
                EXPECT_EQ(info.st_uid, ::geteuid()) << "the restored file is the user's own";
                // And is trusted from now on, holding only what the caller
                // decided.
                auto again = load_settings_with_backup(file, kSwitchReader, kSwitchedOff);
                ASSERT_TRUE(again && *again);
                EXPECT_FALSE((*again)->untrusted);
                EXPECT_EQ((*again)->value.n, -1);
            }
        }
    }
}

TEST(UntrustedSettingsFile, AFileThatDecidesNothingIsKeptAsReadAndSaid) {
    TempDir dir;
    const fs::path file = dir / "history.json";
    write_file(dir / "history.json.bak", R"({"n": 5})");
    make_mode(dir / "history.json.bak", 0666);
    auto loaded = load_settings_with_backup(file, kSwitchReader, {});
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->value.n, 5);
    EXPECT_TRUE((*loaded)->untrusted);
    EXPECT_EQ(read_file(file), R"({"n": 5})");
}

TEST(UntrustedSettingsFile, ASaveOverAFileOthersCouldWriteNeverKeepsItsContentAsTheBackup) {
    for (const Planted how : {Planted::EveryoneWrites, Planted::AnotherUsers}) {
        if (!can_plant(how)) continue;
        SCOPED_TRACE(planted_text(how));
        TempDir dir;
        const fs::path file = dir / "rules.json";
        write_file(file, R"({"n": 5})");
        plant(file, how);
        auto saved = save_settings_with_backup(file, R"({"n": 6})", kSwitchReader);
        ASSERT_TRUE(saved) << saved.error().message();
        EXPECT_EQ(read_file(dir / "rules.json.bak"), R"({"n": 6})") << "the other user's content became the backup";
        EXPECT_EQ(read_file(file), R"({"n": 6})");
    }
}

// The user's data home reached through a link in a folder that others can
// write into: the link is not followed, nothing is read or written through
// it, and the error names it.
TEST(UntrustedSettingsFile, AFileReachedThroughALinkOthersCouldPlaceIsNeitherReadNorWritten) {
    TempDir dir;
    const fs::path team = dir / "team";
    const fs::path mine = dir / "mine";
    fs::create_directories(team);
    fs::create_directories(mine);
    make_mode(team, 0777);
    write_file(mine / "rules.json", R"({"n": 5})");
    fs::create_symlink(mine, team / "dh");
    const fs::path file = team / "dh" / "rules.json";
    const std::string link = fs::canonical(team).string() + "/dh";

    auto loaded = load_settings_with_backup(file, kSwitchReader, kSwitchedOff);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "storage I/O failed: " + file.string() + ": leads through " + link +
                                            ", a link that another user could have placed");
    auto saved = save_settings_with_backup(file, R"({"n": 6})", kSwitchReader);
    ASSERT_FALSE(saved);
    EXPECT_EQ(folder_names(mine), std::vector<std::string>{"rules.json"});
    EXPECT_EQ(read_file(mine / "rules.json"), R"({"n": 5})");
}

// The data file says where stored passwords and tokens go: one that someone
// else could have written is not used, and neither is such a backup, nor is
// an empty start made in its place.
TEST(UntrustedDataFile, ADataFileOrBackupOthersCouldWriteIsNotUsedAndNothingIsWritten) {
    const struct {
        const char* what;
        bool main;          // a good data file
        bool backup;        // a good backup
        bool damaged_main;  // the data file cut short
        bool plant_backup;  // the planted file is the backup, else the data file
    } cases[] = {
        {"the data file", true, false, false, false},
        {"the data file, with a good backup beside it", true, true, false, false},
        {"the backup of a missing data file", false, true, false, true},
        {"the backup of a damaged data file", false, true, true, true},
    };
    for (const Planted how : {Planted::EveryoneWrites, Planted::AnotherUsers}) {
        if (!can_plant(how)) {
            std::cout << "[ SKIPPED  ] another user's data file: only root can hand a file to another user\n";
            continue;
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + planted_text(how));
            TempDir dir;
            const fs::path data = dir / "vault.json";
            const fs::path backup = dir / "vault.json.bak";
            if (c.main) write_vault(data, data_with_hosts(2));
            if (c.damaged_main) write_file(data, "{\"schema_version\": 25, \"vaults\": [");
            if (c.backup) write_vault(backup, data_with_hosts(3));
            const fs::path planted = c.plant_backup ? backup : data;
            plant(planted, how);
            const auto before = folder_names(dir.path());
            const std::string main_before = fs::exists(data) ? read_file(data) : std::string();

            VaultHandle handle(data);
            auto loaded = load_vault(handle);
            ASSERT_FALSE(loaded) << "the data set was used";
            EXPECT_EQ(loaded.error().kind(), StorageError::Kind::Untrusted);
            EXPECT_EQ(loaded.error().message(),
                      "not used, since another user could have written it: " + planted.string() + ": " +
                          fs::canonical(planted).string() + " " + planted_text(how));
            EXPECT_EQ(folder_names(dir.path()), before) << "something was written";
            EXPECT_EQ(fs::exists(data) ? read_file(data) : std::string(), main_before);
            EXPECT_FALSE(take_recovery(handle));
        }
    }
}

// Where every user has a group of their own and the umask is 002, the data
// folder and the data file are writable by that group of one: still the
// user's alone, so the inventory opens (a walk that judged them as others'
// left the program no way to open it) and a save keeps its place. Root's
// own group stands in for the user's: the test makes no account or group.
TEST(UntrustedDataFile, ADataFileWritableOnlyByItsOwnersPrivateGroupIsUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder the group these cases need";
    if (!test_support::root_group_is_private()) GTEST_SKIP() << test_support::kNoPrivateRootGroup;
    TempDir dir;
    const fs::path folder = dir / "data";
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
    make_mode(folder, 0775);
    const fs::path data = folder / "vault.json";
    write_vault(data, data_with_hosts(2));
    ASSERT_EQ(::chown(data.c_str(), 0, 0), 0);
    make_mode(data, 0664);

    VaultHandle handle(data);
    auto loaded = load_vault(handle);
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->hosts.size(), 2u);
    // A group that is not the owner's private group is another matter.
    ASSERT_EQ(::chown(folder.c_str(), 0, 65534), 0);
    VaultHandle again(data);
    auto refused = load_vault(again);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), StorageError::Kind::Untrusted);
}

}  // namespace
}  // namespace vorlinth_storage
