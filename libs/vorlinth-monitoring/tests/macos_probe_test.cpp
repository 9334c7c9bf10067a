/*
 * Checks how parse_macos_metrics turns sectioned probe text into a RawSnapshot. The input is a
 * captured fixture or text built by macos_output from just the sections a case needs, so one
 * reading can be judged with the others absent. An unusable section leaves its reading empty,
 * while a wrong marker line rejects the whole output. The last test calls SectionTable,
 * section_first_line and parse_vm_stat_counters directly.
 */
#include "vorlinth_monitoring/macos_probe.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "probe_outputs.hpp"

namespace vorlinth_monitoring {
namespace {

using testing::macos_output;
using MacNames = std::vector<std::string>;

// 8 GiB installed, pages of 4096 bytes.
const char* const kMacMemsize = "8589934592\n";
// The page size is read from this heading, so a vmstat text that should yield memory has to
// contain it.
const char* const kMacPageSizeLine = "Mach Virtual Memory Statistics: (page size of 4096 bytes)\n";
constexpr std::uint64_t kMacInstalled = 8589934592ull;

// The marker needs a bare newline right after it: end of text, a carriage return or the Linux
// probe's marker each make the parser return nothing.
TEST(MacosProbe, TheMarkerLineMustOpenTheOutput) {
    EXPECT_FALSE(parse_macos_metrics("VORLINTH_MONITOR_MAC_V1"));
    EXPECT_FALSE(parse_macos_metrics("VORLINTH_MONITOR_MAC_V1\r\n"));
    EXPECT_FALSE(parse_macos_metrics("VORLINTH_MONITOR_V1\n"));

    // The marker alone is a valid output: it settles the system, and each reading is listed as
    // unavailable, in this order.
    RawSnapshot empty;
    empty.os = "macos";
    empty.os_id = "macos";
    empty.unavailable = {"cpu", "memory", "uptime", "load", "disks", "network"};
    EXPECT_EQ(parse_macos_metrics("VORLINTH_MONITOR_MAC_V1\n"), empty);
}

TEST(MacosProbe, ACapturedSonomaOutputReadsWhole) {
    RawSnapshot expected;
    expected.os = "macos";
    expected.os_id = "macos";
    expected.boot = "1765497600";
    expected.uptime = 604800.0;
    // Written as a subtraction from the idle share, so that no rounding difference from a literal
    // 7.39 can enter the comparison.
    expected.cpu_busy = 100 - 92.61;
    // (369432 - 12000 + 154321 + 123456) pages of 16 KiB used.
    expected.memory = Memory{17179869184ull, 17179869184ull - (369432ull - 12000 + 154321 + 123456) * 16384};
    // Sizes come in blocks of 1024 bytes. The second volume shows that a mount point with a space
    // in it stays whole.
    expected.disks = {{"/", 482797652ull * 1024, 214569732ull * 1024},
                      {"/Volumes/Backup Disk", 15626240ull * 1024, 12215040ull * 1024}};
    expected.network = {{"en0", 5678901234, 456789012}, {"utun0", 5376, 7808}, {"en5", 40123, 38012}};
    expected.load = std::array<double, 3>{1.84, 2.07, 2.11};
    EXPECT_EQ(parse_macos_metrics(testing::fixture("macos-sonoma.txt")), expected);
}

// One table row: output is the full probe text, and check runs only after it has parsed, so it can
// take a snapshot for granted.
struct MacCase {
    const char* name;
    std::string output;
    std::function<void(const RawSnapshot&)> check;
};

TEST(MacosProbe, EachSectionFollowsItsRules) {
    // Used pages come to 1000 - 200 + 500 + 300 = 1600. The 99 free pages are there to be ignored,
    // since free pages count only when there is no anonymous counter.
    const std::string vm_anonymous = std::string(kMacPageSizeLine) +
                                     "Anonymous pages: 1000.\nPages purgeable: 200.\nPages wired down: 500.\n"
                                     "Pages occupied by compressor: 300.\nPages free: 99.\n";
    const char* const df_header = "Filesystem 1024-blocks Used Available Capacity Mounted on\n";
    const char* const netstat_header = "Name Mtu Network Address Ipkts Ierrs Ibytes Opkts Oerrs Obytes Coll\n";

    // In the CPU cases a later line is preferred and an earlier one is the fallback. A line is
    // split at commas, so "CPU usage: 40% idle" is a single piece that begins with the label and
    // therefore is no number.
    const std::vector<MacCase> cases = {
        {"boot time and uptime from the record's seconds",
         macos_output({{"now", "4600\n"}, {"boottime", "{ sec = 1000, usec = 5 } Thu Jan  1 00:16:40 1970\n"}}),
         [](const RawSnapshot& s) {
             // 4600 - 1000 gives 3600 seconds; the usec part and the date after the brace play no
             // part.
             EXPECT_EQ(s.boot, "1000");
             EXPECT_EQ(s.uptime, 3600.0);
         }},
        {"a clock behind the boot time keeps the boot and gives no uptime",
         macos_output({{"now", "999\n"}, {"boottime", "{ sec = 1000, usec = 5 }\n"}}),
         [](const RawSnapshot& s) {
             // 999 lies before 1000, so the difference would be negative; the boot text does not
             // depend on now.
             EXPECT_EQ(s.boot, "1000");
             EXPECT_FALSE(s.uptime);
         }},
        {"the boot text is the number as it prints", macos_output({{"boottime", "{ sec = +0001000, usec = 0 }\n"}}),
         [](const RawSnapshot& s) {
             // The seconds are parsed and printed again, which drops the plus sign and the zeros,
             // so equal boot times give equal texts.
             EXPECT_EQ(s.boot, "1000");
             EXPECT_FALSE(s.uptime) << "no now";
         }},
        {"a record without its seconds gives no boot", macos_output({{"now", "4600\n"}, {"boottime", "{ usec }\n"}}),
         [](const RawSnapshot& s) {
             EXPECT_EQ(s.boot, "");
             EXPECT_FALSE(s.uptime);
         }},
        {"braces around the load are taken off", macos_output({{"loadavg", "{ 1.50 1.20 0.90 }\n"}}),
         [](const RawSnapshot& s) {
             EXPECT_EQ(s.load, (std::array<double, 3>{1.50, 1.20, 0.90}));
         }},
        {"two load figures are no load", macos_output({{"loadavg", "{ 1.50 1.20 }\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.load); }},
        {"used memory is anonymous less purgeable, wired and compressed pages",
         macos_output({{"memsize", kMacMemsize}, {"vmstat", vm_anonymous}}),
         [](const RawSnapshot& s) {
             // 1600 pages of 4096 bytes are 6553600 bytes, taken from the total to give the
             // available figure. The next case installs 6553599 bytes, one too few, and must not
             // fall back on the 99 free pages.
             EXPECT_EQ(s.memory, (Memory{kMacInstalled, kMacInstalled - 1600 * 4096}));
         }},
        {"used memory beyond the installed gives none, and no second try",
         macos_output({{"memsize", "6553599\n"}, {"vmstat", vm_anonymous}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"more purgeable than anonymous pages counts none of them",
         macos_output({{"memsize", kMacMemsize},
                       {"vmstat", std::string(kMacPageSizeLine) +
                                      "Anonymous pages: 10.\nPages purgeable: 200.\nPages wired down: 5.\n"
                                      "Pages occupied by compressor: 3.\n"}}),
         [](const RawSnapshot& s) {
             // 10 - 200 is held at 0 instead of wrapping round, which leaves 5 wired and 3
             // compressed pages.
             EXPECT_EQ(s.memory, (Memory{kMacInstalled, kMacInstalled - 8 * 4096}));
         }},
        {"an overflowing page sum gives no memory",
         macos_output({{"memsize", kMacMemsize},
                       {"vmstat", std::string(kMacPageSizeLine) +
                                      "Anonymous pages: 18446744073709551615.\nPages wired down: 1.\n"
                                      "Pages occupied by compressor: 0.\nPages free: 1.\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"without anonymous pages free, inactive and speculative pages are available",
         macos_output({{"memsize", kMacMemsize},
                       {"vmstat", std::string(kMacPageSizeLine) +
                                      "Pages free: 100.\nPages inactive: 20.\nPages speculative: 3.\n"
                                      "Pages wired down: 500.\n"}}),
         [](const RawSnapshot& s) {
             // 100 + 20 + 3 = 123 pages are available as they stand; wired pages are not
             // subtracted on this path.
             EXPECT_EQ(s.memory, (Memory{kMacInstalled, 123 * 4096}));
         }},
        {"free pages beyond the installed memory count as all of it",
         macos_output({{"memsize", "4096\n"}, {"vmstat", std::string(kMacPageSizeLine) + "Pages free: 100.\n"}}),
         [](const RawSnapshot& s) {
             // 100 pages are 409600 bytes, capped at the 4096 installed so that available does not
             // exceed the total. In the next case 4503599627370496 pages of 4096 bytes make
             // exactly 2^64, one more than 64 bits can hold.
             EXPECT_EQ(s.memory, (Memory{4096, 4096}));
         }},
        {"an overflowing free page product gives no memory",
         macos_output(
             {{"memsize", kMacMemsize}, {"vmstat", std::string(kMacPageSizeLine) + "Pages free: 4503599627370496.\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"without free pages either there is no memory",
         macos_output({{"memsize", kMacMemsize}, {"vmstat", std::string(kMacPageSizeLine) + "Pages active: 100.\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"without a page size there is no memory",
         macos_output({{"memsize", kMacMemsize}, {"vmstat", "Mach Virtual Memory Statistics:\nPages free: 100.\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"a zero memsize gives no memory",
         macos_output({{"memsize", "0\n"}, {"vmstat", std::string(kMacPageSizeLine) + "Pages free: 100.\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"the idle share of a CPU usage line",
         macos_output({{"cpu", "CPU usage: 5.12% user, 10.27% sys, 84.61% idle \n"}}),
         [](const RawSnapshot& s) {
             // An ASSERT inside a lambda leaves only that lambda: it guards the dereference below,
             // and the remaining cases still run.
             ASSERT_TRUE(s.cpu_busy);
             EXPECT_DOUBLE_EQ(*s.cpu_busy, 100 - 84.61);
             // The input is a ready percentage, so the busy and total counters known from Linux
             // stay empty.
             EXPECT_FALSE(s.cpu);
         }},
        {"a last line without a usable idle share falls back on the line before",
         macos_output({{"cpu", "CPU usage: 1% user, 2% sys, 50.5% idle\nCPU usage: 1% user, 2% sys\n"}}),
         [](const RawSnapshot& s) { EXPECT_EQ(s.cpu_busy, 49.5); }},
        {"an idle share above 100 is not usable",
         macos_output({{"cpu", "CPU usage: 0% user, 25% idle\nCPU usage: 0% user, 100.5% idle\n"}}),
         [](const RawSnapshot& s) { EXPECT_EQ(s.cpu_busy, 75.0); }},
        {"the first piece ending in idle is the one read, and the label before a lone piece spoils it",
         macos_output({{"cpu", "CPU usage: 40% idle\n"}}), [](const RawSnapshot& s) { EXPECT_FALSE(s.cpu_busy); }},
        {"the first piece ending in idle is the one read", macos_output({{"cpu", "CPU usage: x idle, 40% idle\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.cpu_busy); }},
        {"an idle share of 100 is a busy share of 0",
         macos_output({{"cpu", "CPU usage: 0.0% user, 0.0% sys, 100.00% idle\n"}}),
         [](const RawSnapshot& s) { EXPECT_EQ(s.cpu_busy, 0.0); }},
        {"df: system volumes, simulators and devices outside /dev/ are left out",
         macos_output({{"df", std::string(df_header) +
                                  "/dev/disk3s5 100 60 40 60% /System/Volumes/Data\n"
                                  "/dev/disk9s1 100 60 40 60% /Library/Developer/CoreSimulator/Volumes/iOS\n"
                                  "map auto_home 0 0 0 100% /System/Volumes/Data/home\n"
                                  "devfs 200 200 0 100% /dev\n/dev/ 100 60 40 60% /short\n"
                                  "/dev/disk3s1s1 100 60 40 60% /\n"
                                  "/dev/disk4 100 60 40 60% /System/VolumesX\n"}}),
         [](const RawSnapshot& s) {
             // 100 and 40 blocks become 102400 and 40960 bytes. The excluded prefix includes its
             // closing slash, which is why /System/VolumesX survives, and the bare device /dev/ is
             // enough to count as being under /dev/.
             EXPECT_EQ(s.disks,
                       (std::vector<Disk>{
                           {"/short", 102400, 40960}, {"/", 102400, 40960}, {"/System/VolumesX", 102400, 40960}}));
         }},
        {"netstat: lo0, address lines and silent interfaces are left out, each interface once",
         macos_output(
             {{"netstat", std::string(netstat_header) + "lo0 16384 <Link#1> 9 0 99 9 0 99 0\n"
                                                        "en0 1500 <Link#11> a4:83:e7:12:34:56 10 0 1000 20 0 2000 0\n"
                                                        "en0 1500 192.168.1 192.168.1.23 10 - 1000 20 - 2000 -\n"
                                                        "en0 1500 <Link#11> a4:83:e7:12:34:56 11 0 1100 21 0 2100 0\n"
                                                        "gif0* 1280 <Link#2> 0 0 0 0 0 0 0\n"
                                                        "bridge0* 1500 <Link#9> 36:0a:1b:2c:3d:40 1 0 64 0 0 0 0\n"
                                                        "l 1500 <Link#3> 1 0 7 1 0 8 0\n"
                                                        "utun0 1380 <Link#17> 1 0 9\n"}}),
         [](const RawSnapshot& s) {
             // en0 keeps its first link row, 1000 and 2000, not the later 1100 and 2100. The star
             // is cut from bridge0, which stays because one direction has traffic. The row of l
             // lacks an address and is still read, while the utun0 row ends before its sent bytes.
             EXPECT_EQ(s.network, (std::vector<Network>{{"en0", 1000, 2000}, {"bridge0", 64, 0}, {"l", 7, 8}}));
         }},
        {"four underscores are a line, five open the section \"_\"",
         macos_output({{"loadavg", "____\n1 2 3\n"}, {"cpu", "_____\nCPU usage: 50% idle\n"}}),
         [](const RawSnapshot& s) {
             // Four underscores become the first line of loadavg, so no load is found there. Five
             // open a section of their own, which takes the CPU line out of cpu.
             EXPECT_FALSE(s.load);
             EXPECT_FALSE(s.cpu_busy);
         }},
        {"\"__permission__\" is an ordinary header here", macos_output({{"loadavg", "__permission__\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.permission_denied); }},
    };
    for (const auto& c : cases) {
        // Names the running case in a failure, whose own line would only point into a lambda of
        // the table.
        SCOPED_TRACE(c.name);
        const auto snapshot = parse_macos_metrics(c.output);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->os, "macos");
        EXPECT_EQ(snapshot->os_id, "macos");
        c.check(*snapshot);
    }
}

TEST(MacosProbe, SectionFirstLinesAndPageCounters) {
    // The table holds views into output, so output must outlive it. Of the two lines in now the
    // first is returned, without its spaces and carriage return. An empty and an absent section
    // both give empty text, so a caller cannot tell them apart.
    const std::string output = macos_output({{"now", "  4600 \r\n5000\n"}, {"swvers", ""}});
    const auto sections = SectionTable::read(output, kMacosSectionRules);
    EXPECT_EQ(section_first_line(sections, "now"), "4600");
    EXPECT_EQ(section_first_line(sections, "swvers"), "");
    EXPECT_EQ(section_first_line(sections, "missing"), "");

    const std::vector<std::string_view> lines = {
        "Pages free:   12345.", "\"Translation faults\":  987.",
        "Pages free: 7..",      "no colon 5.",
        "Pages bad: 12x.",      "Pages empty: .",
        " Spaced :\t+42 ",
    };
    // The second "Pages free" line replaces 12345 with 7. Quotes, outer spaces, a plus sign and
    // closing dots are dropped, and the dot is optional; a line without a colon, without digits or
    // with a letter after them adds no entry.
    const std::map<std::string_view, std::uint64_t, std::less<>> expected = {
        {"Pages free", 7}, {"Translation faults", 987}, {"Spaced", 42}};
    EXPECT_EQ(parse_vm_stat_counters(lines), expected);
}

}  // namespace
}  // namespace vorlinth_monitoring
