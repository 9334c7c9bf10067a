// Every file the desktop reads as it starts, damaged in each of nine ways
// (cut short, empty, over its cap, 100,000 "[", wrong types, a named pipe
// without a writer, a link to /dev/zero, a folder, no permission): the main
// window starts as the program starts it, on the offscreen platform, keeps
// drawing frames and ends, and every damaged file is where it was or its
// bytes are in a copy set aside. Each start runs in a child of this test
// program (the data folder is fixed for a process by its first use), which
// the parent holds to a time and a memory bound: a start that waits on a
// named pipe never ends, one that reads /dev/zero grows by hundreds of
// megabytes a second. The data file is damaged in a start of its own: with
// its data unreadable, a start reads no known_hosts; so is the known hosts'
// observation history, which is not read beside a damaged known_hosts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/account/account_file.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/start/top_level_app.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/observation_history.hpp"
#include "vorlinth_storage/settings_file.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {
namespace damaged_files_start_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The bounds of one start. Generous: the sanitizer build on a loaded machine
// takes a few seconds and some hundred megabytes for a start; a start that
// waits on a named pipe never ends, and one that reads /dev/zero grows by
// hundreds of megabytes a second.
constexpr auto kStartDeadline = 120s;
constexpr std::int64_t kStartMemoryLimitBytes = 1536ll << 20;
// Frames after the app is made: the theme store, the account and icon
// workers and the first saves have run by then.
constexpr int kFramesAfterStart = 30;

// The folders of one start, as the scenarios lay them out.
struct StartHome {
    test_support::TempDir dir{"vorlinth-damaged-start"};
    fs::path data = dir / "data" / "kestrune" / "ssh";
    fs::path config = dir / "config";
    fs::path store = dir / "store";

    StartHome() {
        for (const fs::path& folder : {data, config, store, dir / "home" / ".config"})
            fs::create_directories(folder);
    }
};

// The environment of a start in the folder of a `StartHome`, while this lives.
struct StartEnvironment {
    explicit StartEnvironment(const fs::path& folder)
        : data_home("KESTRUNE_DATA_HOME", (folder / "data").string()),
          config_dir("VORLINTH_CONFIG_DIR", (folder / "config").string()),
          theme_store("KESTRUNE_THEME_STORE", (folder / "store" / "color-themes.json").string()),
          home("HOME", (folder / "home").string()),
          xdg_config("XDG_CONFIG_HOME", (folder / "home" / ".config").string()),
          xdg_data("XDG_DATA_HOME", (folder / "home" / ".local" / "share").string()),
          xdg_cache("XDG_CACHE_HOME", (folder / "home" / ".cache").string()),
          data_file("KESTRUNE_DATA_FILE", std::nullopt) {}
    test_support::ScopedEnv data_home, config_dir, theme_store, home, xdg_config, xdg_data, xdg_cache, data_file;
};

// One file the desktop reads at its start: where it lies in the home, its
// cap, and a good content (cut short for the "truncated" damage).
struct ReadFile {
    const char* name;
    fs::path (*place)(const StartHome& home);
    std::uint64_t cap;
    std::string good;
};

