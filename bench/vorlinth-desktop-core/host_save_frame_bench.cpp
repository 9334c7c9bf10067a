// The frame that saves a host, over a data file of 50,000 hosts (the
// benchmarks' large inventory: 200 groups three levels deep), in this
// process: the app in a headless window of 1500 x 950 at 1x on the hosts
// page, a stored host selected and opened in the host editor (as the card's
// pencil does), its address and user name changed (with "new-tags", also a
// tag nobody has yet typed in), and the editor's save made inside a frame. Timed: that frame
// (and in it the save and the app's update apart), the slowest frame after
// it until the data file holds the change and the data file's watch has
// looked at the file since (the writer's time is printed apart), and the
// next save's frame after the write, all over several saves; counted: the
// saves after which the lists were read again.
//
//   vorlinth-desktop-host-save-bench [hosts [saves [new-tags]]]     default: 50000 5
//
// Measured (Release, taskset -c 2-14, 50,000 hosts, data file 55.6 MB, five
// saves, other builds running on the same cores):
//   saves on the store's writer thread, the editor's seven changes each a
//   save of its own, the lists read again after it (load average 8.8):
//   idle frame median 1.9 ms; frame that saves median 481.9 ms, slowest
//   532.4 ms; slowest frame until the file holds the change median 49.5 ms.
//   The editor's steps on the one record in one save, the saved record put
//   into the lists in place, the service's reads sharing the kept data set
//   instead of copying it (the host drawer read every host's copy in each
//   frame): load average 10-13, frame that saves median 29.3-34.1 ms
//   (47.8 ms at load 14 beside a sanitizer build), slowest frame until the
//   file holds the change median 9.4-13.0 ms; save to written 335-588 ms;
//   resident 210 MiB, peak 303 MiB. The slowest save frame (80-330 ms) is
//   the first one, whose load compares the bytes of the file this bench
//   wrote a moment before it started (a settled file is known by its
//   identity).
//   The watch took our own write for another program's (it knew the
//   written file by its time alone) and read all the lists again about two
//   seconds after every save, an 87-94 ms frame the bench did not wait
//   for; the write's outcome now tells the file as the write left it, and
//   a save's record put in place keeps the hosts page's listing. A/B in the
//   same minutes, load average 17.7-21.9 (other builds and benches on the
//   machine), five saves each: lists read again after our own save 5 of 5
//   before, 0 of 5 after; slowest frame until the watch has looked median
//   87.2-94.0 ms before, 10.0-15.4 ms after (slowest 13.3-28.8 ms); frame
//   that saves median 30.6-39.5 ms before, 26.6-36.2 ms after, of it the
//   update 13.6-15.3 ms before, 7.2-8.5 ms after, the save 7.5-15.5 ms
//   (both; the rest of the frame is the painting of the window).
//   Not yet within 16 ms: the frame that saves. At 1,000 hosts it took
//   12.7 ms (the editor closing and the page and drawer drawn anew); at
//   50,000 hosts the save still walks the host list several times (finding
//   the host, replacing it, the save check of every host's tmux name, the
//   list's place), about 1 ms each, and the update's 7-8 ms are the page
//   and the drawer (which finds and resolves the selected host each frame).
//   Profiled (perf, the save frames alone): the drawer walked every host
//   twice a frame (its find, and the store's resolve by reference text,
//   about 4 ms), the save walked them four times (the editor's login check,
//   the store's find and replace, the lists' place), and the first save
//   registered the inventory's two tags (three saves, so the watch read the
//   file again after it: 87-97 ms). Now the drawer keeps the host's place
//   and resolved login until the lists change (the save's own record
//   resolved as stored), the editor and the lists find a host where they
//   last saw it, the store replaces the record where it found it by id, and
//   the saves an editor's save makes for its own tags are known to the
//   lists; the bench's file has its tags registered, as the program leaves
//   them. A/B, main's binary and this one alternately: load average 7.4-7.6,
//   save frames 15.3-17.5 ms (save 2.6-3.5, update 3.1-3.4) against main's
//   median 28.0-34.0 ms (save 10.3-14.3, update 7.0-9.2); load 6.3-9.5
//   (test runs beside), median 20.2-25.9 ms (in order 28.4 20.2 18.0 17.6
//   25.7) against 26.8-32.3 ms; slowest frame until the watch has looked
//   median 8.1-9.7 ms against 13.0-18.2 ms, no reload against one.
//   Still over 16 ms: what is left is the painting of the window the
//   editor leaves (about 10 ms here; the frame that saves at 1,000 hosts is
//   14.8-19.7 ms with a 0.5 ms save), and the first save, which also opens
//   the drawer and lays the page out narrower (update 14 ms).
//   Profiled again (perf, the save frames alone, load 3-7): the save was
//   3-4.8 ms, of it the store's search of the host by id 1.8 ms and the save
//   check of every host's tmux name 1.4 ms; the rest of the frame the
//   update's 3 ms (mostly the group cards) and the painting, 8-9 ms. The
//   first save's frame (22-38 ms) was the bench's own doing: it opened the
//   editor on a host nobody had selected, so that frame also opened the
//   drawer, and the page's cards laid their texts out anew at the narrower
//   width (7 ms of text shaping) with the drawer's first fonts (2 ms); the
//   card's pencil and the session rail select the host first, and the
//   bench now does so too. A tag typed into the editor (unregistered tags,
//   or "new-tags") made the save 41.8 ms (a 63.9 ms frame): a frame's start
//   of the writer with nothing queued stayed set, so the tag's save went to
//   the writer alone, which held that data set while it wrote, and the
//   host's save then copied all of it. Now a start covers only the saves
//   queued before it, the store finds a host through an index of its hosts'
//   places kept beside the data set (made with it at load, and by the writer
//   beside a write; kept across saves of one host and of records beside the
//   hosts), and such saves check only the changed host. A/B, main's binary
//   and this one alternately, load average 6.1-6.9 (a build running): frame
//   that saves median 14.6-15.4 ms, slowest 22.4-31.0 (save 2.4-3.4, update
//   3.0-3.1; in one of two runs one reload, a 78 ms frame) against median
//   11.8-12.1 ms, every frame 10.5-14.0 ms (save 0.3-0.5, update 2.3-3.7);
//   slowest frame until the watch has looked median 6.7-7.4 against
//   5.2-5.9 ms, no reload. With "new-tags" (load 6.6): 11.3-13.3 ms, save
//   0.4-0.6 ms. Quiet machine (load 2.3): 12.1-13.2 ms. Again at load
//   3.0-4.8 (other benches beside): main median 16.1-20.4 ms, slowest
//   23.5-25.0 (save 3.0-4.2), this one median 12.6-13.1 ms, 11.3-17.6
//   (save 0.4-0.7; the two frames over 16 ms had a 4.2-4.7 ms update, the
//   page's drawing), "new-tags" 11.7-17.7 ms (the first, over 16 ms, with a
//   4.2 ms update). Memory: resident 216-217 MiB against 214, peak 308-309
//   against 306-307 (the index of the hosts' places). The frame that both
//   saves and opens the drawer (a new host saved with none selected) still
//   takes about 21 ms: its update is 10 ms of the cards' text laid out at
//   the new width.
//   Measured apart from the change above (on the bench before it): the
//   window's painting when the editor closes was the whole window's
//   (8-10 ms at 1500 x 950 here: the scrim goes, though only one card under
//   it changed). Now the toolkit keeps the pixels of the layers under a
//   scrim while it shows and copies them back when it goes, painting only
//   what changed under it (it paints normally where a quarter of it or
//   more changed, as in the first save). The window's painting is now
//   printed apart (the toolkit's own time of that frame's present). Main's build and this one
//   alternately, Release, not pinned, other helpers' builds running:
//     50,000 hosts, load 5.0-6.3: frames that save after the first 14.3-
//     16.9 ms on main, 8.4-11.7 ms now (painting median 2.4-2.6 ms, slowest
//     9-12 ms: the first save's); the first save 22.8-23.8 against 24.2-
//     30.6 ms; resident 214 MiB, peak 306-307 MiB both (the kept pixels,
//     5.6 MiB at this size, 23 MiB at 2x, live only while a scrim shows).
//     1,000 hosts, load 5.6-11.2, six runs each: 12.1-20.9 ms on main,
//     6.2-11.6 ms now (painting median 2.6-3.8 ms); the first save 21.1-
//     25.4 ms (41.1 once) against 21.4-29.4 ms.
// - the tree with all of the above on a quiet machine (Release, load 1.4-
//   3.1, nothing else running), 50,000 hosts, two runs each: five saves
//   of an address, the frames that save 6.1-7.5 ms (the save 0.4-0.6 ms,
//   the update after it 2.8-3.4, painting median 2.5-2.7 ms), the slowest
//   frame until the watch has looked 7.95 and 8.90 ms; each save typing a
//   new tag, the frames that save 5.8-8.5 ms, until the watch has looked
//   8.85 and 9.12 ms; no lists read again; resident 214 MiB, peak 307 MiB.
// - with a large changed part of 32 texts or more painted in bands of rows
//   (see the hosts-search bench), Release, a faster machine of 15 cores at
//   load 1.2-1.6, two runs each: five saves of an address, the frames that
//   save 2.8-5.0 ms (the save 0.2-0.4 ms, the update after it 1.7-2.8,
//   painting median 0.94 and 1.11 ms), the slowest frame until the watch
//   has looked 5.35 and 4.61 ms; with new tags, the frames that save
//   slowest 4.86 and 4.93 ms, until the watch has looked 5.56 and 5.97 ms;
//   no lists read again; resident 214-215 MiB, peak 307 MiB.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "headless_frames.hpp"
#include "large_inventory.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/start/start_switches.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_storage/background_saves.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A field of /proc/self/status ("VmRSS", "VmHWM") in MiB.
double status_mib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Whether the file, read through a handle of its own, holds the host with
// this address.
bool file_holds(const fs::path& file, const vorlinth_domain::Uuid& host, const std::string& address) {
    auto data = vorlinth_storage::load_vault(vorlinth_storage::VaultHandle(file));
    if (!data) return false;
    return std::any_of(data->hosts.begin(), data->hosts.end(),
                       [&](const auto& h) { return h.id == host && h.address == address; });
}

