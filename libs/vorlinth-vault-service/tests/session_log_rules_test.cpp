/*
 * Exercises the session log rules as plain functions on in-memory values: cutting and repairing
 * content, building a log, applying retention, annotating and searching. Content tests build large
 * buffers of one filler letter and plant a few marked bytes around the cut point, so a tail that
 * is off by one byte shows up in the comparison. Retention tests give logs an end time and a name,
 * then read the surviving names back in order. The remaining tests walk tables of cases, some of
 * which break two rules at once to pin down which check runs first.
 */
#include "vorlinth_vault_service/session_log_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

using namespace session_log_limits;

// The replacement character U+FFFD in UTF-8. It takes three bytes, so repairing a single bad byte
// makes the text longer.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// `size` bytes of 'x' with the given text laid over them at `at`.
std::string output_of(std::size_t size, std::size_t at = 0, std::string_view overlay = {}) {
    std::string output(size, 'x');
    // Overwrites as many bytes as the overlay holds, so the length stays `size` as long as `at`
    // plus the overlay fits. Past the end, replace() would lengthen the string and shift the
    // limits under test.
    output.replace(at, overlay.size(), overlay);
    return output;
}

TEST(SessionLogContent, OutputUpToOneMebibyteIsKeptWholeAndOneByteMoreIsCut) {
    // The line feed at offset 10 would move the start if the line search also ran on content that
    // fits the limit.
    const std::string whole = output_of(kContentMaxBytes, 0, "first line\n");
    const auto kept = truncate_session_log_content(whole);
    EXPECT_FALSE(kept.truncated);
    EXPECT_EQ(kept.text, whole);

    // No line feed after the cut point: the tail is exactly the last bytes.
    const std::string longer = output_of(kContentMaxBytes + 1, kContentMaxBytes - 10, "END");
    const auto cut = truncate_session_log_content(longer);
    EXPECT_TRUE(cut.truncated);
    // Together with the tail check below, this fixes the budget: marker size plus kTailMaxBytes
    // equals kContentMaxBytes.
    EXPECT_EQ(cut.text.size(), kContentMaxBytes);
    EXPECT_EQ(cut.text.substr(0, kTruncationMarker.size()), kTruncationMarker);
    EXPECT_EQ(cut.text.substr(kTruncationMarker.size()), longer.substr(longer.size() - kTailMaxBytes));
}

TEST(SessionLogContent, TailStartsAfterTheFirstLineFeedNearTheCutPoint) {
    const std::size_t size = kContentMaxBytes + 1000;
    // Where the tail would begin with no adjustment. The code under test may only move forward
    // from here, since moving back would exceed the byte limit.
    const std::size_t cut_point = size - kTailMaxBytes;
    struct Case {
        const char* what;
        std::vector<std::size_t> line_feeds;  // offsets from the cut point
        std::size_t tail_offset;              // where the kept tail begins
    };
    // The tail begins one byte after the first line feed found, so feeds at 10 and 20 give 11. The
    // window covers offsets 0 to kLineSearchWindowBytes - 1; a feed at kLineSearchWindowBytes is
    // ignored and the tail stays at offset 0.
    const std::vector<Case> cases = {
        {"at the cut point", {0}, 1},
        {"first of two in the window", {10, 20}, 11},
        {"last byte of the window", {kLineSearchWindowBytes - 1}, kLineSearchWindowBytes},
        {"just past the window", {kLineSearchWindowBytes}, 0},
    };
    for (const Case& c : cases) {
        std::string output(size, 'x');
        for (std::size_t offset : c.line_feeds)
            output[cut_point + offset] = '\n';
        const auto result = truncate_session_log_content(output);
        EXPECT_TRUE(result.truncated) << c.what;
        EXPECT_EQ(result.text.substr(kTruncationMarker.size()), output.substr(cut_point + c.tail_offset)) << c.what;
    }
}

TEST(SessionLogContent, CutNeverSplitsACharacter) {
    const std::size_t size = kContentMaxBytes + 1;
    const std::size_t cut_point = size - kTailMaxBytes;
    // A three-byte character whose first byte lies just before the cut point,
    // so the cut point falls on its second byte.
    const std::string output = output_of(size, cut_point - 1,
                                         "\xED\x95\x9C"
                                         "after");
    const auto result = truncate_session_log_content(output);
    const std::string tail = result.text.substr(kTruncationMarker.size());
    EXPECT_EQ(tail.substr(0, 5), "after");
    // The two leftover continuation bytes are dropped before the UTF-8 repair; otherwise they
    // would show up here as replacement characters.
    EXPECT_EQ(tail.find(kReplacement), std::string::npos);
}

