/*
 * Checks the JSON form of the fleet monitor's settings: what reads, what is refused with which
 * message, and what is written. Reading is driven by a table whose rows hold either a check on the
 * value or the expected error. Writing is compared with exact text for the defaults, then a record
 * with other values goes through a round trip. The shared helpers do the reading and comparing.
 */
#include "vorlinth_desktop_prefs/fleet_console.hpp"

#include "record_reading.hpp"

namespace vorlinth_desktop_prefs {
namespace {

using prefs_tests::expect_reads;
using prefs_tests::ReadCase;

vorlinth_domain::Uuid fleet_id(std::string_view text) {
    // The result is dereferenced unchecked, so the text must be a valid Uuid.
    return *vorlinth_domain::Uuid::parse(text);
}

TEST(FleetConsole, ReadsBothFormsWithDefaultsPerFieldAndThreshold) {
    // Columns count from 1 and point at the offending token. In {"policy": {"cpu": 256}} the
    // number starts at column 20; with a repeated "cpu" the error points at the second key, column
    // 23. An array is read by position, so ["web"] sets the first field, and one with more
    // elements than fields is refused at the first extra one.
    const ReadCase<MonitorConsole> cases[] = {
        {"{}", [](const MonitorConsole& m) { EXPECT_EQ(m, MonitorConsole{}); }},
        {"[]", [](const MonitorConsole& m) { EXPECT_EQ(m, MonitorConsole{}); }},
        {R"({"sort": "Memory", "descending": true, "extra": 5})",
         [](const MonitorConsole& m) {
             // Starting from the defaults and changing two fields shows that the other fields kept
             // theirs and that the unknown "extra" was ignored.
             MonitorConsole expected;
             expected.sort = Sort::Memory;
             expected.descending = true;
             EXPECT_EQ(m, expected);
             EXPECT_TRUE(m.history);
         }},
        {R"(["web"])", [](const MonitorConsole& m) { EXPECT_EQ(m.search, "web"); }},
        {R"({"policy": {"cpu": 75}})",
         [](const MonitorConsole& m) {
             // Only cpu was given, so memory and disk stay at 90.
             EXPECT_EQ(m.policy, (MonitorPolicy{75, 90, 90}));
         }},
        {R"({"policy": [50, 60]})",
         [](const MonitorConsole& m) {
             // In array form the values fill cpu, then memory; disk is left at its default.
             EXPECT_EQ(m.policy, (MonitorPolicy{50, 60, 90}));
         }},
        {R"({"policy": {"cpu": 200, "disk": 0, "gpu": 1}})",
         [](const MonitorConsole& m) {
             // The numbers are not limited to percentages: 200 is kept, and so is 0. Memory is not
             // named and stays at 90, while the unknown "gpu" has no effect.
             EXPECT_EQ(m.policy, (MonitorPolicy{200, 90, 0}));
         }},
        {R"({"status": null, "group": null})", [](const MonitorConsole& m) { EXPECT_EQ(m, MonitorConsole{}); }},
        {R"({"status": {"Failed": null}, "group": "{10000000-0000-0000-0000-000000000000}"})",
         [](const MonitorConsole& m) {
             // A status may also be an object whose single key has a null value, and a group id
             // may stand in braces.
             EXPECT_EQ(m.status, Status::Failed);
             EXPECT_EQ(m.group, fleet_id("10000000-0000-0000-0000-000000000000"));
         }},
        {R"({"history": false})", [](const MonitorConsole& m) { EXPECT_FALSE(m.history); }},
        {R"({"policy": {"cpu": 256}})", {}, "invalid value: integer `256`, expected u8 at line 1 column 20"},
        {R"({"policy": {"cpu": -1}})", {}, "invalid value: integer `-1`, expected u8 at line 1 column 20"},
        {R"({"policy": {"cpu": 90.0}})", {}, "invalid type: floating point `90.0`, expected u8 at line 1 column 20"},
        {R"({"policy": [1, 2, 3, 4]})",
         {},
         "trailing characters at line 1 column 22",
         "invalid length 4, expected fewer elements in array"},
        {R"({"policy": {"cpu": 1, "cpu": 2}})",
         {},
         "duplicate field `cpu` at line 1 column 23",
         std::string(prefs_tests::kHeldOnce)},
        {R"({"policy": "high"})", {}, "invalid type: string \"high\", expected struct Policy at line 1 column 12"},
        {R"({"status": "offline"})",
         {},
         "unknown variant `offline`, expected one of `Offline`, `Uncollected`, `Preparing`, `Collecting`, `Paused`, "
         "`Stopped`, `Delayed`, `Failed` at line 1 column 12"},
        {R"({"sort": "cpu"})",
         {},
         "unknown variant `cpu`, expected one of `Attention`, `Name`, `Cpu`, `Memory`, `Disk`, `Network`, `Updated` "
         "at line 1 column 10"},
        {R"({"sort": null})", {}, "expected value at line 1 column 10", "invalid type: null, expected string or map"},
        {R"({"search": null})", {}, "invalid type: null, expected a string at line 1 column 12"},
        {R"(["", null, "", "", null, false, "Attention", false, {}, true, 1])",
         {},
         "trailing characters at line 1 column 63",
         "invalid length 11, expected fewer elements in array"},
        {"true", {}, "invalid type: boolean `true`, expected struct Preferences at line 1 column 1"},
    };
    for (const auto& c : cases)
        expect_reads(c);
}

TEST(FleetConsole, WritesEveryKeyAndReadsBackEqual) {
    const std::string defaults = prefs_tests::expect_round_trip(MonitorConsole{});
    // Empty optional fields are written as null rather than left out, and the keys follow a fixed
    // order, so a new field changes this text.
    EXPECT_EQ(defaults,
              "{\n  \"search\": \"\",\n  \"group\": null,\n  \"tag\": \"\",\n  \"os\": \"\",\n  \"status\": null,\n"
              "  \"attention_only\": false,\n  \"sort\": \"Attention\",\n  \"descending\": false,\n"
              "  \"policy\": {\n    \"cpu\": 90,\n    \"memory\": 90,\n    \"disk\": 90\n  },\n  \"history\": true\n}");
    // Each field differs from its default, so a field lost in writing or reading would make the
    // comparison fail. The limits 0 and 255 cover the full range of the thresholds.
    MonitorConsole changed{"s",
                           fleet_id("20000000-0000-0000-0000-000000000000"),
                           "t",
                           "o",
                           Status::Paused,
                           true,
                           Sort::Updated,
                           true,
                           {0, 255, 7},
                           false};
    prefs_tests::expect_round_trip(changed);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
