/*
 * Feeds text to the parser of the Linux probe and checks which parts of the snapshot it fills in.
 * The output must open with a marker line, after which lines such as __uptime__ start the
 * sections. Each section is read by itself, so a bad one costs only its own metric, which is then
 * named in the unavailable list. One test reads a captured output whole, a table takes the rules
 * one at a time, and the last two cover the meminfo reader and the shape of the command.
 */
#include "vorlinth_monitoring/linux_probe.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "probe_outputs.hpp"

namespace vorlinth_monitoring {
namespace {

using testing::linux_output;
using Names = std::vector<std::string>;

// The order counts: the unavailable list is compared as a vector, so the parser has to report
// missing metrics in this order.
const Names kAllLinuxMetrics{"cpu", "memory", "uptime", "load", "disks", "network"};

const char* const kLinuxMeminfo = "MemTotal:        4028256 kB\nMemAvailable:    3127864 kB\n";

TEST(LinuxProbe, TheMarkerLineMustOpenTheOutputAsItIs) {
    // The marker counts only with its LF straight after it. An output cut off before the LF, a CR
    // in between, a leading blank or another marker refuses the whole output instead of giving an
    // empty snapshot.
    EXPECT_FALSE(parse_linux_metrics(""));
    EXPECT_FALSE(parse_linux_metrics("VORLINTH_MONITOR_V1"));
    EXPECT_FALSE(parse_linux_metrics("VORLINTH_MONITOR_V1\r\n__uptime__\n5 1\n"));
    EXPECT_FALSE(parse_linux_metrics(" VORLINTH_MONITOR_V1\n"));
    EXPECT_FALSE(parse_linux_metrics("VORLINTH_MONITOR_V2\n"));
    EXPECT_FALSE(parse_linux_metrics("VORLINTH_MONITOR_MAC_V1\n"));

    RawSnapshot empty;
    empty.os = "linux";
    empty.unavailable = kAllLinuxMetrics;
    // A marker without sections is a valid answer: the host is known to be Linux and every metric
    // is listed as unavailable.
    EXPECT_EQ(parse_linux_metrics("VORLINTH_MONITOR_V1\n"), empty);
}

TEST(LinuxProbe, ACapturedDebianOutputReadsWhole) {
    RawSnapshot expected;
    expected.os = "linux";
    expected.os_id = "debian";
    expected.boot = "1748841600";
    expected.uptime = 18634.21;
    // 4705 + 356 + 584 + 3699176 + 23060 + 0 + 277 + 0, idle and iowait apart.
    expected.cpu = Cpu{4705 + 356 + 584 + 277, 3728158};
    expected.memory = Memory{4028256ull * 1024, 3127864ull * 1024};
    // Used as df printed it: "/" keeps 5 % back for root, which is neither
    // used nor available.
    expected.disks = {
        {"/dev", 1994056ull * 1024, 1994056ull * 1024, 0},
        {"/run", 402828ull * 1024, 402172ull * 1024, 656ull * 1024},
        {"/", 32372032ull * 1024, 24586912ull * 1024, 6117484ull * 1024},
        {"/dev/shm", 2014128ull * 1024, 2014128ull * 1024, 0},
        {"/boot/efi", 126678ull * 1024, 114838ull * 1024, 11840ull * 1024},
        {"/srv/shared data", 103081248ull * 1024, 95528220ull * 1024, 2293764ull * 1024},
    };
    expected.network = {{"ens18", 987654321, 123456789}, {"docker0", 0, 5936}};
    expected.load = std::array<double, 3>{0.08, 0.03, 0.01};
    // Compares the whole snapshot, so a flag or an unavailable metric that the fixture should not
    // cause fails here too.
    EXPECT_EQ(parse_linux_metrics(testing::fixture("linux-debian.txt")), expected);
}

// One case per rule: the output and what of the snapshot it decides.
struct LinuxCase {
    const char* name;
    std::string output;
    // Looks only at the fields its rule decides. Other metrics are usually missing, as the output
    // holds just the sections the case needs.
    std::function<void(const RawSnapshot&)> check;
};

TEST(LinuxProbe, EachSectionFollowsItsRules) {
    // Received bytes are the first figure after the colon (1000) and sent bytes the ninth (2000).
    const std::string eth0 = "  eth0: 1000 10 0 0 0 0 0 0 2000 20 0 0 0 0 0 0\n";
    // Two more than the 128 interfaces a snapshot keeps.
    std::string many_interfaces;
    for (int i = 0; i < 130; ++i)
        many_interfaces += "  veth" + std::to_string(i) + ": 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n";
    // The first line of a df section is passed over as the header, so cases with real rows have to
    // begin with it.
    const char* const df_header = "Filesystem 1024-blocks Used Available Capacity Mounted on\n";

    const std::vector<LinuxCase> cases = {
        {"an unreadable stat is a permission error of the cpu alone",
         linux_output({{"stat", "__permission__\n"},
                       {"meminfo", kLinuxMeminfo},
                       {"uptime", "5.5 9\n"},
                       {"loadavg", "1 2 3 1/100 7\n"},
                       {"net/dev", eth0},
                       {"df", std::string(df_header) + "/dev/sda1 100 60 40 60% /\n"}}),
         [](const RawSnapshot& s) {
             EXPECT_FALSE(s.cpu);
             EXPECT_TRUE(s.permission_denied);
             // The flag covers the whole snapshot, so this list is what tells which metric was
             // refused.
             EXPECT_EQ(s.unavailable, Names{"cpu"});
             EXPECT_TRUE(s.memory && s.uptime && s.load);
             EXPECT_EQ(s.disks.size(), 1u);
             EXPECT_EQ(s.network.size(), 1u);
         }},
        {"\"__unavailable__\" stays a line and opens no section",
         linux_output({{"stat", "__unavailable__\n"}, {"meminfo", kLinuxMeminfo}}),
         [](const RawSnapshot& s) {
             EXPECT_FALSE(s.cpu);
             EXPECT_FALSE(s.permission_denied);
             EXPECT_TRUE(s.memory);
         }},
        {"seven counters are an old kernel's line and give nothing",
         linux_output({{"stat", "cpu 100 0 50 800 50 0 0\n"}}), [](const RawSnapshot& s) { EXPECT_FALSE(s.cpu); }},
        {"of ten counters the first eight count", linux_output({{"stat", "cpu 100 0 50 800 50 0 0 0 7777 8888\n"}}),
         [](const RawSnapshot& s) {
             // On Linux the ninth and tenth counters are guest time, which the first two already
             // include, so adding them would count it twice.
             EXPECT_EQ(s.cpu, (Cpu{150, 1000}));
         }},
        {"busy leaves out idle and iowait", linux_output({{"stat", "cpu  100 0 50 800 50 0 0 0\n"}}),
         [](const RawSnapshot& s) {
             // Busy is 100 + 50 = 150. The 800 idle and 50 iowait count only towards the total of
             // 1000.
             EXPECT_EQ(s.cpu, (Cpu{150, 1000}));
         }},
        {"per-processor lines and unusable cpu lines are passed over; the last good one wins",
         linux_output({{"stat",
                        "cpu 1 1 1 1 1 1 1 1\ncpu0 9 9 9 9 9 9 9 9\ncpu 2 0 0 2 0 0 0 0\ncpu 1 x 1 1 1 1 1 1\n"
                        "cpu -1 0 0 0 0 0 0 0\n"}}),
         [](const RawSnapshot& s) {
             // Comes from "cpu 2 0 0 2 0 0 0 0": busy 2, total 4. The first line would have given
             // 6 and 8, and the two unusable lines after the good one don't erase it.
             EXPECT_EQ(s.cpu, (Cpu{2, 4}));
         }},
        {"counters that overflow together give nothing",
         linux_output({{"stat", "cpu 18446744073709551615 1 0 0 0 0 0 0\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.cpu); }},
        {"a counter may carry a plus sign", linux_output({{"stat", "cpu +1 0 0 +1 0 0 0 0\nbtime\n"}}),
         [](const RawSnapshot& s) {
             EXPECT_EQ(s.cpu, (Cpu{1, 2}));
             // A btime line without a value leaves the boot mark empty and does not spoil the cpu
             // line before it.
             EXPECT_EQ(s.boot, "");
         }},
        {"btime is kept as printed", linux_output({{"stat", "btime 01748841600\n"}}),
         [](const RawSnapshot& s) { EXPECT_EQ(s.boot, "01748841600"); }},
        {"meminfo without MemAvailable gives no memory",
         linux_output({{"meminfo", "MemTotal: 4028256 kB\nMemFree: 237716 kB\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"a MemTotal of 0 gives no memory", linux_output({{"meminfo", "MemTotal: 0 kB\nMemAvailable: 0 kB\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"more available than total gives no memory",
         linux_output({{"meminfo", "MemTotal: 10 kB\nMemAvailable: 11 kB\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"meminfo figures are kibibytes", linux_output({{"meminfo", "MemTotal: 8 kB\nMemAvailable: 3 kB\n"}}),
         [](const RawSnapshot& s) {
             // 8 * 1024 = 8192 total and 3 * 1024 = 3072 available.
             EXPECT_EQ(s.memory, (Memory{8192, 3072}));
         }},
        {"uptime takes the first figure", linux_output({{"uptime", "12345.67 45678.90\n"}}),
         [](const RawSnapshot& s) { EXPECT_EQ(s.uptime, 12345.67); }},
        {"uptime reads only the section's first line", linux_output({{"uptime", "x\n12 1\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.uptime); }},
        {"a negative uptime is no uptime", linux_output({{"uptime", "-1.5 2\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.uptime); }},
        {"loadavg takes the first three figures", linux_output({{"loadavg", "0.52 0.48 0.45 1/234 5678\n"}}),
         [](const RawSnapshot& s) {
             EXPECT_EQ(s.load, (std::array<double, 3>{0.52, 0.48, 0.45}));
         }},
        {"nan is no load", linux_output({{"loadavg", "nan 0.48 0.45 1/234 5678\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.load); }},
        {"two figures are no load", linux_output({{"loadavg", "0.52 0.48\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.load); }},
        {"quotes come off the ID", linux_output({{"osrelease", "ID=\"ubuntu\"\nID_LIKE= \"debian\" \n"}}),
         [](const RawSnapshot& s) {
             EXPECT_EQ(s.os_id, "ubuntu");
             // The blanks around the quoted value go as well as the quotes.
             EXPECT_EQ(s.os_like, "debian");
         }},
        {"an ID is cut to 64 characters",
         linux_output({{"osrelease", "ID=" + std::string(70, 'a') + "\nID_LIKE=" +
                                         [] {
                                             std::string wide;
                                             // Makes 70 characters but 140 bytes, so a limit
                                             // counted in bytes gives another result than one
                                             // counted in characters.
                                             for (int i = 0; i < 70; ++i)
                                                 wide += "\xC3\xA9";  // é: 2 bytes
                                             return wide;
                                         }() +
                                         "\n"}}),
         [](const RawSnapshot& s) {
             EXPECT_EQ(s.os_id, std::string(64, 'a'));
             // A cut at 64 bytes would have kept only 32 characters, and one at an odd byte would
             // split a character and leave invalid UTF-8.
             EXPECT_EQ(s.os_like.size(), 128u) << "64 characters of two bytes";
         }},
        {"a later ID wins and other keys are ignored",
         linux_output({{"osrelease", "ID=debian\nVERSION_ID=12\nIDX=x\n ID = raspbian\nnot a pair\n"}}),
         [](const RawSnapshot& s) { EXPECT_EQ(s.os_id, "raspbian"); }},
        {"net/dev: received first and sent ninth, lo left out",
         linux_output({{"net/dev",
                        "Inter-| Receive | Transmit\n face |bytes packets|bytes packets\n"
                        "    lo: 5 5 0 0 0 0 0 0 5 5 0 0 0 0 0 0\n" +
                            eth0 + "  short: 1 2 3 4 5 6 7 8\n  bad: x 0 0 0 0 0 0 0 2 0\n"}}),
         [](const RawSnapshot& s) {
             // Besides lo, "short" is dropped because it has no ninth figure and "bad" because its
             // first is no number. The two heading lines give no interface either.
             ASSERT_EQ(s.network.size(), 1u);
             EXPECT_EQ(s.network[0], (Network{"eth0", 1000, 2000}));
         }},
        {"net/dev: the 129th interface and later are dropped", linux_output({{"net/dev", many_interfaces}}),
         [](const RawSnapshot& s) {
             ASSERT_EQ(s.network.size(), kMaxSnapshotInterfaces);
             // The first 128 are kept in output order, veth0 to veth127.
             EXPECT_EQ(s.network.back().name, "veth127");
         }},
        {"df: block counts are kibibytes, the name is the mount point",
         linux_output({{"df", std::string(df_header) + "/dev/sda1 100 60 40 60% /\n"}}),
         [](const RawSnapshot& s) {
             // In bytes: 100 * 1024 in total, 40 * 1024 available and 60 * 1024 used.
             EXPECT_EQ(s.disks, (std::vector<Disk>{{"/", 102400, 40960, 61440}}));
         }},
        {"df: Used is size less free, so blocks kept back for root are neither used nor available",
         linux_output({{"df", std::string(df_header) + "/dev/sda1 100 50 40 56% /\n/dev/sda2 100 70 40 64% /x\n"}}),
         [](const RawSnapshot& s) {
             ASSERT_EQ(s.disks.size(), 2u);
             // Of 100 blocks 50 are used and 40 available. The other 10 are kept back, so used
             // must not be worked out as total less available, which would give 60.
             EXPECT_EQ(s.disks[0], (Disk{"/", 102400, 40960, 51200}));
             // 70 used and 40 available make 110 of 100 blocks, so the used figure is dropped
             // while the disk stays in the list.
             EXPECT_EQ(s.disks[1].used, std::nullopt) << "a Used above size less available is left to the other two";
         }},
        {"df: blanks inside a mount point come out as one",
         linux_output({{"df", std::string(df_header) + "/dev/sdb1 100 60 40 60% /srv/my  data\t here\n"}}),
         [](const RawSnapshot& s) {
             ASSERT_EQ(s.disks.size(), 1u);
             // A mount point that really holds a double blank or a tab is therefore shown with a
             // slightly different name.
             EXPECT_EQ(s.disks[0].name, "/srv/my data here");
         }},
        {"df: empty, overfull, short and oversized lines are dropped",
         linux_output({{"df", std::string(df_header) + "none 0 0 0 - /proc/x\n/dev/a 10 0 11 0% /a\n/dev/b 10 0 5 0%\n"
                                                       "/dev/c 18014398509481984 0 1 0% /c\n"
                                                       "/dev/d 18014398509481983 0 1 0% /d\n"}}),
         [](const RawSnapshot& s) {
             // The first row has size 0, /a has more available than its size and /dev/b has no
             // mount point. /c is 2^54 KiB, which is 2^64 bytes and one too many for 64 bits; /d
             // is one block smaller and just fits.
             ASSERT_EQ(s.disks.size(), 1u);
             EXPECT_EQ(s.disks[0], (Disk{"/d", 18014398509481983ull * 1024, 1024, 0}));
         }},
        {"df: a failed df yields no disks", linux_output({{"df", "__unavailable__\n"}}),
         [](const RawSnapshot& s) {
             EXPECT_TRUE(s.disks.empty());
             // The failure text is no disk row, so disks join the sections that are absent
             // altogether.
             EXPECT_EQ(s.unavailable, kAllLinuxMetrics);
         }},
        {"df: only the 128 lines after the header are looked at, good or not",
         linux_output({{"df", std::string(df_header) + "short line\n" +
                                  [] {
                                      std::string lines;
                                      for (int i = 0; i < 129; ++i)
                                          lines += "/dev/x 10 0 5 50% /m" + std::to_string(i) + "\n";
                                      return lines;
                                  }()}}),
         [](const RawSnapshot& s) {
             // The short line uses up one of the 128 places, so 127 good rows are left, /m0 to
             // /m126. Counting only good rows would give 128.
             ASSERT_EQ(s.disks.size(), 127u);
             EXPECT_EQ(s.disks.back().name, "/m126");
         }},
        {"three underscores are a line of the current section", linux_output({{"uptime", "___\n7 1\n"}}),
         [](const RawSnapshot& s) { EXPECT_FALSE(s.uptime); }},
        {"four underscores open the section of the empty name",
         linux_output({{"uptime", "____\n7 1\n"}, {"loadavg", "1 1 1\n"}}),
         [](const RawSnapshot& s) {
             // The "7 1" after the four underscores belongs to the nameless section, so uptime is
             // left without a line. The loadavg header then opens its section as usual.
             EXPECT_FALSE(s.uptime);
             EXPECT_TRUE(s.load);
         }},
        {"a section met twice reads as one, in output order",
         linux_output({{"uptime", ""}, {"loadavg", "1 2 3\n"}, {"uptime", "9 9\n"}}),
         [](const RawSnapshot& s) { EXPECT_EQ(s.uptime, 9.0); }},
        {"CR LF line ends read as LF", "VORLINTH_MONITOR_V1\n__uptime__\r\n4.5 1\r\n__loadavg__\r\n1 2 3 1/2 3\r\n",
         [](const RawSnapshot& s) {
             // Only the lines after the marker may end in CR LF; the marker in this output has a
             // plain LF, as it would be refused otherwise.
             EXPECT_EQ(s.uptime, 4.5);
             EXPECT_TRUE(s.load);
         }},
        {"\"__permission__\" anywhere sets the flag", linux_output({{"osrelease", "PRETTY_NAME=\"__permission__\"\n"}}),
         [](const RawSnapshot& s) { EXPECT_TRUE(s.permission_denied); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = parse_linux_metrics(c.output);
        // Stops the whole test when an output is refused, since the lines below read through the
        // result.
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->os, "linux");
        // A failed ASSERT inside a check leaves only that lambda, so the remaining cases still run
        // and the trace names the one that failed.
        c.check(*snapshot);
    }
}

TEST(LinuxProbe, MeminfoKeysStartTheLineAndTheLastValueWins) {
    const std::vector<std::string_view> lines = {
        "MemTotal: 10 kB",
        " MemFree: 3 kB",
        "MemTotal:\t20 kB",
        "Broken 5 kB",
        "Huge: 18014398509481984 kB",
        "Edge: 18014398509481983 kB",
        "Bad: -1 kB",
        "Empty:",
    };
    const auto values = parse_meminfo(lines);
    // The second MemTotal wins: 20 * 1024 = 20480. The indented key keeps its blank, so a lookup
    // of "MemFree" would not find it. A line without a colon, a negative or missing figure and one
    // that overflows in bytes leave no entry; Edge is the largest that fits.
    const std::map<std::string_view, std::uint64_t, std::less<>> expected = {
        {"MemTotal", 20480}, {" MemFree", 3072}, {"Edge", 18014398509481983ull * 1024}};
    EXPECT_EQ(values, expected);
}

TEST(LinuxProbe, TheCommandEndsWithExitZeroSoAMissingOsReleaseStillReports) {
    // The command begins by running "true" under timeout with the probe's limit, which fails at
    // once on a host where timeout is missing or doesn't take these options.
    EXPECT_TRUE(kLinuxMetricsCommand.starts_with("sh -c 'if timeout -s KILL " +
                                                 std::to_string(kLinuxProbeHostLimitSeconds) + " true"));
    // The C locale keeps tools such as df from translating their output, and the marker has to be
    // printed before anything else or the parser refuses it all.
    EXPECT_NE(kLinuxMetricsCommand.find("' sh 'LC_ALL=C; export LC_ALL; printf \"VORLINTH_MONITOR_V1\\n\""),
              std::string_view::npos);
    // Without the closing "exit 0" the script would end with the status of cat, and a host without
    // that file would look like a failed probe.
    EXPECT_TRUE(kLinuxMetricsCommand.ends_with("cat /etc/os-release 2>/dev/null; exit 0'"));
    // The script is one word for the shell that runs it: no quote of its own.
    const auto script = kLinuxMetricsCommand.substr(kLinuxMetricsCommand.find("' sh '") + 6);
    // The first quote found must be the last character, the closing one. A single quote anywhere
    // inside would end the word early and hand the shell a broken script.
    EXPECT_EQ(script.find('\''), script.size() - 1);
}

}  // namespace
}  // namespace vorlinth_monitoring
