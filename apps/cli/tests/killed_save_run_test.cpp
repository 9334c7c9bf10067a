// A console save killed while it writes (SIGKILL, as a crash or an
// impatient user would end it) leaves its temporary file in the data
// folder; the next console run that opens the data file removes it, however
// young, but never a file a save that is still running holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_run_fixture.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/vault_handle.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace cli_killed_save_test {

namespace fs = std::filesystem;

// The names of the saves' temporary files (".tmp" and six letters or
// digits) in `folder`.
std::vector<std::string> killed_save_temp_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 10 && name.starts_with(".tmp")) names.push_back(name);
    }
    return names;
}

class CliKilledSave : public vorlinth_cli::testing::CliRun {
protected:
    // A data file large enough that a save is seen while it writes.
    void fill_data_file(std::size_t hosts) {
        ASSERT_EQ(run({"host-add", "seed", "192.0.2.1", "-u", "ops"}).exit_code, 0);
        const vorlinth_storage::VaultHandle handle(data_file);
        auto data = vorlinth_storage::load_vault(handle);
        ASSERT_TRUE(data.has_value()) << data.error().message();
        const vorlinth_domain::Host seed = data->hosts.front();
        for (std::size_t i = 0; i < hosts; ++i) {
            vorlinth_domain::Host host = seed;
            host.id = vorlinth_domain::Uuid::new_v4();
            host.name = "host-" + std::to_string(i);
            data->hosts.push_back(std::move(host));
        }
        ASSERT_TRUE(vorlinth_storage::save_vault(handle, *data).has_value());
    }

    // Starts host-add saves and kills each the moment a temporary file
    // shows in the data folder, until one is left behind; the names left.
    std::vector<std::string> kill_saves_until_one_is_left() {
        const fs::path folder = data_file.parent_path();
        for (int round = 0; round < 30; ++round) {
            test_support::ChildProcess save(
                program_arguments({"host-add", "killed-" + std::to_string(round), "192.0.2.2", "-u", "ops"}),
                home / "killed-save.log", process_options());
            // Bounded by the save's own end (it exits when done) and a
            // deadline far above what it takes.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (killed_save_temp_names(folder).empty() && save.running() &&
                   std::chrono::steady_clock::now() < deadline) {
            }
            ::kill(save.pid(), SIGKILL);
            save.stop();
            if (auto left = killed_save_temp_names(folder); !left.empty()) return left;
        }
        return {};
    }
};

TEST_F(CliKilledSave, TheNextConsoleRunRemovesWhatAKilledSaveLeftButNotALiveSavesFile) {
    fill_data_file(5000);
    const std::vector<std::string> left = kill_saves_until_one_is_left();
    ASSERT_FALSE(left.empty()) << "no save was killed while it wrote";

    // Another program's save, still writing: its temporary file is young
    // and held locked, as every save holds its own.
    const fs::path live = data_file.parent_path() / ".tmpLive01";
    const vorlinth_domain::UniqueFd held(::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    ASSERT_TRUE(held.valid());
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);

    // A moment later, not minutes: the next save of the console program.
    const auto after = run({"host-add", "after", "192.0.2.3", "-u", "ops"});
    ASSERT_EQ(after.exit_code, 0) << after.err;
    EXPECT_EQ(killed_save_temp_names(data_file.parent_path()), std::vector<std::string>{".tmpLive01"})
        << "left by the killed save: " << ::testing::PrintToString(left);
}

}  // namespace cli_killed_save_test
