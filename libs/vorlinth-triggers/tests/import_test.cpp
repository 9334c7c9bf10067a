/*
 * Feeds small JSON texts through parse_trigger_import and compares the resulting rows, notes and
 * errors with tables of expected values. Most tests wrap rule text with file_of and resolve host
 * and group names against sample_names(), so expected ids such as fixed_id(1) depend on those
 * tables. A refused file yields one error for the whole file, while trouble inside an accepted
 * rule shows up as notes on its row and a default value in place of the lost one. The last two
 * tests begin from exported text instead, one from a stored fixture and one by calling
 * export_trigger_rules itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "trigger_fixtures.hpp"
#include "vorlinth_triggers/trigger_import.hpp"

namespace vorlinth_triggers {
namespace {

using N = TriggerImportNote;
using E = TriggerImportError;
using testing::fixed_id;
using testing::sample_names;

// Builds the root object by plain text splicing, without escaping. The format is put between
// quotes here, but version goes in raw, so a caller can pass "-1" for a negative number or a
// quoted "1" for a string. rules lands between the list brackets: an empty text gives an empty
// list, and "{}" gives one rule with every key missing.
std::string file_of(std::string_view rules, std::string_view format = "vorlinth-triggers",
                    std::string_view version = "1") {
    return R"({"format": ")" + std::string(format) + R"(", "version": )" + std::string(version) + R"(, "triggers": [)" +
           std::string(rules) + "]}";
}

TEST(TriggerImport, RefusesAFileForOneOfFourReasons) {
    struct Case {
        std::string_view what;
        // Owns its text, because file_of and sized return temporaries that a string_view would
        // outlive.
        std::string file;
        E error;
    };
    // Padding with spaces after the document to an exact size.
    auto sized = [](std::size_t size) {
        // Trailing spaces are valid JSON whitespace, so the padded text still parses and only its
        // size decides the outcome. The size must exceed the length of the unpadded text, since
        // resize would otherwise cut the document itself.
        std::string text = file_of("{}");
        text.resize(size, ' ');
        return text;
    };
    // Each entry departs from an acceptable file in one respect, apart from the newer file with an
    // unknown kind, which shows which of two errors wins. The size limit is 1024 * 1024 =
    // 1,048,576 bytes, so the first entry is a single byte over. In the nesting entry the 124
    // arrays sit below four outer levels, and 124 + 4 = 128 is refused.
    const Case cases[] = {
        {"one byte over 1 MiB", sized(1'048'577), E::TooLarge},
        {"not JSON", "vorlinth-triggers", E::NotATriggerFile},
        {"format in other letter case", file_of("{}", "Vorlinth-Triggers"), E::NotATriggerFile},
        {"another format", file_of("{}", "vorlinth-workspace"), E::NotATriggerFile},
        {"version as a string", file_of("{}", "vorlinth-triggers", R"("1")"), E::NotATriggerFile},
        {"negative version", file_of("{}", "vorlinth-triggers", "-1"), E::NotATriggerFile},
        {"version 2", file_of("{}", "vorlinth-triggers", "2"), E::NewerVersion},
        // The rules are read before the version is looked at.
        {"newer file with an unknown kind", file_of(R"({"condition": {"kind": "ping"}})", "vorlinth-triggers", "2"),
         E::NotATriggerFile},
        {"empty rules", file_of(""), E::NoRules},
        {"no format", R"({"version": 1, "triggers": [{}]})", E::NotATriggerFile},
        {"no triggers", R"({"format": "vorlinth-triggers", "version": 1})", E::NotATriggerFile},
        {"repeated key", file_of(R"({"name": "a", "name": "b"})"), E::NotATriggerFile},
        {"repeated root key", R"({"format": "vorlinth-triggers", "version": 1, "version": 1, "triggers": [{}]})",
         E::NotATriggerFile},
        {"target without a name", file_of(R"({"scope": {"kind": "group"}})"), E::NotATriggerFile},
        {"unknown target kind", file_of(R"({"send_to": {"kind": "all-hosts"}})"), E::NotATriggerFile},
        {"byte-order mark", "\xEF\xBB\xBF" + file_of("{}"), E::NotATriggerFile},
        {"trailing text", file_of("{}") + " x", E::NotATriggerFile},
        // The file is level 1, its list 2, a rule 3, a condition 4.
        {"nested 128 deep",
         file_of(R"({"condition": {"kind": "connected", "x": )" + std::string(124, '[') + std::string(124, ']') + "}}"),
         E::NotATriggerFile},
    };
    for (const auto& c : cases) {
        const auto rows = parse_trigger_import(c.file, sample_names());
        // Has to stop the test here, as error() may be read only when there is no value.
        ASSERT_FALSE(rows) << c.what;
        EXPECT_EQ(rows.error(), c.error) << c.what;
    }

    // The near side of the same limits: exactly 1,048,576 bytes, and 123 + 4 = 127 levels. Depth
    // counts for an unknown key inside a condition, but not for one directly in a rule, where 1000
    // levels pass. The error member is left at its zero value, and the loop below doesn't read it.
    const Case accepted[] = {
        {"exactly 1 MiB", sized(1'048'576), {}},
        {"version 0", file_of("{}", "vorlinth-triggers", "0"), {}},
        {"nested 127 deep",
         file_of(R"({"condition": {"kind": "connected", "x": )" + std::string(123, '[') + std::string(123, ']') + "}}"),
         {}},
        // An unknown key's value is skipped, however deep.
        {"unknown key nested deeper", file_of(R"({"x": )" + std::string(1000, '[') + std::string(1000, ']') + "}"), {}},
        {"keys in any order, unknown keys",
         R"( {"triggers": [{}], "x": {"y": []}, "version": 1,)"
         R"( "format": "vorlinth-triggers"} )",
         {}},
        {"the file as arrays", R"(["vorlinth-triggers", 1, [["n", ["local"]]]])", {}},
    };
    for (const auto& c : accepted) {
        const auto rows = parse_trigger_import(c.file, sample_names());
        ASSERT_TRUE(rows) << c.what;
        // Every accepted file holds one rule, so a count of 1 also shows that unknown keys neither
        // drop nor add a row.
        EXPECT_EQ(rows->size(), 1u) << c.what;
    }
    // The limit is spelled out in this text as well, so a change of the size limit has to change
    // both.
    EXPECT_EQ(trigger_import_error_text(E::TooLarge), "파일이 너무 큽니다(1 MiB 까지)");
    EXPECT_EQ(trigger_import_error_text(E::NoRules), "파일에 규칙이 없습니다");
}

TEST(TriggerImport, TakesTheFirstHundredRulesSwitchedOffUnderNewIds) {
    // Names run from r0 to r149, so the index in a name shows which rules were kept and in which
    // order: r0 to r99 stay, r100 to r149 are dropped without an error.
    std::string rules;
    for (int i = 0; i < 150; ++i)
        rules += (i ? "," : "") + std::string(R"({"name": "r)") + std::to_string(i) + R"("})";
    const auto rows = parse_trigger_import(file_of(rules), sample_names()).value();
    ASSERT_EQ(rows.size(), 100u);
    // A repeated id would collapse in the set and leave fewer than 100 entries.
    std::set<vorlinth_domain::Uuid> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Selected and enabled are separate: a row arrives ticked for import, yet its rule is
        // switched off.
        EXPECT_TRUE(rows[i].selected);
        EXPECT_EQ(rows[i].rule.name, "r" + std::to_string(i));
        EXPECT_FALSE(rows[i].rule.enabled);
        // Version 4 is the random kind of UUID.
        EXPECT_EQ(rows[i].rule.id.version(), 4u);
        ids.insert(rows[i].rule.id);
    }
    EXPECT_EQ(ids.size(), 100u);

    // Missing keys take the export's defaults, not the stored rule's.
    const Trigger& bare = rows[0].rule;
    EXPECT_EQ(bare.cooldown_secs, 60u);
    EXPECT_EQ(bare.condition, Condition{});
    EXPECT_EQ(bare.scope, Scope{});
    EXPECT_TRUE(bare.actions.notify && bare.actions.send_enter);
    EXPECT_FALSE(bare.preset);
    EXPECT_TRUE(rows[0].notes.empty());
}

TEST(TriggerImport, NamesResolveExactlyAndOnlyWhenOneHostOrGroupHasThem) {
    // An empty scope or send_to stands for the default target, which is also what a failed lookup
    // leaves behind. Only notes tells the two apart. The views point at string literals, which
    // live as long as the program.
    struct Case {
        std::string_view rule;
        Scope scope;
        SendTarget send_to;
        std::vector<N> notes;
    };
    // A lookup yields an id only for one exact match: "web-1" gives fixed_id(1), while "Web-1", a
    // trailing space and the shared name "db" all give the default plus a note. Kinds that need no
    // lookup produce no note, so the name given with "local" is ignored, and a send_to of kind
    // "group" quietly becomes the default.
    const Case cases[] = {
        {R"({"scope": {"kind": "host", "name": "web-1"}})", {Scope::Host{fixed_id(1)}}, {}, {}},
        {R"({"scope": {"kind": "host", "name": "Web-1"}})", {}, {}, {N::ScopeNotFound}},  // letter case counts
        {R"({"scope": {"kind": "host", "name": "web-1 "}})", {}, {}, {N::ScopeNotFound}},
        {R"({"scope": {"kind": "host", "name": "db"}})", {}, {}, {N::ScopeNotFound}},  // two hosts have it
        {R"({"scope": {"kind": "host", "name": ""}})", {}, {}, {N::ScopeNotFound}},    // what a deleted host gives
        {R"({"scope": {"kind": "group", "name": "ops"}})", {Scope::Group{fixed_id(11)}}, {}, {}},
        {R"({"scope": {"kind": "group", "name": "web-1"}})", {}, {}, {N::ScopeNotFound}},  // a host is no group
        {R"({"scope": {"kind": "same"}})", {}, {}, {}},
        {R"({"scope": {"kind": "local", "name": "x"}})", {Scope::Local{}}, {}, {}},
        {R"({"send": "ls", "send_to": {"kind": "host", "name": "Web"}})", {}, {SendTarget::Host{fixed_id(4)}}, {}},
        {R"({"send": "ls", "send_to": {"kind": "host", "name": "gone"}})", {}, {}, {N::SendHostNotFound}},
        // Nothing to send: the target is not looked at.
        {R"({"send": "", "send_to": {"kind": "host", "name": "gone"}})", {}, {}, {}},
        {R"({"send": "ls", "send_to": {"kind": "group", "name": "ops"}})", {}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto rows = parse_trigger_import(file_of(c.rule), sample_names()).value();
        EXPECT_EQ(rows[0].rule.scope, c.scope) << c.rule;
        EXPECT_EQ(rows[0].rule.actions.send_to, c.send_to) << c.rule;
        EXPECT_EQ(rows[0].notes, c.notes) << c.rule;
    }
    // With no hosts at all nothing resolves.
    const auto alone = parse_trigger_import(file_of(R"({"scope": {"kind": "host", "name": "web-1"}})"), {}).value();
    EXPECT_EQ(alone[0].notes, std::vector{N::ScopeNotFound});
}

TEST(TriggerImport, ScriptsAndWebhooksComeWithoutWhatWouldRunThem) {
    struct Case {
        std::string_view rule;
        // Three outcomes are told apart: nullopt for a rule without a script, SendTarget{} for a
        // script with the default reply target, and a filled target for a resolved host.
        std::optional<SendTarget> reply_to;  // none: no script
        std::vector<N> notes;
    };
    // The reply host is looked up only if there is a script and reply_to_terminal is true. So
    // "gone" in the first entry adds no SendHostNotFound, and "web-1" in the third is ignored
    // because script is null. In the fourth, "gone" and the ambiguous "db" both fail but share one
    // note, and the notes keep their fixed order although the file lists the webhook first and the
    // scope last.
    const Case cases[] = {
        {R"({"script": "node", "reply_to_terminal": false, "reply_to": {"kind": "host", "name": "gone"}})",
         SendTarget{},
         {N::ScriptNeedsApproval}},
        {R"({"script": "python", "reply_to_terminal": true, "reply_to": {"kind": "host", "name": "web-1"}})",
         SendTarget{SendTarget::Host{fixed_id(1)}},
         {N::ScriptNeedsApproval}},
        {R"({"script": null, "reply_to_terminal": true, "reply_to": {"kind": "host", "name": "web-1"}})",
         std::nullopt,
         {}},
        // Every note once, in the order of the steps; note 1 once for both
        // targets.
        {R"({"had_webhook": true, "script": "python", "reply_to_terminal": true,)"
         R"( "reply_to": {"kind": "host", "name": "gone"}, "send": "x", "send_to": {"kind": "host", "name": "db"},)"
         R"( "scope": {"kind": "group", "name": "none"}})",
         SendTarget{},
         {N::ScopeNotFound, N::SendHostNotFound, N::ScriptNeedsApproval, N::WebhookNeeded}},
        {R"({"had_webhook": true, "webhook_detail": true})", std::nullopt, {N::WebhookNeeded}},
    };
    for (const auto& c : cases) {
        const auto rows = parse_trigger_import(file_of(c.rule), sample_names()).value();
        const Trigger& rule = rows[0].rule;
        EXPECT_EQ(rows[0].notes, c.notes) << c.rule;
        EXPECT_TRUE(rule.actions.webhook.empty()) << c.rule;
        EXPECT_FALSE(rule.enabled) << c.rule;
        // Must come before the dereferences below: once both sides agree, a present script
        // guarantees that c.reply_to holds a value too.
        ASSERT_EQ(rule.actions.script.has_value(), c.reply_to.has_value()) << c.rule;
        if (!rule.actions.script) continue;
        EXPECT_TRUE(rule.actions.script->path.empty()) << c.rule;
        EXPECT_TRUE(rule.actions.script->approved_sha256.empty()) << c.rule;
        EXPECT_EQ(rule.actions.script->reply_to, *c.reply_to) << c.rule;
    }
    EXPECT_EQ(trigger_import_note_text(N::ScriptNeedsApproval), "스크립트 파일을 다시 고르고 승인해야 합니다");
    EXPECT_EQ(trigger_import_note_text(N::WebhookNeeded), "웹훅 주소를 다시 넣어야 합니다");
}

TEST(TriggerImport, CutsTextsByCharactersAndCapsDurations) {
    // Repeats a whole string, since the std::string fill constructor takes a single char and could
    // not repeat a character of two to four bytes.
    const auto times = [](std::string_view unit, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += unit;
        return text;
    };
    // One, two, three and four bytes a character: the cuts count characters.
    for (const std::string_view unit : {"p", "\u00e9", "\uac00", "\U0001F600"}) {
        SCOPED_TRACE(unit);
        // Every text and number starts above its cap: 250 characters against 200, 600 against 500,
        // 2,500 against 2,000. With the four-byte unit the name goes in as 1,000 bytes and must
        // come out as 800; a cut at 200 bytes would leave just 50 characters.
        const std::string rule = R"({"name": ")" + times(unit, 250) +
                                 R"(", "condition": {"kind": "output", "pattern": ")" + times(unit, 600) +
                                 R"(", "regex": true}, "send": ")" + times(unit, 2'500) +
                                 R"(", "cooldown_secs": 100000, "sustain_secs": 5000})";
        const Trigger cut = parse_trigger_import(file_of(rule), sample_names()).value()[0].rule;
        EXPECT_EQ(cut.name, times(unit, 200));
        // The outer parentheses are needed because the preprocessor doesn't group by braces and
        // would split the macro arguments at the commas inside Output.
        EXPECT_EQ(cut.condition, (Condition{Condition::Output{times(unit, 500), true, false}}));
        EXPECT_EQ(cut.actions.send, times(unit, 2'000));
        // Durations over the cap are lowered to it and the rule is kept: 100,000 seconds become
        // 86,400, one day, and 5,000 become 3,600, one hour.
        EXPECT_EQ(cut.cooldown_secs, 86'400u);
        EXPECT_EQ(cut.sustain_secs, 3'600u);
    }

    const Trigger small =
        parse_trigger_import(file_of(R"({"cooldown_secs": 0, "sustain_secs": 3600, "condition": ["idle", 5]})"),
                             sample_names())
            .value()[0]
            .rule;
    EXPECT_EQ(small.cooldown_secs, 0u);  // no lower bound
    // Exactly at the cap, so the value passes unchanged.
    EXPECT_EQ(small.sustain_secs, 3'600u);
    EXPECT_EQ(small.condition, Condition{Condition::Idle{5}});  // other conditions unchecked

    // The literal is split before "b" because a hex escape takes in every hex digit that follows,
    // and \x80b would be read as one escape. Two characters here are one byte plus four, so five
    // bytes remain and the four-byte sequence is not torn.
    EXPECT_EQ(cut_to_characters("a\xF0\x9F\x98\x80"
                                "b",
                                2),
              "a\xF0\x9F\x98\x80");
    // A limit beyond the end returns the text whole, with no padding.
    EXPECT_EQ(cut_to_characters("short", 200), "short");
    EXPECT_EQ(cut_to_characters("abc", 0), "");
}

// An export read back with the same names gives the same rules, apart from
// what the file does not carry; a deleted host's rule comes back with its
// note instead of watching every terminal.
TEST(TriggerImport, AnExportReadBackGivesTheSameRules) {
    // The ids expected below come from these tables, since the file refers to hosts and groups by
    // name.
    const NameTables names = sample_names();
    const auto rows = parse_trigger_import(testing::fixture("export.json"), names).value();
    ASSERT_EQ(rows.size(), 4u);

    const Trigger& web = rows[0].rule;
    EXPECT_EQ(web.name, "웹 오류");
    EXPECT_EQ(web.scope, Scope{Scope::Host{fixed_id(1)}});
    EXPECT_EQ(web.condition, (Condition{Condition::Output{R"(\bpanic\b)", true, true}}));
    EXPECT_EQ(web.cooldown_secs, 120u);
    EXPECT_TRUE(web.actions.sound);
    EXPECT_EQ(web.actions.send, "uptime\t\"now\"");
    EXPECT_EQ(web.actions.send_to, SendTarget{SendTarget::Host{fixed_id(4)}});
    ASSERT_TRUE(web.actions.script);
    EXPECT_EQ(web.actions.script->runtime, ScriptRuntime::Node);
    // Replies went nowhere, so the reply host is not taken over.
    EXPECT_EQ(web.actions.script->reply_to, SendTarget{});
    // This flag survives the trip although the webhook address doesn't, which is why WebhookNeeded
    // is among the notes.
    EXPECT_TRUE(web.actions.webhook_detail);
    EXPECT_FALSE(web.preset);
    EXPECT_EQ(rows[0].notes, (std::vector{N::ScriptNeedsApproval, N::WebhookNeeded}));

    const Trigger& ops = rows[1].rule;
    EXPECT_EQ(ops.scope, Scope{Scope::Group{fixed_id(11)}});
    // 85.5 has an exact binary form, so comparing the float for equality holds after the trip
    // through decimal text.
    EXPECT_EQ(ops.condition, Condition{Condition::Cpu{85.5f}});
    EXPECT_EQ(ops.sustain_secs, 30u);
    EXPECT_EQ(ops.cooldown_secs, 10u);
    EXPECT_FALSE(ops.actions.notify);
    EXPECT_FALSE(ops.actions.send_enter);
    EXPECT_TRUE(rows[1].notes.empty());

    // Both targets fall back to the default, and the two NotFound notes are what separates this
    // row from a rule that was meant to have no target.
    EXPECT_EQ(rows[2].rule.scope, Scope{});
    EXPECT_EQ(rows[2].rule.actions.send_to, SendTarget{});
    EXPECT_EQ(rows[2].rule.condition, Condition{Condition::HostOs{"ubuntu"}});
    EXPECT_EQ(rows[2].notes, (std::vector{N::ScopeNotFound, N::SendHostNotFound, N::ScriptNeedsApproval}));

    EXPECT_EQ(rows[3].rule.scope, Scope{Scope::Local{}});
    EXPECT_EQ(rows[3].rule.condition, Condition{Condition::Idle{600}});
    for (const auto& row : rows)
        EXPECT_FALSE(row.rule.enabled);
}

// A rule whose host or group was deleted before the export: the file names
// the kind with no name, which no import resolves, so the rule comes back
// watching every terminal and says so.
TEST(TriggerImport, ARuleExportedAfterItsScopeWasDeletedComesBackWatchingAllWithItsNote) {
    const NameTables names = sample_names();
    // Neither id is expected to have a name in the sample tables, so they play the part of a
    // deleted host and a deleted group.
    for (const Scope& gone : {Scope{Scope::Host{fixed_id(99)}}, Scope{Scope::Group{fixed_id(98)}}}) {
        Trigger rule;
        rule.name = "watched one";
        rule.scope = gone;
        // The span borrows the single local rule as a list of one, and the same tables serve both
        // directions, so a lost scope can't come from differing names.
        const auto text = export_trigger_rules(std::span(&rule, 1), names);
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // touched on success.
        ASSERT_TRUE(text) << text.error().message();
        const auto rows = parse_trigger_import(*text, names);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ((*rows)[0].rule.name, "watched one");
        // The default scope covers every terminal, wider than the rule had before. The note and
        // the switched-off state checked next keep that from taking effect unnoticed.
        EXPECT_EQ((*rows)[0].rule.scope, Scope{});
        EXPECT_EQ((*rows)[0].notes, std::vector{N::ScopeNotFound});
        EXPECT_FALSE((*rows)[0].rule.enabled);
    }
}

}  // namespace
}  // namespace vorlinth_triggers
