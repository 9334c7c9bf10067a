/*
 * Checks the parts of a terminal channel that need no SSH server: spotting the escape byte in
 * typed input, rejecting a bad session mode or environment, and passing window sizes from a sender
 * to a receiver. The validation cases open a terminal on an empty session reference and tell by
 * the error kind how far the call got. The size cases run the receiver's coroutine on a Runtime
 * and block the test thread on its future, while sizes are sent from outside that coroutine.
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <thread>

#include "vorlinth_ssh/channels/terminal_channel.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;
using vorlinth_domain::EnvironmentVariable;
using vorlinth_domain::SshSessionMode;

std::vector<std::byte> bytes(std::string_view text) {
    std::vector<std::byte> out;
    for (char c : text)
        out.push_back(static_cast<std::byte>(c));
    return out;
}

TEST(TerminalEscape, OnlyTheEscapeByteCountsAndOnlyWhenEnabled) {
    struct Case {
        std::string chunk;
        bool disabled;
        bool expected;
    };
    // The literal is split after \x1d because a hex escape takes in every hex digit that follows:
    // "\x1dcd" would be one escape, not 0x1D, 'c', 'd'. The length 5 counts a, b, 0x1D, c, d.
    const Case cases[] = {
        {std::string("ab\x1d"
                     "cd",
                     5),
         false, true},
        {std::string("ab\x1d"
                     "cd",
                     5),
         true, false},
        {"\x1d", false, true},
        {"", false, false},
        // Neighbours of 0x1D (Ctrl+\ and Ctrl+^) are ordinary input.
        {"\x1c\x1e]", false, false},
    };
    for (const auto& c : cases) {
        // Prints the chunk's length on failure, as the chunk itself can hold control bytes.
        EXPECT_EQ(contains_escape_byte(c.disabled, bytes(c.chunk)), c.expected) << c.chunk.size();
    }
}

class NoInput final : public TerminalInput {
public:
    // Zero bytes read stands for the end of the input, as if the user had closed it at once.
    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte>) override { co_return 0; }
};

class NoOutput final : public TerminalOutput {
public:
    // Reports the whole chunk as written, so the output side cannot be the cause of an error.
    asio::awaitable<std::expected<std::size_t, IoError>> write_some(std::span<const std::byte> b) override {
        co_return b.size();
    }
};

// Opens a terminal on a session that no longer exists: any step that reaches
// for the server fails with Connection, so a check error proves that nothing
// was sent before it.
std::expected<std::uint32_t, SshError> open_without_server(SshSessionMode mode,
                                                           std::vector<EnvironmentVariable> environment) {
    Runtime runtime;
    auto [sender, receiver] = make_terminal_size_watch({120, 36});
    const auto host_id = *vorlinth_domain::Uuid::parse("0f3c2b1a-9d8e-4f70-a6b5-c4d3e2f1a0b9");
    // get() blocks until the coroutine has finished, so the local runtime and the size sender
    // outlive its use of them. The new token is never cancelled, which rules out a Cancelled
    // result from it.
    return asio::co_spawn(runtime.io(),
                          open_terminal_channel(TerminalSessionRef{}, std::move(mode), host_id, std::move(environment),
                                                {120, 36}, false, std::make_unique<NoInput>(),
                                                std::make_unique<NoOutput>(), std::move(receiver), CancellationToken()),
                          asio::use_future)
        .get();
}

TEST(TerminalChecks, BadSessionModeOrEnvironmentFailsBeforeAnythingIsSent) {
    std::vector<EnvironmentVariable> too_many;
    // V0 to V64 are 65 distinct, well-formed names, so their number is the only thing to object
    // to; a repeated name would give the same error kind as the "LANG and lang" case.
    for (int i = 0; i < 65; ++i)
        too_many.push_back({"V" + std::to_string(i), "x"});
    const SshSessionMode standard{};
    struct Case {
        std::string label;
        SshSessionMode mode;
        std::vector<EnvironmentVariable> environment;
        SshErrorKind expected;
    };
    // Each rejected case breaks one rule and keeps the rest valid: 65 characters is one past the
    // limit of 64, and "lang" repeats "LANG" apart from case. The two valid cases are the
    // counterpart: they end in Connection, so a check that refused everything would fail here.
    const Case cases[] = {
        {"65-character name",
         SshSessionMode{SshSessionMode::Tmux{std::string(65, 'a')}},
         {},
         SshErrorKind::InvalidSessionMode},
        {"name with a space", SshSessionMode{SshSessionMode::Tmux{"my work"}}, {}, SshErrorKind::InvalidSessionMode},
        // A name that would end the quoted argument and run a command of its own.
        {"quote in the name",
         SshSessionMode{SshSessionMode::Tmux{"x';touch /tmp/owned;'"}},
         {},
         SshErrorKind::InvalidSessionMode},
        {"empty name", SshSessionMode{SshSessionMode::Tmux{""}}, {}, SshErrorKind::InvalidSessionMode},
        {"65 variables", standard, too_many, SshErrorKind::InvalidEnvironment},
        {"LANG and lang", standard, {{"LANG", "C"}, {"lang", "C"}}, SshErrorKind::InvalidEnvironment},
        {"bad name", standard, {{"1LANG", "C"}}, SshErrorKind::InvalidEnvironment},
        {"control in value", standard, {{"LANG", "C\n"}}, SshErrorKind::InvalidEnvironment},
        // Valid settings get as far as the server.
        {"valid", SshSessionMode{SshSessionMode::Tmux{"work-1"}}, {{"LANG", "C"}}, SshErrorKind::Connection},
        {"valid standard", standard, {}, SshErrorKind::Connection},
    };
    for (const auto& c : cases) {
        auto result = open_without_server(c.mode, c.environment);
        ASSERT_FALSE(result) << c.label;
        EXPECT_EQ(result.error().kind, c.expected) << c.label << ": " << result.error().message();
    }
    // The kind alone does not show which rule was broken; this pins the full text a user would
    // read.
    auto rejected = open_without_server(SshSessionMode{SshSessionMode::Tmux{"my work"}}, {});
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().message(),
              "terminal session mode is invalid: tmux session name must contain 1 to 64 ASCII letters, digits, "
              "underscores or hyphens");
}

TEST(TerminalSizeWatch, DeliversTheLatestSizeThenReportsTheSenderGone) {
    Runtime runtime;
    auto [sender, receiver] = make_terminal_size_watch({80, 24});
    // Starts one wait for a size and returns its future without blocking. The receiver is captured
    // by reference, so successive calls share what has already been seen; a default token leaves
    // the wait unstoppable.
    auto next = [&receiver = receiver, &runtime](CancellationToken stop = {}) {
        return asio::co_spawn(runtime.io(), receiver.changed(stop), asio::use_future);
    };

    // The initial size counts as taken: nothing new yet.
    CancellationToken stop;
    auto waiting = next(stop);
    // The timeout shows that the wait is really pending; the cancel that follows is then what ends
    // it, with nullopt rather than a size.
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    stop.cancel();
    EXPECT_EQ(waiting.get(), std::nullopt);

    // Only the newest of several sizes is delivered.
    sender.send({100, 30});
    sender.send({132, 43});
    // {100, 30} was replaced before anyone waited, so a single wait yields {132, 43} and no second
    // one is needed to catch up.
    EXPECT_EQ(next().get(), (TerminalSize{132, 43}));

    // A waiting receiver wakes for a size sent from another thread.
    waiting = next();
    std::thread([&sender = sender] { sender.send({90, 20}); }).join();
    EXPECT_EQ(waiting.get(), (TerminalSize{90, 20}));

    // A size sent just before the sender goes is still delivered, then none.
    sender.send({60, 15});
    { auto gone = std::move(sender); }
    // The block above moved the sender into a local that was destroyed at its closing brace. The
    // unseen {60, 15} comes first; only the next wait reports the end.
    EXPECT_EQ(next().get(), (TerminalSize{60, 15}));
    EXPECT_EQ(next().get(), std::nullopt);
}

TEST(TerminalSizeWatch, PublishingSendsOnlyASizeThatDiffersFromTheLastOne) {
    Runtime runtime;
    auto [sender, receiver] = make_terminal_size_watch({80, 24});
    EXPECT_FALSE(sender.publish({80, 24})) << "the watch's first size";
    EXPECT_TRUE(sender.publish({100, 30}));
    EXPECT_FALSE(sender.publish({100, 30}));
    // The refused repeat of {100, 30} did not disturb the one already waiting to be delivered.
    EXPECT_EQ(asio::co_spawn(runtime.io(), receiver.changed({}), asio::use_future).get(), (TerminalSize{100, 30}));
    // Nothing newer: the receiver's wait stopped at once finds none.
    CancellationToken stopped;
    stopped.cancel();
    EXPECT_EQ(asio::co_spawn(runtime.io(), receiver.changed(stopped), asio::use_future).get(), std::nullopt);
    // The comparison is with the last size, {100, 30}, not with every size seen: {80, 24} was the
    // first one and still counts as new.
    EXPECT_TRUE(sender.publish({80, 24})) << "an earlier size is a change again";
}

TEST(TerminalSizeWatch, TakingTheNewestSizeMarksItSeen) {
    Runtime runtime;
    auto [sender, receiver] = make_terminal_size_watch({80, 24});
    // take() returns the current size even when it is not new, whereas changed() would wait here.
    EXPECT_EQ(receiver.take(), (TerminalSize{80, 24}));
    sender.send({100, 30});
    EXPECT_EQ(receiver.take(), (TerminalSize{100, 30}));
    // Nothing newer than what was taken: a wait that is stopped at once finds none.
    CancellationToken stopped;
    stopped.cancel();
    EXPECT_EQ(asio::co_spawn(runtime.io(), receiver.changed(stopped), asio::use_future).get(), std::nullopt);
    sender.send({90, 20});
    // The token is already cancelled, yet the size arrives: an unseen size wins over a stop.
    // Without that order, the nullopt checks on a stopped token would not prove that nothing was
    // pending.
    EXPECT_EQ(asio::co_spawn(runtime.io(), receiver.changed(stopped), asio::use_future).get(), (TerminalSize{90, 20}));
}

}  // namespace
}  // namespace vorlinth_ssh
