#include "vorlinth_domain/snippet_placeholders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_domain {
namespace {

using Names = std::vector<std::string>;

TEST(ParseSnippetPlaceholdersTest, DistinctNamesInOrderOfFirstUse) {
    struct Case {
        std::string script;
        Names names;
    };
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
        ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
        EXPECT_EQ(*parsed, c.names);
        EXPECT_TRUE(validate_snippet_placeholders(c.script).has_value());
    }
}

TEST(ParseSnippetPlaceholdersTest, ErrorsCarryTheOffendingText) {
    struct Case {
        std::string script;
        std::string datum;
    };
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

}  // namespace
}  // namespace vorlinth_domain
