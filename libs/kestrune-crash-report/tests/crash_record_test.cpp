/*
 * Checks how a crash record becomes text and where its parts come from: the formatter, the
 * operating system line, the UTC timestamp and the message taken from an exception pointer. Most
 * tests start from one filled-in sample record, change a single field and look at the resulting
 * text. The timestamp and message tests run tables of inputs, with time points passed in so that
 * the results don't depend on when the test runs.
 */
#include "kestrune_crash_report/crash_record.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "kestrune_crash_report/crash_hook.hpp"
#include "kestrune_crash_report/crash_text.hpp"

namespace kestrune_crash_report::testing {
namespace {

// The initializer is positional, so reordering the record's fields would silently move these
// values to other lines of the text.
CrashRecord sample_record() {
    return {"vorlinth",    "0.3.15", "2024-05-01 12:30:05 +0000", "linux x86_64",
            "vorlinth-io", "boom",   "src/app.cpp:12:7",          "frame one\nframe two"};
}

TEST(CrashRecordFormat, EightLinesInOrder) {
    EXPECT_EQ(format_crash_record(sample_record()),
              "program: vorlinth 0.3.15\n"
              "time: 2024-05-01 12:30:05 +0000\n"
              "os: linux x86_64\n"
              "thread: vorlinth-io\n"
              "message: boom\n"
              "location: src/app.cpp:12:7\n"
              "\n"
              "backtrace:\n"
              "frame one\n"
              "frame two\n");
}

TEST(CrashRecordFormat, MessageOnOneLineAndUnnamedThread) {
    struct Case {
        std::string message;
        std::string line;
    };
    // Both "\r\n" and a lone "\n" become " / ", while a "\r" without a following "\n" stays. So
    // "\r\r\n\n" keeps its first "\r" and then gets two separators, one for "\r\n" and one for
    // "\n".
    const Case cases[] = {
        {"first\r\nsecond\nthird\rfourth", "message: first / second / third\rfourth"},
        {"\r\r\n\n", "message: \r /  / "},
        {"ends with\n", "message: ends with / "},
        {"", "message: "},
    };
    for (const auto& c : cases) {
        auto record = sample_record();
        record.message = c.message;
        const std::string text = format_crash_record(record);
        // The search text includes the preceding newline and the start of the location line, so
        // leftovers on either side of the message fail the match.
        EXPECT_NE(text.find("\n" + c.line + "\nlocation: "), std::string::npos) << text;
    }
    auto record = sample_record();
    record.thread = "";
    EXPECT_NE(format_crash_record(record).find("\nthread: (unnamed)\n"), std::string::npos);
}

TEST(CrashRecordFormat, LongRecordIsCut) {
    auto record = sample_record();
    const std::string message(100'000, 'm');
    record.message = message;
    const std::string text = format_crash_record(record);
    EXPECT_LE(text.size(), kCrashTextLimit);
    EXPECT_TRUE(text.ends_with(" bytes]\n"));
    // Cutting the finished text again must leave it alone, note included, or a second pass would
    // stack notes.
    EXPECT_EQ(text, truncate_crash_text(text));
}

TEST(CrashRecordFormat, OperatingSystemOfTheBuild) {
#if defined(__x86_64__)
    EXPECT_EQ(crash_os_text(), "linux x86_64");
#elif defined(__aarch64__)
    EXPECT_EQ(crash_os_text(), "linux aarch64");
#endif
}

TEST(CrashTimestamp, UtcCalendarFromAnInjectedClock) {
    using namespace std::chrono;
    struct Case {
        system_clock::duration since_epoch;
        const char* text;
    };
    // Times before 1970 clamp to the epoch and fractions are dropped, so 1,999 ms prints second 1.
    // The later rows cover leap days: 2000 and 2024 have a 29 February, 2100 has none. The last
    // value exceeds 32 bits of seconds.
    const Case cases[] = {
        {seconds(-1), "1970-01-01 00:00:00 +0000"},
        {milliseconds(-500), "1970-01-01 00:00:00 +0000"},
        {-hours(24 * 365 * 30), "1970-01-01 00:00:00 +0000"},
        {seconds(0), "1970-01-01 00:00:00 +0000"},
        {milliseconds(1'999), "1970-01-01 00:00:01 +0000"},
        {seconds(951'782'400), "2000-02-29 00:00:00 +0000"},
        {seconds(1'709'251'199), "2024-02-29 23:59:59 +0000"},
        {seconds(1'709'251'200), "2024-03-01 00:00:00 +0000"},
        {seconds(4'107'542'400), "2100-03-01 00:00:00 +0000"},
        {seconds(7'258'118'399), "2199-12-31 23:59:59 +0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crash_timestamp_utc(system_clock::time_point(c.since_epoch)), c.text);
    EXPECT_EQ(crash_timestamp_utc().size(), 25u);
}

TEST(CrashMessage, TextPayloadsOnly) {
    struct Case {
        std::exception_ptr failure;
        std::string message;
    };
    // Standard exceptions yield their what() text, and thrown C strings, strings and string views
    // yield themselves. An int, or a null pointer holding no exception, falls back to the
    // placeholder.
    const Case cases[] = {
        {std::make_exception_ptr(std::runtime_error("disk on fire")), "disk on fire"},
        {std::make_exception_ptr(std::out_of_range("index 7")), "index 7"},
        {std::make_exception_ptr(static_cast<const char*>("a fixed text")), "a fixed text"},
        {std::make_exception_ptr(std::string("a built text")), "a built text"},
        {std::make_exception_ptr(std::string_view("a view")), "a view"},
        {std::make_exception_ptr(42), "(no message)"},
        {std::exception_ptr{}, "(no message)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crash_message_of(c.failure), c.message);
}

}  // namespace
}  // namespace kestrune_crash_report::testing
