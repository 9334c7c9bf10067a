/*
 * Checks the JSON form of a local terminal's settings in both directions. One table of texts goes
 * through read_local_terminal_spec and is compared with a spec or with a part of the refusal's
 * message; one table of specs goes through write_local_terminal_spec and back through the reader.
 * The tests share no state, so a new case is just a new row.
 */
#include "vorlinth_local/local_terminal_spec.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_local {
namespace {

using P = LocalShellProfile;

// One row of the reader's table. A row with a spec never has its error looked at. A refused row
// needs a non-empty error, because an empty one is found in every message and would prove only
// that the reading failed.
struct ReadCase {
    std::string_view text;
    std::optional<LocalTerminalSpec> spec;  // none: refused
    std::string_view error = {};            // a part of the refusal's text
};

// An array fills the fields in the order profile, workingDirectory, shellIntegration and may stop
// early, so ["powerShell"] leaves no directory and false. Unknown keys are skipped whatever they
// hold, but a known key given twice is refused even with the same value. null means absent for the
// directory alone.
TEST(LocalTerminalSpecTest, ReadsEveryFormAndRefusesTheBadOnes) {
    const ReadCase cases[] = {
        {"{}", LocalTerminalSpec{kDefaultLocalShellProfile, std::nullopt, false}},
        {" {} \t\r\n", LocalTerminalSpec{kDefaultLocalShellProfile, std::nullopt, false}},
        {R"({"profile":"powerShell","workingDirectory":"/w","shellIntegration":true})",
         LocalTerminalSpec{P::PowerShell, "/w", true}},
        {R"({"shellIntegration":false,"profile":"commandPrompt"})", LocalTerminalSpec{P::CommandPrompt, {}, false}},
        {R"({"profile":"posix","workingDirectory":null})", LocalTerminalSpec{P::Posix, std::nullopt, false}},
        {R"({"later":[1,{"a":null}],"profile":"posix","x":"y"})", LocalTerminalSpec{P::Posix, {}, false}},
        {"[]", LocalTerminalSpec{kDefaultLocalShellProfile, {}, false}},
        {R"(["powerShell"])", LocalTerminalSpec{P::PowerShell, {}, false}},
        {R"(["posix",null])", LocalTerminalSpec{P::Posix, {}, false}},
        {R"(["powerShell","C:\\w",true])", LocalTerminalSpec{P::PowerShell, "C:\\w", true}},
        {R"(["posix",null,false,1])", std::nullopt, "trailing characters"},
        {R"({"profile":"posix","profile":"posix"})", std::nullopt, "duplicate field `profile`"},
        {R"({"shellIntegration":true,"shellIntegration":true})", std::nullopt, "duplicate field `shellIntegration`"},
        {R"({"profile":null})", std::nullopt, "expected value"},
        {R"({"profile":"bash"})", std::nullopt, "unknown variant `bash`"},
        {R"({"profile":"PowerShell"})", std::nullopt,
         "unknown variant `PowerShell`, expected one of `powerShell`, `commandPrompt`, `posix`"},
        {R"({"profile":{"commandPrompt":null}})", LocalTerminalSpec{P::CommandPrompt, {}, false}},
        {R"({"profile":{"commandPrompt":1}})", std::nullopt, "expected unit"},
        {R"({"profile":{"posix":null,"posix":null}})", std::nullopt, "expected value"},
        {R"({"workingDirectory":null,"shellIntegration":true})",
         LocalTerminalSpec{kDefaultLocalShellProfile, std::nullopt, true}},
        {R"({"shellIntegration":null})", std::nullopt, "invalid type: null, expected a boolean"},
        {R"({"shellIntegration":1})", std::nullopt, "integer `1`"},
        {"{} x", std::nullopt, "trailing characters"},
        {"{}{}", std::nullopt, "trailing characters"},
        {"{}\v", std::nullopt, "trailing characters"},
        {"", std::nullopt, "EOF while parsing a value"},
        {"\"posix\"", std::nullopt, "struct LocalTerminalSpec"},
    };
    for (const auto& c : cases) {
        // A failed ASSERT leaves the whole test, so later rows go unchecked; the trace tells which
        // text failed.
        SCOPED_TRACE(std::string(c.text));
        auto read = read_local_terminal_spec(c.text);
        if (c.spec) {
            ASSERT_TRUE(read) << read.error().message();
            EXPECT_EQ(*read, *c.spec);
        } else {
            ASSERT_FALSE(read);
            EXPECT_NE(read.error().message().find(c.error), std::string::npos) << read.error().message();
        }
    }
}

// An absent directory is left out, not written as null, while shellIntegration is written even
// when false.
TEST(LocalTerminalSpecTest, WritesTheCompactFormThatReadsBack) {
    const std::pair<LocalTerminalSpec, std::string_view> cases[] = {
        {{P::PowerShell, std::nullopt, false}, R"({"profile":"powerShell","shellIntegration":false})"},
        {{P::Posix, "/home/a b", true},
         R"({"profile":"posix","workingDirectory":"/home/a b","shellIntegration":true})"},
        {{P::CommandPrompt, "\"q\"", false},
         R"({"profile":"commandPrompt","workingDirectory":"\"q\"","shellIntegration":false})"},
    };
    for (const auto& [spec, text] : cases) {
        auto written = write_local_terminal_spec(spec);
        ASSERT_TRUE(written);
        // Compared as whole text: a changed key order or an added space fails here, though it
        // would still read back.
        EXPECT_EQ(*written, text);
        auto read = read_local_terminal_spec(*written);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, spec);
    }
    // A path that is not UTF-8 cannot travel as JSON text.
    EXPECT_FALSE(write_local_terminal_spec({P::Posix, std::string("/\xff"), false}));
}

}  // namespace
}  // namespace vorlinth_local
