// The event a script reads and the body a webhook posts.
#include "vorlinth_triggers/event_json.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "trigger_fixtures.hpp"

namespace vorlinth_triggers {
namespace {

using testing::fixed_id;

// Everything after the "at" value, which depends on the machine's zone.
std::string after_time(const std::string& json) {
    // Searches for the key with its opening quote, six characters, and takes the next quote as the
    // end of the value. The text must therefore hold an "at" key with a string value that has no
    // escaped quote.
    const std::size_t start = json.find("\"at\":\"");
    const std::size_t end = json.find('"', start + 6);
    return json.substr(0, start + 6) + "…" + json.substr(end);
}

// The cast is explicit because the wall clock may tick more coarsely than a nanosecond.
WallTime at_nanos(std::int64_t nanos) {
    return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::nanoseconds(nanos)));
}

// The fraction grows in groups of three digits: a quarter second gives .250, 250 microseconds give
// six digits, 250 nanoseconds give nine, and a full second gives none.
TEST(EventJson, TheTimeIsLocalWithItsOffsetAndTheFewestFractionDigits) {
    const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?[+-]\d\d:\d\d)");
    const struct {
        std::int64_t nanos;
        std::string fraction;
    } cases[] = {
        {1'700'000'000'000'000'000, ""},
        {1'700'000'000'250'000'000, ".250"},
        {1'700'000'000'000'250'000, ".000250"},
        {1'700'000'000'000'000'250, ".000000250"},
    };
    for (const auto& c : cases) {
        const std::string text = local_rfc3339(at_nanos(c.nanos));
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        EXPECT_EQ(text.find('Z'), std::string::npos) << text;
        // Date and time take the first 19 characters and the offset the last 6, so what remains,
        // the length less 25, is the fraction with its point.
        EXPECT_EQ(text.substr(19, text.size() - 25), c.fraction) << text;
    }
}

// The keys stand in alphabetical order. Quotes, backslashes and control characters are escaped,
// while Korean text stays as UTF-8.
TEST(EventJson, TheScriptEventHasItsSevenKeysInOrder) {
    Trigger rule;
    rule.name = "배포 \"감시\"";
    TriggerContext context;
    context.terminal_title = "web\\1";
    context.endpoint = "deploy@web:22";
    context.host_id = fixed_id(7);
    const TriggerFiring firing{.detail = "ERROR\tx\x01", .event = "output", .rule_id = rule.id, .session_id = {}};
    EXPECT_EQ(after_time(build_script_event_json(rule, firing, context, at_nanos(0))),
              "{\"at\":\"…\",\"detail\":\"ERROR\\tx\\u0001\",\"endpoint\":\"deploy@web:22\",\"event\":\"output\","
              "\"host_id\":\"" + fixed_id(7).hyphenated() +
                  "\",\"terminal\":\"web\\\\1\",\"trigger\":\"배포 \\\"감시\\\"\"}");
    context.host_id.reset();
    // A lone byte 0xFF is not valid UTF-8. It is replaced by U+FFFD, so the output stays valid
    // JSON whatever a terminal printed.
    const TriggerFiring broken{.detail = "a\xff", .event = "idle", .rule_id = rule.id, .session_id = {}};
    const std::string json = build_script_event_json(rule, broken, context, at_nanos(0));
    EXPECT_NE(json.find("\"detail\":\"a\xEF\xBF\xBD\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"host_id\":null"), std::string::npos) << json;
}

// The sentence built from rule name and summary goes out twice, as content and as text. Without
// permission to send the detail, "line" is missing from both and the detail key is null instead of
// being left out.
TEST(EventJson, TheWebhookBodyWithAndWithoutTheDetail) {
    Trigger rule;
    rule.name = "R";
    TriggerContext context;
    context.terminal_title = "T";
    const struct {
        bool send_detail;
        std::string detail;
        std::string expected;
    } cases[] = {
        {false, "line",
         R"({"at":"…","content":"[VORLINTH] R · T · S","detail":null,"event":"output","host_id":null,"terminal":"T","text":"[VORLINTH] R · T · S","trigger":"R"})"},
        {true, "",
         R"({"at":"…","content":"[VORLINTH] R · T · S","detail":"","event":"output","host_id":null,"terminal":"T","text":"[VORLINTH] R · T · S","trigger":"R"})"},
        {true, "line",
         R"({"at":"…","content":"[VORLINTH] R · T · S · line","detail":"line","event":"output","host_id":null,"terminal":"T","text":"[VORLINTH] R · T · S · line","trigger":"R"})"},
    };
    for (const auto& c : cases) {
        rule.actions.webhook_detail = c.send_detail;
        const TriggerFiring firing{.detail = c.detail, .event = "output", .rule_id = rule.id, .session_id = {}};
        EXPECT_EQ(after_time(build_webhook_payload(rule, firing, context, "T · S", at_nanos(0))), c.expected);
    }
}

}  // namespace
}  // namespace vorlinth_triggers
