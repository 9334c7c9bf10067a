/*
 * Tests both directions of the Windows probe: the PowerShell command that is sent, and the reader
 * that turns the returned JSON into a RawSnapshot. Reading has two stages with different outcomes.
 * Wrong syntax, types or number forms refuse the output as a whole, while a well-formed but
 * impossible value drops just its metric, which is then named in unavailable. Expected results are
 * whole snapshots or small checks for a case.
 */
#include "vorlinth_monitoring/windows_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "probe_outputs.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_monitoring {
namespace {

using WinNames = std::vector<std::string>;
// The byte order mark in UTF-8, three bytes long.
const std::string kBom = "\xEF\xBB\xBF";

// A disk list of `count` entries, each of `total` bytes.
std::string windows_disks(int count, std::uint64_t total) {
    // A count of 2 and a total of 0 give disks D0: and D1:, both with total 0 and available 0.
    // Such entries are well formed, so they count towards the list limit before they are dropped
    // for having no size.
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) list += ',';
        list += R"({"name":"D)" + std::to_string(i) + R"(:","total":)" + std::to_string(total) + R"(,"available":0})";
    }
    return list + "]";
}

TEST(WindowsProbe, TheCommandCarriesTheScriptAsUtf16InBase64) {
    const std::string_view script = windows_metrics_script();
    // An edit that changes the script's length has to update this size and the command size below.
    EXPECT_EQ(script.size(), 2056u);
    EXPECT_EQ(script.find('\r'), std::string_view::npos);
    EXPECT_TRUE(script.starts_with("\n$ErrorActionPreference = 'Stop'\n"));
    EXPECT_TRUE(script.ends_with("\n$r | ConvertTo-Json -Depth 5 -Compress\n"));
    EXPECT_EQ(std::ranges::count(script, '\n'), 27);
    // Plain ASCII with bare line feeds means one 16-bit unit per character with a zero high byte,
    // which the decoding below relies on.
    EXPECT_TRUE(std::ranges::all_of(script, [](char c) { return c == '\n' || (c >= ' ' && c < 0x7F); }));

    const std::string command = windows_metrics_command();
    const std::string_view prefix = "powershell.exe -NoProfile -NonInteractive -EncodedCommand ";
    EXPECT_EQ(prefix.size(), 58u);
    // 2056 characters are 4112 bytes in UTF-16; Base64 turns them into 1371 groups of four, 5484
    // characters, and the prefix adds 58.
    EXPECT_EQ(command.size(), 5542u);
    ASSERT_TRUE(command.starts_with(prefix));
    const auto decoded = vorlinth_secrets::base64_decode(std::string_view(command).substr(prefix.size()));
    ASSERT_TRUE(decoded);
    // Stops the test on a wrong length, since the loop reads bytes in pairs and an odd size would
    // take it past the end.
    ASSERT_EQ(decoded->size(), 2 * script.size());
    std::string narrowed;
    // Little-endian order: the low byte comes first and holds the character, the high byte after
    // it must be zero.
    for (std::size_t i = 0; i < decoded->size(); i += 2) {
        EXPECT_EQ((*decoded)[i + 1], 0) << "at " << i;
        narrowed += static_cast<char>((*decoded)[i]);
    }
    EXPECT_EQ(narrowed, script);
}

TEST(WindowsProbe, ACapturedServerOutputReadsWhole) {
    RawSnapshot expected;
    expected.os = "windows";
    expected.boot = "639010368000000000";
    expected.uptime = 604812.3456789;
    // The total lies above 2^53 and would be rounded if it passed through a double, so counters
    // must be read as 64-bit integers.
    expected.cpu = Cpu{1234567890123, 133812345678901234};
    expected.memory = Memory{17179869184, 8589934592};
    expected.disks = {{"C:", 511101108224, 211101108224}, {"D:", 1000202039296, 800202039296}};
    expected.network = {{"Intel[R] Ethernet Connection (7) I219-LM", 987654321012, 123456789012},
                        {"isatap.{5D2E4A3B-0C1F-4B6A-9E8D-7F6A5B4C3D2E}", 0, 0}};
    EXPECT_EQ(parse_windows_metrics(testing::fixture("windows-server.json")), expected);

    RawSnapshot restricted;
    restricted.os = "windows";
    // The reader itself adds missing metrics in the order cpu, memory, uptime, disks, network.
    // This order is another one, so the names are those the output brought along, kept as they
    // came.
    restricted.unavailable = {"memory", "uptime", "cpu", "disks", "network"};
    restricted.permission_denied = true;
    EXPECT_EQ(parse_windows_metrics(testing::fixture("windows-restricted.json")), restricted);
}

