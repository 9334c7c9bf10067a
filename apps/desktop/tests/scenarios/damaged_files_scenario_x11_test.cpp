// The built program started on damaged files, one start per kind of damage
// (the whole matrix runs headless in `start/damaged_files_start_test.cpp`):
// the window comes up, answers X input (its settings open by Ctrl+comma),
// ends on SIGTERM, and leaves every damaged file as it was. Named pipes
// without a writer at the colour-theme store, the error-report settings,
// known_hosts, its history and an installed scene froze the start in open()
// for good or until a signal; a history linked to /dev/zero grew the program
// by hundreds of megabytes a second. A data file cut short, with a good
// backup beside it, is restored from that backup and the first frame says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scenario_on_x.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace damaged_files_scenario_x11_test {

namespace fs = std::filesystem;

// What stands at a path, a link not followed, and a regular file's bytes.
std::string found_at(const fs::path& path) {
    std::error_code ignored;
    const auto type = fs::symlink_status(path, ignored).type();
    if (type != fs::file_type::regular) return "type " + std::to_string(static_cast<int>(type));
    const auto size = fs::file_size(path, ignored);
    return size > (1u << 20) ? "size " + std::to_string(size) : test_support::read_file(path);
}

struct Damaged {
    fs::path path;
    std::string before;
};

// One start: `make` damages files below the scenario's home and names them.
struct DamageStart {
    const char* name;
    std::function<std::vector<fs::path>(const testing::DesktopOnXRun&)> make;
    bool as_root = true;
};

fs::path store_of(const testing::DesktopOnXRun& run) {
    return run.home / "store";
}

