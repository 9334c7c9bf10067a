#include <gtest/gtest.h>

#include <string>

#include "trigger_fixtures.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_triggers/trigger_json.hpp"

namespace vorlinth_triggers {
namespace {

namespace json = vorlinth_domain::json;
using vorlinth_domain::Uuid;

std::string written(const Trigger& rule) {
    return json::to_text(rule, json::Layout::Compact).value();
}

// The id is drawn anew for a rule without one; the rest of the text is what
// the checks compare.
std::string written_without_id(const Trigger& rule) {
    Trigger copy = rule;
    copy.id = Uuid{};
    return written(copy);
}

constexpr std::string_view kNilId = R"("id":"00000000-0000-0000-0000-000000000000")";

std::string rule_text(std::string_view rest) {
    return "{" + std::string(kNilId) + std::string(rest) + "}";
}

TEST(TriggerRecord, AnEmptyObjectIsTheDefaultRuleWrittenWithEveryKeyButPreset) {
    const Trigger first = json::read_document<Trigger>("{}").value();
    const Trigger second = json::read_document<Trigger>("{}").value();
    EXPECT_EQ(first.id.version(), 4u);
    EXPECT_NE(first.id, second.id);  // drawn at every load until saved once
    Trigger expected;
    expected.id = first.id;
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(first.enabled);
    EXPECT_EQ(first.cooldown_secs, 10u);
    EXPECT_EQ(written_without_id(first),
              rule_text(R"(,"name":"","enabled":true,"scope":{"kind":"all"},)"
                        R"("condition":{"kind":"output","pattern":"","regex":false,"case_sensitive":false},)"
                        R"("actions":{"notify":true,"sound":false,"send":"","send_enter":true,)"
                        R"("send_to":{"kind":"same"},"script":null,"webhook":"","webhook_detail":false},)"
                        R"("cooldown_secs":10,"sustain_secs":0)"));
}

// Each input reads, and writes back as the given rule text (after the id).
struct RoundTrip {
    std::string_view input;  // the members after the id
    std::string_view output;
};

TEST(TriggerRecord, ReadsAndWritesBackAsStored) {
    const std::string defaults_before_condition = R"(,"name":"","enabled":true,"scope":{"kind":"all"})";
    const std::string default_actions =
        R"(,"actions":{"notify":true,"sound":false,"send":"","send_enter":true,"send_to":{"kind":"same"},)"
        R"("script":null,"webhook":"","webhook_detail":false})";
    const std::string default_times = R"(,"cooldown_secs":10,"sustain_secs":0)";
    auto with_condition = [&](std::string_view condition) {
        return defaults_before_condition + R"(,"condition":)" + std::string(condition) + default_actions +
               default_times;
    };
    const RoundTrip cases[] = {
        // "preset": null is no preset and is left out; a preset is a string.
        {R"(,"preset":null)", ""},
        {R"(,"preset":"cpu")", ""},
        // The tag may come after the fields; it is written first.
        {R"(,"condition":{"pattern":"ERROR","kind":"output"})", ""},
        // A kind without fields drops the others; a missing os is any.
        {R"(,"condition":{"kind":"connected","pattern":"ERROR"})", ""},
        {R"(,"condition":{"kind":"host_os"})", ""},
        {R"(,"condition":{"kind":"host_os","os":"Ubuntu"})", ""},
        // Whole thresholds gain ".0"; others stay as short as they read; the
        // editor's ranges are not checked.
        {R"(,"condition":{"kind":"cpu","above":90})", ""},
        {R"(,"condition":{"kind":"network","above_mbps":0.1})", ""},
        {R"(,"condition":{"kind":"memory","above":150})", ""},
        {R"(,"condition":{"kind":"idle","seconds":4294967295})", ""},
        // The largest cooldown a u32 holds.
        {R"(,"cooldown_secs":4294967295)", ""},
        // Positional arrays: a condition's tag and fields, fields with
        // defaults left off the end; a kind without fields ignores the rest.
        {R"(,"condition":["output","x"])", ""},
        {R"(,"condition":["network",5])", ""},
        {R"(,"condition":["transfer_done",1,2])", ""},
        // A send target "same" ignores an id.
        {R"(,"actions":{"send_to":{"kind":"same","id":"x"}})", ""},
        // Unknown keys are skipped, whatever their value.
        {R"(,"extra":[[{"a":null}]],"scope":{"kind":"local","more":1})", ""},
    };
    const std::string expected_outputs[] = {
        with_condition(R"({"kind":"output","pattern":"","regex":false,"case_sensitive":false})"),
        defaults_before_condition +
            R"(,"condition":{"kind":"output","pattern":"","regex":false,"case_sensitive":false})" + default_actions +
            R"(,"cooldown_secs":10,"preset":"cpu","sustain_secs":0)",
        with_condition(R"({"kind":"output","pattern":"ERROR","regex":false,"case_sensitive":false})"),
        with_condition(R"({"kind":"connected"})"),
        with_condition(R"({"kind":"host_os","os":""})"),
        with_condition(R"({"kind":"host_os","os":"Ubuntu"})"),
        with_condition(R"({"kind":"cpu","above":90.0})"),
        with_condition(R"({"kind":"network","above_mbps":0.1})"),
        with_condition(R"({"kind":"memory","above":150.0})"),
        with_condition(R"({"kind":"idle","seconds":4294967295})"),
        defaults_before_condition +
            R"(,"condition":{"kind":"output","pattern":"","regex":false,"case_sensitive":false})" + default_actions +
            R"(,"cooldown_secs":4294967295,"sustain_secs":0)",
        with_condition(R"({"kind":"output","pattern":"x","regex":false,"case_sensitive":false})"),
        with_condition(R"({"kind":"network","above_mbps":5.0})"),
        with_condition(R"({"kind":"transfer_done"})"),
        with_condition(R"({"kind":"output","pattern":"","regex":false,"case_sensitive":false})"),
        R"(,"name":"","enabled":true,"scope":{"kind":"local"})"
        R"(,"condition":{"kind":"output","pattern":"","regex":false,"case_sensitive":false})" +
            default_actions + default_times,
    };
    static_assert(std::size(cases) == std::size(expected_outputs));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string input = rule_text(cases[i].input);
        SCOPED_TRACE(input);
        auto rule = json::read_document<Trigger>(input);
        ASSERT_TRUE(rule) << rule.error().message();
        EXPECT_EQ(written(*rule), rule_text(expected_outputs[i]));
    }
}

TEST(TriggerRecord, ScriptsAndIdsReadInEveryForm) {
    // "script": null is written back as null (above); a script object takes
    // its defaults key by key, the runtime Python among them.
    const Trigger scripted =
        json::read_document<Trigger>(R"({"actions":{"script":{"path":"/s.py","reply_to":{"kind":"host",)"
                                     R"("id":"0123456789ABCDEF0123456789ABCDEF"}}}})")
            .value();
    ASSERT_TRUE(scripted.actions.script);
    EXPECT_EQ(scripted.actions.script->runtime, ScriptRuntime::Python);
    const std::string lower = "01234567-89ab-cdef-0123-456789abcdef";
    EXPECT_NE(written(scripted).find(R"("script":{"runtime":"python","path":"/s.py","approved_sha256":"",)"
                                     R"("reply_to_terminal":false,"reply_to":{"kind":"host","id":")" +
                                     lower + R"("}})"),
              std::string::npos)
        << written(scripted);
    // The approved interpreter comes back as it was written and is left out
    // when there is none, as in a file from before it existed; a positional
    // script of the older five values reads as none too.
    const std::string bound = R"({"path":"/usr/bin/python3","target":"/usr/bin/python3.11","sha256":""})";
    const Trigger approved =
        json::read_document<Trigger>(R"({"actions":{"script":{"approved_interpreter":)" + bound + "}}}").value();
    EXPECT_EQ(
        approved.actions.script->approved_interpreter,
        (ApprovedInterpreter{.path = "/usr/bin/python3", .target = "/usr/bin/python3.11", .sha256 = "", .chain = {}}));
    EXPECT_NE(written(approved).find(R"("approved_interpreter":)" + bound), std::string::npos) << written(approved);
    // A shim's chain, when there is one, comes after the digest.
    const std::string chained = R"({"path":"/v/bin/python3","target":"/v/bin/python3","sha256":"ab",)"
                                R"("chain":[{"path":"/usr/bin/env","target":"/usr/bin/env","sha256":""}]})";
    const Trigger shim =
        json::read_document<Trigger>(R"({"actions":{"script":{"approved_interpreter":)" + chained + "}}}").value();
    EXPECT_EQ(shim.actions.script->approved_interpreter->chain,
              (std::vector<ChainedInterpreter>{{.path = "/usr/bin/env", .target = "/usr/bin/env", .sha256 = ""}}));
    EXPECT_NE(written(shim).find(R"("approved_interpreter":)" + chained), std::string::npos) << written(shim);
    const Trigger old_script =
        json::read_document<Trigger>(R"({"actions":{"script":["node","/s.js","ab",true,{"kind":"same"}]}})").value();
    EXPECT_EQ(old_script.actions.script->approved_sha256, "ab");
    EXPECT_FALSE(old_script.actions.script->approved_interpreter);

    for (const std::string id :
         {"01234567-89AB-CDEF-0123-456789ABCDEF", "0123456789abcdef0123456789abcdef",
          "{01234567-89ab-cdef-0123-456789abcdef}", "urn:uuid:01234567-89ab-cdef-0123-456789abcdef"}) {
        const Trigger rule =
            json::read_document<Trigger>(R"({"id":")" + id + R"(","scope":{"kind":"group","id":")" + id + R"("}})")
                .value();
        EXPECT_EQ(rule.id.hyphenated(), lower) << id;
        EXPECT_EQ(std::get<Scope::Group>(rule.scope.value).id.hyphenated(), lower) << id;
        EXPECT_TRUE(written(rule).starts_with(R"({"id":")" + lower + "\"")) << id;
    }

    // A whole rule as an array of its values in key order, short at its end.
    const Trigger positional =
        json::read_document<Trigger>(R"(["00000000-0000-0000-0000-000000000001","r",false,["local"],["idle",60]])")
            .value();
    EXPECT_EQ(positional.name, "r");
    EXPECT_FALSE(positional.enabled);
    EXPECT_EQ(positional.scope, Scope{Scope::Local{}});
    EXPECT_EQ(positional.condition, Condition{Condition::Idle{60}});
    EXPECT_EQ(positional.cooldown_secs, 10u);
}

