// The new-tab page over a data file of 50,000 hosts (the benchmarks' large
// inventory: 200 groups three levels deep), in two parts:
// - in this process, the app in a headless window of 1500 x 950 at 1x: the
//   frame that takes a typed character into the page's search field (median
//   and slowest of a word typed and erased), an idle frame, and the frames
//   a second of idling runs;
// - the built program on an X server of its own (Xvfb, 1600 x 1000) opened
//   on the page: its processor time over 10 s of idling, before and after a
//   search typed through XTest, and its resident memory (now and at its
//   peak).
//
//   vorlinth-desktop-new-tab-bench [hosts]     default: 50000
//   VORLINTH_BENCH_PROGRAM=<path>              another build of the program
//
// Measured (RelWithDebInfo, 15 cores at load 4-13 from other builds; the
// build before and after run in the same minutes, 50,000 hosts, data file
// 55.6 MB):
//   before (the page kept copies of its matching hosts and lower-cased every
//   host's name and connection line through ICU for every key; each listing
//   of the data file's refresh copied the whole data set):
//     program: ready 1624-1853 ms, 10 s idle 0-10 ms CPU, 8 keys typed
//     90-100 ms CPU, resident idle 304 MiB, after the search 304 MiB, peak
//     373 MiB;
//     in this process: typed-key frame median 52.94 ms, slowest 73.91 ms
//     (79.38 / 95.63 ms in an earlier run at load 10).
//   after (the page lists pointers to the app's own host records, ordered
//   and lower-cased once per change of the lists, ASCII lower-cased without
//   ICU, a query that holds the last one searches its matches only; the
//   listings read the data set where the storage keeps it):
//     program: ready 1233 ms, 10 s idle 10 ms CPU, 8 keys typed 10 ms CPU,
//     resident idle 267 MiB, after the search 267 MiB, peak 336 MiB;
//     in this process: typed-key frame median 2.0-2.8 ms, slowest
//     4.0-6.3 ms; idle frame 0.14-0.25 ms; 3 frames in 1 s of idling.
//   after, with the tile-and-summary host rows, at load 3-4: program ready
//   1264 ms (the build before: 1500 ms), resident idle 268 MiB, peak
//   337 MiB (before: 304 and 374 MiB); in this process a typed-key frame
//   median 1.42-2.29 ms, slowest 3.42-5.41 ms.
//   The peak is not the inventory's: with 1 host the program idles at
//   170 MiB and peaks at 239 MiB, the same 69 MiB above its idle, while the
//   second frame installs the terminal font (the font file read and its face
//   copied).
//   Fonts, at load 2-3 (the build before and after in the same minutes):
//   before, every installation of the fonts (the first frame's, and again
//   with the terminal font) read every font file anew (the two Noto Sans CJK
//   collections, 39.5 MB) while the engine held the earlier bytes, so Qt
//   loaded every face again beside the loaded one, and each face (about
//   19 MB of a CJK collection) was copied out of its file and once more into
//   Qt's buffer: 1 host idle 171 MiB, peak 240 MiB; 50,000 hosts idle
//   268 MiB, peak 338 MiB.
//   With the face written straight into Qt's buffer: 1 host idle 140 MiB,
//   peak 209 MiB.
//   After, with installations also sharing the bytes of unchanged files the
//   fonts in use still hold (the engine keeps those faces loaded): 1 host
//   idle 138 MiB, peak 138 MiB; 50,000 hosts idle 237 MiB, peak 237 MiB.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "headless_frames.hpp"
#include "large_inventory.hpp"
#include "program_on_xvfb.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/start/start_switches.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "x11_input.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench_support::process_cpu_ms;
using bench_support::status_mib;

fs::path write_inventory(const fs::path& file, int hosts) {
    fs::create_directories(file.parent_path());
    if (!vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(file), bench_support::large_inventory(hosts)))
        std::abort();
    return file;
}

