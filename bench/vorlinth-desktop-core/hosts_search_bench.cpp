// The hosts page's header search over a data file of 50,000 hosts (the
// benchmarks' large inventory: 200 groups three levels deep, every host
// named "app-N"), a 9-character search typed a key at a time and erased:
// - in this process, the app in a headless window of 1500 x 950 at 1x on
//   the hosts page: the time of each key's frame and of any frame after it
//   until the page lists what the field holds, the hosts each key's search
//   found, the frames of the page with the pointer moving over it (nothing
//   typed, then every host listed), and this process's resident memory and
//   peak;
// - the built program on an X server of its own (Xvfb, 1600 x 1000) on the
//   same page, the search typed through XTest at a person's pace (a key
//   every 150 ms) and erased: the program's own frame report
//   (VORLINTH_FRAME_REPORT) and its resident memory and peak.
//
//   vorlinth-desktop-hosts-search-bench [hosts] [search]
//       default: 50000 "app-12345"
//   VORLINTH_BENCH_PROGRAM=<path>              another build of the program
//
// Measured (Release, pinned to cores 2-14 of 15, other builds running: load
// 10-23; "app-12345" typed then erased; the build before and after in the
// same half hour):
//   before (each key read every list of the data file again and searched
//   and sorted all 50,000 hosts, copying each host found; each group card
//   counted its hosts over the whole inventory every frame, 200 x 50,000):
//     in this process (load 10): typing 28-112 ms a key's frame (median
//     67), erasing 32-84 ms and 587-682 ms for the frame back at the empty
//     search (the group cards); resident 168 MiB, peak 208 MiB;
//     the program (load 17): its frames on the page up to 1130 ms (twelve
//     of 690-1130 ms: every frame with the group cards in view); resident
//     idle 231 MiB, after the search 193 MiB, peak 283 MiB.
//   after (a search that holds the last one narrows the listed hosts in
//   place and sets the others aside, erasing back to a text typed before
//   puts them back, both without reading the file while it is as it was
//   read; ASCII text compared without a lower-cased copy; the group counts
//   once per change of the lists):
//     in this process (load 23): typing 6.7-67 ms (median 16.8: "app",
//     "app-" 10 ms; the slowest the key that sets 39,000 hosts aside),
//     erasing 6.7-53 ms (median 19.2); resident 165 MiB, peak 196 MiB;
//     the program (load 23): its slowest frames on the page 34-152 ms
//     (painting 13-30 ms of them); resident idle 231 MiB, after the
//     search 273 MiB (the hosts set aside are kept until the search is
//     erased or the lists read again), peak 272 MiB.
//   Not yet within 16 ms a frame: the first key (the page leaves the group
//   cards for the results) and a key that sets tens of thousands of hosts
//   aside (fresh memory for some 850 bytes a host) take 45-70 ms here.
//   next (a narrowing moves the fewer kind of host: one that keeps 11,111
//   of 50,000 moves those out and keeps the list before whole, erasing moves
//   them back; a long list is marked on four threads; a group's hosts are
//   looked up in a hashed table; no group counts while a search runs), the
//   build before and after within the hour:
//     before (load 8-20): typing 6.3-66 ms (median 11.2; "app-1" 66-77 ms:
//     matching 17, moves 40), erasing 5.9-51 ms (median 17.2; "app-" 51-56:
//     moves 30); resident 165 MiB, peak 197 MiB; the program: its slowest
//     frames on the page 76, 56, 38 ms; resident after the search 275 MiB,
//     peak 274 MiB.
//     after (two runs, load 7-10): typing 2.0-34 ms (median 8.3-11.6; "a"
//     18-26, "app-1" 23-34, "app-12" 17-23), erasing 1.0-26 ms (median
//     13.4-18.4; "app-" 17-23, "" 19-26); resident 166 MiB, peak 166 MiB;
//     the pointer moving over the page, nothing typed: median 2.6 ms,
//     slowest 3.6; with all 50,000 listed: median 3.5 ms, slowest 10.4 (so
//     an ordinary frame of the page is no longer the 279 ms the host-save
//     bench once saw; it measures 1.9 ms there now); the program: its
//     slowest frames on the page 66 and 34 ms (the first key), then 32-33,
//     27, 25 ms (painting 8-24 ms of them); resident after the search
//     243 MiB, peak 243 MiB.
//   Left over 16 ms: the frame that leaves the group cards for the results
//   or comes back (the new cards' texts shaped, some 6-8 ms) and the
//   painting of a changed window (5-10 ms at this load), beside the
//   matching and moves left (3-11 ms on a key that sets 39,000 aside).
//   next (a typed key's narrowing matched on a thread of its own, which
//   copies the few hosts it keeps and leaves the list before whole; the
//   frame shows the list of the text before until the result is in, drops
//   a result the search left behind, and takes one in without moving a
//   host; a text that replaces an erased key narrows the list put back for
//   it; laid-out texts kept 300 frames after they leave the window, so
//   that erasing shows cards laid out before), Release, not pinned, other
//   helpers' Release builds running (load 13-15; main's build was not
//   measured again in the same minutes: the machine's two build slots were
//   taken, so "before" is the run above at load 7-10):
//     in this process: a key's own frame 1.4-7.4 ms, the frame that takes
//     the result 16.3-16.5 ms where new cards show ("app-1", "app-12",
//     "app-123"), 5.8-10.5 ms where few do; the first key ("a", the group
//     cards leave) 22.4 ms; typing median 2.1 ms; erasing 7.9-17.6 ms
//     (median 11.8; "app-" 14.2, "" 17.6: the group cards come back);
//     resident 169 MiB, peak 169 MiB; the pointer moving: median 3.5 and
//     4.1 ms; the program: its slowest frames on the page 36 ms (the first
//     key), then 22-28 ms (ran 6-14 ms, painting 10-15 ms); resident after
//     the search 244 MiB, peak 243 MiB.
//   Still over 16 ms: the frame that shows a page of new cards (their texts
//   laid out, then painted: 10-15 ms of painting in the program at this
//   load), the first key's and the last erase's (the group cards).
//   next (a text's sections in the layout's own font given no format range
//   of their own: the layout resolved each range's font again), Release,
//   not pinned, other helpers' builds and tests running, main's build and
//   this one run alternately in the same minutes, six runs each (load
//   2.1-6.6):
//     where the frame's time goes, timed inside the frame on main (load
//     5-15): the frame that takes a result with a page of new cards lays
//     out 73 texts (a name and a cut address line a card) in 6.4-6.8 ms and
//     paints for 8.0-8.5 ms; the first key ("a") 8.8 ms of text and 11 ms
//     of painting; the erase back to "" no text at all, 9 ms building (the
//     group cards and the page's lists) and 10 ms painting. The same 73
//     texts now take 4.9-5.3 ms.
//     main: the frames that take "app-1", "app-12", "app-123" 16.0-18.8 ms
//     (median 17.0), the first key 21.4-27.3 ms, the slowest erase 15.7-
//     23.2 ms (""); resident 169-170 MiB, peak 169-170 MiB; the program:
//     its slowest frame on the page the first key's, 36-49 ms (ran 35-47
//     ms, nothing painted), then 26-35 ms (ran 9-25, painting 9-14); after
//     the search 243-245 MiB, peak 242-244 MiB.
//     this build: those frames 14.5-18.9 ms (median 15.9; 21-25 ms in one
//     run where every figure, the pointer's too, rose by half), the first
//     key 21.0-23.7 ms (28.9 in that run), the slowest erase 15.8-20.8 ms;
//     resident 168-169 MiB, peak 168-169 MiB; the program: the first key
//     30-61 ms (ran 27-58), then 23-42 ms: no change the program's report
//     tells from its spread at this load; after the search 242-244 MiB,
//     peak 241-243 MiB.
//   Still over 16 ms at this load: the painting of a changed window (8-11
//   ms here, 8-14 in the program) beside the page's own 5-9 ms where a page
//   of new cards shows or the group cards leave or come back, and in the
//   program the first key's frame (some 30 ms of work the in-process run
//   does not have).
//   next (the program's report says when each frame ended, and the frames
//   before the click are listed apart: what was taken for the first key's
//   30-61 ms is the page's first frame after the splash hands off, which
//   lays out every text of the page before anything is clicked; the cards
//   a result will show are laid out in the frame that first sees it end,
//   which still shows the list before, and the result taken in the next;
//   while the header's search has the focus and is empty, a row a frame of
//   the cards the first key will show; this run steps the frames of a
//   person's 150 ms pause after the click, as the program has them),
//   Release, not pinned, other helpers' builds running; main's build was
//   run before, in the same hour (its binaries were not kept to alternate):
//     main (load 3-9): the first key 18.8-19.4 ms, the frames that take
//     "app-1", "app-12", "app-123" 13.9-14.7 ms, the slowest erase 15.7-
//     16.6 ms (""); resident 168 MiB, peak 168 MiB; the program: while the
//     search was typed and erased its slowest frames 25.7, 22.4, 21.8 ms
//     (ran 6-13, painting 10-14), and before it (the start) 31-34 ms (the
//     page's first frame, ran 28-33 ms).
//     this build (three runs, load 2.2-9): the first key 12.8-14.1 ms (17.4
//     in a run that stepped 3 frames after the click), the frames that lay
//     out a result's cards 7.8-8.3 ms and those that show them 9.3-10.5 ms,
//     the slowest erase 16.5-18.2 ms (""); resident 168-170 MiB, peak 168-
//     170 MiB; the program: its slowest frames while typing and erasing
//     18.6-27.2 ms (the erase back to "": ran 7.5-13 ms, painting 9-18),
//     then 13.9-20.8 ms (ran 1-6, painting 9-15); resident after the
//     search 243-244 MiB, peak 242-243 MiB.
//   Still over 16 ms: the erase back to "" (the group cards come back and
//   the group counts over 50,000 hosts run again, beside the painting) and
//   the painting of a changed window (8-18 ms in the program at this load).
//   Measured apart from the change above (on the bench before it): the
//   painting alone (timed inside the toolkit's present, Release,
//   not pinned, load 5.5-8): the frame that takes "app-1", "app-12" or
//   "app-123" repaints the cards' area (1412 x 715) in 6.8-9.6 ms, the
//   first key and the last erase nearly the window (1500 x 904-943) in
//   7.6-9.4 ms; the frames themselves 13.4-15.2 ms ("app-1" to "app-123";
//   21-22 in one run), 18-23 ms ("a") and 16-21 ms (""). Timed a shape kind
//   at a time in the cards' frame: 135 paths (the cards' icons) 1.6 ms, 120
//   texts 1.5 ms, 36 rounded outlined cards 1.35 ms, 38 opaque fills 0.95
//   ms (the page's background again under the cards, the bands), 35 rounded
//   bands 0.3 ms, 143 circles 0.2 ms, the rest (clearing, flushing) about
//   1.2 ms. Tried and not kept: every text through the glyph sprites
//   terminals use (the result frames 13.4-14.4 against 13.6-15.1 ms, within
//   the spread), and large rounded cards in nine slices (their corners
//   copied from a small one painted alike, sides and middle filled):
//   painting 6.8-12.0 against 7.1-9.4 ms, no gain. The pixels now kept
//   under a scrim (see the host-save bench) do not touch these frames: no
//   scrim shows.
//   next (the open group's hosts listed and the groups' hosts counted in
//   one walk over the hosts, not two: each walk over 50,000 host records
//   took 2.2-3.2 ms, timed alone), Release, not pinned, a quiet machine
//   (load 0.8-1.7), main's build and this one run alternately, three runs
//   each:
//     main: the erase back to "" 18.5-18.7 ms (13.8 and 14.4 in two
//     earlier runs that hour), erasing median 10.9-12.5 ms, the slowest
//     typed key 13.3-14.3 ms; the pointer moving median 3.3-5.7 ms.
//     this build: the erase back to "" 13.1-19.6 ms, erasing median 8.4-
//     11.0, the slowest typed key 11.1-14.1 ms; the pointer moving median
//     2.2-4.0 ms: the walk saved is inside this machine's spread.
//     the program (this build's, ten runs): its slowest frames while the
//     search was typed and erased 14.7-29.2 ms, painting 11-17 ms of them
//     (ran 0-11 ms). Timed inside the toolkit's present: painting a page of
//     changed cards (1.33-1.43 million pixels) 8.6-13.6 ms, its flush to
//     the X server 0.1 ms. Tried and not kept: the listing from before the
//     search kept for its erase (each narrowing is a new revision of the
//     lists, so it never held).
//   Still over 16 ms: in the program, the painting of a changed page of
//   cards, on one thread, beside the frame's own work.
//   next (a large changed part of a window with 32 texts or more painted in
//   bands of rows, a painter each, on the painting threads: a page of
//   cards is mostly texts, icons and outlined cards the platform painter
//   paints on one thread), Release, a faster machine of 15 cores, main's
//   build and this one run alternately, three runs each:
//     quiet (load 0.2-0.5): main: typing slowest 6.2-7.8 ms, erasing
//     slowest 7.4-8.3 (median 5.6-5.9); the program's slowest frames while
//     the search was typed and erased 10.1-11.1 ms (painting 5.9-6.3).
//     this build: typing slowest 5.1-5.7 ms, erasing slowest 5.7-7.0
//     (median 3.6-4.3); the program 7.0-7.9 ms (painting 3.2). Resident
//     169-170 MiB, peak 169-170 MiB in both; the program after the search
//     243-245 MiB, peak 242-244 MiB in both.
//     twelve busy loops beside it (load 5.6-8.5), two runs each: main:
//     erasing slowest 11.7 ms, the program 17.9 and 11.9 ms (painting 9.4
//     and 6.9); this build: erasing slowest 8.2-8.7, the program 12.3 and
//     8.3 ms (painting 6.0 and 3.5).
//     pinned to two cores (taskset, the program and its X server too),
//     two runs each: main: erasing slowest 7.9-10.2 ms, the program 10.4
//     and 12.3 ms; this build: erasing slowest 6.3-6.4, the program 9.9
//     and 9.2 ms. With two busy loops on those two cores (the program has
//     half of them) both builds go over: the program 19.1-22.9 ms (main)
//     and 17.3-23.2 ms (this build), erasing slowest 15-22 ms in both.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_frames.hpp"
#include "large_inventory.hpp"
#include "program_on_xvfb.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/hosts_listing.hpp"
#include "vorlinth_desktop/start/frame_report.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace {

