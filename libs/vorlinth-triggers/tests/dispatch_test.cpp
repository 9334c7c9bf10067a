// Where a trigger's text goes and what a firing leaves as texts.
#include "vorlinth_triggers/dispatch.hpp"

#include <gtest/gtest.h>

#include "trigger_fixtures.hpp"

namespace vorlinth_triggers {
namespace {

using testing::fixed_id;
using vorlinth_domain::Uuid;

TEST(Dispatch, FiringTextsKeepTheDetailOutOfTheHistory) {
    const auto with = firing_texts("T", "ERROR: x", "출력에 글자가 나타남");
    EXPECT_EQ(with.recent, "T · ERROR: x");
    EXPECT_EQ(with.history, "T · 출력에 글자가 나타남");
    const auto without = firing_texts("T", "", "연결 끊김");
    EXPECT_EQ(without.recent, "T · 연결 끊김");
    EXPECT_EQ(without.history, "T · 연결 끊김");
}

TEST(Dispatch, TheTypedTextIsTheStoredOneWithEnterAsOneCarriageReturn) {
    const struct {
        std::string send;
        bool enter;
        std::optional<std::string> bytes;
    } cases[] = {
        {"ab", true, "ab\r"}, {"ab", false, "ab"}, {"", true, std::nullopt}, {"  ", false, "  "}, {"a\n", true, "a\n\r"},
    };
    for (const auto& c : cases) {
        Actions actions;
        actions.send = c.send;
        actions.send_enter = c.enter;
        EXPECT_EQ(rule_send_bytes(actions), c.bytes) << c.send << " " << c.enter;
    }
}

TEST(Dispatch, TheTerminalChosenForEachTarget) {
    const Uuid event = fixed_id(1);
    const Uuid host = fixed_id(2);
    const Uuid other_host = fixed_id(3);
    std::vector<vorlinth_domain::Host> hosts(2);
    hosts[0].id = host;
    hosts[0].name = "web";
    hosts[1].id = other_host;
    hosts[1].name = "db";
    const std::vector<SendCandidate> sessions = {
        {.session_id = fixed_id(10), .host_id = std::nullopt, .connected = true, .has_input = true},  // local
        {.session_id = event, .host_id = other_host, .connected = true, .has_input = true},
        {.session_id = fixed_id(11), .host_id = host, .connected = false, .has_input = true},
        {.session_id = fixed_id(12), .host_id = host, .connected = true, .has_input = false},
        {.session_id = fixed_id(13), .host_id = host, .connected = true, .has_input = true},
        {.session_id = fixed_id(14), .host_id = host, .connected = true, .has_input = true},
        {.session_id = fixed_id(15), .host_id = other_host, .connected = false, .has_input = true},
    };
    using Kind = SendChoice::Kind;
    const struct {
        const char* what;
        Uuid session;
        SendTarget target;
        Kind kind;
        std::size_t index;
        std::string note;
        bool ok;
    } cases[] = {
        {"same, connected", event, {SendTarget::Same{}}, Kind::Deliver, 1, "", true},
        {"same, a local terminal", fixed_id(10), {SendTarget::Same{}}, Kind::Deliver, 0, "", true},
        {"same, dropped", fixed_id(15), {SendTarget::Same{}}, Kind::Discard, 0, "", false},
        {"same, no worker", fixed_id(12), {SendTarget::Same{}}, Kind::Discard, 0, "", false},
        {"same, a host context's id", host, {SendTarget::Same{}}, Kind::Discard, 0, "", false},
        {"host: the first connected with input", event, {SendTarget::Host{host}}, Kind::Deliver, 4, "", true},
        {"host, from a host context", host, {SendTarget::Host{host}}, Kind::Deliver, 4, "", true},
        {"host without a connected terminal",
         event,
         {SendTarget::Host{fixed_id(5)}},
         Kind::Note,
         0,
         "호스트를 찾을 수 없습니다 에 연결된 터미널이 없어 보내지 않았습니다.",
         false},
        {"a test run to the same terminal", Uuid{}, {SendTarget::Same{}}, Kind::Discard, 0, "", false},
        {"a test run to a host", Uuid{}, {SendTarget::Host{host}}, Kind::Note, 0,
         "시험 실행은 터미널에 글을 보내지 않습니다.", true},
    };
    for (const auto& c : cases) {
        const auto choice = choose_send_terminal(sessions, c.session, c.target, hosts, vorlinth_i18n::UiLanguage::Ko);
        EXPECT_EQ(choice.kind, c.kind) << c.what;
        if (c.kind == Kind::Deliver) {
            EXPECT_EQ(choice.session, c.index) << c.what;
        }
        EXPECT_EQ(choice.note, c.note) << c.what;
        if (c.kind == Kind::Note) {
            EXPECT_EQ(choice.ok, c.ok) << c.what;
        }
    }
    // A host that exists but has no connected terminal is named.
    std::vector<SendCandidate> none = {sessions[6]};
    const auto named = choose_send_terminal(none, event, {SendTarget::Host{other_host}}, hosts,
                                            vorlinth_i18n::UiLanguage::Ko);
    EXPECT_EQ(named.note, "db 에 연결된 터미널이 없어 보내지 않았습니다.");
}

TEST(Dispatch, AScriptsFirstLineAndItsReplyBytes) {
    const struct {
        std::string output;
        std::string first;
        std::string reply;
    } cases[] = {
        {"\n\nword", "word", "\r\rword"},
        {"", "", ""},
        {"  \r\n\t\n  padded \r\nnext", "  padded ", "  \r\t\r  padded \rnext"},
        {"a\r\nb\n", "a", "a\rb\r"},
        {"lone\rcr", "lone\rcr", "lone\rcr"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(script_first_line(c.output), c.first) << c.output;
        EXPECT_EQ(script_reply_bytes(c.output), c.reply) << c.output;
    }
}

}  // namespace
}  // namespace vorlinth_triggers
