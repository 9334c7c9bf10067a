/*
 * Checks the limits on keyboard-interactive challenges and the way a challenge travels through a
 * responder. The limit tests call check_challenge directly and turn its result into text with
 * outcome, so success and refusal compare as plain strings. The last test drives answer_challenge
 * with a scripted responder whose answer count and failure are changed between calls, and reads
 * its call counter to see whether it was asked.
 */
#include "vorlinth_ssh/auth/keyboard_interactive.hpp"

#include <gtest/gtest.h>

namespace vorlinth_ssh {
namespace {

using Prompts = std::vector<KeyboardInteractivePrompt>;

Prompts prompts(std::size_t count, std::size_t length = 10) {
    return Prompts(count, KeyboardInteractivePrompt{std::string(length, 'p'), false});
}

std::string outcome(const std::expected<void, SshError>& result) {
    return result ? "ok" : result.error().text;
}

TEST(KeyboardInteractiveLimits, BoundEachChallengeAtItsLimits) {
    struct Case {
        const char* name;
        std::size_t name_bytes, instruction_bytes, prompt_bytes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"all at their limits", 256, 4096, 1024, "ok"},
        {"long name", 257, 0, 10, "challenge name exceeds the safety limit"},
        {"long instructions", 0, 4097, 10, "challenge instructions exceed the safety limit"},
        {"long prompt", 0, 0, 1025, "challenge prompt exceeds the safety limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The object counts prompts and rounds across calls, so each case gets a new one and is
        // judged by its sizes alone.
        KeyboardInteractiveLimits limits;
        // Two prompts are sent: in the passing case they hold 1024 bytes each, 2048 together, so
        // the prompt limit applies to each prompt and not to their sum.
        EXPECT_EQ(outcome(limits.check_challenge(std::string(c.name_bytes, 'n'), std::string(c.instruction_bytes, 'i'),
                                                 prompts(2, c.prompt_bytes))),
                  c.expected);
    }
}

TEST(KeyboardInteractiveLimits, CountPromptsAndRoundsOverTheWholeLogin) {
    KeyboardInteractiveLimits limits;
    EXPECT_EQ(outcome(limits.check_challenge("", "", prompts(40))), "ok");
    EXPECT_EQ(outcome(limits.check_challenge("", "", prompts(24))), "ok");
    // 40 + 24 = 64 was still accepted. This challenge holds a single prompt but brings the total
    // to 65, so the count must be kept between calls.
    EXPECT_EQ(outcome(limits.check_challenge("", "", prompts(1))), "challenge contains more than 64 prompts");

    // A second object starts again at zero. Challenges without prompts use up rounds only, so the
    // prompt total cannot be what stops the 17th.
    KeyboardInteractiveLimits rounds;
    for (int round = 1; round <= 16; ++round)
        EXPECT_EQ(outcome(rounds.check_challenge("", "", {})), "ok") << round;
    EXPECT_EQ(outcome(rounds.check_challenge("", "", {})), "challenge exceeded 16 rounds");

    KeyboardInteractiveLimits huge;
    EXPECT_EQ(outcome(huge.check_challenge("", "", prompts(1000))), "challenge contains more than 64 prompts");
}

class ScriptedResponder : public KeyboardInteractiveResponder {
public:
    std::string debug() const override { return "ScriptedResponder"; }
    std::expected<std::vector<SecretString>, KeyboardInteractiveError> respond(std::string_view, std::string_view,
                                                                                 const Prompts& asked) override {
        // Counted before the failure check, so a call that ends in a failure still counts as
        // asked.
        ++calls;
        seen = asked.size();
        if (failure) return std::unexpected(*failure);
        // The number of answers does not depend on the number of prompts, which lets a test return
        // too few.
        return std::vector<SecretString>(answers, SecretString("secret"));
    }
    int calls = 0;
    std::size_t seen = 0;
    std::size_t answers = 0;
    std::optional<KeyboardInteractiveError> failure;
};

TEST(KeyboardInteractiveChallenge, GoesThroughTheResponder) {
    KeyboardInteractiveLimits limits;
    ScriptedResponder responder;
    // A challenge without prompts still reaches the responder and gets no answers.
    auto empty = answer_challenge(limits, responder, "", "", {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(responder.calls, 1);

    responder.answers = 1;
    EXPECT_EQ(answer_challenge(limits, responder, "", "", prompts(2)).error().message(),
              "keyboard-interactive authentication exchange is invalid: responder returned 1 answers for 2 prompts");
    // A set failure is returned before the answer count is looked at, so the answers value left
    // from the step above no longer matters. True in the first field gives the cancelled kind;
    // false below gives the response kind with its text.
    responder.failure = KeyboardInteractiveError{true, {}};
    EXPECT_EQ(answer_challenge(limits, responder, "", "", prompts(1)).error().kind,
              SshErrorKind::KeyboardInteractiveCancelled);
    responder.failure = KeyboardInteractiveError{false, "terminal closed"};
    auto failed = answer_challenge(limits, responder, "", "", prompts(1));
    EXPECT_EQ(failed.error().kind, SshErrorKind::KeyboardInteractiveResponse);
    EXPECT_EQ(failed.error().text, "terminal closed");
    // Over a limit: the responder is not asked.
    int before = responder.calls;
    EXPECT_FALSE(answer_challenge(limits, responder, std::string(257, 'n'), "", {}));
    EXPECT_EQ(responder.calls, before);
}

}  // namespace
}  // namespace vorlinth_ssh
