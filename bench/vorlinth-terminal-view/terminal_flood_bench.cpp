// A 100 MB `cat` of text in a local terminal tab of the built program, as a
// person runs it: the program on an X server of its own (Xvfb, 1600 x 1000),
// its terminal at 160 x 45 cells, typed into through XTest; and the same in
// st (Debian's "stterm", `apt-get install stterm`) when it is installed.
// For each it prints, as medians of its runs:
// - the time from Return to the screen filled by what the command prints
//   after the file (the output's end on screen),
// - the terminal's own processor time per MB (user and system, of its
//   process only: not the shell's nor cat's),
// - how often the picture of the terminal changed during the flood (a
//   column of pixels across every row, looked at as fast as the X server
//   answers: a lower bound of the presents per second),
// - how long after the output's end a key typed during the flood shows,
// and the program's time as a multiple of st's.
//
//   vorlinth-terminal-flood-bench [MB] [runs]     default: 100 MB, 3 runs each
//   VORLINTH_BENCH_PROGRAM=<path>                  another build of the program
//
// Figures (RelWithDebInfo, 100 MB, medians of 3 runs, the same minutes, the
// machine shared with other builds at load 7 to 10 on 15 cores):
// - output read 4 KiB at a time (one hand-over per read of the terminal):
//   5.31 s, 73.3 ms of processor time per MB; st 2.72 s, 25.7 ms (1.95x);
// - what waits read at once, up to 16 KiB a hand-over: 4.72 s, 62.1 ms per
//   MB; st 2.77 s, 26.1 ms (1.70x). The window's thread is then the bound:
//   parsing the output (about a quarter of the process's time), drawing the
//   rows at 60 frames a second, and the trigger engine's line collector.
// - the line collector reading each chunk in place (no lossy copy), the
//   query scanner leaping over plain text to the next escape, and the
//   scrollback's row encoder taking plain ASCII cells of one run on a short
//   path (100 MB, medians of 3 runs, two A/B pairs in the same minutes
//   while other helpers built, load 2 to 9): before 3.36 and 5.11 s, 47.7
//   and 66.2 ms per MB (1.37x and 1.90x st); after 3.44 and 3.66 s, 48.4
//   and 50.8 ms per MB (st itself swung from 2.45 to 5.55 s meanwhile).
//   The load's swings are larger than the change: measure again on an idle
//   machine. Decoding in place (no validity pass either) came later and
//   could not be timed for the load. The window's
//   thread stays the bound: libvterm's parse and its glyph callback (about
//   half of it), the scrollback's row encoding (a tenth), the drawing of
//   the rows (a twentieth). The screen bench (plain text, 5,000 lines of
//   scrollback) went from 1747 to 1639 ms, medians of 5.
// - Profiled again (perf, 100 MB, load 10 to 15). Mid-flood at 20 to 23 MB/s
//   the window's thread spends about three quarters of its samples parsing
//   (libvterm and the screen's callbacks) and under a fifth drawing (rows
//   built, then painted); at 5 MB/s on a machine at load 15 drawing was
//   nearly half, most of it the glyph sprites' per-glyph drawImage and their
//   table look-ups. In the screen bench the glyph callback is a quarter of
//   the parse, the scrollback's row encoding and row clearing a ninth,
//   libvterm the rest. The reader threads take about a third of the
//   process's processor time; per MB about 400 reads of some 2.5 KB, 340
//   polls, 1,200 futex calls and 840 context switches.
// - Glyph sprites blended straight into the window's image (the raster
//   engine's arithmetic, four pixels at a time, sprites cropped to their
//   ink, one look-up a glyph) and the grid row's cache key hashed a word at
//   a time: the frame bench (200 x 60, every cell changed) went from 6.17,
//   5.40, 6.51 and 5.86 ms to 4.80, 4.77, 5.51 and 4.49 ms (pairs run one
//   after the other), the widget's part from 1.87 to 1.63 ms. In the flood
//   it does not show beyond the load's swings (3 pairs at load 10 to 13):
//   before 4.35, 4.07 and 3.62 s, 45.7, 53.0 and 49.5 ms per MB; after
//   4.29, 3.49 and 4.06 s, 52.2, 48.8 and 53.8 ms per MB; st meanwhile 2.6
//   to 3.4 s and 25 to 28 ms per MB (1.14x to 1.55x). A prefetch of the
//   cells ahead in the glyph callback was tried and dropped: pairs run side
//   by side differed by no more than a build against itself (10 %).
// - The glyph callback reads no cell past the row's extent (all default
//   blanks), where a flood's glyphs land on rows just scrolled in: its
//   stall on the cell's first read went. Screen bench, plain text, pairs
//   run side by side: 2331/3138, 2349/2358, 2198/2121, 1800/2016,
//   1649/2453, 1757/1969, 1982/2304, 1881/2667 ms (after/before); colour
//   text, where escapes dominate, unchanged. The flood with all three
//   (load 15 to 19, the pairs st started in): before 6.34 and 3.71 s, 66.9
//   and 51.7 ms per MB (1.38x and 1.30x st); after 4.94 and 3.22 s, 53.8
//   and 47.1 ms per MB (1.32x and 1.25x); st 2.6 to 4.6 s, 24.5 to 26 ms
//   per MB. Still within the load's swings.
// - Clearing a row of default blanks (one per line scrolled in) as zero
//   bytes, not cell by cell: screen bench, plain text, pairs side by side
//   2710/2678, 2527/2734, 2728/2698, 2625/2694, 2536/2738, 2124/2485,
//   1626/2181, 2117/2459 ms (after/before). The flood with all four
//   against the build before them (load 8 to 11, two of three pairs st
//   started in): before 5.88 and 7.70 s, 73.9 and 86.5 ms per MB; after
//   4.99 and 9.09 s, 65.3 and 101.7 ms per MB; st itself took 3.4 to 10.6 s
//   and 29 to 47 ms per MB in those minutes, so no figure of them stands
//   for the change.
// - What bounds it now: the window's thread parses at about 21 ms per MB
//   (the screen bench's 100 MiB in about 2.1 s) besides its frames, while
//   st's whole run takes 2.5 to 3.4 s. Reaching st's time needs the parse
//   off the window's thread (the frame drawing a copy of the visible rows),
//   or a parse cheaper than libvterm's call per glyph.
// - The parse off the window's thread: a parser thread (`OutputParser`)
//   runs rounds of `parse_session_output` under the sessions' lock, within
//   the poll's limits per session and round (32 events, about 64 KiB, the
//   4 ms budget between sessions); the frame holds the lock for its pass and
//   is let in between two rounds; the work between frames only wakes the
//   parser. Events other than output are held for the window's poll. 100
//   MB, medians of 3 runs: at load 6, 2.74 s and 46.1 ms per MB, st 2.73 s
//   and 25.6 ms (1.00x); A/B against the build before it, interleaved, at
//   load 11 to 15 while others built: before 5.48 s, 71.7 ms per MB (1.28x
//   st, 4.28 s); after 5.69, 5.24 and 5.26 s, 83.0, 84.4 and 80.2 ms per MB
//   (0.85x, 0.96x and 1.08x st, st 4.9 to 6.7 s). About 60 picture changes
//   a second throughout, the key shown 0.1 ms after the output's end. The
//   time is bound by the parse now, not by the window's thread; the
//   processor time per MB did not go down (the parser's rounds and the hand
//   over from the reader threads): fewer, larger hand-overs are next.
// - Every frame wakes the parser too (frames back to back never reached the
//   work between frames, and a worker's events waited for the first pause).
//   100 MB, medians of 3 runs, two runs at load 6.5 to 7.4: 2.27 and 2.19 s,
//   39.3 and 39.6 ms per MB; st 1.83 and 2.12 s, 18.1 and 20.2 ms per MB
//   (1.24x and 1.03x). 60 picture changes a second, the key shown 0.1 ms
//   after the output's end.
// - Tried and dropped: the workers' wake-ups sent straight to the parser
//   (not to the window, which then woke the parser), so the window wakes
//   once a round instead of once a piece. Interleaved with the two runs
//   above in the same minutes: 2.25 and 2.34 s, 37.8 and 39.4 ms per MB; st
//   1.94 and 2.12 s (1.16x and 1.10x). No change beyond the swings: the
//   hop through the window is not where the processor time goes.
// - Runs of printable ASCII written straight into the grid by the screen
//   (all but a run's last byte, then a relative cursor move and the last
//   byte through libvterm), so libvterm no longer decodes and calls back per
//   glyph of plain text. 100 MB, medians of 5 runs, three pairs interleaved
//   with the build before at load 4.8 to 5.8 while two other helpers
//   measured: before 2.82, 2.62 and 2.45 s, 47.9, 43.6 and 40.4 ms per MB
//   (st 2.57, 2.38 and 2.43 s, 24.6, 23.4 and 23.6 ms per MB: 1.10x, 1.10x
//   and 1.01x); after 1.76, 1.65 and 2.04 s, 31.2, 28.4 and 33.7 ms per MB
//   (st 2.28, 2.16 and 2.76 s, 22.1, 21.2 and 26.5 ms per MB: 0.77x, 0.77x
//   and 0.74x). 60 picture changes a second, the key shown 0.1 ms after the
//   output's end. Again with the final form (the guard's walk over bytes
//   from 0x80 up and over a sequence's digits made quicker), seven pairs at
//   load 4.9 to 9.7 while other helpers built and measured: before 1.43x,
//   1.17x, 1.14x, 1.34x, 1.24x and 1.26x st's time (in two more pairs a
//   side's st runs took 8 to 15 s), 40 to 58 ms per MB; after 0.76x, 0.95x,
//   0.68x and 0.81x, 24 to 35 ms per MB (st 18 to 28), and twice 1.45x and
//   1.65x, where single runs of both programs took 5 to 11 s in minutes of
//   another helper's build (st's runs in one of them 7.7 and 11.3 s). This
//   was measured before the window's rows were laid out after its hold
//   (merged since). What is left: the
//   scrollback's row encoding and writing the cells are now the parser's
//   largest parts (screen bench), libvterm under a tenth of plain text.
// - Profiled again (perf, 100 MB, load 1 to 7). The parser thread is busy
//   for nine tenths of the flood: libvterm takes 57 % of its time (its parse
//   and its call per glyph), the glyph callback 23 %, the scrollback's row
//   encoding 8 %, the trigger engine's line collector 3 %; it waits in under
//   2 % of its samples for the lock itself, but starts no round while the
//   window holds the sessions for its pass over the frame (about 3 ms of
//   each 16.7 ms frame in the flood: the rows read from the screen and
//   turned into glyph cells, the status keywords looked up row by row, the
//   command badges' lines read back from the scrollback), which is most of
//   its idle tenth. The four reader threads together take about as much
//   processor time as the parser, two thirds of it in the kernel's copies
//   out of the terminal's buffer (at most 4 KiB a read); the hand-overs
//   (futexes, Asio) are a small part.
// - The glyph callback's usual case (one narrow character added at the end
//   of its row, short of the last two columns, no wrap waiting) on a short
//   path of its own, about 60 instructions instead of about 100 (screen bench,
//   plain text, pairs side by side: 1533/1409, 1676/1941, 1732/1493,
//   2048/1457 ms before/after). Flood, 100 MB, medians of 3 runs, three
//   pairs interleaved at load 5.7 to 6.8: before 3.71, 2.46 and 2.54 s,
//   58.5, 41.8 and 40.2 ms per MB (1.25x, 1.24x and 1.33x st); after 3.08,
//   2.17 and 2.32 s, 51.5, 38.3 and 39.6 ms per MB (1.13x, 1.07x, 1.20x).
// - Then the window's hold made shorter: the status keywords found in one
//   pass over a row's words instead of one search of the row per keyword
//   (16 of them), and the command badges pass over a mark whose command
//   cannot reach the view instead of decoding its eight lines every frame.
//   Both together against the build before the glyph path, interleaved,
//   100 MB, 14 runs of the one and 11 of the other (each a median of 3 or 5,
//   load 4 to 11 while other helpers built): before 2.05 to 3.71 s, median
//   2.75 s, 45.7 ms per MB, st's time times 0.93 to 1.48 (median 1.20);
//   after 2.09 to 2.82 s, median 2.52 s, 43.9 ms per MB, st's time times
//   0.85 to 1.18 (median 1.08). Profiled after: the glyph callback is
//   17 % of the parser's time, libvterm two thirds. St took 19 to 29 ms
//   per MB in the same minutes.
// - What is left between the program and st: libvterm's own time per glyph
//   (about 11 ms per MB of the parser's 20 to 23) and the window's hold,
//   which stops the parser for about a sixth of the flood. Parsing on while
//   the window draws needs the frame to draw from a copy of the visible
//   rows, taken under a short hold.
// - Measured first, with the holds timed in the program (100 MB, 3 runs,
//   load 3): each frame held the sessions 1.43 ms (nine in ten between 1
//   and 2 ms), after waiting 0.54 ms for the parser's round in progress;
//   the parser, with output waiting, waited for the window 0.88 s of the
//   floods' 7.3 s (12 %). Perf on the window's thread: of the hold, the
//   rows' glyph entries (with the status keywords), their grid cells and
//   their layout were about 40 %, reading the rows from the screen 5 %,
//   the command badges 4 %, the rest of the app's frame (tabs, rail, status
//   bar, trigger engine, intake, background polls) about half, spread over
//   the whole pass. So the rows' glyphs are laid out after the hold
//   (`DeferredRows`): under it the widget copies each visible row's cells,
//   paints its backgrounds, selection band and link underline and keeps
//   the places of its text in the draw list, which are filled once the
//   sessions are let go (the draw list the same shape for shape, the rows
//   as they were when copied). After: 0.91 ms a frame (eight in ten
//   between 0.5 and 1 ms), the parser waiting 0.67 s of 8.6 s (8 %, while
//   another build ran); what is left under the hold is the rest of the
//   frame, reading the rows a seventh of it. Flood, 100 MB, medians of 5
//   runs, twelve pairs interleaved with the build before (01:03 to 01:23,
//   load 2.7 to 7.5 while other helpers measured and built): before 2.25 to
//   3.11 s, median 2.61 s, 44.3 ms of processor time per MB, st's time times
//   0.87 to 1.33 (median 1.08); after 2.07 to 3.02 s, median 2.50 s, 45.4 ms
//   per MB, st's time times 0.85 to 1.26 (median 1.02), the nearer st in
//   eight of the twelve pairs; st 20 to 27 ms per MB. The processor time
//   per MB did not go down (the window's deferred rows cost it a little
//   more, see the frame bench); the parser gains the time the window no
//   longer holds it. 60 picture changes a second, the key shown 0.1 ms
//   after the output's end, as before. The frame
//   bench's plain screen (200 x 60, every cell changed): the widget 0.99 to
//   1.49 ms painting at once, 1.05 to 1.56 ms deferred, of which 0.21 to
//   0.27 ms read the screen. Not yet within st's time every run: libvterm's
//   own time per glyph is the larger part of what is left.
// - The reader side, profiled per thread (perf stat and record, perf trace,
//   100 MB at load 2): the parser 1.96 s of processor time and busy all the
//   flood (720 context switches in it: it never waited for output); the
//   four runtime threads 1.49 s together, two thirds in the kernel, with
//   816 context switches per MB: a wake-up of the reactor per read of at
//   most 4 KiB, a poll before each further read (which flushes the
//   terminal's pending work), a hop between two threads of the pool per
//   wake-up, and a repaint request per piece (an eventfd write waking the
//   window's thread: 7,658 context switches of it). Changed: a piece sent
//   while the session's earlier ones wait untaken asks for no repaint (the
//   window and parser take a session's events until none is left): the
//   window's thread 3,200 context switches; the reader reads until the
//   terminal has nothing more, without a poll before each read; the trigger
//   engine's line collector gives each new line the room of the oldest it
//   drops (no allocation and release per line); the scrollback's row
//   encoder takes a run of plain cells in a loop of two word comparisons
//   (screen bench, plain text, pairs side by side, before/after: 1676/1500,
//   1733/1458, 1667/1541, 1720/1525, 1729/1898 ms; colour text within the
//   swings: 1316/1344, 1220/1428, 1181/1285, 1286/1276, 1364/1401). The
//   parser's malloc and free went from about 5 % of its samples to 2 %,
//   the row encoder from 9 % to 5 %. Flood, medians of 3 runs, A/B
//   interleaved at load 1.5 to 7.8 while other helpers measured and built:
//   before 2.64, 2.54, 2.69, 2.71 and 8.09 s, 45.1, 44.0, 45.5, 47.8 and
//   93.5 ms per MB; after (the first two with a pause after batches of
//   4 KiB or more, seldom met) 2.57, 2.52, 3.34, 2.76 and 2.75 s, 41.0,
//   40.0, 54.4, 43.5 and 42.4 ms per MB; st meanwhile 2.0 to 3.5 s and 20
//   to 30 ms per MB (once 12.4 s: the machine's swings). The reader
//   threads stay at about 1.3 s per 100 MB, most of it the kernel's copies
//   through its 64-byte steps and Asio's hand-offs between pool threads.
//   Tried: a pause of 300 us after each batch (batches of about 10 KB): the
//   parser, fed in bursts, slept and woke (a tenth of its samples in the
//   scheduler); and reading the next batch only once at most 2 (then 64) of
//   the reader's pieces waited for the parser (the terminal holding the rest
//   meanwhile): 2.91 and 2.42 s, 44.4 and 39.0 ms per MB against the build
//   before's 3.11 and 2.79 s, 52.3 and 48.1, but two of its sets took 10 to
//   16 s in minutes when the build before and st had such runs too; left
//   out until it can be measured on a quiet machine. With the window's
//   deferred rows merged in (100 MB, medians of 3 runs, load 2.4): 2.32 s,
//   37.6 ms per MB; st 2.97 s, 28.8 ms per MB (0.78x).
// - All three together (plain text straight into the grid, the rows laid
//   out after the window's hold, the reader's batches), 100 MB, medians of 5
//   runs, three sets one after the other: at load 1.3, 1.32 s and 22.8 ms
//   per MB against st's 2.02 s and 19.7 ms (0.66x); at load 10 (a test run
//   ending), 1.30 s and 22.0 ms against 2.56 s and 25.0 ms (0.51x); at load
//   8, 1.62 s and 26.3 ms against 2.53 s and 24.7 ms (0.64x). 60 picture
//   changes a second, the key shown 0.1 ms after the output's end. Earlier
//   that morning, the build before all three on the same quiet machine
//   (load 2): 2.14 s and 35.9 ms per MB against st's 1.93 s and 18.7 ms
//   (1.11x).
// - The screen following the VT100 and xterm rules where libvterm departs
//   (vertical moves at the margins, column mode, every parameter of a mode
//   sequence) and the view's controls on a layer of their own (Release, 100
//   MB, medians of 3 runs, pairs one after the other at load 14, st not
//   installed): before 2.22 and 2.01 s, 43.7 and 40.1 ms per MB; after 1.97
//   and 2.37 s, 42.4 and 40.9 ms per MB. The screen bench (5,000 lines of
//   scrollback, three pairs): plain text before 1237, 1221, 1201 ms, after
//   959, 1174, 1182 ms; colour text 3413, 3283, 3250 against 2391, 3426,
//   2978 ms; Hangul 4007, 4291, 2782 against 3675, 4538, 4257 ms. No change
//   beyond the load's swings.
// - The saved cursor per screen with its character sets and modes, the
//   alternate screen's modes, REP only after a graphic character and the
//   Special Graphics blank followed by the guard (Release, 100 MB, medians
//   of 3 runs, three pairs one after the other at load 8.8 to 15.8, st not
//   installed): before 1.69, 1.93 and 2.41 s, 34.2, 26.9 and 29.7 ms per MB;
//   after 1.62, 1.90 and 2.10 s, 33.5, 29.6 and 24.9 ms per MB. The screen
//   bench (5,000 lines of scrollback, five pairs on one pinned core, load 8
//   to 10), medians: plain text 698 against 697 ms, colour text 1775
//   against 1755 ms, Hangul 2113 against 2131 ms. No change beyond the
//   load's swings.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_on_xvfb.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "x11_input.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Geometry = test_support::X11Probe::Geometry;
using vorlinth_desktop::testing::XTestInput;