int run(int hosts, int saves, bool new_tags) {
    test_support::TempDir home("vorlinth-host-save-bench");
    // The app's preferences and data folder stay in the bench's folder.
    ::setenv("VORLINTH_CONFIG_DIR", home.path().c_str(), 1);
    ::setenv("KESTRUNE_DATA_HOME", (home / "data").c_str(), 1);
    const fs::path file = home / "vault.json";
    auto inventory = bench_support::large_inventory(hosts);
    // The hosts' tags registered, as the program's own changes leave them:
    // the editor's save then registers none (two more saves through the
    // store, which the watch must read again).
    for (const char* name : {"prod", "web"}) {
        auto tag = vorlinth_domain::Tag::create(inventory.vaults.front().id, name);
        if (!tag) return 1;
        inventory.tags.push_back(std::move(*tag));
    }
    if (!vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(file), inventory)) return 1;
    const double file_mb = static_cast<double>(fs::file_size(file)) / 1e6;
    auto platform = bench_support::headless_1x_application("vorlinth-host-save-bench");
    if (!platform) return 1;
    auto& app = platform;
    auto desktop = std::make_unique<vorlinth_desktop::DesktopApp>(vorlinth_desktop::open_named_data_file(file),
                                                                  vorlinth_desktop_prefs::UiPrefs{});
    bool save_now = false;
    bool saved = false;
    // Within the frame that saves: the save (the editor's save button's
    // work), and the app's update that draws the result.
    double save_ms = 0;
    double update_ms = 0;
    const auto window = app->open_window({.title = "host save bench", .size = {1500, 950}}, [&](ui_toolkit::Ui& ui) {
        const auto start = Clock::now();
        // The editor's save button does this within its frame.
        if (std::exchange(save_now, false)) saved = vorlinth_desktop::save_host_editor(*desktop, ui.ctx());
        save_ms = bench_support::ms_since(start);
        const auto drawn = Clock::now();
        (void)desktop->update(ui);
        update_ms = bench_support::ms_since(drawn);
    });
    for (int i = 0; i < 6; ++i)
        app->step(true);
    const auto timed_step = [&] { return bench_support::timed_step(*app); };
    const std::vector<double> idle = bench_support::timed_steps(*app, 10);

    std::vector<double> save_frames;
    std::vector<double> save_parts;
    std::vector<double> update_parts;
    // The window's painting in that frame (the editor closes over the page).
    std::vector<double> paint_parts;
    std::vector<double> after_frames;
    std::vector<double> written_ms;
    int reloads = 0;
    // Hosts far into the list, a different one each time.
    for (int n = 0; n < saves; ++n) {
        const auto& host = inventory.hosts[static_cast<std::size_t>((hosts / 2 + n * 997) % hosts)];
        // As the card's pencil (and the session rail) open the editor: the
        // host selected, its drawer open beside the page.
        desktop->selected_host = host.id;
        vorlinth_desktop::load_host_into_editor(*desktop, host.id);
        app->step(true);
        const std::string address = "10.200." + std::to_string(n) + ".7";
        desktop->host_editor.form.address = address;
        desktop->host_editor.form.username = "ops" + std::to_string(n);
        // A tag nobody has yet, typed into the editor: its save registers it
        // first (a save of its own through the store).
        if (new_tags) desktop->host_editor.form.tags += ", typed" + std::to_string(n);
        save_now = true;
        const auto start = Clock::now();
        save_frames.push_back(timed_step());
        paint_parts.push_back(std::chrono::duration<double, std::milli>(app->paint_stats(window).last_paint).count());
        save_parts.push_back(save_ms);
        update_parts.push_back(update_ms);
        if (!saved) {
            std::fprintf(stderr, "the save was refused: %s\n", desktop->status_message.value_or("").c_str());
            return 1;
        }
        // The frames until the writer is done, as the program draws them.
        double slowest = 0;
        while (vorlinth_storage::background_saves_pending(desktop->store->handle()) &&
               bench_support::ms_since(start) < 120000) {
            slowest = std::max(slowest, timed_step());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        written_ms.push_back(bench_support::ms_since(start));
        // The frame that takes the outcome in, and those until the data
        // file's watch has looked at the file since: a reload of our own
        // save there would be a long frame after every save.
        const auto revision = desktop->vault_view.revision;
        const auto written = Clock::now();
        do {
            slowest = std::max(slowest, timed_step());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (bench_support::ms_since(written) < (vorlinth_desktop::kDataFileWatchSeconds + 0.5) * 1000);
        if (desktop->vault_view.revision != revision) ++reloads;
        after_frames.push_back(slowest);
        if (!file_holds(file, host.id, address)) {
            std::fprintf(stderr, "the data file does not hold the change\n");
            return 1;
        }
    }
    std::printf("in this process, %d hosts, data file %.1f MB, window 1500x950 at 1x, hosts page%s:\n", hosts, file_mb,
                new_tags ? ", each save typing a new tag" : "");
    std::printf("  idle frame: median %.2f ms\n", bench_support::share_at(idle, 0.5));
    std::printf("  frame that saves the host editor: median %.2f ms, slowest %.2f ms (%d saves)\n",
                bench_support::share_at(save_frames, 0.5), *std::max_element(save_frames.begin(), save_frames.end()),
                saves);
    std::printf("    in order:");
    for (const double ms : save_frames)
        std::printf(" %.1f", ms);
    std::printf(" ms\n");
    std::printf("    of it the save %.2f ms, the update after it %.2f ms (medians); in order:",
                bench_support::share_at(save_parts, 0.5), bench_support::share_at(update_parts, 0.5));
    for (std::size_t i = 0; i < save_parts.size(); ++i)
        std::printf(" %.1f+%.1f", save_parts[i], update_parts[i]);
    std::printf(" ms\n");
    std::printf("    of it the window's painting: median %.2f ms, slowest %.2f ms\n", bench_support::share_at(paint_parts, 0.5),
                bench_support::share_at(paint_parts, 1));
    std::printf("  slowest frame until the watch has looked at the written file: median %.2f ms, slowest %.2f ms\n",
                bench_support::share_at(after_frames, 0.5), *std::max_element(after_frames.begin(), after_frames.end()));
    std::printf("  lists read again after our own save: %d of %d saves\n", reloads, saves);
    std::printf("  save to written (writer thread): median %.0f ms\n", bench_support::share_at(written_ms, 0.5));
    std::printf("  resident memory %.0f MiB, peak %.0f MiB\n", status_mib("VmRSS"), status_mib("VmHWM"));
    app->close_window(window);
    desktop->shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int hosts = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int saves = argc > 2 ? std::atoi(argv[2]) : 5;
    const bool new_tags = argc > 3 && std::string_view(argv[3]) == "new-tags";
    if (hosts < 2 || saves < 1 || (argc > 3 && !new_tags)) {
        std::fprintf(stderr, "usage: %s [hosts >= 2 [saves >= 1 [new-tags]]]\n", argv[0]);
        return 2;
    }
    return run(hosts, saves, new_tags);
}