TEST(WindowsProbe, AnObjectOfOnlyItsFamilyNamesFiveMetricsMissing) {
    RawSnapshot expected;
    expected.os = "windows";
    // Metrics that did not arrive are appended in this fixed order; load is not among them.
    expected.unavailable = {"cpu", "memory", "uptime", "disks", "network"};
    EXPECT_EQ(parse_windows_metrics(R"({"os":"windows"})"), expected);
    // The array form, with what the object left out defaulted too.
    EXPECT_EQ(parse_windows_metrics(R"(["windows"])"), expected);
}

TEST(WindowsProbe, OnlyByteOrderMarksAtTheVeryStartAreIgnored) {
    const std::string body = R"({"os":"windows"})";
    // Several marks in a row are accepted, and white space may follow them or surround the object,
    // including the em space and the no-break space of the last entry.
    for (const std::string& accepted : {kBom + body, kBom + kBom + kBom + body, kBom + "\n\r\n \t" + body + "\r\n",
                                        "\n  " + body + " \n", "\xE2\x80\x83" + body + "\xC2\xA0"}) {
        EXPECT_TRUE(parse_windows_metrics(accepted)) << accepted;
    }
    // Marks are removed once, before white space is trimmed. In the third text the line break ends
    // that step, so the second mark remains in front of the object and the reading fails.
    for (const std::string& refused : {"\n" + kBom + body, body + kBom, kBom + "\n" + kBom + body, std::string()}) {
        EXPECT_FALSE(parse_windows_metrics(refused)) << refused;
    }
}

struct WindowsCase {
    const char* name;
    std::string json;
    // Absent when the output must be refused.
    std::function<void(const RawSnapshot&)> check;
};

