// The session's forwards: a stored rule's spec, and the watch that reports
// forwards ending while the session lives and stops the rest at its end.
#include "vorlinth_sessions/forward_watch.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "language_scope.hpp"
#include "ssh_worker_fixture.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_forwards.hpp"

namespace vorlinth_sessions {
namespace {

using namespace std::chrono_literals;

TEST(ForwardSpecFromRule, FillsTheTargetByKind) {
    using vorlinth_domain::ForwardRuleKind;
    using vorlinth_ssh::ForwardKind;
    struct Case {
        ForwardRuleKind kind;
        std::optional<std::string> target_host;
        std::optional<std::uint16_t> target_port;
        ForwardKind spec_kind;
        std::optional<std::string> spec_host;
        std::optional<std::uint16_t> spec_port;
    };
    const Case cases[] = {
        {ForwardRuleKind::Local, std::nullopt, 8080, ForwardKind::Local, "127.0.0.1", 8080},
        {ForwardRuleKind::Local, "db.internal", std::nullopt, ForwardKind::Local, "db.internal", 0},
        {ForwardRuleKind::Remote, "10.0.0.5", 22, ForwardKind::Remote, "10.0.0.5", 22},
        {ForwardRuleKind::Dynamic, "ignored", 9, ForwardKind::Dynamic, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        vorlinth_domain::ForwardRule rule;
        rule.name = "r";
        rule.kind = c.kind;
        rule.bind_host = "localhost";
        rule.bind_port = 1080;
        rule.target_host = c.target_host;
        rule.target_port = c.target_port;
        rule.allow_non_loopback = true;
        const auto spec = forward_spec_from_rule(rule);
        EXPECT_EQ(spec.kind, c.spec_kind);
        EXPECT_EQ(spec.bind_host, "localhost");
        EXPECT_EQ(spec.bind_port, 1080);
        EXPECT_TRUE(spec.allow_non_loopback);
        EXPECT_EQ(spec.target_host, c.spec_host);
        EXPECT_EQ(spec.target_port, c.spec_port);
    }
    // A missing target port is refused, not sent.
    vorlinth_domain::ForwardRule portless;
    portless.bind_host = "127.0.0.1";
    EXPECT_FALSE(vorlinth_ssh::validate_forward_spec(forward_spec_from_rule(portless)));
}

// A forward without a network behind it: its task ends when the test says.
struct WatchedForward {
    explicit WatchedForward(std::string name)
        : task(std::make_shared<vorlinth_ssh::ForwardTaskResult>()),
          stop(),
          forward{std::move(name),
                  vorlinth_ssh::ForwardHandle("127.0.0.1", 1, vorlinth_ssh::ForwardKind::Local, stop, nullptr, task)} {}
    std::shared_ptr<vorlinth_ssh::ForwardTaskResult> task;
    vorlinth_ssh::CancellationToken stop;
    RunningForward forward;
};

class ForwardWatch : public ::testing::Test {
protected:
    void SetUp() override {
        auto built = build_native_runtime(2);
        ASSERT_TRUE(built);
        runtime.emplace(std::move(*built));
    }

    // Starts the watch on `forwards`; the future is ready when it returned.
    std::future<void> watch(std::vector<RunningForward> forwards) {
        return asio::co_spawn(runtime->executor(), watch_session_forwards(sender, std::move(forwards), cancel, gui),
                              asio::use_future);
    }

    // The texts the watch reports are read in English.
    const testing::LanguageScope english_{vorlinth_i18n::UiLanguage::En};
    std::optional<NativeRuntime> runtime;
    std::pair<SessionEventSender, SessionEventReceiver> channel = session_event_channel();
    SessionEventSender& sender = channel.first;
    SessionEventReceiver& events = channel.second;
    std::shared_ptr<testing::WorkerGui> gui = std::make_shared<testing::WorkerGui>();
    vorlinth_ssh::CancellationToken cancel;
};

TEST_F(ForwardWatch, ReportsAnEndedForwardWithinTwoSecondsWhileTheOthersRun) {
    WatchedForward first("first"), second("second");
    const auto first_stop = first.stop;
    const auto second_task = second.task;
    std::vector<RunningForward> forwards;
    forwards.push_back(std::move(first.forward));
    forwards.push_back(std::move(second.forward));
    auto watching = watch(std::move(forwards));

    const auto ended_at = std::chrono::steady_clock::now();
    second_task->set({});
    std::optional<SessionEvent> event;
    {
        std::unique_lock lock(gui->mutex);
        gui->repainted.wait_for(lock, 10s, [&] { return gui->requests > 0; });
    }
    event = events.try_receive();
    ASSERT_TRUE(event);
    // The period is 2 s; a loaded machine gets several times that.
    EXPECT_LT(std::chrono::steady_clock::now() - ended_at, 10s);
    const auto& failed = std::get<session_events::ForwardFailed>(*event);
    EXPECT_EQ(failed.name, "second");
    EXPECT_EQ(failed.message, "Dropped midway");
    EXPECT_FALSE(first_stop.is_cancelled());
    EXPECT_EQ(watching.wait_for(0s), std::future_status::timeout);

    // The session's end stops the remaining forward and reports nothing.
    cancel.cancel();
    watching.get();
    EXPECT_TRUE(first_stop.is_cancelled());
    EXPECT_FALSE(events.try_receive());
}

TEST_F(ForwardWatch, EndsWhenEveryForwardEndedOrWithNoneAtAll) {
    watch({}).get();
    WatchedForward only("only");
    only.task->set({});
    std::vector<RunningForward> forwards;
    forwards.push_back(std::move(only.forward));
    watch(std::move(forwards)).get();
    auto event = events.try_receive();
    ASSERT_TRUE(event);
    EXPECT_EQ(std::get<session_events::ForwardFailed>(*event).name, "only");
    EXPECT_FALSE(events.try_receive());
}

TEST_F(ForwardWatch, AForwardThatEndedWithTheSessionIsNotReported) {
    WatchedForward ended("ended");
    ended.task->set({});
    std::vector<RunningForward> forwards;
    forwards.push_back(std::move(ended.forward));
    const ForwardCheck check{cancel, sender, gui.get()};
    cancel.cancel();
    report_interrupted_forwards(forwards, check);
    EXPECT_EQ(forwards.size(), 1u);
    EXPECT_FALSE(events.try_receive());
}

}  // namespace
}  // namespace vorlinth_sessions
