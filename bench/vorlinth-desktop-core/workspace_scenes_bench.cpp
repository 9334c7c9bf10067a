// Scenes in the workspace's areas of the main window, at a scale, as a
// person shows them (two scenes side by side, or any kinds in any
// arrangement):
// - in this process, the app in a headless window of 1500 x 950 points at
//   the scale (QT_SCALE_FACTOR), on the workspace tab whose areas hold the
//   scenes, its frames a screen refresh (1/60 s of the app's clock) apart:
//   each frame's work and the toolkit's painting of it into the window's
//   backing store (median, p90, slowest) and the largest share of the window
//   a frame painted;
// - the built program on an X server of its own at the same scale, on the
//   same settings: its frame report over some seconds (frames, mean frame and
//   painting, presents a second, the slowest frames) and its processor time.
//
//   vorlinth-desktop-workspace-scenes-bench [scale [seconds [arrangement [kinds [WIDTHxHEIGHT [zoom]]]]]]
//       default: 2 8 Columns radar,rain 1500x950 1 (the window in points, the program's own zoom)
//   vorlinth-desktop-workspace-scenes-bench 2 8 Grid radar,rain,deck,math-koch 1920x1080
//   VORLINTH_BENCH_PROGRAM=<path>              another build of the program
//
// The full-screen saver holds 50 presents a second at 3840 x 2160 at 2x
// (scene_presents.sh); a workspace's areas at 2x are meant to hold as many.
//
// Measured (Release, 8 s a run, other helpers' builds and tests running; the
// program of the build before (main) and after alternately in the same
// minutes, presents a second and the program's processor time):
// - before anything changed here, at load 8 to 17: two to nine areas at 2x
//   held 58 to 59 presents a second in every arrangement tried, at 1180 x
//   760, 1500 x 950 and 1920 x 1080 points (3840 x 2160 pixels): radar and
//   rain side by side 58.2 to 59.3 (50 to 88 % of a core); the console,
//   rain, radar and Ising in a grid 58.6 to 59.0; nine areas of the nine
//   dearest kinds (orbits, Collatz, sunflower, chaos, caustic, Ising,
//   dragon, Sierpinski, star) 58.2 to 58.9 (140 to 154 %; in this process
//   frame median 8.8 ms, p90 11.2 ms, 96 % of the window painted). Under
//   50: the Koch snowflake alone in an area, 47.0 to 48.4, and kinds whose
//   picture changes less often than every frame (honeycomb with pi 33.9).
//   The sanitizer build (build/test) at 2x: radar and rain 55.5, the nine
//   dearest 29.5 (164 % of a core, frames of 69 to 119 ms on the workspace
//   page): the 29 a second of a run of the built test program, not of a
//   person's.
// - a scene area (and the operation mode, the idle saver and the lock
//   screen's preview) asks for its next frame at every refresh, as the
//   saver does, instead of 33 ms on; load 4.7 to 7.3: Koch alone 48.2 48.3
//   -> 53.9 53.7; radar and rain 58.5 59.2 -> 59.0 59.3; the nine dearest
//   at 1920 x 1080 58.1 58.9 -> 58.2 59.0.
// - the program's own zoom at 200 % over 2x (4 pixels a point): the build
//   before crashed on the workspace page (a run of the tool panel's small
//   cells shared among the painting threads wrote past its table of
//   stripes); after, radar and rain 59.4 a second (load 6.8).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "headless_frames.hpp"
#include "program_on_xvfb.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/start/frame_report.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_domain/wire_names.hpp"

