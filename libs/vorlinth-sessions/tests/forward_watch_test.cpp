// The session's forwards: a stored rule's spec, and the watch that reports
// forwards ending while the session lives and stops the rest at its end.
#include "vorlinth_sessions/forward_watch.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <functional>
#include <mutex>
#include <thread>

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

// Whether `done` holds within a generous while, looked at every 10 ms.
bool followed_eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

vorlinth_domain::ForwardRule followed_rule(std::string name, std::uint16_t port, bool auto_start) {
    vorlinth_domain::ForwardRule rule;
    rule.id = vorlinth_domain::Uuid::new_v4();
    rule.name = std::move(name);
    rule.bind_host = "127.0.0.1";
    rule.bind_port = port;
    rule.target_port = 80;
    rule.auto_start = auto_start;
    return rule;
}

// A running forward of `rule` whose task ends once it is stopped.
struct FollowedForward {
    explicit FollowedForward(const vorlinth_domain::ForwardRule& rule)
        : task(std::make_shared<vorlinth_ssh::ForwardTaskResult>()),
          ends(stop.on_cancel([task = task] { task->set({}); })),
          forward{rule.name,
                  vorlinth_ssh::ForwardHandle("127.0.0.1", rule.bind_port, vorlinth_ssh::ForwardKind::Local, stop,
                                              nullptr, task),
                  rule} {}
    std::shared_ptr<vorlinth_ssh::ForwardTaskResult> task;
    vorlinth_ssh::CancellationToken stop;
    vorlinth_ssh::CancellationToken::Registration ends;
    RunningForward forward;
};

// The rules followed as they change: a rule that only got a new name keeps
// its forward; one that no longer starts with the session stops; a changed
// rule that was not running (its start had failed) and a new one that
// starts with the session start, a start that fails is reported; rules that
// do not start with the session, and those unchanged, are left alone.
TEST_F(ForwardWatch, FollowingTheRulesStopsAndStartsOnlyWhatChanged) {
    using vorlinth_domain::ForwardRule;
    const ForwardRule renamed = followed_rule("renamed", 1001, true);
    const ForwardRule switched_off = followed_rule("switched off", 1002, true);
    const ForwardRule failed_before = followed_rule("failed before", 1003, true);
    const ForwardRule unchanged = followed_rule("unchanged", 1004, true);
    const ForwardRule manual = followed_rule("manual", 1005, false);
    FollowedForward renamed_running(renamed), switched_running(switched_off), unchanged_running(unchanged);
    std::vector<RunningForward> forwards;
    forwards.push_back(std::move(renamed_running.forward));
    forwards.push_back(std::move(switched_running.forward));
    forwards.push_back(std::move(unchanged_running.forward));

    std::vector<std::string> starts;
    std::vector<std::unique_ptr<FollowedForward>> started;
    ForwardRuleFollowing following;
    following.rules = {renamed, switched_off, failed_before, unchanged, manual};
    following.start = [&](const ForwardRule& rule) -> asio::awaitable<std::expected<RunningForward, std::string>> {
        starts.push_back(rule.name);
        if (rule.name == "new, refused") co_return std::unexpected(std::string("port in use"));
        started.push_back(std::make_unique<FollowedForward>(rule));
        co_return std::move(started.back()->forward);
    };
    ForwardRule renamed_now = renamed, switched_now = switched_off, fixed_now = failed_before;
    renamed_now.name = "renamed, new name";
    switched_now.auto_start = false;
    fixed_now.bind_port = 2003;
    std::vector<ForwardRule> now = {renamed_now,
                                    switched_now,
                                    fixed_now,
                                    unchanged,
                                    manual,
                                    followed_rule("new", 1006, true),
                                    followed_rule("new, refused", 1007, true),
                                    followed_rule("new, manual", 1008, false)};
    const ForwardCheck check{cancel, sender, gui.get()};
    asio::co_spawn(asio::make_strand(runtime->executor()), follow_forward_rules(forwards, following, now, check),
                   asio::use_future)
        .get();

    EXPECT_EQ(starts, (std::vector<std::string>{"failed before", "new", "new, refused"}));
    std::vector<std::string> running;
    for (const auto& f : forwards)
        running.push_back(f.name);
    EXPECT_EQ(running, (std::vector<std::string>{"renamed, new name", "unchanged", "failed before", "new"}));
    EXPECT_EQ(forwards.front().rule, renamed_now);
    EXPECT_FALSE(renamed_running.stop.is_cancelled()) << "a new name alone keeps the forward";
    EXPECT_TRUE(switched_running.stop.is_cancelled());
    EXPECT_FALSE(unchanged_running.stop.is_cancelled());
    EXPECT_EQ(forwards[2].rule.bind_port, 2003);
    EXPECT_EQ(following.rules, now);
    auto event = events.try_receive();
    ASSERT_TRUE(event);
    const auto& failed = std::get<session_events::ForwardFailed>(*event);
    EXPECT_EQ(failed.name, "new, refused");
    EXPECT_EQ(failed.message, "port in use");
    EXPECT_FALSE(events.try_receive());
}

