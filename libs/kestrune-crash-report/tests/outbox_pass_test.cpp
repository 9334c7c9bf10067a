/*
 * Tests what a pass over the outbox does with each entry, and the JSON building it relies on. A
 * pass takes entries oldest first and uploads summary and log merged into one body. The status
 * then decides whether the entry is deleted, kept for later, or followed by an upload of the
 * summary alone. Files are altered on disk between enqueueing and the pass to show how damaged or
 * replaced content is handled, and the last tests check string escaping and merging directly.
 */
#include "outbox_fixture.hpp"

namespace kestrune_crash_report::testing {
namespace {

using test_support::read_file;

// One row of the table: the scripted answers, whether the "summary-sent" file exists beforehand,
// and the outcome and files expected after the pass.
struct PassCase {
    const char* name;
    std::vector<Outbox::Answer> answers;
    bool summary_sent_before;
    OutboxOutcome outcome;
    bool entry_stays;
    bool summary_sent_after;
};

TEST_F(Outbox, AnswersDecideEachEntry) {
    using A = Outbox::Answer;
    const A none = Outbox::NoAnswer{};
    const auto status = [](std::uint16_t code) { return A{code}; };
    // Of the first answers here, 202 alone delivers and 413 alone leads to a second upload with
    // just the summary. For that second upload 202 and 409 both count as arrived, so the entry
    // stays and gets its "summary-sent" file. A 400 there deletes the entry, but a 400 for an
    // entry whose summary was already sent keeps it.
    const PassCase cases[] = {
        {"202 delivers", {status(202)}, false, OutboxOutcome::Delivered, false, false},
        {"200 is not acceptance", {status(200)}, false, OutboxOutcome::RetryLater, true, false},
        {"429 never sends the summary alone", {status(429)}, false, OutboxOutcome::RetryLater, true, false},
        {"503", {status(503)}, false, OutboxOutcome::RetryLater, true, false},
        {"a redirect", {status(302)}, false, OutboxOutcome::RetryLater, true, false},
        {"no answer", {none}, false, OutboxOutcome::RetryLater, true, false},
        {"413, then the summary is already there",
         {status(413), status(409)},
         false,
         OutboxOutcome::SummaryDelivered,
         true,
         true},
        {"413, then the summary is accepted",
         {status(413), status(202)},
         false,
         OutboxOutcome::SummaryDelivered,
         true,
         true},
        {"413, then the summary is refused", {status(413), status(400)}, false, OutboxOutcome::Rejected, false, false},
        {"413, then 429 for the summary", {status(413), status(429)}, false, OutboxOutcome::RetryLater, true, false},
        {"413, then 500 for the summary", {status(413), status(500)}, false, OutboxOutcome::RetryLater, true, false},
        {"413, then no answer for the summary", {status(413), none}, false, OutboxOutcome::RetryLater, true, false},
        {"refused after the summary was sent", {status(400)}, true, OutboxOutcome::SummaryAlreadyDelivered, true, true},
        {"202 after the summary was sent", {status(202)}, true, OutboxOutcome::Delivered, false, false},
    };
    // The surrounding space and newline tell the two bodies apart: merging trims them, while the
    // summary sent alone must still carry them.
    const std::string summary = " {\"reportId\":\"report-1\"}\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty outbox, so neither an entry nor a "summary-sent" file of
        // the previous row can affect it.
        fs::remove_all(outbox.folder);
        bodies.clear();
        add("report-1", summary, "line 1\nline 2", now - std::chrono::hours(1));
        if (c.summary_sent_before) put(entry("report-1") / "summary-sent", "");
        answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(process_crash_outbox(outbox, now, upload()), std::vector<OutboxOutcome>{c.outcome});
        EXPECT_TRUE(answers.empty()) << "every scripted answer was asked for";
        // Fatal on mismatch, because the checks below index into the bodies.
        ASSERT_EQ(bodies.size(), c.answers.size());
        EXPECT_EQ(bodies[0], "{\"reportId\":\"report-1\",\"crashLog\":\"line 1\\nline 2\"}");
        if (bodies.size() == 2) {
            EXPECT_EQ(bodies[1], summary) << "the summary alone goes exactly as stored";
        }
        EXPECT_EQ(fs::exists(entry("report-1")), c.entry_stays);
        EXPECT_EQ(fs::exists(entry("report-1") / "summary-sent"), c.summary_sent_after);
    }
}

TEST_F(Outbox, TheSummaryAloneGoesOnce) {
    add("report-1", "{}", "log", now - std::chrono::hours(1));
    answers = {std::uint16_t{413}, std::uint16_t{409}};
    EXPECT_EQ(process_crash_outbox(outbox, now, upload()), std::vector{OutboxOutcome::SummaryDelivered});
    EXPECT_EQ(read_file(entry("report-1") / "summary-sent"), "");

    bodies.clear();
    // A single answer is queued: with "summary-sent" present, a 413 must not trigger a second
    // upload, which would fail the test as unexpected.
    answers = {std::uint16_t{413}};
    EXPECT_EQ(process_crash_outbox(outbox, now, upload()), std::vector{OutboxOutcome::SummaryAlreadyDelivered});
    EXPECT_EQ(bodies, std::vector<std::string>{"{\"crashLog\":\"log\"}"});

    bodies.clear();
    // An entry whose summary already went is still offered in full on later passes, and a 202
    // finally removes it.
    answers = {std::uint16_t{202}};
    EXPECT_EQ(process_crash_outbox(outbox, now, upload()), std::vector{OutboxOutcome::Delivered});
    EXPECT_TRUE(crash_outbox_is_empty(outbox));
}

TEST_F(Outbox, AgeLimit) {
    using namespace std::chrono;
    struct Case {
        const char* name;
        system_clock::duration age;
        bool sent;
    };
    // The limit is 29 * 86,400 = 2,505,600 seconds, and an entry expires when its age is above
    // that, even by a nanosecond. A time in the future gives a negative age, which is within the
    // limit.
    const Case cases[] = {
        {"29 days and one second", seconds(2'505'601), false},
        {"29 days and a nanosecond", seconds(2'505'600) + nanoseconds(1), false},
        {"exactly 29 days", seconds(2'505'600), true},
        {"an hour", hours(1), true},
        {"written in the future", -hours(48), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(outbox.folder);
        bodies.clear();
        add("report-1", "{}", "log", now - c.age);
        // For expired rows the script stays empty, so an attempted upload would be reported as a
        // failure.
        if (c.sent) answers = {std::uint16_t{202}};
        EXPECT_EQ(process_crash_outbox(outbox, now, upload()),
                  std::vector{c.sent ? OutboxOutcome::Delivered : OutboxOutcome::Expired});
        EXPECT_EQ(bodies.size(), c.sent ? 1u : 0u);
        // Holds for both results: a delivered entry and an expired one are each deleted.
        EXPECT_FALSE(fs::exists(entry("report-1")));
    }
}

TEST_F(Outbox, WhatComesBackFromDisk) {
    // The files of an entry are outside input by the time a pass reads them.
    const auto old = now - std::chrono::hours(5);
    add("report-no-log", "{\"n\":1}", "x", old);
    // The entries are one hour apart, which fixes the order of the outcomes and bodies below. A
    // missing log does not hold back the summary; it is sent with an empty crashLog.
    fs::remove(entry("report-no-log") / "crash.log");
    add("report-bad-utf8", "{\"n\":2}", "x", old + std::chrono::hours(1));
    // Split so that the hex escape ends before the "b". The invalid byte is replaced and the
    // control character is escaped in the body.
    put(entry("report-bad-utf8") / "crash.log",
        "a\xFF\x08"
        "b");
    add("report-not-object", "{}", "x", old + std::chrono::hours(2));
    put(entry("report-not-object") / "summary.json", "[1]");
    // Rewriting the summary gave it a new modification time, so the old one is restored to keep
    // the entry's place in the order.
    set_modified(entry("report-not-object") / "summary.json", old + std::chrono::hours(2));
    add("report-log-link", "{\"n\":3}", "x", old + std::chrono::hours(3));
    put(dir / "private", "a private key");
    fs::remove(entry("report-log-link") / "crash.log");
    // The link must not be followed: the body for this entry carries an empty log and nothing of
    // the linked file.
    fs::create_symlink(dir / "private", entry("report-log-link") / "crash.log");
    add("report-huge", "{}", "x", old + std::chrono::hours(4));
    // The two braces bring this to two bytes over the limit.
    put(entry("report-huge") / "summary.json", "{" + std::string(kMaxCrashSummaryBytes, ' ') + "}");
    set_modified(entry("report-huge") / "summary.json", old + std::chrono::hours(4));

    // Three answers serve four outcomes, because the summary that is no object is rejected without
    // an upload.
    answers = {std::uint16_t{202}, std::uint16_t{202}, std::uint16_t{202}};
    EXPECT_EQ(process_crash_outbox(outbox, now, upload()),
              (std::vector{OutboxOutcome::Delivered, OutboxOutcome::Delivered, OutboxOutcome::Rejected,
                           OutboxOutcome::Delivered}));
    EXPECT_EQ(bodies, (std::vector<std::string>{"{\"n\":1,\"crashLog\":\"\"}",
                                                "{\"n\":2,\"crashLog\":\"a\xEF\xBF\xBD\\u0008b\"}",
                                                "{\"n\":3,\"crashLog\":\"\"}"}));
    EXPECT_FALSE(fs::exists(entry("report-not-object")));
    EXPECT_TRUE(fs::exists(entry("report-huge") / "summary.json")) << "unreadable: left alone, no outcome";
}

TEST_F(Outbox, OneFailureNeverStopsThePass) {
    add("report-old", "{\"n\":1}", "one", now - std::chrono::hours(2));
    add("report-new", "{\"n\":2}", "two", now - std::chrono::hours(1));
    // The older entry is tried first and gets no answer, yet the newer one is still sent in the
    // same pass.
    answers = {Outbox::NoAnswer{}, std::uint16_t{202}};
    EXPECT_EQ(process_crash_outbox(outbox, now, upload()),
              (std::vector{OutboxOutcome::RetryLater, OutboxOutcome::Delivered}));
    EXPECT_EQ(listed_names(), std::vector<std::string>{"report-old"});
}

TEST(CrashJson, StringLiterals) {
    struct Case {
        std::string text;
        std::string literal;
    };
    const Case cases[] = {
        {"\b", R"("\u0008")"},   {"\f", R"("\u000c")"},     {std::string(1, '\0'), R"("\u0000")"},
        {"\x1f", R"("\u001f")"}, {"\t\n\r", R"("\t\n\r")"}, {"a/b", R"("a/b")"},
        {"\"\\", R"("\"\\")"},   {"\x7f", "\"\x7f\""},      {"한국어 é 😀", "\"한국어 é 😀\""},
        {"", R"("")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json_string_literal(c.text), c.literal);
}

TEST(CrashJson, MergedBodies) {
    struct Case {
        std::string summary;
        std::string log;
        std::optional<std::string> merged;
    };
    // The field goes in before the last brace, with a comma if anything but whitespace stands
    // between the braces. Spaces outside the object are trimmed, including U+3000 and U+00A0, and
    // those inside are kept. Input that is not valid UTF-8 or not enclosed in two braces gives no
    // result; a single "{" cannot serve as both.
    const Case cases[] = {
        {"{\"a\":1}", "x\ny", R"({"a":1,"crashLog":"x\ny"})"},
        {"{}", "", R"({"crashLog":""})"},
        {"{ \n }", "l", "{ \n \"crashLog\":\"l\"}"},
        {"\xE3\x80\x80 {\"a\":1} \xC2\xA0\n", "l", R"({"a":1,"crashLog":"l"})"},
        {"{\"a\":1, }", "l", R"({"a":1, ,"crashLog":"l"})"},  // members are not parsed
        {"[]", "l", std::nullopt},
        {"{", "l", std::nullopt},
        {"", "l", std::nullopt},
        {"\xFF", "l", std::nullopt},
        {"{\"a\":1}x", "l", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(add_crash_log_field(c.summary, c.log), c.merged) << c.summary;
}

}  // namespace
}  // namespace kestrune_crash_report::testing
