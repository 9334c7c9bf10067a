#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "desktop_on_x.hpp"
#include "test_support/secret_service.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/start/frame_report.hpp"

namespace vorlinth_desktop::testing {

// A frame the program timed, as its frame report lists it.
struct ReportedFrame {
    // The whole frame; of it, the painting after the program's work.
    double ms = 0;
    double painting_ms = 0;
    // Of the program's work: its thread's time on a processor, and its time
    // blocked (waiting for anything but a processor).
    double ran_ms = 0;
    double blocked_ms = 0;
    std::uint64_t frame = 0;
    // When the frame ended, in seconds on the system's monotonic clock
    // (std::chrono::steady_clock here).
    double at_s = 0;
    std::string showing;
    // The splash, the hand-off to the window's place and the frame that
    // made the app (reading its files) come before the first page a person
    // can use: the splash is there to cover them.
    bool starting() const {
        return showing.starts_with("splash") || showing.starts_with("hand-off") ||
               showing.find("app-made") != std::string::npos;
    }
};
// The frames a report lists, slowest first; none when there is no report.
inline std::vector<ReportedFrame> read_frame_report(const std::filesystem::path& file) {
    std::vector<ReportedFrame> frames;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // "frames N mean M ms painting P ms presents R/s"
    while (std::getline(in, line)) {
        // "41.7 ms frame 12 painting 30.2 ms ran 9.8 ms blocked 0.4 ms at 5021.733 s hosts_page"
        std::istringstream words(line);
        ReportedFrame f;
        std::string ms, word;
        if (!(words >> f.ms >> ms >> word >> f.frame >> word >> f.painting_ms >> ms >> word >> f.ran_ms >> ms >>
              word >> f.blocked_ms >> ms >> word >> f.at_s >> ms))
            continue;
        std::getline(words >> std::ws, f.showing);
        frames.push_back(std::move(f));
    }
    return frames;
}

// The most a frame's work may run, or wait, once the program is up, in
// milliseconds. A person's program (a release build) is meant to keep every
// frame under 50 ms. The scenarios run the sanitizer build (-Og with
// AddressSanitizer, three to five times slower), where the first frame of a
// page, which shapes all its text, runs about 100 ms. A frame may also wait
// for the credential store, which saves a password before it answers: the
// host editor's save needs that answer, and gnome-keyring's own syncs took
// up to 1.7 s of it on a busy disk. Sixty times the person's bound lets
// those pass and still catches a frame that computes for seconds or waits
// seconds on the disk, a lock, the network or a job it should leave running
// (seven saves of a host, each written and synced in the frame, waited up
// to 12 s with slow syncs). The whole frame's time is not judged: with two tests a core, a loaded machine keeps the
// program waiting for a processor for as long again, which is no fault of
// its own. The release build's frames are measured apart
// (`VORLINTH_TEST_DESKTOP_PROGRAM`), and every run's slowest frames are
// printed for a person to judge.
inline constexpr double kScenarioStallMs = 3000;

// A person's flow through the built program, start to finish: the program
// on an X server of its own, driven only by X input, with everything it
// keeps (data, settings, the shared preferences store, HOME) in a fresh
// folder and its secrets in this process's private Secret Service. Each step
// it is asked to show is saved as "NN-step.png" in "scenario-shots/<name>"
// below the test's working folder (the build folder under CTest), or below
// UI_TOOLKIT_SCREENSHOTS when that is set, and kept after the run for people
// to look at.
class ScenarioOnX {
public:
    // Ends the program (when the scenario has not) and reports its slowest
    // frames, failing on a stall of its own (see `kScenarioStallMs`).
    ~ScenarioOnX() {
        if (run.child) run.child->stop(std::chrono::seconds(20));
        report_frames();
    }
    ScenarioOnX(const ScenarioOnX&) = delete;
    ScenarioOnX& operator=(const ScenarioOnX&) = delete;

    // `scale`: Qt's device pixel ratio of the program (see DesktopOnXRun).
    explicit ScenarioOnX(std::string name, int scale = 1) : run(scale), name_(std::move(name)) {
        const char* own = std::getenv("UI_TOOLKIT_SCREENSHOTS");
        shots_ = (own ? std::filesystem::path(own) : std::filesystem::current_path()) / "scenario-shots" / name_;
        std::error_code ignored;
        std::filesystem::remove_all(shots_, ignored);
        std::filesystem::create_directories(shots_, ignored);
    }