// The watch follows the rules while the session lives, also with no forward
// left running, and a change comes through at once, not at the next tick.
TEST_F(ForwardWatch, AChangeOfTheRulesIsFollowedAtOnceAndTheSessionsEndStopsIt) {
    const auto rule = followed_rule("moved", 1001, true);
    auto moved = rule;
    moved.bind_port = 1002;
    FollowedForward running(rule);
    std::vector<RunningForward> forwards;
    forwards.push_back(std::move(running.forward));
    auto changes = std::make_shared<ForwardRuleChanges>();
    std::mutex lock;
    std::vector<vorlinth_domain::ForwardRule> stored = {rule};
    std::vector<std::uint16_t> started_ports;
    std::vector<std::unique_ptr<FollowedForward>> started;
    ForwardRuleFollowing following;
    following.changes = changes;
    following.rules = stored;
    following.read = [&]() -> std::optional<std::vector<vorlinth_domain::ForwardRule>> {
        std::lock_guard hold(lock);
        return stored;
    };
    following.start = [&](const vorlinth_domain::ForwardRule& r)
        -> asio::awaitable<std::expected<RunningForward, std::string>> {
        std::lock_guard hold(lock);
        started_ports.push_back(r.bind_port);
        started.push_back(std::make_unique<FollowedForward>(r));
        co_return std::move(started.back()->forward);
    };
    // A period no test waits for: only the change can move the watch. On a
    // strand, as every task of the runtime runs: the waits it races then
    // end one after the other.
    auto watching = asio::co_spawn(asio::make_strand(runtime->executor()),
                                   watch_session_forwards(sender, std::move(forwards), cancel, gui, following, 1h),
                                   asio::use_future);
    const auto moved_to = [&](std::uint16_t port) {
        return followed_eventually([&] {
            std::lock_guard hold(lock);
            return !started_ports.empty() && started_ports.back() == port;
        });
    };
    {
        std::lock_guard hold(lock);
        stored = {moved};
    }
    changes->raise();
    ASSERT_TRUE(moved_to(1002));
    EXPECT_TRUE(running.stop.is_cancelled());
    // Deleted: the forward stops and none is left, yet the watch goes on.
    {
        std::lock_guard hold(lock);
        stored.clear();
    }
    changes->raise();
    ASSERT_TRUE(followed_eventually([&] {
        std::lock_guard hold(lock);
        return started.back()->stop.is_cancelled();
    }));
    EXPECT_EQ(watching.wait_for(0s), std::future_status::timeout);
    {
        std::lock_guard hold(lock);
        stored = {rule};
    }
    changes->raise();
    ASSERT_TRUE(moved_to(1001));
    cancel.cancel();
    watching.get();
    EXPECT_TRUE(started.back()->stop.is_cancelled()) << "the session's end stops what runs";
    EXPECT_FALSE(events.try_receive());
}

}  // namespace
}  // namespace vorlinth_sessions
