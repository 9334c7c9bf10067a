/*
 * Tests the switch for exit tracing at two levels. The rule itself is checked with a lookup
 * function over a map, so those cases never touch the real environment. The cached process-wide
 * answer is checked in a child process that starts with chosen variables.
 */
#include "vorlinth_desktop_prefs/exit_trace.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "test_support/rerun.hpp"

namespace vorlinth_desktop_prefs {
namespace {

bool switch_with(std::map<std::string, std::string, std::less<>> vars) {
    return exit_trace_switch([&](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(name);
        // No value stands for a variable that is not set, which differs from one set to an empty
        // text.
        if (it == vars.end()) return std::nullopt;
        return it->second;
    });
}

TEST(ExitTrace, OnlyATrimmedOneInEitherVariableTurnsItOn) {
    // Trimming covers Unicode spaces too, such as U+3000 before the 1. The \xff literal is split
    // because a hex escape would otherwise take the following 1 as another digit.
    const std::pair<const char*, bool> values[] = {
        {"1", true},
        {" 1 ", true},
        {"\t1\n", true},
        {"\u30001", true},
        {"true", false},
        {"yes", false},
        {"01", false},
        {"2", false},
        {"", false},
        {"1 1", false},
        {"\xff"
         "1",
         false},
    };
    for (const auto& [value, on] : values) {
        EXPECT_EQ(switch_with({{"KESTRUNE_EXIT_TRACE", value}}), on) << value;
        EXPECT_EQ(switch_with({{"VORLINTH_EXIT_TRACE", value}}), on) << value;
    }
    EXPECT_FALSE(switch_with({}));
    // The variables are joined by "or": a "0" in one does not cancel a "1" in the other, whichever
    // comes first.
    EXPECT_TRUE(switch_with({{"KESTRUNE_EXIT_TRACE", "0"}, {"VORLINTH_EXIT_TRACE", "1"}}));
    EXPECT_TRUE(switch_with({{"KESTRUNE_EXIT_TRACE", "1"}, {"VORLINTH_EXIT_TRACE", "0"}}));
    // Names must match exactly, so a lower-case name or one with a space at its end is not found.
    EXPECT_FALSE(switch_with({{"exit_trace", "1"}, {"VORLINTH_EXIT_TRACE ", "1"}}));
}

TEST(ExitTrace, TheEnvironmentIsReadOncePerProcess) {
    if (!test_support::in_rerun()) {
        test_support::ProcessOptions options;
        options.env["KESTRUNE_EXIT_TRACE"] = "0";
        options.env["VORLINTH_EXIT_TRACE"] = " 1";
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options)));
        return;
    }
    std::vector<std::thread> threads;
    // Elements of char can be written by different threads at once; vector<bool> packs its bits
    // together and would make these writes a data race.
    std::vector<char> seen(8, 0);
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = exit_trace_enabled() ? 1 : 0; });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(seen, std::vector<char>(8, 1));
    ::unsetenv("VORLINTH_EXIT_TRACE");
    // The variable that turned tracing on is gone by now, so a true answer can only come from the
    // value kept earlier.
    EXPECT_TRUE(exit_trace_enabled()) << "a change takes effect at the next start";
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