namespace fs = std::filesystem;
using bench_support::BenchClock;
using bench_support::ms_since;
using bench_support::status_mib;

// A person's pace: a key every 150 ms.
constexpr auto kKeyPause = std::chrono::milliseconds(150);
// The field's place in the window: the in-process run finds it.
struct FieldPlace {
    float x = 0, y = 0;
};

fs::path write_inventory(const fs::path& file, int hosts) {
    fs::create_directories(file.parent_path());
    if (!vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(file), bench_support::large_inventory(hosts)))
        std::abort();
    return file;
}

const ui_toolkit::AccessNode* search_field(const ui_toolkit::FrameOutput* output) {
    if (!output) return nullptr;
    for (const auto& n : output->access)
        if (n.role == ui_toolkit::AccessRole::TextField && n.placeholder == "호스트 검색") return &n;
    return nullptr;
}

// Whether the page lists what the field holds.
bool page_caught_up(const vorlinth_desktop::DesktopApp& app) {
    return app.vault_view.search == app.header_search && app.vault_search_settled();
}

// The page in this process: frames timed around the app's own update.
std::optional<FieldPlace> in_process(const fs::path& data_file, int hosts, const std::string& query) {
    auto platform = bench_support::headless_1x_application("vorlinth-hosts-search-bench");
    if (!platform) return std::nullopt;
    auto& app = platform;
    auto desktop = std::make_unique<vorlinth_desktop::DesktopApp>(vorlinth_desktop::open_named_data_file(data_file),
                                                                  vorlinth_desktop_prefs::UiPrefs{});
    const auto window =
        app->open_window({.title = "hosts search bench",
                          .size = {bench_support::ProgramOnXvfb::kWidth, bench_support::ProgramOnXvfb::kHeight}},
                         [&](ui_toolkit::Ui& ui) { (void)desktop->update(ui); });
    for (int i = 0; i < 6; ++i)
        app->step(true);
    const ui_toolkit::AccessNode* field = search_field(app->last_output(window));
    if (!field) {
        std::fprintf(stderr, "no search field in the header\n");
        return std::nullopt;
    }
    const FieldPlace place{field->rect.center().x, field->rect.center().y};
    auto* input = app->input(window);
    input->push(ui_toolkit::PointerMoved{{place.x, place.y}});
    input->push(ui_toolkit::PointerButtonEvent{.pos = {place.x, place.y}, .pressed = true});
    input->push(ui_toolkit::PointerButtonEvent{.pos = {place.x, place.y}, .pressed = false});
    // The frames of a person's pause between the click and the first key,
    // as the program has them (the page lays out a row of the cards the
    // first key will show in each).
    for (int i = 0; i < kKeyPause / std::chrono::milliseconds(16); ++i)
        app->step(true);
    // Each key's frame, and the frames after it until the page caught up.
    struct Key {
        std::string field;
        std::vector<double> frames;
        std::size_t found = 0;
    };
    std::vector<Key> keys;
    const auto timed_key = [&](const ui_toolkit::Event& event) {
        input->push(event);
        Key key;
        for (int f = 0; f < 1000; ++f) {
            const auto t = BenchClock::now();
            app->step(true);
            key.frames.push_back(ms_since(t));
            if (page_caught_up(*desktop)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        key.field = desktop->header_search;
        key.found = desktop->vault_view.hosts.size();
        keys.push_back(std::move(key));
    };
    for (char c : query)
        timed_key(ui_toolkit::TextEvent{std::string(1, c)});
    const std::size_t typed = keys.size();
    for (std::size_t i = 0; i < query.size(); ++i) {
        input->push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Backspace, .pressed = true});
        timed_key(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Backspace, .pressed = false});
    }
    std::printf("in this process, %d hosts, hosts page in a window of 1500x950 at 1x:\n", hosts);
    const auto summary = [&](const char* what, std::size_t from, std::size_t to) {
        std::vector<double> all;
        for (std::size_t i = from; i < to; ++i) {
            std::printf("  %-10s %6zu found, frames:", ("\"" + keys[i].field + "\"").c_str(), keys[i].found);
            for (double ms : keys[i].frames)
                std::printf(" %.2f", ms);
            std::printf(" ms\n");
            all.insert(all.end(), keys[i].frames.begin(), keys[i].frames.end());
        }
        std::printf("  %s: %zu frames, median %.2f ms, slowest %.2f ms\n", what, all.size(),
                    bench_support::share_at(all, 0.5), bench_support::share_at(all, 1));
    };
    summary("typing", 0, typed);
    summary("erasing", typed, keys.size());
    // An ordinary frame of the page: the pointer moving over the cards,
    // nothing typed (the group cards), then with every host listed ("app").
    const auto pointer_frames = [&](const char* what) {
        std::vector<double> frames;
        for (int i = 0; i < 40; ++i) {
            const float x = 80 + static_cast<float>(i % 20) * 60, y = 260 + static_cast<float>(i % 7) * 80;
            input->push(ui_toolkit::PointerMoved{{x, y}});
            const auto t = BenchClock::now();
            app->step(true);
            frames.push_back(ms_since(t));
        }
        std::printf("  pointer moving, %s: median %.2f ms, slowest %.2f ms\n", what,
                    bench_support::share_at(frames, 0.5), bench_support::share_at(frames, 1));
    };
    pointer_frames("nothing typed");
    input->push(ui_toolkit::PointerMoved{{place.x, place.y}});
    input->push(ui_toolkit::PointerButtonEvent{.pos = {place.x, place.y}, .pressed = true});
    input->push(ui_toolkit::PointerButtonEvent{.pos = {place.x, place.y}, .pressed = false});
    input->push(ui_toolkit::TextEvent{"app"});
    for (int f = 0; f < 1000 && (f < 3 || !page_caught_up(*desktop)); ++f)
        app->step(true);
    pointer_frames((std::to_string(desktop->vault_view.hosts.size()) + " hosts listed").c_str());
    const std::string self = std::to_string(::getpid());
    std::printf("  resident memory %.0f MiB, peak %.0f MiB\n", status_mib(self, "VmRSS"), status_mib(self, "VmHWM"));
    app->close_window(window);
    desktop->shutdown();
    return place;
}

