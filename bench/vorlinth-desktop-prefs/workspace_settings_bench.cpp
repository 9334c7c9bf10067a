// The workspace settings of a heavy user: 50 saved configurations, each with
// a desktop of 32 spaces (each a grid of host areas, every eighth with an
// extra window) and 256 tabs in 16 groups. Written pretty, as "ui.json"
// holds it, that is about 6.9 MB (3.6 MB compact; the counters say). Reading
// ends with the repair of every layout and desktop and must stay under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_domain/json/document.hpp"

namespace {

namespace json = vorlinth_domain::json;
using namespace vorlinth_desktop_prefs::workspace;

// Puts n into the last four bytes, highest byte first, and sets the version 4 and variant bits in
// bytes 6 and 8. The same n gives the same id again, which is how tabs, groups, spaces and windows
// below refer to each other without a lookup. For n = 100001 (0x000186A1) the last bytes are 00 01
// 86 A1.
Uuid make_id(std::uint32_t n) {
    Uuid id;
    id.bytes[6] = 0x40;
    id.bytes[8] = 0x80;
    for (int i = 0; i < 4; ++i)
        id.bytes[12 + i] = static_cast<std::uint8_t>(n >> (8 * (3 - i)));
    return id;
}

// The four panes hold the hosts seed to seed + 3, and hosts repeats the pane ids. Layouts with
// neighbouring seeds therefore share three of their four hosts.
WorkspaceLayout grid_layout(std::uint32_t seed) {
    WorkspaceLayout layout;
    layout.arrangement = Arrangement::Grid;
    layout.x = 0.45f;
    for (std::uint32_t i = 0; i < 4; ++i) {
        layout.panes[i] = Pane::host(make_id(seed + i));
        layout.hosts[i] = layout.panes[i].id;
    }
    layout.scenes[4] = SceneKind::MathKoch;
    layout.place = "120,80,1.25,DP-1";
    return layout;
}

// Ids are offsets from base: spaces from 0, tabs from 1000, windows from 5000, groups from 9000.
// The largest is base + 9015, so callers whose bases lie 100000 apart get no clashes.
Desktop large_desktop(std::uint32_t base) {
    Desktop desktop;
    for (std::uint32_t g = 0; g < 16; ++g)
        desktop.groups.push_back({make_id(base + 9000 + g), "group " + std::to_string(g), std::uint8_t(g % 6), false});
    for (std::uint32_t t = 0; t < 256; ++t)
        desktop.tabs.push_back(
            {make_id(base + 1000 + t), {TerminalRef::Kind::Ssh, make_id(500 + t % 40)}, make_id(base + 9000 + t % 16)});
    for (std::uint32_t s = 0; s < 32; ++s) {
        Space space{
            make_id(base + s), "작업 공간 " + std::to_string(s + 1), std::uint8_t(s % 6), grid_layout(500 + s), {}, {}};
        // Eight tab numbers are set aside per space: the first four go into its own panes, the
        // next two into its extra window if it has one. Space 24 takes tabs 1192 to 1195 and its
        // window 1196 and 1197, so no tab is placed twice.
        for (std::uint32_t a = 0; a < 4; ++a)
            space.tabs[a] = make_id(base + 1000 + s * 8 + a);
        if (s % 8 == 0) {
            Window window{make_id(base + 5000 + s), grid_layout(600 + s), "1400,90,1,HDMI-1", {1200, 800}, false};
            window.layout.arrangement = Arrangement::Columns;
            space.layout.windows.push_back(window);
            // Carries the id of the window just added to the layout; this ties the tabs to that
            // window.
            SpaceWindow tabs{window.id, {}};
            for (std::uint32_t a = 0; a < 2; ++a)
                tabs.tabs[a] = make_id(base + 1000 + s * 8 + 4 + a);
            space.windows.push_back(tabs);
        }
        desktop.spaces.push_back(std::move(space));
    }
    // base itself is the id of the first space, so the selection points at a space that exists.
    desktop.selected = {Screen::Kind::Workspace, make_id(base)};
    return desktop;
}

Settings large_settings() {
    Settings settings;
    settings.current = grid_layout(500);
    for (std::uint32_t c = 0; c < 50; ++c) {
        const std::uint32_t base = 100000 * (c + 1);
        settings.saved.push_back(
            {make_id(base + 99999), "configuration " + std::to_string(c), grid_layout(700 + c), large_desktop(base)});
        // The digit repeats after ten configurations, so each key combination occurs five times:
        // "Ctrl+Alt+0" stands for configurations 0, 10, 20, 30 and 40.
        settings.bindings.push_back(
            {{WorkspaceCommand::Kind::Apply, make_id(base + 99999)}, "Ctrl+Alt+" + std::to_string(c % 10)});
    }
    settings.active = settings.saved[0].id;
    return settings;
}

const std::string& settings_text() {
    // Built on the first call and kept until the program ends. Both benchmarks call this before
    // their loops, so building the text is never timed.
    static const std::string text = [] {
        auto written = json::to_text(large_settings(), json::Layout::Pretty);
        if (!written) std::abort();
        return *written;
    }();
    return text;
}

void BM_ReadAndRepairSettings(benchmark::State& state) {
    const std::string& text = settings_text();
    for (auto _ : state) {
        auto settings = json::read_document<Settings>(text);
        // The count also catches a read that succeeds but loses configurations, which would make
        // the time look better than it is.
        if (!settings || settings->saved.size() != 50) std::abort();
        benchmark::DoNotOptimize(settings);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["compact_bytes"] =
        static_cast<double>(json::to_text(*json::read_document<Settings>(text), json::Layout::Compact)->size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadAndRepairSettings)->Unit(benchmark::kMillisecond);

void BM_WriteSettings(benchmark::State& state) {
    // Writes the settings as they come out of reading, thus after the repair, not the value
    // large_settings() built.
    const auto settings = json::read_document<Settings>(settings_text());
    if (!settings) std::abort();
    for (auto _ : state) {
        auto text = json::to_text(*settings, json::Layout::Pretty);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteSettings)->Unit(benchmark::kMillisecond);

}  // namespace