// The page in this process: frames timed around the app's own update.
int in_process(const fs::path& data_file, int hosts) {
    auto platform = bench_support::headless_1x_application("vorlinth-new-tab-bench");
    if (!platform) return 1;
    auto& app = platform;
    const auto load_start = Clock::now();
    auto desktop = std::make_unique<vorlinth_desktop::DesktopApp>(vorlinth_desktop::open_named_data_file(data_file),
                                                                  vorlinth_desktop_prefs::UiPrefs{});
    const double load_ms = bench_support::ms_since(load_start);
    vorlinth_desktop::apply_open_switch(*desktop, "new-tab");
    int frames = 0;
    const auto window = app->open_window({.title = "new-tab bench", .size = {1500, 950}}, [&](ui_toolkit::Ui& ui) {
        ++frames;
        (void)desktop->update(ui);
    });
    const auto first = Clock::now();
    app->step(true);
    const double first_ms = bench_support::ms_since(first);
    for (int i = 0; i < 5; ++i)
        app->step(true);
    const auto timed_step = [&] { return bench_support::timed_step(*app); };
    const std::vector<double> idle = bench_support::timed_steps(*app, 20);
    // A word typed and erased a key at a time: each key's frame.
    std::vector<double> typing;
    const std::string word = "app-4217";
    for (char c : word) {
        app->input(window)->push(ui_toolkit::TextEvent{std::string(1, c)});
        typing.push_back(timed_step());
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        app->input(window)->push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Backspace, .pressed = true});
        app->input(window)->push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Backspace, .pressed = false});
        typing.push_back(timed_step());
    }
    // A second of the loop as it runs between frames: how many it draws
    // with nothing to do.
    const int before = frames;
    const auto idle_start = Clock::now();
    while (bench_support::ms_since(idle_start) < 1000) {
        app->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int idle_frames = frames - before;
    const std::string self = std::to_string(::getpid());
    std::printf("in this process, %d hosts, window 1500x950 at 1x:\n", hosts);
    std::printf("  data file read %.0f ms, first frame %.0f ms\n", load_ms, first_ms);
    std::printf("  idle frame: median %.2f ms\n", bench_support::share_at(idle, 0.5));
    std::printf("  frame taking a typed key: median %.2f ms, slowest %.2f ms (%zu keys)\n",
                bench_support::share_at(typing, 0.5), *std::max_element(typing.begin(), typing.end()), typing.size());
    std::printf("  frames drawn in 1 s of idling: %d\n", idle_frames);
    std::printf("  resident memory %.0f MiB, peak %.0f MiB\n", status_mib(self, "VmRSS"), status_mib(self, "VmHWM"));
    app->close_window(window);
    desktop->shutdown();
    return 0;
}

// The built program on Xvfb, opened on the page.
int on_x(const fs::path& home, int hosts) {
    bench_support::ProgramOnXvfb program(home);
    if (!program.start(bench_support::bench_desktop_program(VORLINTH_DESKTOP_PROGRAM), {{"VORLINTH_OPEN", "new-tab"}}))
        return 1;
    auto& x = program.x();
    const double ready_ms = program.ready_ms();
    const pid_t child = program.pid();
    const std::string pid = program.pid_text();
    // Idle once the processor time stops growing for a second.
    const auto settle = [&] { bench_support::settle_process(child); };
    const auto idle_cpu = [&] {
        const double before = process_cpu_ms(child);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        return process_cpu_ms(child) - before;
    };
    settle();
    const double cpu_idle = idle_cpu();
    const double rss_idle = status_mib(pid, "VmRSS");
    // A search typed into the page's field, which has the keyboard.
    x.move(750, 500);
    const auto typing = Clock::now();
    const double cpu_before_typing = process_cpu_ms(child);
    x.type("app-4217");
    settle();
    const double typing_cpu = process_cpu_ms(child) - cpu_before_typing;
    const double typing_ms = bench_support::ms_since(typing);
    const double cpu_after = idle_cpu();
    std::printf("the program on Xvfb 1600x1000, %d hosts, opened on the new-tab page (load %s):\n", hosts,
                test_support::read_file("/proc/loadavg").c_str());
    std::printf("  ready after %.0f ms\n", ready_ms);
    std::printf("  processor time over 10 s idle: %.0f ms; after typing a search: %.0f ms\n", cpu_idle, cpu_after);
    std::printf("  typing 8 keys and settling: %.0f ms of processor time (%.0f ms wall, settling included)\n",
                typing_cpu, typing_ms);
    std::printf("  resident memory idle %.0f MiB, after the search %.0f MiB, peak %.0f MiB\n", rss_idle,
                status_mib(pid, "VmRSS"), status_mib(pid, "VmHWM"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int hosts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
    test_support::TempDir dir{"vorlinth-new-tab-bench"};
    const fs::path home = dir / "home";
    const fs::path data_file = write_inventory(home / "data" / "kestrune" / "ssh" / "vault.json", hosts);
    std::printf("data file of %d hosts: %.1f MB\n", hosts, static_cast<double>(fs::file_size(data_file)) / 1e6);
    ::setenv("VORLINTH_CONFIG_DIR", home.c_str(), 1);
    // The program first, before this process's own Qt application exists.
    if (const int rc = on_x(home, hosts); rc != 0) return rc;
    return in_process(data_file, hosts);
}