namespace {

namespace fs = std::filesystem;
namespace ws = vorlinth_desktop_prefs::workspace;
using bench_support::BenchClock;
using bench_support::ms_since;
using bench_support::share_at;

constexpr double kRefresh = 1.0 / 60;

struct Setup {
    int scale = 2;
    double seconds = 8;
    ws::Arrangement arrangement = ws::Arrangement::Columns;
    std::vector<ws::SceneKind> kinds{ws::SceneKind::Radar, ws::SceneKind::Rain};
    // The window, in points.
    int width = bench_support::ProgramOnXvfb::kWidth;
    int height = bench_support::ProgramOnXvfb::kHeight;
    // The program's own zoom ("화면 배율"), over Qt's scale.
    float zoom = 1;
};

std::optional<Setup> parse_setup(int argc, char** argv) {
    Setup s;
    if (argc > 1) s.scale = std::max(1, std::atoi(argv[1]));
    if (argc > 2) s.seconds = std::max(1.0, std::atof(argv[2]));
    if (argc > 3) {
        const auto& names = vorlinth_domain::WireNames<ws::Arrangement>::names;
        const auto found = std::ranges::find(names, std::string_view(argv[3]));
        if (found == names.end()) {
            std::fprintf(stderr, "no arrangement \"%s\"\n", argv[3]);
            return std::nullopt;
        }
        s.arrangement = static_cast<ws::Arrangement>(found - names.begin());
    }
    if (argc > 4) {
        s.kinds.clear();
        std::istringstream list(argv[4]);
        for (std::string id; std::getline(list, id, ',');)
            s.kinds.push_back(ws::parse_scene_id(id));
    }
    if (argc > 5 && std::sscanf(argv[5], "%dx%d", &s.width, &s.height) != 2) {
        std::fprintf(stderr, "no window size \"%s\"\n", argv[5]);
        return std::nullopt;
    }
    if (argc > 6) s.zoom = std::clamp(static_cast<float>(std::atof(argv[6])), 0.5F, 3.0F);
    return s;
}

// The workspace tab with the scenes in its first areas, as the Effects menu
// leaves it.
void show_scenes(vorlinth_desktop::DesktopApp& app, const Setup& s) {
    vorlinth_desktop::ensure_workspace(app);
    auto& layout = app.workspace.settings.current;
    layout.arrangement = s.arrangement;
    for (std::size_t i = 0; i < s.kinds.size() && i < ws::kAreaSlots; ++i) {
        layout.panes[i] = {ws::Pane::Kind::Hacker, {}};
        layout.scenes[i] = s.kinds[i];
    }
    app.current_tab = vorlinth_desktop::DesktopTab{vorlinth_desktop::DesktopTab::Workspace{}};
}

void print_times(const char* what, const std::vector<double>& v) {
    std::printf("  %-9s median %6.2f ms  p90 %6.2f ms  slowest %6.2f ms\n", what, share_at(v, 0.5), share_at(v, 0.9),
                share_at(v, 1));
}

// The app in this process; its settings, to start the program with.
std::optional<std::string> in_process(const fs::path& home, const Setup& s) {
    ::setenv("QT_SCALE_FACTOR", std::to_string(s.scale).c_str(), 1);
    auto platform = ui_toolkit::Application::create({.headless = true});
    ::unsetenv("QT_SCALE_FACTOR");
    if (!platform) {
        std::fprintf(stderr, "%s\n", platform.error().message().c_str());
        return std::nullopt;
    }
    auto& app = **platform;
    double clock = 0;
    app.context().set_clock([&] { return clock; });
    vorlinth_desktop_prefs::UiPrefs start;
    start.lang = vorlinth_i18n::UiLanguage::Ko;
    start.theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    start.zoom = s.zoom;
    const fs::path data = home / "data" / "kestrune" / "ssh";
    fs::create_directories(data);
    auto desktop = std::make_unique<vorlinth_desktop::DesktopApp>(
        vorlinth_desktop::open_named_data_file(data / "vault.json"), start);
    const auto width = static_cast<float>(s.width), height = static_cast<float>(s.height);
    const auto window = app.open_window({.title = "workspace scenes bench", .size = {width, height}},
                                        [&](ui_toolkit::Ui& ui) { (void)desktop->update(ui); });
    app.step(true);
    show_scenes(*desktop, s);
    // Past the first frames, which lay the workspace out.
    for (int i = 0; i < 10; ++i) {
        clock += kRefresh;
        app.step(true);
    }
    std::vector<double> work, painted;
    double share = 0;
    const int frames = static_cast<int>(s.seconds / kRefresh);
    for (int i = 0; i < frames; ++i) {
        clock += kRefresh;
        const bench_support::TimedPresent t = bench_support::timed_present(app, window);
        work.push_back(t.work);
        painted.push_back(t.painted);
        share = std::max(share, static_cast<double>(t.pixels) / (width * height));
    }
    std::printf("in this process, %d frames 1/60 s apart (load %s):\n", frames,
                test_support::read_file("/proc/loadavg").c_str());
    print_times("work", work);
    print_times("painting", painted);
    std::vector<double> whole(work.size());
    for (std::size_t i = 0; i < work.size(); ++i)
        whole[i] = work[i] + painted[i];
    print_times("frame", whole);
    std::printf("  at most %.0f %% of the window painted in a frame\n", 100 * share);

    vorlinth_desktop_prefs::UiPrefs prefs = desktop->prefs_snapshot();
    prefs.window = std::array<float, 2>{width, height};
    prefs.window_place = "0,0;" + std::to_string(s.width) + "," + std::to_string(s.height) + ";1";
    const fs::path settings = home / "bench-ui.json";
    if (!vorlinth_desktop_prefs::save_ui_prefs_at(settings, prefs)) {
        std::fprintf(stderr, "the settings could not be written\n");
        return std::nullopt;
    }
    app.close_window(window);
    desktop->shutdown();
    return test_support::read_file(settings);
}

// The built program on the same settings, its frame report after `seconds`.
int on_x(const fs::path& home, const Setup& s, const std::string& ui_json) {
    const fs::path report = home / "frames.txt";
    bench_support::ProgramOnXvfb program(home, s.scale, {s.width + 100, s.height + 50});
    if (!program.start(bench_support::bench_desktop_program(VORLINTH_DESKTOP_PROGRAM),
                       {{std::string(vorlinth_desktop::kFrameReportVariable), report.string()}}, ui_json))
        return 1;
    const std::string load_before = test_support::read_file("/proc/loadavg");
    const double cpu_before = bench_support::process_cpu_ms(program.pid());
    const auto started = BenchClock::now();
    bench_support::wait_for([] { return false; }, s.seconds);
    const double cpu = bench_support::process_cpu_ms(program.pid()) - cpu_before;
    const double wall = ms_since(started);
    program.stop();
    std::printf("the program on Xvfb at %dx, %.0f s (load before %s, after %s", s.scale, s.seconds,
                load_before.substr(0, load_before.find('\n')).c_str(),
                test_support::read_file("/proc/loadavg").c_str());
    std::printf("  processor time %.0f %% of a core\n", 100 * cpu / wall);
    std::error_code missing;
    if (!fs::exists(report, missing)) {
        std::printf("  no frame report: the program ended without one; its log:\n%s\n",
                    test_support::read_file(home / "log.txt").c_str());
        return 1;
    }
    std::istringstream lines(test_support::read_file(report));
    std::string line;
    for (int i = 0; i < 12 && std::getline(lines, line); ++i)
        std::printf("  %s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto setup = parse_setup(argc, argv);
    if (!setup) return 2;
    std::string kinds;
    for (const auto kind : setup->kinds) {
        if (!kinds.empty()) kinds += ',';
        kinds += ws::scene_id(kind);
    }
    std::printf(
        "scale %d, zoom %.2f, window %dx%d points, %s, scenes %s\n", setup->scale, setup->zoom, setup->width,
        setup->height,
        std::string(vorlinth_domain::WireNames<ws::Arrangement>::names[static_cast<std::size_t>(setup->arrangement)])
            .c_str(),
        kinds.c_str());
    test_support::TempDir dir{"vorlinth-workspace-scenes-bench"};
    const fs::path home = dir / "home";
    fs::create_directories(home);
    ::setenv("VORLINTH_CONFIG_DIR", home.c_str(), 1);
    const auto ui_json = in_process(home, *setup);
    if (!ui_json) return 1;
    return on_x(home, *setup, *ui_json);
}
