/*
 * Checks keyboard-interactive login between the real client code and a scripted SSH server in the
 * same process. Each test writes a script of challenge rounds with a final verdict, and the
 * fixture's login connects, authenticates through a RecordingResponder and closes the connection.
 * Tests then compare both ends: the result, what the responder was shown, and which answers
 * reached the server. The last two tests cover time: a slow person must not run into the caller's
 * limit, and cancelling must not wait for an answer.
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <thread>

#include "connect_support.hpp"
#include "support/scripted_ssh_server.hpp"
#include "test_support/gate.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;
using testing::KeyboardInteractiveScript;
using testing::ScriptedLoginState;
using testing::ScriptedPrompt;
using testing::ScriptedRound;
using testing::ScriptedSshServer;
using testing::ScriptedVerdict;

// Answers every prompt with "answer-<round>-<prompt>", after an optional
// pause or once released while held, and remembers what it was shown.
class RecordingResponder : public KeyboardInteractiveResponder {
public:
    std::string debug() const override { return "RecordingResponder"; }
    // The order matters to the cancel test: calls rises as soon as the user is asked, returned
    // only after the pause and the gate, so a difference between them means an answer is still
    // pending. A set failure is returned in place of answers, but after both counters. The round
    // number comes from calls, so answers run on from "answer-1-0" to "answer-2-0" over the rounds
    // of one login.
    std::expected<std::vector<SecretString>, KeyboardInteractiveError> respond(
        std::string_view name, std::string_view instructions,
        const std::vector<KeyboardInteractivePrompt>& prompts) override {
        int round = ++calls;
        names.emplace_back(name);
        instruction_texts.emplace_back(instructions);
        shown.push_back(prompts);
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
        answer.pass();
        ++returned;
        if (failure) return std::unexpected(*failure);
        std::vector<SecretString> answers;
        for (std::size_t i = 0; i < prompts.size(); ++i)
            answers.emplace_back("answer-" + std::to_string(round) + "-" + std::to_string(i));
        return answers;
    }

    // Atomic because tests read the counters while respond runs on another thread. The vectors
    // below have no such protection, so read them only after respond has returned.
    std::atomic<int> calls{0};
    std::atomic<int> returned{0};
    std::vector<std::string> names;
    std::vector<std::string> instruction_texts;
    std::vector<std::vector<KeyboardInteractivePrompt>> shown;
    std::chrono::milliseconds pause{0};
    std::optional<KeyboardInteractiveError> failure;
    // Held: the person has not answered yet.
    test_support::Gate answer;
};

// Odd prompts ask for echo and even ones do not, so a round of two covers both settings.
ScriptedRound round_with(std::size_t prompts, std::string name = "") {
    ScriptedRound round;
    round.name = std::move(name);
    for (std::size_t i = 0; i < prompts; ++i)
        round.prompts.push_back({"Prompt " + std::to_string(i) + ": ", i % 2 == 1});
    return round;
}

KeyboardInteractiveScript rounds_then(std::size_t count, ScriptedVerdict verdict, std::size_t prompts = 1) {
    KeyboardInteractiveScript script;
    script.rounds.assign(count, round_with(prompts));
    script.verdict = verdict;
    return script;
}

class KeyboardInteractiveLoginTest : public ::testing::Test {
protected:
    // Runs one whole login and blocks until it ends. A failure to connect is returned the same way
    // as a failed login, so the expected text in a test also tells which of the two happened.
    std::expected<void, SshError> login(ScriptedSshServer& server, std::chrono::milliseconds limit = 10s,
                                        CancellationToken cancel = {}) {
        // The Strict policy accepts only a known host key, so the server's key has to be on file
        // before connecting.
        server.write_known_hosts(dir.path() / "known_hosts");
        auto options = testing::target(server.port());
        auto connected = testing::connect(runtime, dir.path() / "known_hosts", options, HostKeyPolicy::Strict);
        if (!connected) return std::unexpected(connected.error());
        LoginMethod method{LoginMethod::KeyboardInteractive{responder}};
        // Waiting on the future keeps options, method and the connection alive until the coroutine
        // has finished with them.
        auto result =
            asio::co_spawn(runtime.io(), authenticate_with_deadline(**connected, options, method, limit, cancel),
                           asio::use_future)
                .get();
        (*connected)->close();
        return result;
    }

    static std::string message(const std::expected<void, SshError>& result) {
        return result ? "ok" : result.error().message();
    }

    // "ok", or the kind's name and text of the failure.
    static std::string outcome(const std::expected<void, SshError>& result) {
        if (result) return "ok";
        // An error without text still ends in ": ", as in "Cancelled: ".
        return std::string(kind_name(result.error().kind)) + ": " + result.error().text;
    }

    test_support::TempDir dir;
    Runtime runtime;
    // Tests that log in several times replace it before each login, because its counters and
    // records add up.
    std::shared_ptr<RecordingResponder> responder = std::make_shared<RecordingResponder>();
};

TEST_F(KeyboardInteractiveLoginTest, AnswersEveryRoundInOrderAndLogsIn) {
    KeyboardInteractiveScript script;
    // The middle round has no prompts. It still counts as the responder's second call, which is
    // why the last answer is "answer-3-0".
    script.rounds = {round_with(2, "first"), ScriptedRound{"second", "Type the code", {}, 0ms}, round_with(1)};
    ScriptedSshServer server({script});

    EXPECT_EQ(message(login(server)), "ok");
    EXPECT_EQ(server.login_user(), "tester");
    EXPECT_EQ(server.login_state(), ScriptedLoginState::Accepted);
    // A round without prompts still reaches the responder and sends no answers.
    EXPECT_EQ(server.answers(),
              (std::vector<std::vector<std::string>>{{"answer-1-0", "answer-1-1"}, {}, {"answer-3-0"}}));
    ASSERT_EQ(responder->calls, 3);
    EXPECT_EQ(responder->names[0], "first");
    EXPECT_EQ(responder->instruction_texts[1], "Type the code");
    ASSERT_EQ(responder->shown[0].size(), 2u);
    EXPECT_EQ(responder->shown[0][0].prompt, "Prompt 0: ");
    EXPECT_FALSE(responder->shown[0][0].echo);
    EXPECT_TRUE(responder->shown[0][1].echo);
}

// A login the server accepts after the 16th set of answers is a login; only a
// 17th challenge is refused, and its answers are never sent.
TEST_F(KeyboardInteractiveLoginTest, SixteenRoundsMayEndInALoginAndASeventeenthChallengeIsRefused) {
    struct Case {
        std::size_t rounds;
        std::string expected;
        std::size_t answered;
    };
    // In the last case the server sends all 17 challenges but gets 16 sets of answers, and the
    // responder is not called for the 17th.
    const std::vector<Case> cases = {
        {15, "ok", 15},
        {16, "ok", 16},
        {17, "KeyboardInteractiveInvalid: challenge exceeded 16 rounds", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rounds);
        ScriptedSshServer server({rounds_then(c.rounds, ScriptedVerdict::Accept)});
        responder = std::make_shared<RecordingResponder>();
        EXPECT_EQ(outcome(login(server)), c.expected);
        // The server counts a challenge once it has sent it, which may be
        // after the client refused it: its counts are final once the client
        // is gone.
        server.wait_disconnected();
        EXPECT_EQ(server.challenges_sent(), c.rounds);
        EXPECT_EQ(server.answers().size(), c.answered);
        EXPECT_EQ(responder->calls, static_cast<int>(c.answered));
    }
}

TEST_F(KeyboardInteractiveLoginTest, ChallengesOverALimitAreRefusedBeforeTheUserSeesThem) {
    // Builds one round with a single prompt from three text lengths, so a case can push one text
    // over its limit and keep the others within theirs.
    auto one_round = [](std::size_t name, std::size_t instruction, std::size_t prompt) {
        KeyboardInteractiveScript script;
        script.rounds = {{std::string(name, 'n'), std::string(instruction, 'i'), {{std::string(prompt, 'p'), false}}}};
        return script;
    };
    struct Case {
        const char* what;
        KeyboardInteractiveScript script;
        std::string expected;
        int shown;  // challenges that reached the responder
    };
    // The prompt limit counts over the whole login: 40 + 24 makes 64 and passes, 40 + 25 makes 65.
    // In the second script the first round is still shown and answered before the next is refused.
    KeyboardInteractiveScript sixty_four;
    sixty_four.rounds = {round_with(40), round_with(24)};
    KeyboardInteractiveScript sixty_five;
    sixty_five.rounds = {round_with(40), round_with(25)};
    const std::vector<Case> cases = {
        {"every text at its limit", one_round(256, 4096, 1024), "ok", 1},
        {"name one byte over", one_round(257, 0, 1),
         "KeyboardInteractiveInvalid: challenge name exceeds the safety limit", 0},
        {"instructions one byte over", one_round(0, 4097, 1),
         "KeyboardInteractiveInvalid: challenge instructions exceed the safety limit", 0},
        {"prompt one byte over", one_round(0, 0, 1025),
         "KeyboardInteractiveInvalid: challenge prompt exceeds the safety limit", 0},
        {"64 prompts over two rounds", sixty_four, "ok", 2},
        {"a 65th prompt", sixty_five, "KeyboardInteractiveInvalid: challenge contains more than 64 prompts", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSshServer server({c.script});
        responder = std::make_shared<RecordingResponder>();
        EXPECT_EQ(outcome(login(server)), c.expected);
        EXPECT_EQ(responder->calls, c.shown);
        // Every challenge that was shown was also answered, and a refused one sends nothing back.
        EXPECT_EQ(server.answers().size(), static_cast<std::size_t>(c.shown));
    }
}

TEST_F(KeyboardInteractiveLoginTest, TheServersVerdictAndTheRespondersFailuresDecide) {
    struct Case {
        const char* what;
        ScriptedVerdict verdict;
        std::optional<KeyboardInteractiveError> failure;
        std::string expected;
    };
    // Partial success, where the server wants a further method, counts as a failed login. In the
    // two responder cases the server would accept, so the error can come only from the responder;
    // the flag in its error tells a cancel from a failure.
    const std::vector<Case> cases = {
        {"refused", ScriptedVerdict::Refuse, std::nullopt, "AuthenticationFailed: "},
        {"partial success", ScriptedVerdict::PartialSuccess, std::nullopt, "AuthenticationFailed: "},
        {"user cancelled", ScriptedVerdict::Accept, KeyboardInteractiveError{true, {}},
         "KeyboardInteractiveCancelled: "},
        {"responder failed", ScriptedVerdict::Accept, KeyboardInteractiveError{false, "no terminal"},
         "KeyboardInteractiveResponse: no terminal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSshServer server({rounds_then(2, c.verdict)});
        responder = std::make_shared<RecordingResponder>();
        responder->failure = c.failure;
        EXPECT_EQ(outcome(login(server)), c.expected);
        // A failed responder sends nothing.
        EXPECT_EQ(server.answers().size(), c.failure ? 0u : 2u);
    }
}

// A person answers: the caller's limit does not apply, only the outer one.
TEST_F(KeyboardInteractiveLoginTest, ASlowAnswerBeyondTheCallersLimitStillLogsIn) {
    auto script = rounds_then(1, ScriptedVerdict::Accept);
    script.rounds[0].delay = 300ms;  // a slow server counts the same
    ScriptedSshServer server({script});
    // With the server's 300 ms this makes at least 900 ms, well over the 200 ms limit passed
    // below.
    responder->pause = 600ms;
    EXPECT_EQ(outcome(login(server, 200ms)), "ok");
    EXPECT_EQ(server.answers().size(), 1u);
}

// The responder may wait for a person for minutes; cancelling the connection
// must not wait for it.
TEST_F(KeyboardInteractiveLoginTest, CancellingWhileTheUserIsAskedEndsAtOnce) {
    ScriptedSshServer server({rounds_then(1, ScriptedVerdict::Accept)});
    responder->answer.hold();
    CancellationToken token;
    // The login blocks the test's own thread, so another one has to cancel. It waits until the
    // responder has been called, but for about 10 seconds at most, and then cancels anyway so that
    // a login that never asks cannot hang the test.
    std::thread canceller([&] {
        for (int i = 0; i < 1000 && responder->calls == 0; ++i)
            std::this_thread::sleep_for(10ms);
        token.cancel();
    });
    EXPECT_EQ(outcome(login(server, 10s, token)), "Cancelled: ");
    canceller.join();
    // The person had not answered when the login ended; the late answers are never sent.
    EXPECT_EQ(responder->returned, 0);
    // Lets the blocked respond call finish. Waiting for it to return gives the late answers their
    // chance to be sent before the server's count is checked.
    responder->answer.release();
    for (int i = 0; i < 1000 && responder->returned == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(responder->returned, 1);
    EXPECT_EQ(server.answers().size(), 0u);
}

}  // namespace
}  // namespace vorlinth_ssh
