// Saves written on the handle's writer thread: what loads see before and
// after the write, in this process and another, the order of the writes, a
// failed write, and other writers around them.
#include "vorlinth_storage/background_saves.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process_helpers.hpp"
#include "test_support/temp_dir.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace storage_tests {
namespace {

namespace fs = std::filesystem;
using vorlinth_storage::VaultHandle;

std::vector<std::string> host_names(const AppData& data) {
    std::vector<std::string> names;
    for (const auto& host : data.hosts)
        names.push_back(host.name);
    return names;
}

// The hosts of the file as it stands, read through a handle of its own that
// saves on the calling thread.
std::vector<std::string> hosts_in_file(const fs::path& file) {
    auto data = vorlinth_storage::load_vault(VaultHandle(file));
    EXPECT_TRUE(data.has_value()) << (data ? "" : data.error().message());
    return data ? host_names(*data) : std::vector<std::string>{};
}

// The file's state as a watch reads it: its modification time and what
// stat tells of it.
std::optional<vorlinth_storage::WrittenFileState> file_state(const fs::path& file) {
    struct stat st {};
    std::error_code error;
    const auto modified = fs::last_write_time(file, error);
    if (error || ::stat(file.c_str(), &st) != 0) return std::nullopt;
    return vorlinth_storage::WrittenFileState{.modified = modified,
                                              .device = static_cast<std::uint64_t>(st.st_dev),
                                              .inode = static_cast<std::uint64_t>(st.st_ino),
                                              .size = static_cast<std::uint64_t>(st.st_size)};
}

// A handle that saves in the background over a file of one vault and the
// hosts "h0" .. "h<hosts-1>".
VaultHandle background_handle(const fs::path& file, int hosts = 0) {
    write_vault(file, data_with_hosts(hosts));
    VaultHandle handle(file);
    vorlinth_storage::save_in_background(handle);
    return handle;
}

TEST(BackgroundSaves, AreSeenThroughTheHandleAtOnceAndWrittenInOrder) {
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    {
        VaultHandle handle = background_handle(file);
        const Uuid vault_id = vorlinth_storage::load_vault(handle)->vaults[0].id;
        std::vector<std::string> expected;
        for (int i = 0; i < 6; ++i) {
            const std::string name = "n" + std::to_string(i);
            ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, name)));
            expected.push_back(name);
            // The handle's own loads see every save, written or not.
            EXPECT_EQ(host_names(*vorlinth_storage::load_vault(handle)), expected);
            // Some saves start the writer, some are left to join the next.
            if (i % 2 == 1) vorlinth_storage::start_background_saves(handle);
        }
        EXPECT_EQ(vorlinth_storage::background_saves_queued(handle), 6u);
        vorlinth_storage::wait_for_background_saves(handle);
        EXPECT_FALSE(vorlinth_storage::background_saves_pending(handle));
        const auto outcomes = vorlinth_storage::take_background_save_outcomes(handle);
        ASSERT_EQ(outcomes.size(), 6u);
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            EXPECT_EQ(outcomes[i].save, i + 1);
            EXPECT_TRUE(outcomes[i].result) << outcomes[i].result.error().message();
            EXPECT_TRUE(outcomes[i].file.has_value());
        }
        EXPECT_EQ(outcomes.back().file, file_state(file)) << "the last write left the file as it stands";
        EXPECT_TRUE(vorlinth_storage::take_background_save_outcomes(handle).empty());
        EXPECT_EQ(hosts_in_file(file), expected);
        // The backup is the file before the last write: never newer.
        const auto backup = vorlinth_storage::load_vault(VaultHandle(vorlinth_storage::backup_path(file)));
        ASSERT_TRUE(backup.has_value());
        EXPECT_LT(backup->hosts.size(), expected.size());

        // The last save of all is left for the handle's end to write.
        ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, "last")));
    }
    EXPECT_EQ(hosts_in_file(file).back(), "last");
}