constexpr int kCols = 160;
constexpr int kRows = 45;
constexpr const char* kScreen = "1600x1000x24";
constexpr const char* kProgramTitle = "VORLINTH - 안전한 원격 작업 공간";

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

bool wait_for(const std::function<bool()>& done, double seconds) {
    const auto start = Clock::now();
    while (!done()) {
        if (seconds_since(start) > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The built program, or another build of it named by VORLINTH_BENCH_PROGRAM
// (to compare two builds).
std::string desktop_program() {
    const char* other = std::getenv("VORLINTH_BENCH_PROGRAM");
    return other && *other ? other : VORLINTH_DESKTOP_PROGRAM;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lines of 3 to 18 words, the same bytes in every run.
void write_text(const fs::path& path, std::size_t bytes) {
    static const char* const words[] = {
        "the",     "terminal", "output",  "of",     "a",      "build",   "log",     "error",   "warning",
        "file",    "line",     "column",  "value",  "server", "request", "latency", "bytes",   "copied",
        "session", "host",     "deploy",  "commit", "merge",  "branch",  "queue",   "thread",  "worker",
        "done",    "failed",   "retry",   "cache",  "index",  "stream",  "packet",  "handler", "config"};
    constexpr std::size_t count = sizeof words / sizeof words[0];
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::string out;
    out.reserve(bytes + 256);
    while (out.size() < bytes) {
        const std::uint64_t n = 3 + next() % 16;
        for (std::uint64_t i = 0; i < n; ++i) {
            if (i) out += ' ';
            out += words[next() % count];
        }
        out += '\n';
    }
    out.resize(bytes);
    out.back() = '\n';
    std::ofstream(path, std::ios::binary) << out;
}

// The processor time of a process so far (user and system, its threads, not
// its children), in seconds.
double process_cpu(pid_t pid) { return bench_support::process_cpu_ms(pid) / 1000.0; }

bool magenta(ui_toolkit::Color c) {
    return c.r > 220 && c.g < 50 && c.b > 220;
}

struct RunFigures {
    double seconds = 0;
    double cpu_per_mb = 0;
    double changes_per_second = 0;
    double echo_ms = -1;  // negative: the key never showed
};

// One terminal on the X server: a shell at a prompt-less line, its window
// holding 160 x 45 cells.
class TerminalUnderTest {
public:
    TerminalUnderTest(std::string name, const test_support::XvfbServer& server, const fs::path& home,
                      const fs::path& shell)
        : name_(std::move(name)), server_(server), home_(home), shell_(shell), x_(server.display()) {}

    const std::string& name() const { return name_; }
    bool start_program(const std::string& program);
    bool start_st(const fs::path& st);
    // Fills the grid with magenta once to find where its cells lie.
    bool find_grid();
    RunFigures flood(const fs::path& script, const fs::path& text, double megabytes);
    std::string log() const { return test_support::read_file(home_ / (name_ + "-log.txt")); }

private:
    // Runs a line in the shell and waits for the file it writes, at most
    // `seconds`: a running shell writes it at once, a busy machine's later.
    std::optional<std::string> ask(const std::string& command, const std::string& file, double seconds = 30);
    std::optional<std::pair<int, int>> grid_size();
    bool fit_program_window();
    bool focus();

    std::string name_;
    const test_support::XvfbServer& server_;
    fs::path home_;
    fs::path shell_;
    XTestInput x_;
    test_support::X11Probe probe_;
    std::optional<test_support::ChildProcess> child_;
    std::uint32_t window_ = 0;
    Geometry place_{};
    Geometry grid_{};
    int asked_ = 0;
};

test_support::ProcessOptions shell_options(const test_support::XvfbServer& server, const fs::path& home,
                                           const fs::path& shell) {
    test_support::ProcessOptions options;
    options.env = server.env();
    options.env["HOME"] = home.string();
    options.env["SHELL"] = shell.string();
    options.env["QT_QPA_PLATFORM"] = "xcb";
    options.cwd = home;
    return options;
}

bool TerminalUnderTest::start_program(const std::string& program) {
    test_support::write_file(home_ / "ui.json",
                             R"({"lang": "ko", "theme": "dark", "window": [1500, 950], "window_place": "0,0;1500,950;1"})");
    test_support::ProcessOptions options = shell_options(server_, home_, shell_);
    options.env["VORLINTH_CONFIG_DIR"] = home_.string();
    options.env["KESTRUNE_DATA_HOME"] = (home_ / "data").string();
    options.env["VORLINTH_OPEN"] = "local-term";
    options.env["KESTRUNE_HANDOFF_TRACE"] = (home_ / "handoff.txt").string();
    child_.emplace(std::vector<std::string>{program}, home_ / (name_ + "-log.txt"), options);
    if (!wait_for(
            [&] {
                // Shown, and moved from the splash to its remembered place.
                const auto found = probe_.find_window(kProgramTitle);
                if (found) window_ = *found;
                std::error_code ignored;
                return found && probe_.viewable(*found) && fs::exists(home_ / "handoff.txt", ignored) &&
                       test_support::read_file(home_ / "handoff.txt").find("-> ready=true") != std::string::npos;
            },
            60)) {
        std::fprintf(stderr, "the program's window never showed\n");
        return false;
    }
    if (!focus()) {
        std::fprintf(stderr, "the program's terminal never ran a typed line\n");
        return false;
    }
    if (!fit_program_window()) {
        std::fprintf(stderr, "the program's terminal could not be sized to %dx%d\n", kCols, kRows);
        return false;
    }
    return true;
}

bool TerminalUnderTest::start_st(const fs::path& st) {
    const std::string title = "st-flood-bench";
    child_.emplace(std::vector<std::string>{st.string(), "-g", std::to_string(kCols) + "x" + std::to_string(kRows),
                                            "-t", title, "-e", shell_.string()},
                   home_ / (name_ + "-log.txt"), shell_options(server_, home_, shell_));
    if (!wait_for(
            [&] {
                const auto found = probe_.find_window(title);
                if (found) window_ = *found;
                return found && probe_.viewable(*found);
            },
            30)) {
        std::fprintf(stderr, "st's window never showed\n");
        return false;
    }
    if (!focus()) {
        std::fprintf(stderr, "st's shell never ran a typed line\n");
        return false;
    }
    const auto size = grid_size();
    if (size) std::fprintf(stderr, "st: %dx%d cells\n", size->second, size->first);
    return size && size->first == kRows && size->second == kCols;
}

// Keys go to the window under the pointer. (A program that took the focus
// for its own window and ended leaves it on the root window.)
void focus_follows_pointer(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (!xcb_connection_has_error(c)) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    xcb_disconnect(c);
}

bool TerminalUnderTest::focus() {
    const auto g = probe_.geometry(window_);
    if (!g) return false;
    place_ = *g;
    focus_follows_pointer(server_.display());
    // There is no window manager: the click gives the terminal the
    // keyboard. A line typed while the program still starts is typed again,
    // each time waited for longer (5 s, then up to 30 s), so a shell that
    // starts late on a busy machine is still found (about 5 minutes in all).
    for (int attempt = 0; attempt < 12; ++attempt) {
        x_.click(place_.x + place_.width / 2, place_.y + place_.height / 2);
        if (ask("echo ok", "focus", std::min(5.0 * (attempt + 1), 30.0))) return true;
    }
    // What a failed start looked like, for a run that cannot be watched (CI).
    const auto held = probe_.input_focus();
    const auto now = probe_.geometry(window_);
    std::fprintf(stderr, "%s: %s; its window 0x%x %s at %d,%d %dx%d; the keyboard focus on 0x%x (0: none)\n",
                 name_.c_str(), child_->running() ? "still running" : "ended", window_,
                 probe_.viewable(window_) ? "shown" : "not shown", now ? now->x : -1, now ? now->y : -1,
                 now ? now->width : -1, now ? now->height : -1, held.value_or(0));
    if (const char* shots = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(x_.capture(place_), fs::path(shots) / (name_ + "-unfocused.png"));
    return false;
}

std::optional<std::string> TerminalUnderTest::ask(const std::string& command, const std::string& file,
                                                   double seconds) {
    const fs::path out = home_ / (file + "-" + std::to_string(++asked_));
    if (!x_.type("\n" + command + " > " + out.string() + "\n")) return std::nullopt;
    if (!wait_for([&] { return fs::exists(out) && test_support::read_file(out).ends_with("\n"); }, seconds))
        return std::nullopt;
    return test_support::read_file(out);
}

std::optional<std::pair<int, int>> TerminalUnderTest::grid_size() {
    const auto text = ask("stty size", "size");
    int rows = 0, cols = 0;
    if (!text || std::sscanf(text->c_str(), "%d %d", &rows, &cols) != 2) return std::nullopt;
    return std::pair{rows, cols};
}

// The program's terminal fills its window less the chrome around it: the
// cell size comes from two window sizes' cell counts, and the window is
// then moved towards 160 x 45 cells.
bool TerminalUnderTest::fit_program_window() {
    auto resize = [&](int width, int height) {
        x_.resize(window_, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        return wait_for(
            [&] {
                const auto g = probe_.geometry(window_);
                return g && g->width == width && g->height == height;
            },
            10);
    };
    auto measure = [&](int width, int height) -> std::optional<std::pair<int, int>> {
        if (!resize(width, height)) return std::nullopt;
        // The shell hears of a new size once a frame laid the terminal out.
        std::optional<std::pair<int, int>> size;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            auto again = grid_size();
            if (!again) return std::nullopt;
            if (size == again) break;
            size = again;
        }
        std::fprintf(stderr, "%s: %dx%d cells in a window of %dx%d\n", name_.c_str(), size->second, size->first,
                     width, height);
        return size;
    };
    int width = place_.width, height = place_.height;
    const auto large = measure(width, height);
    const auto small = measure(width - 400, height - 300);
    if (!large || !small || large->second <= small->second || large->first <= small->first) return false;
    const double cell_w = 400.0 / (large->second - small->second);
    const double cell_h = 300.0 / (large->first - small->first);
    auto size = large;
    for (int attempt = 0; attempt < 8; ++attempt) {
        width += static_cast<int>(std::lround((kCols - size->second) * cell_w));
        height += static_cast<int>(std::lround((kRows - size->first) * cell_h));
        size = measure(width, height);
        if (!size) return false;
        if (size->first == kRows && size->second == kCols) {
            place_ = *probe_.geometry(window_);
            return true;
        }
    }
    return false;
}

bool TerminalUnderTest::find_grid() {
    const fs::path fill = home_ / "fill.sh";
    test_support::write_file(fill, "printf '\\033[?25l\\033[48;2;255;0;255m\\033[H%" + std::to_string(kCols * kRows) +
                                       "s\\033[H\\033[0m' ''\n");
    if (!x_.type("\nclear; sh " + fill.string() + "\n")) return false;
    ui_toolkit::Image shot;
    const auto box = [&]() -> std::optional<Geometry> {
        shot = x_.capture({place_.x, place_.y, place_.width, place_.height});
        if (shot.width != place_.width) return std::nullopt;
        int left = shot.width, top = shot.height, right = -1, bottom = -1;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (magenta(shot.pixel(x, y))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < 0) return std::nullopt;
        return Geometry{place_.x + left, place_.y + top, right - left + 1, bottom - top + 1};
    };
    std::optional<Geometry> found;
    // The fill is whole once its box is as large as the grid's last look.
    Geometry last{};
    const bool settled = wait_for(
        [&] {
            found = box();
            const bool same = found && *found == last && found->height > kRows * 8;
            if (found) last = *found;
            return same;
        },
        10);
    if (!settled) return false;
    grid_ = *found;
    return true;
}

RunFigures TerminalUnderTest::flood(const fs::path& script, const fs::path& text, double megabytes) {
    RunFigures figures;
    x_.type("\nclear\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int cell_w = std::max(grid_.width / kCols, 1);
    const int cell_h = std::max(grid_.height / kRows, 1);
    const Geometry column{grid_.x + grid_.width / 2, grid_.y, 1, grid_.height};
    const Geometry first_cell{grid_.x, grid_.y, cell_w, cell_h};
    const pid_t pid = child_->pid();
    const double cpu_before = process_cpu(pid);
    x_.type("sh " + script.string() + " " + text.string() + "\n");
    const auto start = Clock::now();
    std::vector<std::uint8_t> last;
    int changes = 0;
    bool key_typed = false;
    std::optional<double> filled;
    while (seconds_since(start) < 600) {
        const ui_toolkit::Image strip = x_.capture(column);
        if (strip.rgba != last) {
            ++changes;
            last = strip.rgba;
        }
        if (!key_typed && seconds_since(start) > 0.25) {
            x_.type("#");
            key_typed = true;
        }
        if (strip.height == column.height && magenta(strip.pixel(0, column.height / 2)) &&
            magenta(strip.pixel(0, column.height - 2))) {
            filled = seconds_since(start);
            break;
        }
    }
    if (!filled) return figures;
    const double cpu_after = process_cpu(pid);
    figures.seconds = *filled;
    figures.cpu_per_mb = (cpu_after - cpu_before) / megabytes;
    figures.changes_per_second = changes / *filled;
    // The key typed during the flood is echoed at the top left once the
    // shell reads its line again.
    const auto fill_seen = Clock::now();
    const bool echoed = wait_for(
        [&] {
            const ui_toolkit::Image cell = x_.capture(first_cell);
            if (cell.width != first_cell.width) return false;
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x)
                    if (!magenta(cell.pixel(x, y))) return true;
            return false;
        },
        5);
    if (echoed) figures.echo_ms = seconds_since(fill_seen) * 1000;
    // The end of the flood as it showed, where UI_TOOLKIT_SCREENSHOTS names a folder.
    if (const char* shots = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(x_.capture(place_), fs::path(shots) / (name_ + "-flood-end.png"));
    x_.type("\n");
    return figures;
}

struct Summary {
    std::string name;
    std::vector<RunFigures> runs;

    double seconds() const { return median(pick(&RunFigures::seconds)); }
    std::vector<double> pick(double RunFigures::*field) const {
        std::vector<double> v;
        for (const auto& r : runs)
            v.push_back(r.*field);
        return v;
    }
    void print(double megabytes) const {
        std::printf("%-9s %6.2f s (%5.1f MB/s)  %6.1f ms of processor time per MB  %5.1f picture changes/s  "
                    "key shown %5.1f ms after the output's end   [runs:",
                    name.c_str(), seconds(), megabytes / seconds(), median(pick(&RunFigures::cpu_per_mb)) * 1000,
                    median(pick(&RunFigures::changes_per_second)), median(pick(&RunFigures::echo_ms)));
        for (const auto& r : runs)
            std::printf(" %.2f s", r.seconds);
        std::printf("]\n");
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    test_support::TempDir dir{"vorlinth-flood-bench"};
    const fs::path text = dir / "flood.txt";
    write_text(text, static_cast<std::size_t>(megabytes * 1e6));
    // Read once, so every run finds it in the page cache.
    { std::ifstream warm(text, std::ios::binary); std::vector<char> buf(1 << 20); while (warm.read(buf.data(), buf.size())) {} }
    const fs::path script = dir / "flood.sh";
    // The file, then the whole grid in magenta and the cursor home: the
    // bench sees the output's end when the last row turns magenta.
    test_support::write_file(script, "cat \"$1\"\nprintf '\\033[?25l\\033[48;2;255;0;255m\\033[H%" +
                                         std::to_string(kCols * kRows) + "s\\033[H\\033[0m' ''\n");
    // The same shell in both: bash with no prompt (the key typed during the
    // flood shows in the top left cell) and none of the user's start-up
    // files (st sets HOME to the user's own).
    const fs::path shell = dir / "shell";
    test_support::write_file(dir / "bashrc", "PS1=''\nunset PROMPT_COMMAND\nHISTFILE=/dev/null\n");
    test_support::write_file(shell, "#!/bin/sh\nexec /bin/bash --rcfile \"" + (dir / "bashrc").string() + "\" -i\n");
    fs::permissions(shell, fs::perms::owner_all);
    test_support::XvfbServer server(kScreen);
    if (!server.ok()) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return 1;
    }
    for (const auto& [k, v] : server.env())
        ::setenv(k.c_str(), v.c_str(), 1);

    std::vector<Summary> results;
    const auto measure = [&](TerminalUnderTest& terminal, bool started) {
        if (!started || !terminal.find_grid()) {
            std::fprintf(stderr, "%s did not start or show its grid\n%s\n", terminal.name().c_str(),
                         terminal.log().c_str());
            return false;
        }
        Summary summary{terminal.name(), {}};
        for (int i = 0; i < runs; ++i) {
            const RunFigures r = terminal.flood(script, text, megabytes);
            if (r.seconds <= 0) {
                std::fprintf(stderr, "%s: the flood's end never showed\n", terminal.name().c_str());
                return false;
            }
            summary.runs.push_back(r);
        }
        results.push_back(std::move(summary));
        return true;
    };
    {
        const fs::path home = dir / "vorlinth-home";
        fs::create_directories(home);
        TerminalUnderTest program("vorlinth", server, home, shell);
        if (!measure(program, program.start_program(desktop_program()))) return 1;
    }
    auto st = test_support::find_program("stterm");
    if (!st) st = test_support::find_program("st");
    if (st) {
        const fs::path home = dir / "st-home";
        fs::create_directories(home);
        TerminalUnderTest peer("st", server, home, shell);
        if (!measure(peer, peer.start_st(*st))) return 1;
    }
    std::printf("cat of %.0f MB of text at %dx%d on Xvfb %s, medians of %d runs (load %s):\n", megabytes, kCols, kRows,
                kScreen, runs, test_support::read_file("/proc/loadavg").c_str());
    for (const auto& r : results)
        r.print(megabytes);
    if (results.size() == 2)
        std::printf("vorlinth takes %.2fx st's time\n", results[0].seconds() / results[1].seconds());
    else
        std::printf("st is not installed (Debian's stterm): no peer to compare with\n");
    return 0;
}
