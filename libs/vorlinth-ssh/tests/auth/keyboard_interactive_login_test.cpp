#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <thread>

#include "connect_support.hpp"
#include "support/scripted_ssh_server.hpp"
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
// pause, and remembers what it was shown.
class RecordingResponder : public KeyboardInteractiveResponder {
public:
    std::string debug() const override { return "RecordingResponder"; }
    std::expected<std::vector<SecretString>, KeyboardInteractiveFailure> respond(
        std::string_view name, std::string_view instructions,
        const std::vector<KeyboardInteractivePrompt>& prompts) override {
        int round = ++calls;
        names.emplace_back(name);
        instruction_texts.emplace_back(instructions);
        shown.push_back(prompts);
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
        if (failure) return std::unexpected(*failure);
        std::vector<SecretString> answers;
        for (std::size_t i = 0; i < prompts.size(); ++i)
            answers.emplace_back("answer-" + std::to_string(round) + "-" + std::to_string(i));
        return answers;
    }

    std::atomic<int> calls{0};
    std::vector<std::string> names;
    std::vector<std::string> instruction_texts;
    std::vector<std::vector<KeyboardInteractivePrompt>> shown;
    std::chrono::milliseconds pause{0};
    std::optional<KeyboardInteractiveFailure> failure;
};

ScriptedRound round_with(std::size_t prompts, std::string name = "") {
    ScriptedRound round;
    round.name = std::move(name);
    for (std::size_t i = 0; i < prompts; ++i)
        round.prompts.push_back({"Prompt " + std::to_string(i) + ": ", i % 2 == 1});
    return round;
}

[[maybe_unused]] KeyboardInteractiveScript rounds_then(std::size_t count, ScriptedVerdict verdict,
                                                       std::size_t prompts = 1) {
    KeyboardInteractiveScript script;
    script.rounds.assign(count, round_with(prompts));
    script.verdict = verdict;
    return script;
}

class KeyboardInteractiveLoginTest : public ::testing::Test {
protected:
    std::expected<void, SshError> login(ScriptedSshServer& server, std::chrono::milliseconds limit = 10s,
                                        CancellationToken cancel = {}) {
        server.write_known_hosts(dir.path() / "known_hosts");
        auto options = testing::target(server.port());
        auto connected = testing::connect(runtime, dir.path() / "known_hosts", options, HostKeyPolicy::Strict);
        if (!connected) return std::unexpected(connected.error());
        LoginMethod method{LoginMethod::KeyboardInteractive{responder}};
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

    test_support::TempDir dir;
    Runtime runtime;
    std::shared_ptr<RecordingResponder> responder = std::make_shared<RecordingResponder>();
};

TEST_F(KeyboardInteractiveLoginTest, AnswersEveryRoundInOrderAndLogsIn) {
    KeyboardInteractiveScript script;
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

}  // namespace
}  // namespace vorlinth_ssh