TEST(SessionLogContent, IllFormedUtf8BecomesReplacementCharacters) {
    // Repair also applies to content far below the size limit, not just to a cut tail.
    EXPECT_EQ(truncate_session_log_content("ok \xFF end").text, "ok " + std::string(kReplacement) + " end");
    // Two bytes of an unfinished three-byte sequence become one replacement character, not one per
    // byte.
    EXPECT_EQ(truncate_session_log_content("\xE2\x82").text, kReplacement);  // a cut-off sequence
    EXPECT_EQ(truncate_session_log_content("\xED\x95\x9C").text, "\xED\x95\x9C");
}

TEST(SessionLogBuild, ChecksTheHostNameThenTheTimes) {
    const Uuid vault = Uuid::new_v4();
    const Uuid host = Uuid::new_v4();
    // The host name limit counts characters, not bytes: 80 three-byte characters pass and the 81st
    // is refused.
    std::string korean_80;
    for (int i = 0; i < 80; ++i)
        korean_80 += "\xED\x95\x9C";  // 240 bytes

    struct Case {
        std::string host_name;
        std::uint64_t start, end;
        std::optional<ValidationError::Kind> error;
    };
    // Equal start and end times are accepted. The entry with an empty name and reversed times
    // breaks both rules and must report the name, which proves the order of the checks.
    const std::vector<Case> cases = {
        {korean_80, 5, 5, std::nullopt},
        {korean_80 + "\xED\x95\x9C", 5, 6, ValidationError::Kind::InvalidSessionLogHostName},
        {"   ", 5, 6, ValidationError::Kind::InvalidSessionLogHostName},
        {"", 6, 5, ValidationError::Kind::InvalidSessionLogHostName},
        {"web", 6, 5, ValidationError::Kind::InvalidSessionLogTimestamps},
    };
    for (const Case& c : cases) {
        const auto log = make_session_log(vault, host, c.host_name, c.start, c.end, 0, "closed", "out");
        if (c.error) {
            ASSERT_FALSE(log.has_value()) << c.host_name;
            EXPECT_EQ(log.error().kind(), *c.error) << c.host_name;
        } else {
            EXPECT_TRUE(log.has_value()) << c.host_name;
        }
    }

    // The host name loses its outer whitespace, including the line feed, but keeps the inner
    // space. The reason is stored exactly as given.
    const auto log = make_session_log(vault, host, "  web 1 \n", 1, 2, std::nullopt, " exited ", "out");
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(log->host_name, "web 1");
    EXPECT_EQ(log->reason, " exited ");
    EXPECT_EQ(log->id.version(), 4u);
    EXPECT_EQ(log->vault_id, vault);
    EXPECT_FALSE(log->bookmarked);
    EXPECT_EQ(log->comment, "");
}

// Sets just what retention looks at, plus a name that serves as the label in the expected results.
SessionLog ended_at(std::uint64_t ended_at_ms, std::string name) {
    SessionLog log;
    log.id = Uuid::new_v4();
    log.host_name = std::move(name);
    log.ended_at_ms = ended_at_ms;
    return log;
}

std::vector<std::string> names_of(const std::vector<SessionLog>& logs) {
    std::vector<std::string> names;
    for (const auto& log : logs)
        names.push_back(log.host_name);
    return names;
}

TEST(SessionLogRetention, KeepsTheCutoffDayOrdersNewestFirstAndTrimsToTheLimit) {
    const std::uint64_t day = kRetentionDayMs;
    // Two days of retention and at most three logs. With now at day 10 the cutoff is 8 * day, so
    // "too old" misses it by one millisecond.
    const SessionLogSettings two_days{true, 2, 3};
    std::vector<SessionLog> logs = {ended_at(10 * day, "a"), ended_at(8 * day - 1, "too old"),
                                    ended_at(8 * day, "at cutoff"), ended_at(10 * day, "b"), ended_at(9 * day, "c")};
    apply_session_log_retention(logs, 10 * day, two_days);
    // Equal end times keep their order; the oldest survivor falls past the limit.
    EXPECT_EQ(names_of(logs), (std::vector<std::string>{"a", "b", "c"}));

    std::vector<SessionLog> early = {ended_at(1, "x"), ended_at(0, "y")};
    // Going back 365 days from day 1 would wrap around in unsigned arithmetic and give a huge
    // cutoff that drops both logs. The cutoff has to stop at zero instead.
    apply_session_log_retention(early, day, SessionLogSettings{true, 365, 500});
    EXPECT_EQ(names_of(early), (std::vector<std::string>{"x", "y"}));  // cutoff 0 drops nothing by age
}