std::vector<ReadFile> files_the_desktop_reads() {
    const std::string settings_json = R"({"lang": "ko", "theme": "light", "window": [1180, 760]})";
    return {
        {"vault.json", [](const StartHome& h) { return h.data / "vault.json"; }, vorlinth_storage::kVaultSizeLimit,
         R"({"schemaVersion": 25, "vaults": [], "groups": [], "tags": [], "hosts": []})"},
        {"ui.json", [](const StartHome& h) { return h.config / "ui.json"; }, vorlinth_storage::kSettingsSizeLimit,
         settings_json},
        {"update.json", [](const StartHome& h) { return h.config / "update.json"; },
         vorlinth_storage::kSettingsSizeLimit, R"({"checkAutomatically": true})"},
        {"triggers.json", [](const StartHome& h) { return h.data / "triggers.json"; },
         vorlinth_storage::kSettingsSizeLimit, R"({"version": 1, "rules": []})"},
        {"trigger-history.json", [](const StartHome& h) { return h.data / "trigger-history.json"; },
         vorlinth_storage::kSettingsSizeLimit, R"({"version": 1, "runs": []})"},
        {"known_hosts", [](const StartHome& h) { return h.data / "known_hosts"; }, vorlinth_ssh::known_hosts_size_limit,
         "example.test ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIFakeFakeFakeFakeFakeFakeFakeFakeFakeFakeFake0\n"},
        {"known_hosts.kestrune-observations.json",
         [](const StartHome& h) { return h.data / "known_hosts.kestrune-observations.json"; },
         vorlinth_ssh::observation_history_size_limit, R"({"version": 1, "records": {}})"},
        {"diagnostics settings",
         [](const StartHome& h) {
             return h.data / "diagnostics-v2" / "settings" / "settings-7f1c2e4a-8b3d-4c5e-9f60-1a2b3c4d5e6f.json";
         },
         vorlinth_storage::kSettingsSizeLimit, R"({"enabled": false, "automatic": false})"},
        {"color-themes.json", [](const StartHome& h) { return h.store / "color-themes.json"; },
         kestrune_ui_kit::color_theme_store::max_bytes, R"({"schemaVersion": 1, "products": {"ssh": "dark"}})"},
        {"account.json", [](const StartHome& h) { return h.store / "account.json"; },
         kestrune_ui_kit::account::account_file_max_bytes, R"({"schemaVersion": 1, "generation": 1, "user": null})"},
        {"installed scene", [](const StartHome& h) { return h.store / "installed-scenes" / "ssh" / "aurora.json"; },
         kestrune_ui_kit::scene_pack_max_bytes, R"({"schemaVersion": 1, "glyphs": "*", "colors": ["#112233"]})"},
        {"installed theme",
         [](const StartHome& h) { return h.store / "installed-themes" / "ssh" / "theme-a.version-1.json"; },
         kestrune_ui_kit::installed_record_max_bytes, R"({"schemaVersion": 1, "payload": "{}", "sha256": "00"})"},
    };
}

enum class Damage { Truncated, Empty, OverTheCap, Brackets, WrongTypes, NamedPipe, LinkToZero, Folder, NoPermission };

const char* damage_name(Damage d) {
    switch (d) {
        case Damage::Truncated:
            return "truncated";
        case Damage::Empty:
            return "empty";
        case Damage::OverTheCap:
            return "over its cap";
        case Damage::Brackets:
            return "100,000 [";
        case Damage::WrongTypes:
            return "wrong types";
        case Damage::NamedPipe:
            return "named pipe";
        case Damage::LinkToZero:
            return "link to /dev/zero";
        case Damage::Folder:
            return "folder";
        case Damage::NoPermission:
            return "no permission";
    }
    return "";
}

// Puts the damage at the file's place.
void damage(const ReadFile& file, const fs::path& path, Damage kind) {
    fs::create_directories(path.parent_path());
    switch (kind) {
        case Damage::Truncated:
            test_support::write_file(path, file.good.substr(0, file.good.size() / 2));
            break;
        case Damage::Empty:
            test_support::write_file(path, "");
            break;
        case Damage::OverTheCap:
            // Sparse: as large as the cap and one byte, for nothing on disk.
            test_support::write_file(path, "");
            fs::resize_file(path, file.cap + 1);
            break;
        case Damage::Brackets:
            test_support::write_file(path, std::string(100'000, '['));
            break;
        case Damage::WrongTypes:
            test_support::write_file(path, R"({"schemaVersion": "one", "version": [1], "hosts": {"a": 1},)"
                                           R"( "rules": 7, "records": "x", "products": [], "lang": 3,)"
                                           R"( "generation": "many", "user": 5, "connections": true})");
            break;
        case Damage::NamedPipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Damage::LinkToZero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Damage::Folder:
            fs::create_directory(path);
            break;
        case Damage::NoPermission:
            test_support::write_file(path, file.good);
            fs::permissions(path, fs::perms::none);
            break;
    }
}

// What stands at a path: its type (not following a link) and, for a regular
// file, its bytes.
struct Found {
    fs::file_type type = fs::file_type::not_found;
    std::string bytes;
    friend bool operator==(const Found&, const Found&) = default;
};

Found found_at(const fs::path& path) {
    std::error_code ignored;
    Found found{fs::symlink_status(path, ignored).type(), {}};
    // A sparse file over its cap is compared by its size.
    if (found.type == fs::file_type::regular) {
        const auto size = fs::file_size(path, ignored);
        found.bytes = size > (1u << 20) ? "size " + std::to_string(size) : test_support::read_file(path);
    }
    return found;
}

// Whether the damaged file is still at its place or was set aside whole
// ("<name>.corrupt-<uuid>" beside it): never replaced without its bytes kept.
// A file the reader took, its odd values read as their defaults (the
// preferences are read so), may be saved over by a later change: the first
// save keeps it as "<name>.bak".
bool kept(const fs::path& path, const Found& before) {
    if (found_at(path) == before) return true;
    if (found_at(path.string() + ".bak") == before) return true;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ignored)) {
        if (!entry.path().filename().string().starts_with(path.filename().string() + ".corrupt-")) continue;
        if (found_at(entry.path()) == before) return true;
    }
    return false;
}

// The resident memory of a process, from /proc; none once it is gone.
std::optional<std::int64_t> resident_bytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6)) * 1024;
    return std::nullopt;
}

