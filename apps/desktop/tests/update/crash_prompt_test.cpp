// The crash report prompt's keys and decisions.
#include "vorlinth_desktop/update/crash_prompt.hpp"

#include <gtest/gtest.h>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"

namespace vorlinth_desktop {
namespace {

// Button 1 sends and button 0 does not. The second argument matters only with button 1, where true
// turns Send into SendAlways, while button 0 stays DontSend even with it set. A response with
// neither a button nor a close request is Undecided, so the prompt stays open.
TEST(CrashPrompt, ButtonsAndDismissalMapToDecisions) {
    using kestrune_ui_kit::dialog::DialogResponse;
    EXPECT_EQ(crash_decision(DialogResponse{.chosen = 1}, false), CrashDecision::Send);
    EXPECT_EQ(crash_decision(DialogResponse{.chosen = 1}, true), CrashDecision::SendAlways);
    EXPECT_EQ(crash_decision(DialogResponse{.chosen = 0}, true), CrashDecision::DontSend);
    EXPECT_EQ(crash_decision(DialogResponse{.close_requested = true}, false), CrashDecision::Later);
    EXPECT_EQ(crash_decision(DialogResponse{}, false), CrashDecision::Undecided);
}

TEST(CrashPrompt, EscapeMeansLaterAndEnterSends) {
    for (const auto& [key, expected] : {std::pair{ui_toolkit::Key::Escape, CrashDecision::Later},
                                       std::pair{ui_toolkit::Key::Enter, CrashDecision::Send}}) {
        // A fresh harness for each key keeps the first key's input out of the second case.
        ui_toolkit::testing::Harness h;
        h.viewport.inner_size = {900, 700};
        CrashPromptState state{.log = "panic at src/main.cpp:12", .auto_send = false};
        CrashDecision decision = CrashDecision::Undecided;
        // The first frame draws the prompt with no key pressed and must decide nothing; the key
        // then acts in the second frame.
        h.frame([&](ui_toolkit::Ui& ui) { decision = show_crash_prompt(ui, state); });
        EXPECT_EQ(decision, CrashDecision::Undecided);
        h.key(key);
        h.frame([&](ui_toolkit::Ui& ui) { decision = show_crash_prompt(ui, state); });
        EXPECT_EQ(decision, expected);
    }
    // Nothing waits: nothing is drawn or decided.
    ui_toolkit::testing::Harness h;
    // A default state holds no log, which is what marks that nothing waits.
    CrashPromptState none;
    h.frame([&](ui_toolkit::Ui& ui) { EXPECT_EQ(show_crash_prompt(ui, none), CrashDecision::Undecided); });
}

}  // namespace
}  // namespace vorlinth_desktop