    // Starts the program and waits until its window shows unlocked or
    // locked; false (with the test failed) when the Secret Service or the
    // window never comes. `env` adds to the program's environment: what only
    // the program reads goes there, not into this process's, which other
    // threads read meanwhile.
    bool start(const std::map<std::string, std::string>& env = {}) {
        auto& keyring = test_support::SecretServiceSession::shared();
        EXPECT_TRUE(keyring.ok()) << keyring.error();
        if (!keyring.ok()) return false;
        const auto& home = run.home;
        std::error_code ignored;
        for (const char* folder : {"home", "home/.config", "home/.local/share", "home/.cache"})
            std::filesystem::create_directories(home / folder, ignored);
        // Each start (a scenario may restart the program) reports its own
        // frames.
        reports_.push_back(home / ("frames-" + std::to_string(reports_.size() + 1) + ".txt"));
        // A login shell of root's reads start-up files that wait on this
        // machine; the plain shell starts at once.
        std::map<std::string, std::string> program_env = env;
        program_env.insert({{"SHELL", "/bin/sh"},
                            {std::string(kFrameReportVariable), reports_.back().string()},
                            {"HOME", (home / "home").string()},
                            {"XDG_CONFIG_HOME", (home / "home/.config").string()},
                            {"XDG_DATA_HOME", (home / "home/.local/share").string()},
                            {"XDG_CACHE_HOME", (home / "home/.cache").string()},
                            {"KESTRUNE_THEME_STORE", (home / "store" / "color-themes.json").string()}});
        return run.start(program_env);
    }

    // Saves the window as it is now as this scenario's next step.
    void shoot(std::string_view step) {
        const std::string number = fmt::format("{:02}-", ++shot_count_);
        (void)ui_toolkit::save_png(run.shot(), shots_ / (number + std::string(step) + ".png"));
    }

    // Whether any file the program keeps (data, settings, store, HOME, its
    // log) holds `text`.
    bool on_disk(std::string_view text) const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(run.home.path(), ignored)) {
            if (!entry.is_regular_file(ignored)) continue;
            if (test_support::read_file(entry.path()).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Clicks the middle of `place` and waits until `taken` holds of the
    // window's picture, clicking again while a busy window lets a click go.
    bool click_until(const std::optional<ui_toolkit::Rect>& place,
                     const std::function<bool(const ui_toolkit::Image&)>& taken) {
        if (!place) return false;
        return run.x->click_until(static_cast<int>(place->center().x), static_cast<int>(place->center().y),
                                  [&] { return taken(run.shot()); });
    }

    // Clicks a text field and waits until it shows its focus (keys sent in
    // the click's own frame would go to the field that had it), then types.
    bool type_into(const std::optional<ui_toolkit::Rect>& field, std::string_view text) {
        if (!field) return false;
        const auto before = run.shot();
        const auto focused = [&](const ui_toolkit::Image& shot) {
            return pixels_where(shot, static_cast<int>(field->min.x) - 3, static_cast<int>(field->min.y) - 3,
                                static_cast<int>(field->max.x) + 3, static_cast<int>(field->max.y) + 3,
                                [](ui_toolkit::Color c) { return c.b > c.r + 60; }) >
                   pixels_where(before, static_cast<int>(field->min.x) - 3, static_cast<int>(field->min.y) - 3,
                                static_cast<int>(field->max.x) + 3, static_cast<int>(field->max.y) + 3,
                                [](ui_toolkit::Color c) { return c.b > c.r + 60; }) +
                       60;
        };
        return click_until(field, focused) && run.x->type(text);
    }

    const std::filesystem::path& shots() const { return shots_; }
    std::string log() const { return run.log(); }

    DesktopOnXRun run;

private:
    void report_frames() {
        for (std::size_t i = 0; i < reports_.size(); ++i) {
            std::error_code ignored;
            if (!std::filesystem::exists(reports_[i], ignored)) {
                std::cout << "[frames] " << name_ << " run " << i + 1 << ": no frame report (the program did not end)\n";
                continue;
            }
            const std::string build = program == VORLINTH_DESKTOP_PROGRAM ? "this build" : program;
            std::cout << "[frames] " << name_ << " run " << i + 1 << " (" << build << "): "
                      << test_support::read_file(reports_[i]);
            for (const ReportedFrame& f : read_frame_report(reports_[i])) {
                if (f.starting()) continue;
                EXPECT_LT(f.ran_ms, kScenarioStallMs)
                    << "frame " << f.frame << " showing \"" << f.showing << "\" computed so long it stalled the window";
                EXPECT_LT(f.blocked_ms, kScenarioStallMs)
                    << "frame " << f.frame << " showing \"" << f.showing << "\" waited so long it stalled the window";
            }
        }
    }

    std::string name_;
    std::vector<std::filesystem::path> reports_;
    std::filesystem::path shots_;
    int shot_count_ = 0;
};

// The header's blue logo shows while the window is unlocked and nothing
// darkens it: the lock screen covers it, a modal's scrim dims it.
inline bool scenario_header_plain(const ui_toolkit::Image& shot) {
    const auto p = shot.pixel(28, 25);
    return p.b > p.r + 60;
}

// Ctrl+comma, as a person opens the settings window; true once a point
// beside the window has been darkened by its scrim.
inline bool open_settings_by_chord(ScenarioOnX& scenario) {
    auto& run = scenario.run;
    const auto brightness = [](ui_toolkit::Color c) { return c.r + c.g + c.b; };
    const int plain = brightness(run.shot().pixel(60, 420));
    if (!run.x->key(',', true)) return false;
    return run.wait_for_shot([&](const ui_toolkit::Image& shot) { return brightness(shot.pixel(60, 420)) + 60 < plain; });
}

}  // namespace vorlinth_desktop::testing