TEST(TriggerRecord, RefusesWhatTheFileCannotMean) {
    struct Refusal {
        std::string_view input;
        std::string_view message;
    };
    const Refusal cases[] = {
        {R"({"actions":{"script":{"runtime":"Python"}}})",
         "unknown variant `Python`, expected `python` or `node` at line 1 column 33"},
        {R"({"cooldown_secs":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 18"},
        {R"({"cooldown_secs":1.5})", "invalid type: floating point `1.5`, expected u32 at line 1 column 18"},
        {R"({"cooldown_secs":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 18"},
        {R"({"condition":{"kind":"idle","seconds":300.0}})",
         "invalid type: floating point `300.0`, expected u32 at line 1 column 39"},
        {R"({"condition":{"kind":"idle","seconds":-1}})",
         "invalid value: integer `-1`, expected u32 at line 1 column 39"},
        {R"({"condition":{"kind":"output"}})", "missing field `pattern` at line 1 column 14"},
        {R"({"condition":{"kind":"Output","pattern":""}})",
         "unknown variant `Output`, expected one of `connected`, `disconnected`, `failed`, `output`, `idle`, "
         "`cpu`, `memory`, `command_finished`, `disk`, `network`, `host_os`, `forward_failed`, "
         "`transfer_done`, `transfer_failed` at line 1 column 22"},
        {R"({"condition":["network"]})",
         "invalid length 0, expected struct variant Condition::Network with 1 element at line 1 column 14"},
        {R"({"condition":["network",1,2]})", "invalid length 2, expected 1 element in sequence at line 1 column 14"},
        {R"({"condition":{"kind":"cpu","above":1e39}})",
         "invalid value: floating point `1000000000000000000000000000000000000000.0`, expected a number within "
         "the range of f32 at line 1 column 36"},
        {R"({"condition":{"pattern":"a"}})", "missing field `kind` at line 1 column 14"},
        {R"({"condition":{"kind":"idle","kind":"idle","seconds":1}})", "duplicate field `kind` at line 1 column 29"},
        {R"({"condition":{"kind":"output","pattern":"a","pattern":"b"}})",
         "duplicate field `pattern` at line 1 column 45"},
        {R"({"condition":"connected"})",
         "invalid type: string \"connected\", expected internally tagged enum Condition at line 1 column 14"},
        {R"({"scope":{"kind":"host"}})", "missing field `id` at line 1 column 10"},
        {R"({"scope":{"kind":"host","id":"web"}})",
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 "
         "characters with hyphens, a braced or a `urn:uuid:` form, found 3 "
         "characters at line 1 column 30"},
        {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 13"},
        {R"({"preset":1})", "invalid type: integer `1`, expected a string at line 1 column 11"},
        {R"({"enabled":null})", "invalid type: null, expected a boolean at line 1 column 12"},
        {R"(["00000000-0000-0000-0000-000000000001","r",true,{"kind":"all"},{"kind":"connected"},{},1,null,0,9])",
         "trailing characters at line 1 column 98"},
    };
    for (const auto& c : cases) {
        auto rule = json::read_document<Trigger>(c.input);
        ASSERT_FALSE(rule) << c.input;
        EXPECT_EQ(rule.error().message(), c.message) << c.input;
    }
}

// A file with every kind of condition, scope and target, a script and a
// webhook writes back byte for byte.
TEST(TriggerRecord, TheRuleFileWritesBackAsItWasRead) {
    const std::string text = testing::fixture("store.json");
    const auto store = read_store(text);
    ASSERT_TRUE(store) << store.error().message();
    EXPECT_EQ(store->triggers.size(), 14u);
    EXPECT_EQ(store->python, "/usr/bin/python3");
    EXPECT_EQ(write_store(*store).value(), text);
}

}  // namespace
}  // namespace vorlinth_triggers