// The variable that makes this program's child test start in a folder, and
// the one that tells it the data file is damaged.
constexpr const char* kChildHome = "VORLINTH_DAMAGED_START_HOME";
constexpr const char* kChildDataFileDamaged = "VORLINTH_DAMAGED_START_DATA_FILE";

// A start in a child of this test program, held to the bounds: killed at the
// deadline or past the memory bound. What went wrong, if anything; `peak` is
// the most memory the child held.
std::optional<std::string> start_in_child(const StartHome& home, bool data_file_damaged, std::int64_t& peak) {
    test_support::ProcessOptions options;
    options.env = {{kChildHome, home.dir.path().string()},
                   {"QT_QPA_PLATFORM", "offscreen"},
                   {"GTEST_FILTER", "DamagedFileStartChild.StartsAndSaysWhatIsWrong"}};
    if (data_file_damaged) options.env[kChildDataFileDamaged] = "1";
    const fs::path log = home.dir / "child.log";
    test_support::ChildProcess child({"/proc/self/exe"}, log, options);
    const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    peak = 0;
    while (child.running()) {
        if (const auto rss = resident_bytes(child.pid())) peak = std::max(peak, *rss);
        if (peak > kStartMemoryLimitBytes) {
            child.stop(1s);
            return "grew past the memory bound";
        }
        if (std::chrono::steady_clock::now() > deadline) {
            child.stop(1s);
            return "did not start and end within the time bound";
        }
        std::this_thread::sleep_for(20ms);
    }
    const int status = child.stop();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the start failed:\n" + test_support::read_file(log);
    return std::nullopt;
}

// The main window started as the program starts it: its preferences and
// data file from the environment, the splash, the app made in its frames.
class ProgramStart {
public:
    ProgramStart() : platform_(testing::headless_app()) {
        platform_->context().set_clock([this] { return clock_; });
        vorlinth_desktop_prefs::UiPrefs prefs = vorlinth_desktop_prefs::load_ui_prefs();
        MainWindowStart start = main_window_start(prefs, "VORLINTH - damaged files", true, platform_->monitors(),
                                                  platform_->context().zoom());
        const ui_toolkit::ViewportOptions options = start.options;
        top_ = std::make_unique<TopLevelApp>(
            platform_->context(), StartState{std::move(prefs), std::move(start), data_location_from_environment()},
            splash_timing(std::nullopt, true), SplashLogos{assets::splash_logo_light, assets::splash_logo_dark});
        window_ = platform_->open_window(options, [this](ui_toolkit::Ui& ui) { top_->update(ui); });
    }
    ~ProgramStart() {
        if (platform_->is_open(window_)) platform_->close_window(window_);
        top_->on_exit();
    }
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // Frames until the app is made and `more` after it; false when it never
    // is.
    bool run(int more) {
        for (int i = 0; i < 50 && !top_->app(); ++i)
            frame();
        if (!top_->app()) return false;
        for (int i = 0; i < more; ++i)
            frame();
        return true;
    }
    DesktopApp& app() { return *top_->app(); }

private:
    void frame() {
        clock_ += 0.05;
        platform_->step(true);
    }

