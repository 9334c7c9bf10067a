// Run on quiet cores, e.g.
//   taskset -c 2-7 build/bench/bench/vorlinth-terminal/vorlinth-terminal-bench --benchmark_counters_tabular=true
// Targets: at least 25 MiB/s of plain text and 35 MiB/s of colour-heavy
// text into a 200 x 60 screen; scrollback memory at 200 columns at most 20 MB
// for 100,000 typical lines and 50 MB for 100,000 full-width lines.
//
// Runs of printable ASCII written straight into the grid (the sequence guard
// hands them to the screen, which writes all but the last byte and tells
// libvterm where the cursor went), pairs side by side at load 4 to 5.7:
// plain text 1923/597, 1640/524, 1516/513 ms (5,000 lines of scrollback)
// and 1837/590, 1624/559, 1542/524 ms (100,000) before/after, about three
// times as fast; colour-heavy text (words of 2 to 15 letters between colour
// changes, mostly too short to take the path) 1653/1575, 1393/1276,
// 1230/1478 ms, unchanged. Runs of 4 bytes and more instead of 8 made no
// difference beyond the swings. Profile of the plain text after: the
// scrollback's row encoding 27 %, writing the cells 24 %, the guard's walk
// over the bytes 11 %, libvterm under 6 %. Final form, load 4 to 5, three
// pairs at 100,000 lines: plain 1459/374, 1458/378, 1508/386 ms (3.9 times
// as fast); colour-heavy 1186/1111, 1164/1125, 1214/1119; Hangul 1412/1528,
// 1376/1570, 1440/1531 (the guard now walks every byte instead of looking
// for ESC alone, about 8 % more on text without ASCII runs).
//
// The scrollback's row encoder taking a run of plain cells in a loop of two
// word comparisons (colours, then marks, attributes and flags) instead of
// five field comparisons a cell: BM_Plain/5000, pairs side by side at load
// about 5, before/after 1676/1500, 1733/1458, 1667/1541, 1720/1525,
// 1729/1898 ms; BM_ColourHeavy/5000, where runs are short, within the
// swings: 1316/1344, 1220/1428, 1181/1285, 1286/1276, 1364/1401 ms.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>
#include <string>
#include <string_view>

#include "vorlinth_terminal/terminal_screen.hpp"

namespace {

using vorlinth_terminal::TerminalScreen;

constexpr std::size_t kTotal = 100u << 20;
constexpr std::size_t kChunk = 16u << 10;  // what a session hands the screen at a time
constexpr std::uint16_t kRows = 60;
constexpr std::uint16_t kCols = 200;

const char* const kWords[] = {
    "the", "build", "finished",      "in",  "seconds", "warning:", "unused",    "variable", "src/main.cpp:42", "error",
    "ok",  "GET",   "/api/v1/items", "200", "1532ms",  "user",     "connected", "from",     "10.0.0.17",       "port"};

// A few MiB of text, fed again and again up to 100 MiB.
enum class Kind { Plain, Colour, Hangul };

std::string sample(Kind kind) {
    std::mt19937 rng(7);
    std::string out;
    while (out.size() < (4u << 20)) {
        std::size_t width = 0;
        const std::size_t target = 60 + rng() % 40;  // typical lines: about 80 columns
        while (width < target) {
            if (kind == Kind::Hangul) {
                const char32_t syllable = 0xAC00 + rng() % 11172;
                out += static_cast<char>(0xE0 | (syllable >> 12));
                out += static_cast<char>(0x80 | ((syllable >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (syllable & 0x3F));
                width += 2;
                if (rng() % 4 == 0) {
                    out += ' ';
                    ++width;
                }
                continue;
            }
            const std::string_view word = kWords[rng() % std::size(kWords)];
            if (kind == Kind::Colour) {
                // Like coloured compiler or `ls --color` output: every word styled.
                out += "\x1b[";
                out += rng() % 3 == 0 ? "1;" : "";
                out += "38;5;" + std::to_string(rng() % 256) + "m";
                out += word;
                out += "\x1b[0m ";
            } else {
                out += word;
                out += ' ';
            }
            width += word.size() + 1;
        }
        out += "\r\n";
    }
    return out;
}

void feed_100_mib(benchmark::State& state, Kind kind) {
    static const std::string texts[] = {sample(Kind::Plain), sample(Kind::Colour), sample(Kind::Hangul)};
    const std::string& text = texts[static_cast<int>(kind)];
    const auto capacity = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        TerminalScreen screen(kRows, kCols, capacity);
        std::size_t fed = 0;
        while (fed < kTotal) {
            for (std::size_t at = 0; at < text.size() && fed < kTotal; at += kChunk) {
                const std::string_view chunk = std::string_view(text).substr(at, kChunk);
                screen.feed(chunk);
                fed += chunk.size();
            }
        }
        benchmark::DoNotOptimize(screen.cursor());
        state.counters["scrollback_MB"] = static_cast<double>(screen.scrollback_memory()) / 1e6;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void BM_Plain(benchmark::State& state) {
    feed_100_mib(state, Kind::Plain);
}
void BM_ColourHeavy(benchmark::State& state) {
    feed_100_mib(state, Kind::Colour);
}
void BM_Hangul(benchmark::State& state) {
    feed_100_mib(state, Kind::Hangul);
}

BENCHMARK(BM_Plain)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ColourHeavy)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hangul)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 lines of scrollback at 200 columns: memory the scrollback reports
// and what the heap grew by.
void scrollback_memory(benchmark::State& state, const std::string& line) {
    for (auto _ : state) {
        const std::size_t heap_before = mallinfo2().uordblks;
        TerminalScreen screen(kRows, kCols, 100000);
        for (int i = 0; i < 100000 + kRows; ++i)
            screen.feed(line);
        state.counters["scrollback_MB"] = static_cast<double>(screen.scrollback_memory()) / 1e6;
        state.counters["heap_MB"] = static_cast<double>(mallinfo2().uordblks - heap_before) / 1e6;
        state.counters["lines"] = static_cast<double>(screen.scrollback_len());
    }
}

void BM_MemoryTypicalLines(benchmark::State& state) {
    // 80 characters with a few style runs
    scrollback_memory(state,
                      "\x1b[32m2024-05-01 12:00:01\x1b[0m \x1b[1mINFO\x1b[0m request served for user alice in 12 ms "
                      "status ok (cache hit)\r\n");
}

void BM_MemoryFullWidthLines(benchmark::State& state) {
    std::string line = "\x1b[33m";
    for (int i = 0; i < 100; ++i)
        line += "\xed\x95\x9c";  // 100 wide characters fill the 200 columns
    scrollback_memory(state, line + "\x1b[0m\r\n");
}

void BM_MemoryFullRowsOfAscii(benchmark::State& state) {
    std::string line;
    for (int i = 0; i < kCols; ++i)
        line += static_cast<char>('a' + i % 26);
    scrollback_memory(state, line + "\r\n");
}

BENCHMARK(BM_MemoryTypicalLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryFullWidthLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryFullRowsOfAscii)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
