/*
 * Exercises two steps: finding {{name}} placeholders in a script, and checking a list of variables
 * against the names found. The parse tests fix which names come out, in what order, and which text
 * an error carries. The variable tests build records with text() and choice(), then change single
 * properties and hand them to validate_snippet_variables() with a script. error_of() turns the
 * result into an optional error, so an unexpected success shows up as a plain mismatch instead of
 * a read of a missing error.
 */
#include "vorlinth_domain/snippet_placeholders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/validation_test_support.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_domain {
namespace {

using Names = std::vector<std::string>;
using Kind = ValidationError::Kind;
using testing_support::error_of;
using testing_support::repeat;

// Sets only the name and an equal label. The kind, default and options keep the record's own
// initial values, which the cases below use as plain text.
SnippetVariable text(std::string name) {
    SnippetVariable variable;
    // The copy has to come before the next line, which moves the string out of name.
    variable.label = name;
    variable.name = std::move(name);
    return variable;
}

// Starts from text(), so the label equals the name here too. An omitted fallback means no default.
// Nothing is checked here, so the cases can build a choice without options or with a default
// outside them.
SnippetVariable choice(std::string name, std::vector<std::string> options, std::optional<std::string> fallback = {}) {
    SnippetVariable variable = text(std::move(name));
    variable.kind = SnippetVariableKind::Choice;
    variable.options = std::move(options);
    variable.default_value = std::move(fallback);
    return variable;
}

// Each script also goes through validate_snippet_placeholders(), which has to accept whatever the
// parser accepts.
TEST(ParseSnippetPlaceholdersTest, DistinctNamesInOrderOfFirstUse) {
    struct Case {
        std::string script;
        Names names;
    };
    // Repeats are dropped at their later places: host stands three times in the second script and
    // port once, giving host, port. Names differ by case, and a name of 64 letters still passes;
    // 65 is refused in the next test.
    const std::vector<Case> cases = {
        {"uptime && df -h", {}},
        {"ssh {{host}} -p {{port}}; ping {{host}}; echo {{host}}", {"host", "port"}},
        {"{{Host}} {{host}}", {"Host", "host"}},
        {"{{_x}} {{" + std::string(64, 'a') + "}}", {"_x", std::string(64, 'a')}},
        // Single braces are text, and a stray "}}" before a later placeholder too.
        {"awk '{print $1}' }} {x} {{name}}", {"name"}},
        // A name followed by three closing braces leaves one "}" as text.
        {"{{x}}}", {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto parsed = parse_snippet_placeholders(c.script);
        // The assertion must end the test on failure, because the next check dereferences the
        // result. The streamed error() is evaluated only when the assertion fails.
        ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
        EXPECT_EQ(*parsed, c.names);
        EXPECT_TRUE(validate_snippet_placeholders(c.script).has_value());
    }
}

// Errors in the delimiters carry a fixed phrase. Errors in a name carry the text between the
// braces unchanged, so " host" keeps its space and "{{}}" gives an empty datum.
TEST(ParseSnippetPlaceholdersTest, ErrorsCarryTheOffendingText) {
    struct Case {
        std::string script;
        std::string datum;
    };
    // A "}}" with no placeholder after it is an error even when a complete placeholder stands
    // before it, as in "echo {{a}} done }}". Ahead of a later placeholder the same pair counts as
    // text, as the previous test shows.
    const std::vector<Case> cases = {
        {"echo {{a}} {{b", "unclosed placeholder"},
        {"echo {{", "unclosed placeholder"},
        {"echo {{a}} done }}", "closing delimiter without an opening delimiter"},
        {"echo }}", "closing delimiter without an opening delimiter"},
        {"{{ host}}", " host"},
        {"{{host }}", "host "},
        {"{{}}", ""},
        {"{{1st}}", "1st"},
        {"{{my-host}}", "my-host"},
        {"{{" + std::string(65, 'a') + "}}", std::string(65, 'a')},
        // The name then begins with "{".
        {"{{{x}}}", "{x"},
        {"{{h\u00F6st}}", "h\u00F6st"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto expected = ValidationError::invalid_snippet_variable(c.datum);
        EXPECT_EQ(parse_snippet_placeholders(c.script).error(), expected);
        EXPECT_EQ(validate_snippet_placeholders(c.script).error(), expected);
    }
}

// The script uses host three times, yet one variable for it is enough: the list is compared with
// the distinct names in order of first use, here host, port.
TEST(ValidateSnippetVariablesTest, VariablesMatchPlaceholdersOneToOneInOrder) {
    const std::string script = "ping {{host}} && ssh {{host}} -p {{port}} {{host}}";
    EXPECT_TRUE(validate_snippet_variables(script, {text("host"), text("port")}).has_value());
    EXPECT_TRUE(validate_snippet_variables("uptime", {}).has_value());

    // In turn: swapped order, one too few, one too many, a name that differs only in case, and no
    // variables for a script that needs two.
    const std::vector<std::vector<SnippetVariable>> mismatched = {
        {text("port"), text("host")},
        {text("host")},
        {text("host"), text("port"), text("user")},
        {text("Host"), text("port")},
        {},
    };
    // A mismatch of the lists belongs to no single variable, so the error is built from its kind
    // alone.
    for (const auto& variables : mismatched) {
        EXPECT_EQ(error_of(validate_snippet_variables(script, variables)),
                  ValidationError(Kind::InvalidSnippetVariableDefinitions));
    }
    // The parser's error comes before any comparison.
    EXPECT_EQ(error_of(validate_snippet_variables("{{host", {text("host")})),
              ValidationError::invalid_snippet_variable("unclosed placeholder"));
}

// The parser returns all 33 names, so the limit of 32 belongs to the variable check.
// variables_from_placeholders() supplies matching variables, which leaves their number as the one
// thing wrong.
TEST(ValidateSnippetVariablesTest, ThirtyThreePlaceholdersNeverValidate) {
    std::string script;
    std::vector<std::string> names;
    for (int i = 0; i < 33; ++i) {
        names.push_back("v" + std::to_string(i));
        script += "{{" + names.back() + "}} ";
    }
    const auto placeholders = parse_snippet_placeholders(script);
    ASSERT_TRUE(placeholders.has_value());
    EXPECT_EQ(*placeholders, names);
    EXPECT_EQ(error_of(validate_snippet_variables(script, variables_from_placeholders(*placeholders))),
              ValidationError(Kind::InvalidSnippetVariableDefinitions));
    names.pop_back();
    // The last "{{" opens v32, so cutting there keeps v0 to v31. That matches names after the
    // pop_back, and 32 variables pass.
    EXPECT_TRUE(validate_snippet_variables(script.substr(0, script.rfind("{{")), variables_from_placeholders(names))
                    .has_value());
}

// The script holds one placeholder, x, and the list one variable of that name, so the lists match
// and a failure comes from the variable's own rules. Each such failure names x, whichever rule
// broke.
TEST(ValidateSnippetVariablesTest, EachVariableMeetsTheRulesOfItsKind) {
    // Takes the variable by value and returns the changed copy, so secret can serve several cases
    // without one change reaching the next.
    auto with = [](SnippetVariable variable, auto change) {
        change(variable);
        return variable;
    };
    const auto secret = with(text("x"), [](SnippetVariable& v) { v.kind = SnippetVariableKind::Secret; });
    struct Case {
        std::string what;
        SnippetVariable variable;
        bool valid;
    };
    // Limits are tested as pairs, the last accepted value and the first refused one. The label of
    // 80 uses a letter that takes two bytes in UTF-8, 160 bytes in all, so the label limit counts
    // characters. The default with NUL passes its length of 3, since the string would otherwise
    // end at the NUL.
    const std::vector<Case> cases = {
        {"plain text", text("x"), true},
        {"label of 80", with(text("x"), [](SnippetVariable& v) { v.label = repeat("\u00E9", 80); }), true},
        {"label of 81", with(text("x"), [](SnippetVariable& v) { v.label = repeat("l", 81); }), false},
        {"label of spaces", with(text("x"), [](SnippetVariable& v) { v.label = "   "; }), false},
        {"label with a tab", with(text("x"), [](SnippetVariable& v) { v.label = "a\tb"; }), false},
        {"default of 16384 bytes", with(text("x"), [](SnippetVariable& v) { v.default_value = repeat("d", 16384); }),
         true},
        {"default of 16385 bytes", with(text("x"), [](SnippetVariable& v) { v.default_value = repeat("d", 16385); }),
         false},
        {"default with NUL", with(text("x"), [](SnippetVariable& v) { v.default_value = std::string("a\0b", 3); }),
         false},
        {"default with line feed", with(text("x"), [](SnippetVariable& v) { v.default_value = "a\nb\tc"; }), true},
        {"text with options", with(text("x"), [](SnippetVariable& v) { v.options = {"a"}; }), false},
        {"secret", secret, true},
        {"secret with default", with(secret, [](SnippetVariable& v) { v.default_value = "hunter2"; }), false},
        {"secret with options", with(secret, [](SnippetVariable& v) { v.options = {"a"}; }), false},
        {"choice", choice("x", {"dev", "prod"}, "prod"), true},
        {"choice without options", choice("x", {}), false},
        {"choice of 32",
         choice("x",
                [] {
                    // The options must differ, because equal ones are refused by another rule.
                    // This gives o0 to o31.
                    std::vector<std::string> o;
                    for (int i = 0; i < 32; ++i)
                        o.push_back("o" + std::to_string(i));
                    return o;
                }()),
         true},
        {"choice of 33",
         choice("x",
                [] {
                    // Again distinct, o0 to o32, so only the count can be at fault.
                    std::vector<std::string> o;
                    for (int i = 0; i < 33; ++i)
                        o.push_back("o" + std::to_string(i));
                    return o;
                }()),
         false},
        {"equal options", choice("x", {"dev", "prod", "dev"}), false},
        {"options differing in case", choice("x", {"dev", "Dev"}), true},
        {"option of spaces", choice("x", {"dev", "  "}), false},
        {"option of 200", choice("x", {repeat("o", 200)}), true},
        {"option of 201", choice("x", {repeat("o", 201)}), false},
        {"option with a control", choice("x", {"a\u0085b"}), false},
        {"default not an option", choice("x", {"dev", "prod"}, "test"), false},
        {"default differing in case", choice("x", {"dev", "prod"}, "Prod"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = validate_snippet_variables("{{x}}", {c.variable});
        if (c.valid) {
            EXPECT_TRUE(result.has_value()) << result.error().debug();
        } else {
            EXPECT_EQ(error_of(result), ValidationError::invalid_snippet_variable("x"));
        }
    }
}

// Both b and c are broken, by different rules: an empty label and options on a text variable. The
// list is checked in order, so b is reported and c is not.
TEST(ValidateSnippetVariablesTest, FirstBrokenVariableIsNamed) {
    auto bad = text("b");
    bad.label = "";
    auto worse = text("c");
    worse.options = {"x"};
    EXPECT_EQ(error_of(validate_snippet_variables("{{a}}{{b}}{{c}}", {text("a"), bad, worse})),
              ValidationError::invalid_snippet_variable("b"));
}

}  // namespace
}  // namespace vorlinth_domain