TEST(BackgroundSaves, AReaderWaitsForASaveQueuedBeforeItsRead) {
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    write_vault(file, data_with_hosts(1));
    // The other program starts before the writer exists, and reads once it
    // is told that the save was made.
    OwnedPipe go = open_pipe();
    ASSERT_TRUE(go.read_end.valid());
    const pid_t child = ::fork();
    if (child == 0) {
        char byte = 0;
        if (::read(go.read_end.get(), &byte, 1) != 1) ::_exit(2);
        auto data = vorlinth_storage::load_vault(VaultHandle(file));
        if (!data) ::_exit(3);
        ::_exit(data->hosts.size() == 2 && data->hosts[1].name == "queued" ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    VaultHandle handle(file);
    vorlinth_storage::save_in_background(handle);
    const Uuid vault_id = vorlinth_storage::load_vault(handle)->vaults[0].id;
    ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, "queued")));
    // Told before the writer is started: it starts on its own after a while.
    ASSERT_EQ(::write(go.write_end.get(), "g", 1), 1);
    // Another handle of this very thread waits for the writer too.
    EXPECT_EQ(hosts_in_file(file), (std::vector<std::string>{"h0", "queued"}));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other program read the file without the queued save";
}

TEST(BackgroundSaves, OtherWritersBuildOnTheQueuedSavesAndAreSeenAfterThem) {
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    VaultHandle handle = background_handle(file, 1);
    const Uuid vault_id = vorlinth_storage::load_vault(handle)->vaults[0].id;
    ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, "mine")));
    // A writer of its own on another thread waits for the lock, which the
    // queued save holds until it is written, and adds to it.
    std::thread other([&] { EXPECT_TRUE(vorlinth_storage::insert_host(VaultHandle(file), make_host(vault_id, "theirs"))); });
    vorlinth_storage::start_background_saves(handle);
    other.join();
    // The handle's next change sees the other writer's host, and keeps it.
    ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, "mine again")));
    EXPECT_EQ(host_names(*vorlinth_storage::load_vault(handle)),
              (std::vector<std::string>{"h0", "mine", "theirs", "mine again"}));
    vorlinth_storage::wait_for_background_saves(handle);
    EXPECT_EQ(hosts_in_file(file), (std::vector<std::string>{"h0", "mine", "theirs", "mine again"}));
}

// What a save's outcome tells of the file lets a watch know its own write,
// and still tells any later write by another program from it: one that
// replaces the file, and one that rewrites it in place at the same size.
TEST(BackgroundSaves, TheOutcomeKnowsTheFileTheWriteLeftAndNoLaterWrite) {
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    VaultHandle handle = background_handle(file, 1);
    const Uuid vault_id = vorlinth_storage::load_vault(handle)->vaults[0].id;
    const auto written = [&] {
        vorlinth_storage::wait_for_background_saves(handle);
        auto outcomes = vorlinth_storage::take_background_save_outcomes(handle);
        EXPECT_EQ(outcomes.size(), 1u);
        return outcomes.empty() ? std::nullopt : outcomes.back().file;
    };

    ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, "mine")));
    const auto mine = written();
    ASSERT_TRUE(mine);
    EXPECT_EQ(file_state(file), mine);
    ASSERT_TRUE(vorlinth_storage::insert_host(VaultHandle(file), make_host(vault_id, "theirs")));
    EXPECT_NE(file_state(file), mine) << "a write that replaces the file";

    ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, "mine again")));
    const auto again = written();
    ASSERT_TRUE(again);
    EXPECT_EQ(file_state(file), again);
    std::string bytes = test_support::read_file(file);
    const auto at = bytes.find("mine again");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'M';
    {
        std::fstream in_place(file, std::ios::in | std::ios::out | std::ios::binary);
        in_place.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_EQ(fs::file_size(file), again->size);
    EXPECT_NE(file_state(file), again) << "a write in place of the same size";
}