// The built program on Xvfb on the hosts page, its frame report written
// when it ends.
int on_x(const fs::path& home, int hosts, const std::string& query, FieldPlace field) {
    const fs::path report = home / "frames.txt";
    bench_support::ProgramOnXvfb program(home);
    if (!program.start(bench_support::bench_desktop_program(VORLINTH_DESKTOP_PROGRAM),
                       {{std::string(vorlinth_desktop::kFrameReportVariable), report.string()}}))
        return 1;
    auto& x = program.x();
    const std::string pid = program.pid_text();
    bench_support::settle_process(program.pid());
    const double rss_idle = status_mib(pid, "VmRSS");
    const double peak_idle = status_mib(pid, "VmHWM");
    const double searched_s = std::chrono::duration<double>(BenchClock::now().time_since_epoch()).count();
    x.click(static_cast<int>(field.x), static_cast<int>(field.y));
    bench_support::settle_process(program.pid());
    for (char c : query) {
        x.type(std::string(1, c));
        std::this_thread::sleep_for(kKeyPause);
    }
    bench_support::settle_process(program.pid());
    const double rss_typed = status_mib(pid, "VmRSS");
    constexpr std::uint32_t kBackspace = 0xff08;
    for (std::size_t i = 0; i < query.size(); ++i) {
        x.key(kBackspace);
        std::this_thread::sleep_for(kKeyPause);
    }
    bench_support::settle_process(program.pid());
    const double peak = status_mib(pid, "VmHWM");
    program.stop();
    std::printf("the program on Xvfb 1600x1000, %d hosts, on the hosts page (load %s):\n", hosts,
                test_support::read_file("/proc/loadavg").c_str());
    std::printf("  ready after %.0f ms\n", program.ready_ms());
    std::printf("  resident memory idle %.0f MiB (peak %.0f MiB), after the search %.0f MiB, peak %.0f MiB\n", rss_idle,
                peak_idle, rss_typed, peak);
    std::printf("  frame report, \"%s\" typed and erased a key every %lld ms:\n", query.c_str(),
                static_cast<long long>(kKeyPause.count()));
    // The report's frames of the start (the splash, the hand-off and the
    // page's first frame, which lays out all its texts) apart from those of
    // the search: each line says when its frame ended on the clock this
    // process reads too.
    std::istringstream lines(test_support::read_file(report));
    std::string header;
    std::getline(lines, header);
    std::printf("    %s\n", header.c_str());
    std::vector<std::string> starting, searching;
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(" ms at ");
        const double ended_s = at == std::string::npos ? 0 : std::atof(line.c_str() + at + 7);
        (ended_s > searched_s ? searching : starting).push_back(line);
    }
    std::printf("    while the search was typed and erased:\n");
    for (const auto& line : searching)
        std::printf("      %s\n", line.c_str());
    std::printf("    before (the start):\n");
    for (const auto& line : starting)
        std::printf("      %s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int hosts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
    const std::string query = argc > 2 ? argv[2] : "app-12345";
    test_support::TempDir dir{"vorlinth-hosts-search-bench"};
    const fs::path home = dir / "home";
    const fs::path data_file = write_inventory(home / "data" / "kestrune" / "ssh" / "vault.json", hosts);
    std::printf("data file of %d hosts: %.1f MB\n", hosts, static_cast<double>(fs::file_size(data_file)) / 1e6);
    ::setenv("VORLINTH_CONFIG_DIR", home.c_str(), 1);
    const auto field = in_process(data_file, hosts, query);
    if (!field) return 1;
    return on_x(home, hosts, query, *field);
}