TEST(SessionLogRetention, ANewLogTyingForTheLastPlaceIsTheOneDropped) {
    std::vector<SessionLog> logs = {ended_at(500, "stored")};
    // Appending before retention puts the new log behind the stored one with the same end time.
    // The sort keeps that order, so a limit of one cuts off the new log.
    logs.push_back(ended_at(500, "new"));
    apply_session_log_retention(logs, 500, SessionLogSettings{true, 30, 1});
    EXPECT_EQ(names_of(logs), (std::vector<std::string>{"stored"}));
}

TEST(SessionLogAnnotation, NormalisesLineEndsAndRefusesControlCharacters) {
    SessionLog log = ended_at(1, "web");
    // CR LF becomes one line feed, a lone CR also becomes one, and the tab is allowed through.
    ASSERT_TRUE(annotate_session_log_record(log, true, "one\r\ntwo\rthree\tcol").has_value());
    EXPECT_EQ(log.comment, "one\ntwo\nthree\tcol");
    EXPECT_TRUE(log.bookmarked);

    std::string longest;
    for (int i = 0; i < 1000; ++i)
        longest += "\xC3\xA4\r\n";  // 2,000 characters once CR LF is one LF
    ASSERT_TRUE(annotate_session_log_record(log, true, longest).has_value());
    // 1,000 rounds of a two-byte letter and one line feed make 3,000 bytes. Before normalising
    // there were 3,000 characters, so the 2,000 limit must be counted after the line ends are
    // converted.
    EXPECT_EQ(log.comment.size(), 3000u);

    // The NUL entry needs an explicit length, or the string would end before it. The last entry
    // holds U+0085, a control character written as two bytes, so the check has to look at
    // characters rather than single bytes.
    const std::vector<std::string> refused = {std::string(2001, 'c'), std::string("nul\0", 4), "esc\x1b[0m", "del\x7f",
                                              "next line \xC2\x85"};
    // Each attempt also asks to clear the bookmark, so the checks below show that a refusal leaves
    // both fields alone.
    for (const std::string& comment : refused) {
        const auto result = annotate_session_log_record(log, false, comment);
        ASSERT_FALSE(result.has_value()) << comment;
        EXPECT_EQ(result.error().kind(), ValidationError::Kind::InvalidSessionLogComment);
        EXPECT_TRUE(log.bookmarked);  // a refused comment changes nothing
        EXPECT_EQ(log.comment.size(), 3000u);
    }

    // An empty comment is valid and is the way to remove a stored one.
    ASSERT_TRUE(annotate_session_log_record(log, false, "").has_value());
    EXPECT_EQ(log.comment, "");
}

TEST(SessionLogSearch, MatchesLowerCasedFieldsAndTheBookmarkWord) {
    SessionLog log = ended_at(1, "DB-Primary");
    log.content = "\xC3\x84RGER with the disk";  // "ÄRGER"
    log.reason = "Closed by user";
    struct Case {
        std::string needle;  // as the search passes it: already lower-cased
        bool bookmarked;
        bool matches;
    };
    // A needle matches anywhere inside the host name, content or reason, and lower-casing covers
    // letters outside ASCII. A bookmarked log also matches any part of the word "bookmarked", so
    // "mark" hits while "bookmarked!" does not.
    const std::vector<Case> cases = {
        {"db-prim", false, true}, {"\xC3\xa4rger", false, true}, {"closed by", false, true},   {"book", false, false},
        {"book", true, true},     {"mark", true, true},          {"bookmarked!", true, false}, {"nothing", true, false},
    };
    for (const Case& c : cases) {
        log.bookmarked = c.bookmarked;
        EXPECT_EQ(session_log_matches(log, c.needle), c.matches) << c.needle << " bookmarked=" << c.bookmarked;
    }
}

}  // namespace
}  // namespace vorlinth_vault_service