TEST(WindowsProbe, ReadingRulesAndTheirRefusals) {
    // Counters must be written as plain digits: 1.0, 1e3 and -0 are refused although their values
    // are whole numbers. A repeated key is refused when it names a field, whereas a key of no
    // field may repeat and hold anything. Its content has no effect, so the "cpu" inside "extra"
    // sets nothing, and an array nested 5000 deep has to be skipped without exhausting the stack.
    const std::vector<WindowsCase> cases = {
        {"another family", R"({"os":"linux"})", nullptr},
        {"Windows in another case", R"({"os":"Windows"})", nullptr},
        {"WINDOWS", R"({"os":"WINDOWS"})", nullptr},
        {"no family", R"({})", nullptr},
        {"a null family", R"({"os":null})", nullptr},
        {"129 disks before any is dropped", R"({"os":"windows","disks":)" + windows_disks(129, 0) + "}", nullptr},
        {"128 empty disks are dropped", R"({"os":"windows","disks":)" + windows_disks(128, 0) + "}",
         [](const RawSnapshot& s) {
             // 128 entries are within the limit, so the list is read; then each disk goes for its
             // zero total, and the emptied list counts as missing.
             EXPECT_TRUE(s.disks.empty());
             EXPECT_EQ(s.unavailable.back(), "network");
             EXPECT_NE(std::ranges::find(s.unavailable, "disks"), s.unavailable.end());
         }},
        {"129 interfaces",
         [] {
             std::string list;
             // The entries are valid one by one, so their number alone causes the refusal.
             for (int i = 0; i < 129; ++i)
                 list += std::string(i ? "," : "") + R"({"name":"n","received":1,"sent":1})";
             return R"({"os":"windows","network":[)" + list + "]}";
         }(),
         nullptr},
        {"a repeated key", R"({"os":"windows","boot":"1","boot":"2"})", nullptr},
        {"a repeated key inside cpu", R"({"os":"windows","cpu":{"busy":1,"total":2,"busy":1}})", nullptr},
        {"a counter with a fraction", R"({"os":"windows","cpu":{"busy":1.0,"total":2}})", nullptr},
        {"a counter with an exponent", R"({"os":"windows","memory":{"total":1e3,"available":1}})", nullptr},
        {"a negative counter", R"({"os":"windows","network":[{"name":"e","received":-1,"sent":0}]})", nullptr},
        {"minus zero as a counter", R"({"os":"windows","disks":[{"name":"C:","total":-0,"available":0}]})", nullptr},
        {"a counter beyond 64 bits", R"({"os":"windows","cpu":{"busy":0,"total":18446744073709551616}})", nullptr},
        {"the largest counter", R"({"os":"windows","cpu":{"busy":0,"total":18446744073709551615}})",
         [](const RawSnapshot& s) {
             // The largest 64-bit value is kept exactly; one more, in the case above, is refused
             // rather than wrapped to 0.
             EXPECT_EQ(s.cpu, (Cpu{0, 18446744073709551615ull}));
         }},
        {"a cpu without its busy time", R"({"os":"windows","cpu":{"total":2}})", nullptr},
        {"a cpu of another type", R"({"os":"windows","cpu":"busy"})", nullptr},
        {"a null text", R"({"os":"windows","boot":null})", nullptr},
        {"a null list", R"({"os":"windows","disks":null})", nullptr},
        {"a disk of another type", R"({"os":"windows","disks":["C:"]})", nullptr},
        {"a load of two", R"({"os":"windows","load":[1,2]})", nullptr},
        {"a load of four", R"({"os":"windows","load":[1,2,3,4]})", nullptr},
        {"a null permission flag", R"({"os":"windows","permission_denied":null})", nullptr},
        {"text after the value", R"({"os":"windows"} {})", nullptr},
        {"a second line", "{\"os\":\"windows\"}\nPS C:\\> ", nullptr},
        {"a shell's error message", "'powershell.exe' is not recognized as an internal or external command,", nullptr},
        {"an array of fourteen", R"(["windows","","","",null,null,null,null,[],[],null,[],false,1])", nullptr},
        {"keys of no field are skipped with whatever they hold",
         R"({"os":"windows","PSComputerName":"WS01","extra":{"a":[1,{"b":null}],"cpu":"x"},"deep":)" +
             std::string(5000, '[') + std::string(5000, ']') + R"(,"n":-1.5e3})",
         [](const RawSnapshot& s) { EXPECT_FALSE(s.cpu); }},
        {"a key of no field is skipped each time it comes, and so inside a record",
         R"({"os":"windows","Count":1,"Count":2,"cpu":{"busy":1,"CookedValue":[0.5],"total":2,"CookedValue":{}}})",
         [](const RawSnapshot& s) { EXPECT_EQ(s.cpu, (Cpu{1, 2})); }},
        {"the array form in field order",
         R"(["windows","id","like","42",12.5,[3,4],7.5,[8,2],[["C:",10,4]],[["eth",1,2]],[1,2.5,3],["load"],true])",
         [](const RawSnapshot& s) {
             // Position alone decides the field here, and records inside are arrays too: [3,4] is
             // busy then total, [8,2] total then available. There are 13 positions. A shorter
             // array leaves the rest at their defaults, a fourteenth element refuses the output.
             EXPECT_EQ(s.os_id, "id");
             EXPECT_EQ(s.os_like, "like");
             EXPECT_EQ(s.boot, "42");
             EXPECT_EQ(s.uptime, 12.5);
             EXPECT_EQ(s.cpu, (Cpu{3, 4}));
             EXPECT_EQ(s.cpu_busy, 7.5);
             EXPECT_EQ(s.memory, (Memory{8, 2}));
             EXPECT_EQ(s.disks, (std::vector<Disk>{{"C:", 10, 4}}));
             EXPECT_EQ(s.network, (std::vector<Network>{{"eth", 1, 2}}));
             EXPECT_EQ(s.load, (std::array<double, 3>{1, 2.5, 3}));
             // The five required metrics are all present, so nothing is added to the name that
             // arrived.
             EXPECT_EQ(s.unavailable, WinNames{"load"});
             EXPECT_TRUE(s.permission_denied);
         }},
        {"an uptime may be an integer", R"({"os":"windows","uptime":3600})",
         [](const RawSnapshot& s) { EXPECT_EQ(s.uptime, 3600.0); }},
        {"busy time above the total drops the cpu", R"({"os":"windows","cpu":{"busy":3,"total":2}})",
         [](const RawSnapshot& s) {
             // 3 busy of 2 is impossible, so the cpu is treated as if it had not come and heads
             // the list of missing metrics.
             EXPECT_FALSE(s.cpu);
             EXPECT_EQ(s.unavailable.front(), "cpu");
         }},
        {"a cpu that never ran stays", R"({"os":"windows","cpu":{"busy":0,"total":0}})",
         [](const RawSnapshot& s) {
             // Zero of zero does not break the rule that busy may not exceed total, and unlike a
             // disk a cpu may have a total of zero.
             EXPECT_EQ(s.cpu, (Cpu{0, 0}));
         }},
        {"a dropped cpu already named is not named twice",
         R"({"os":"windows","cpu":{"busy":3,"total":2},"unavailable":["cpu"]})",
         [](const RawSnapshot& s) {
             // A name is appended only if it is not in the list yet.
             EXPECT_EQ(std::ranges::count(s.unavailable, "cpu"), 1);
             EXPECT_EQ(s.unavailable.front(), "cpu");
         }},
        {"an empty or overfull memory is dropped", R"({"os":"windows","memory":{"total":4,"available":5}})",
         [](const RawSnapshot& s) { EXPECT_FALSE(s.memory); }},
        {"a negative uptime is dropped, a negative zero kept", R"({"os":"windows","uptime":-0.0,"cpu_busy":-3})",
         [](const RawSnapshot& s) {
             // -0.0 is not below zero and compares equal to 0.0, so the uptime passes.
             EXPECT_EQ(s.uptime, 0.0);
             // The reader does not check the range of this share; push_sample later leaves out one
             // above 100.
             EXPECT_EQ(s.cpu_busy, -3.0) << "kept as read";
         }},
        {"a negative uptime", R"({"os":"windows","uptime":-1})",
         [](const RawSnapshot& s) {
             EXPECT_FALSE(s.uptime);
             EXPECT_NE(std::ranges::find(s.unavailable, "uptime"), s.unavailable.end());
         }},
        {"disks without size or with more free than total are dropped, the rest keep their order",
         R"({"os":"windows","disks":[{"name":"A:","total":0,"available":0},{"name":"C:","total":9,"available":9},)"
         R"({"name":"E:","total":9,"available":10},{"name":"B:","total":5,"available":1}]})",
         [](const RawSnapshot& s) {
             // All space free is allowed, as for C: with 9 of 9, while E: with 10 of 9 is dropped.
             // The result is not sorted by name.
             EXPECT_EQ(s.disks, (std::vector<Disk>{{"C:", 9, 9}, {"B:", 5, 1}}));
         }},
        {"an only disk without size leaves \"disks\" named",
         R"({"os":"windows","disks":[{"name":"A:","total":0,"available":0}],"cpu":{"busy":1,"total":2},)"
         R"("memory":{"total":2,"available":1},"uptime":1.5,"network":[{"name":"e","received":0,"sent":0}]})",
         [](const RawSnapshot& s) { EXPECT_EQ(s.unavailable, WinNames{"disks"}); }},
        {"names that arrived stay, repeats included, and get no third",
         R"({"os":"windows","unavailable":["disks","disks"],"cpu":{"busy":1,"total":2},"uptime":5})",
         [](const RawSnapshot& s) {
             // cpu and uptime arrived and disks is already named, which leaves memory and network
             // to append. The repeated name from the output is not merged.
             EXPECT_EQ(s.unavailable, (WinNames{"disks", "disks", "memory", "network"}));
         }},
        {"names are compared in their case", R"({"os":"windows","unavailable":["CPU"]})",
         [](const RawSnapshot& s) {
             // "CPU" does not stand for "cpu", so all five names are appended behind it.
             EXPECT_EQ(s.unavailable, (WinNames{"CPU", "cpu", "memory", "uptime", "disks", "network"}));
         }},
        {"load, os_id and cpu_busy are kept as read, and load is never named",
         R"({"os":"windows","os_id":"x","load":[1,2,3],"cpu_busy":150})",
         [](const RawSnapshot& s) {
             EXPECT_EQ(s.os_id, "x");
             EXPECT_TRUE(s.load);
             EXPECT_EQ(s.cpu_busy, 150.0);
             EXPECT_EQ(std::ranges::count(s.unavailable, "load"), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = parse_windows_metrics(c.json);
        if (!c.check) {
            EXPECT_FALSE(snapshot);
            continue;
        }
        // Called for the failure message: it tells JSON that could not be read, with its error,
        // from JSON that was read and then refused by a later rule.
        const auto read = read_snapshot_json(c.json);
        ASSERT_TRUE(snapshot) << (read ? std::string("read, then refused") : read.error().message());
        c.check(*snapshot);
    }
}

}  // namespace
}  // namespace vorlinth_monitoring
