/*
 * Checks how the history store turns monitor samples into one averaged point per minute, keeps a
 * day of points and writes them as text lines. Samples enter through record_monitor_sample and
 * come back through history_points, which also returns the minute still being filled. The file
 * receives a minute only once a sample from a later one arrives, so tests that want a line on disk
 * record a sample past that minute first. The last test covers the line format by itself, without
 * a store.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "test_support/temp_dir.hpp"
#include "vorlinth_monitoring/history_store.hpp"

namespace vorlinth_monitoring {
namespace {

using vorlinth_domain::Uuid;

// A sample stored at `unix_seconds` (plus `ms`) with the given values.
MonitorSample history_sample(std::uint64_t unix_seconds, std::optional<double> cpu,
                             std::optional<Memory> memory = std::nullopt,
                             std::vector<InterfaceRate> rates = {}, std::uint64_t ms = 0) {
    MonitorSample s;
    s.wall_clock_ms = static_cast<WallClockMs>(unix_seconds) * 1000 + ms;
    s.cpu_percent = cpu;
    s.raw_snapshot.memory = memory;
    s.interface_rates = std::move(rates);
    return s;
}

// Disk and both network rates stay absent, so a comparison with this point also checks that
// nothing was read into them.
HistoryPoint history_point(std::uint64_t t, std::optional<float> cpu, std::optional<float> mem = std::nullopt) {
    return {t, cpu, mem, std::nullopt, std::nullopt, std::nullopt};
}

// A missing file gives a different text from an empty one, so a test can tell "nothing was
// written" from "rewritten without lines".
std::string history_file_text(const std::filesystem::path& path) {
    return std::filesystem::exists(path) ? test_support::read_file(path) : std::string("<none>");
}

// The members are initialised in declaration order and build on one another: folder_ needs dir_,
// and file_ needs folder_ and host_. The history folder is not created here, so a test that places
// a file in it before the store writes must create it first.
class HistoryFolder : public ::testing::Test {
protected:
    test_support::TempDir dir_{"vorlinth-monitor-history"};
    std::filesystem::path folder_ = dir_.path() / "monitor-history";
    Uuid host_ = Uuid::new_v4();
    std::filesystem::path file_ = folder_ / (host_.hyphenated() + ".jsonl");
    // A minute start a day into the epoch, so a day's retention fits.
    static constexpr std::uint64_t kMinute = 1'700'000'040;
};

TEST_F(HistoryFolder, AMinutesSamplesAreAveragedIntoOneLineWhenTheNextMinuteStarts) {
    HistoryStore store(folder_);
    const std::vector<InterfaceRate> rates{{"a", 100.0, std::nullopt}, {"b", 50.0, -5.0}};
    // Every 5 seconds; memory only in two of them, rates only after the first.
    for (std::uint64_t s = 0; s < 60; s += 5) {
        std::optional<Memory> memory;
        if (s == 10) memory = Memory{100, 50};
        if (s == 20) memory = Memory{100, 0};
        store.record_monitor_sample(host_, history_sample(kMinute + s, double(s), memory,
                                                          s == 0 ? std::vector<InterfaceRate>{} : rates));
    }
    EXPECT_EQ(history_file_text(file_), "<none>") << "the minute is still open";
    const auto open = store.history_points(host_, kMinute + 59);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].t, kMinute);
    EXPECT_FLOAT_EQ(*open[0].cpu, 27.5f);

    store.record_monitor_sample(host_, history_sample(kMinute + 60, 90.0));
    const auto points = store.history_points(host_, kMinute + 60);
    ASSERT_EQ(points.size(), 2u);
    // Each average runs over the samples that carry the value. CPU is (0 + 5 + ... + 55) / 12 =
    // 27.5. Memory is used 50 % once and 100 % once, so 75, not spread over twelve samples.
    // Received rates are summed over the interfaces, 100 + 50 = 150, and the first sample without
    // rates does not pull that down to 137.5. The sent side has only a missing and a negative
    // rate, so it stays absent.
    EXPECT_EQ(points[0], (HistoryPoint{kMinute, 27.5f, 75.0f, std::nullopt, 150.0f, std::nullopt}));
    EXPECT_EQ(points[1].t, kMinute + 60);
    // Only the closed minute is on disk; the 90.0 of the next one is still in memory. Absent
    // values are written as null, not left out.
    EXPECT_EQ(history_file_text(file_), "{\"t\":1700000040,\"cpu\":27.5,\"mem\":75.0,\"disk\":null,\"rx\":150.0,\"tx\":null}\n");
}

TEST_F(HistoryFolder, TheSameSampleOnSixtyFramesIsTakenOnce) {
    HistoryStore store(folder_);
    const auto sample = history_sample(kMinute, 10.0);
    for (int frame = 0; frame < 60; ++frame)
        store.record_monitor_sample(host_, sample);
    // One millisecond later counts as a new sample, so the average is (10 + 30) / 2 = 20. Had the
    // sixty repeats been counted, it would be 630 / 61, about 10.3.
    store.record_monitor_sample(host_, history_sample(kMinute, 30.0, std::nullopt, {}, 1));
    const auto open = store.history_points(host_, kMinute);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FLOAT_EQ(*open[0].cpu, 20.0f);
    // A clock before the epoch is never taken in.
    HistoryStore other(std::nullopt);
    other.record_monitor_sample(host_, history_sample(0, 10.0));
    EXPECT_TRUE(other.history_points(host_, 0).empty());
}

TEST_F(HistoryFolder, LoadingKeepsADayAndRewritesOnlyWhenPointsExpired) {
    std::filesystem::create_directories(folder_);
    // Exactly a day after kMinute, so the points at +60 and +120 are still within the day and the
    // one at -60 is a minute past it.
    const std::uint64_t now = kMinute + 86'400;
    const std::string valid_a = "{\"t\":" + std::to_string(kMinute + 60) + ",\"cpu\":1.5}";
    const std::string valid_b = "[" + std::to_string(kMinute + 120) + ",null,2]";
    const std::string damaged = valid_a + "\r\n{not json\n" + valid_b + "\r\n";
    test_support::write_file(file_, damaged);
    {
        // Each block builds its own store, so its points come from the file and not from an
        // earlier store's memory.
        HistoryStore store(folder_);
        const auto points = store.history_points(host_, now);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0], history_point(kMinute + 60, 1.5f));
        EXPECT_EQ(points[1], history_point(kMinute + 120, std::nullopt, 2.0f));
        EXPECT_EQ(history_file_text(file_), damaged) << "an invalid line stays until a rewrite";
    }
    {
        // One point expired: the file is rewritten with the kept ones.
        test_support::write_file(file_, "{\"t\":" + std::to_string(kMinute - 60) + "}\n" + damaged);
        HistoryStore store(folder_);
        EXPECT_EQ(store.history_points(host_, now).size(), 2u);
        // The rewrite puts both accepted forms, object and array, into the one form history_line
        // writes, with LF ends and without the invalid line.
        EXPECT_EQ(history_file_text(file_), history_line(history_point(kMinute + 60, 1.5f)) + "\n" +
                                                history_line(history_point(kMinute + 120, std::nullopt, 2.0f)) + "\n");
    }
    {
        // All expired, and "{}" reads as t 0: the file is rewritten empty.
        test_support::write_file(file_, "{}\n{\"t\":60,\"cpu\":3}\n");
        HistoryStore store(folder_);
        EXPECT_TRUE(store.history_points(host_, now).empty());
        EXPECT_EQ(history_file_text(file_), "");
    }
}

TEST_F(HistoryFolder, AnHourlyCompactionDropsWhatIsOlderThanADay) {
    HistoryStore store(folder_);
    // Two minutes recorded, then a sample a day and an hour later.
    store.record_monitor_sample(host_, history_sample(kMinute, 1.0));
    store.record_monitor_sample(host_, history_sample(kMinute + 60, 2.0));
    store.record_monitor_sample(host_, history_sample(kMinute + 1800, 3.0));
    // The points member holds closed minutes only: the sample at +1800 closed the second minute
    // and its own is still open.
    EXPECT_EQ(store.host(host_)->points.size(), 2u) << "no compaction within the hour";
    // The day now reaches back to kMinute + 70, so the minutes at +0 and +60 are too old. The same
    // sample closes the minute at +1800, which is kept.
    store.record_monitor_sample(host_, history_sample(kMinute + 86'400 + 70, 4.0));
    const auto* history = store.host(host_);
    ASSERT_EQ(history->points.size(), 1u);
    EXPECT_EQ(history->points[0].t, kMinute + 1800 / 60 * 60);
    EXPECT_EQ(history_file_text(file_), history_line(history->points[0]) + "\n");
}

TEST_F(HistoryFolder, ClearingDeletesOnlyJsonlFilesAndForgetsEveryHost) {
    HistoryStore store(folder_);
    store.record_monitor_sample(host_, history_sample(kMinute, 1.0));
    // Closes the first minute, which is what creates the file that clearing has to delete.
    store.record_monitor_sample(host_, history_sample(kMinute + 60, 1.0));
    ASSERT_TRUE(std::filesystem::exists(file_));
    test_support::write_file(folder_ / "notes.txt", "keep");
    test_support::write_file(folder_ / "other.jsonl.bak", "keep");
    store.clear_monitor_history();
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "other.jsonl.bak"));
    EXPECT_EQ(store.host(host_), nullptr);
    // The minute at +60 was open and never on disk, so clearing has to drop what is in memory too.
    EXPECT_TRUE(store.history_points(host_, kMinute + 60).empty());
}

TEST(HistoryWithoutFolder, WorksInMemoryOnly) {
    HistoryStore store(std::nullopt);
    const Uuid host = Uuid::new_v4();
    EXPECT_EQ(store.host_file(host), std::nullopt);
    store.record_monitor_sample(host, history_sample(1'700'000'040, 5.0));
    store.record_monitor_sample(host, history_sample(1'700'000'100, 7.0));
    const auto points = store.history_points(host, 1'700'000'100);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].cpu, 5.0f);
    EXPECT_EQ(points[1].cpu, 7.0f);
    EXPECT_EQ(monitor_history_folder(nullptr), std::nullopt);
}

TEST(HistoryLines, FloatsReadBackToTheSameValueAndStrictLinesAreRefused) {
    // The values include the largest finite float and the direct neighbour of 50, which would read
    // back as plain 50 if only six digits were written.
    for (float value : {0.1f, 1.0f / 3.0f, 99.99f, 1e-30f, 3.4028235e38f, std::nextafter(50.0f, 51.0f)}) {
        const HistoryPoint point{60, value, value, value, value, value};
        const auto back = parse_history_line(history_line(point));
        ASSERT_TRUE(back) << history_line(point);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*back->cpu), std::bit_cast<std::uint32_t>(value));
        EXPECT_EQ(*back, point);
    }
    // JSON has no NaN, so such a value is written as null and would read back as absent.
    EXPECT_EQ(history_line(history_point(60, std::numeric_limits<float>::quiet_NaN())),
              "{\"t\":60,\"cpu\":null,\"mem\":null,\"disk\":null,\"rx\":null,\"tx\":null}");
    // Keys may come in any order and unknown ones are ignored, but a repeated key, a time that is
    // not a whole number from 0 up, a seventh array element or text after the value refuses the
    // line. Blanks at the end do no harm.
    const struct {
        const char* line;
        bool valid;
    } cases[] = {
        {"{\"tx\":1,\"t\":120,\"extra\":[1,{}]}", true},
        {"[60,1,2,3,4,5]", true},
        {"[60]", true},
        {"[60,1,2,3,4,5,6]", false},
        {"{\"t\":60,\"t\":60}", false},
        {"{\"t\":-60}", false},
        {"{\"t\":60.5}", false},
        {"{\"t\":\"60\"}", false},
        {"{\"cpu\":\"1\"}", false},
        {"{\"t\":60} x", false},
        {"{\"t\":60}  ", true},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_history_line(c.line).has_value(), c.valid) << c.line;
    EXPECT_EQ(parse_history_lines("{\"t\":60}\r\n\r\n{\"t\":120}").size(), 2u);
}

}  // namespace
}  // namespace vorlinth_monitoring