    double clock_ = 0;
    std::unique_ptr<ui_toolkit::Application> platform_;
    std::unique_ptr<TopLevelApp> top_;
    ui_toolkit::WindowHandle window_{};
};

// The start that the parent below runs in this program's child; skipped in
// any other run.
TEST(DamagedFileStartChild, StartsAndSaysWhatIsWrong) {
    const char* folder = std::getenv(kChildHome);
    if (folder == nullptr) GTEST_SKIP() << "the damaged-file starts run it in a child";
    const StartEnvironment environment{fs::path(folder)};
    ProgramStart start;
    ASSERT_TRUE(start.run(kFramesAfterStart)) << "the app was never made";
    if (std::getenv(kChildDataFileDamaged) == nullptr) return;
    // The data file's damage is said where it is met: the page that shows the
    // store's error, or an error on the status line, which the frame turns
    // into a toast.
    DesktopApp& app = start.app();
    const auto& toasts = app.toasts().items();
    EXPECT_TRUE(app.store_error ||
                std::any_of(toasts.begin(), toasts.end(),
                            [](const auto& toast) { return toast.level == kestrune_ui_kit::ToastLevel::Error; }))
        << "a damaged data file without a backup is told";
}

class DamagedFileStart : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFileStart, EveryFileTheDesktopReads) {
    const Damage kind = GetParam();
    if (kind == Damage::NoPermission && ::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    const auto files = files_the_desktop_reads();
    // The data file alone, the known hosts' observation history alone, then
    // every other file at once. The history is not read once known_hosts
    // could not be: damaged beside a damaged known_hosts it is never opened,
    // so a fault in its reader showed in no start of the matrix.
    const struct {
        const char* name;
        const char* file;  // the one file damaged; every other one when null
        bool data_file;
    } starts[] = {{"the data file", "vault.json", true},
                  {"the observation history", "known_hosts.kestrune-observations.json", false},
                  {"every other file", nullptr, false}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        StartHome home;
        std::vector<std::pair<fs::path, Found>> damaged;
        for (const ReadFile& file : files) {
            const std::string_view name = file.name;
            if (start.file != nullptr ? name != start.file : name == "vault.json") continue;
            const fs::path path = file.place(home);
            damage(file, path, kind);
            damaged.emplace_back(path, found_at(path));
        }
        std::int64_t peak = 0;
        const auto failed = start_in_child(home, start.data_file, peak);
        EXPECT_FALSE(failed) << damage_name(kind) << ": " << failed.value_or("");
        for (const auto& [path, before] : damaged) {
            EXPECT_TRUE(kept(path, before)) << path << " was replaced and its bytes are nowhere";
            if (kind == Damage::NoPermission) fs::permissions(path, fs::perms::owner_all);
        }
        RecordProperty(std::string(damage_name(kind)) + ", " + start.name, std::to_string(peak >> 20) + " MB");
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileStart,
                         ::testing::Values(Damage::Truncated, Damage::Empty, Damage::OverTheCap, Damage::Brackets,
                                           Damage::WrongTypes, Damage::NamedPipe, Damage::LinkToZero, Damage::Folder,
                                           Damage::NoPermission),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string name = damage_name(info.param);
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

}  // namespace damaged_files_start_test
}  // namespace vorlinth_desktop