// Run in a child whose files may not grow past 64 KiB, so that the write of
// a 1 MiB session log fails as on a full disk. Each failed check exits with a
// code of its own.
int failed_write_checks(const fs::path& file) {
    VaultHandle handle(file);
    vorlinth_storage::save_in_background(handle);
    const std::string before = test_support::read_file(file);
    AppData big = *vorlinth_storage::load_vault(handle);
    // Loaded now, saved after the failure: built on the lost save.
    const AppData stale = big;
    big.session_logs = data_with_session_logs(1).session_logs;
    big.session_logs[0].vault_id = big.vaults[0].id;
    big.session_logs[0].host_id = big.hosts[0].id;
    if (!vorlinth_storage::save_vault(handle, big)) return 10;
    if (vorlinth_storage::load_vault(handle)->session_logs.size() != 1) return 11;
    vorlinth_storage::wait_for_background_saves(handle);
    const auto outcomes = vorlinth_storage::take_background_save_outcomes(handle);
    if (outcomes.size() != 1 || outcomes[0].result) return 12;
    if (outcomes[0].result.error().kind() != vorlinth_storage::StorageError::Kind::Io) return 13;
    // A data set loaded before the failure may not bring the lost save back
    // in a later save of the same change.
    if (vorlinth_storage::save_vault(handle, stale)) return 14;
    // The file is as it was, and so is what the handle gives from now on.
    if (test_support::read_file(file) != before) return 15;
    if (!vorlinth_storage::load_vault(handle)->session_logs.empty()) return 16;
    // One loaded after it may be saved.
    AppData fresh = *vorlinth_storage::load_vault(handle);
    fresh.hosts[0].name = "renamed";
    if (!vorlinth_storage::save_vault(handle, fresh)) return 17;
    vorlinth_storage::wait_for_background_saves(handle);
    const auto later = vorlinth_storage::take_background_save_outcomes(handle);
    if (later.size() != 1 || !later[0].result) return 18;
    return hosts_in_file(file) == std::vector<std::string>{"renamed"} ? 0 : 19;
}

// A frame starts the writer whether or not it saved. Such a start must not
// send the next frame's first save to the writer alone: the saves of one
// frame are written together, and the writer holding the first one's data
// set while it writes would make the frame's next change copy it whole.
TEST(BackgroundSaves, AStartWithNothingQueuedLeavesTheNextSavesToBeWrittenTogether) {
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    VaultHandle handle = background_handle(file, 1);
    const Uuid vault_id = vorlinth_storage::load_vault(handle)->vaults[0].id;
    using Clock = std::chrono::steady_clock;
    constexpr auto delay = vorlinth_storage::kBackgroundSaveDelay;
    // Rounds whose two saves lay further apart than the writer's own delay
    // prove nothing (the writer may take the first alone then).
    int rounds = 0;
    for (int round = 0; round < 20 && rounds < 3; ++round) {
        const std::string first_name = "a" + std::to_string(round);
        vorlinth_storage::start_background_saves(handle);
        const auto first = Clock::now();
        ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, first_name)));
        // Unstarted, the writer waits for its delay before it writes: until
        // then no outcome can come.
        bool written_alone = false;
        while (!written_alone && Clock::now() - first < delay / 2) {
            written_alone = !vorlinth_storage::take_background_save_outcomes(handle).empty();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(written_alone) << "round " << round;
        ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, "b" + std::to_string(round))));
        const bool close = Clock::now() - first < delay;
        vorlinth_storage::wait_for_background_saves(handle);
        (void)vorlinth_storage::take_background_save_outcomes(handle);
        if (written_alone || !close) continue;
        ++rounds;
        // One write for both: the backup, the file before that write, holds
        // neither.
        const auto backup = hosts_in_file(vorlinth_storage::backup_path(file));
        EXPECT_EQ(std::count(backup.begin(), backup.end(), first_name), 0) << "round " << round;
    }
    EXPECT_GT(rounds, 0);
}

TEST(BackgroundSaves, AFailedWriteIsReportedAndItsDataDropped) {
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    write_vault(file, data_with_hosts(1));
    EXPECT_EQ(run_with_file_size_limit(64 * 1024, [&] { return failed_write_checks(file); }), 0);
}

}  // namespace
}  // namespace storage_tests