void pipe_at(const fs::path& path) {
    fs::create_directories(path.parent_path());
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

void write_at(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    test_support::write_file(path, bytes);
}

std::vector<DamageStart> damage_starts() {
    return {
        {"empty",
         [](const auto& run) {
             write_at(run.home / "update.json", "");
             return std::vector<fs::path>{run.home / "update.json"};
         }},
        {"over-the-cap",
         [](const auto& run) {
             const fs::path file = run.data_folder() / "known_hosts";
             write_at(file, "");
             fs::resize_file(file, 4 * 1024 * 1024 + 1);
             return std::vector<fs::path>{file};
         }},
        {"brackets",
         [](const auto& run) {
             write_at(run.data_folder() / "triggers.json", std::string(100'000, '['));
             return std::vector<fs::path>{run.data_folder() / "triggers.json"};
         }},
        {"wrong-types",
         [](const auto& run) {
             write_at(store_of(run) / "account.json", R"({"schemaVersion": "one", "generation": [], "user": 7})");
             return std::vector<fs::path>{store_of(run) / "account.json"};
         }},
        {"named-pipes",
         [](const auto& run) {
             const std::vector<fs::path> pipes = {
                 store_of(run) / "color-themes.json",
                 run.data_folder() / "diagnostics-v2" / "settings" /
                     "settings-7f1c2e4a-8b3d-4c5e-9f60-1a2b3c4d5e6f.json",
                 run.data_folder() / "known_hosts",
                 run.data_folder() / "known_hosts.kestrune-observations.json",
                 store_of(run) / "installed-scenes" / "ssh" / "aurora.json",
             };
             for (const auto& pipe : pipes)
                 pipe_at(pipe);
             return pipes;
         }},
        {"link-to-zero",
         [](const auto& run) {
             const fs::path history = run.data_folder() / "known_hosts.kestrune-observations.json";
             fs::create_directories(history.parent_path());
             fs::create_symlink("/dev/zero", history);
             return std::vector<fs::path>{history};
         }},
        {"folder",
         [](const auto& run) {
             const fs::path history = run.data_folder() / "trigger-history.json";
             fs::create_directories(history);
             return std::vector<fs::path>{history};
         }},
        {"no-permission",
         [](const auto& run) {
             write_at(store_of(run) / "color-themes.json", R"({"schemaVersion": 1, "products": {}})");
             fs::permissions(store_of(run) / "color-themes.json", fs::perms::none);
             return std::vector<fs::path>{store_of(run) / "color-themes.json"};
         },
         false},
    };
}

// A point of the hosts page's empty light background: a modal's scrim
// darkens it by a quarter.
bool page_dimmed(const ui_toolkit::Image& shot) {
    const auto p = shot.pixel(600, 650);
    return p.r + p.g + p.b < 600;
}

// Ends the program by SIGTERM as a session's end would; true when it went
// by itself in time rather than being killed.
bool ends_on_sigterm(testing::DesktopOnXRun& run) {
    const int status = run.child->stop(std::chrono::seconds(30));
    return WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// One start on one kind of damage; what went wrong, if anything. The steps
// stop at the first that fails, the damages do not: each is started and
// told on its own, so one that fails never hides another.
std::optional<std::string> start_on(const DamageStart& start) {
    testing::ScenarioOnX scenario(std::string("damaged-") + start.name);
    auto& run = scenario.run;
    std::vector<Damaged> damaged;
    for (const fs::path& path : start.make(run))
        damaged.push_back({path, found_at(path)});
    // The file without permission gets it back, however the start ended, so
    // the scenario's folder can be looked at and removed.
    struct GivePermissionBack {
        const DamageStart& start;
        fs::path file;
        ~GivePermissionBack() {
            std::error_code ignored;
            if (!start.as_root) fs::permissions(file, fs::perms::owner_all, ignored);
        }
    } give_back{start, store_of(run) / "color-themes.json"};
    if (!scenario.start()) return "the program did not start\n" + scenario.log();
    if (!run.wait_for_shot(testing::scenario_header_plain)) return "no window came up\n" + scenario.log();
    scenario.shoot("started");
    if (!testing::open_settings_by_chord(scenario)) return "Ctrl+comma did not open the settings\n" + scenario.log();
    scenario.shoot("settings");
    if (!ends_on_sigterm(run)) return "it did not end on SIGTERM\n" + scenario.log();
    std::string changed;
    for (const Damaged& file : damaged)
        if (found_at(file.path) != file.before) changed += file.path.string() + " was changed\n";
    if (!changed.empty()) return changed;
    return std::nullopt;
}

TEST(DamagedFilesScenarioOnX11, EachKindOfDamageStartsAWindowThatAnswersAndEndsOnSigterm) {
    for (const DamageStart& start : damage_starts()) {
        if (!start.as_root && ::geteuid() == 0) continue;  // root reads files whatever their mode
        if (const auto failed = start_on(start)) ADD_FAILURE() << start.name << ": " << *failed;
    }
}

// "vault.json" cut short with a good backup beside it: the backup's hosts
// come back, the damaged bytes are kept as "vault.json.corrupt-<uuid>", and
// the first frame shows the notice (the window dimmed under it) until it is
// closed by Escape; the window then answers as before.
TEST(DamagedFilesScenarioOnX11, ARestoredDataFileIsToldOnTheFirstFrame) {
    testing::ScenarioOnX scenario("damaged-truncated-data-file");
    auto& run = scenario.run;
    {
        auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        for (const char* name : {"alpha", "beta", "gamma"})
            ASSERT_TRUE(service.create_host_in_default_vault(name, "192.0.2.1", 22, "ops", std::nullopt));
    }
    const std::string damaged = test_support::read_file(run.data_file()).substr(0, 150);
    test_support::write_file(run.data_file(), damaged);

    ASSERT_TRUE(scenario.start()) << scenario.log();
    // The notice's scrim dims the window from the first frames on.
    ASSERT_TRUE(run.wait_for_shot(page_dimmed)) << scenario.log();
    scenario.shoot("notice");
    fs::path kept;
    for (const auto& entry : fs::directory_iterator(run.data_folder()))
        if (entry.path().filename().string().starts_with("vault.json.corrupt-")) kept = entry.path();
    ASSERT_FALSE(kept.empty()) << "the damaged file is kept aside";
    EXPECT_EQ(test_support::read_file(kept), damaged);
    EXPECT_NE(run.cli({"hosts"}).find("beta"), std::string::npos) << "the backup's hosts are back";

    ASSERT_TRUE(run.x->key(0xff1b));  // Escape
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return !page_dimmed(shot); })) << scenario.log();
    scenario.shoot("closed");
    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << scenario.log();
    EXPECT_TRUE(ends_on_sigterm(run)) << scenario.log();
}

}  // namespace damaged_files_scenario_x11_test
}  // namespace vorlinth_desktop
