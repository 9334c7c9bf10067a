#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixtures.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger_engine.hpp"

namespace vorlinth_triggers {
namespace {

using namespace std::chrono_literals;
using vorlinth_domain::Uuid;

// One open session of the fake program.
struct FakeEngineSession {
    Uuid id = Uuid::new_v4();
    std::optional<Uuid> host;
    std::string title = "T";
    ConnectionState state = ConnectionState::Connected;
    std::optional<Instant> last_output;
    OutputLineCollector lines;
    std::vector<std::string> forward_failures;
    std::optional<PendingCommand> pending;
    testing::FakePromptScreen screen;

    void print(std::string_view text) { feed_output_lines(lines, std::as_bytes(std::span(text.data(), text.size()))); }
};

class FakeMonitors final : public MonitorSource {
public:
    std::optional<MonitorSnapshot> read_monitor_snapshot(const Uuid& host) const override {
        const auto found = snapshots.find(host);
        return found == snapshots.end() ? std::nullopt : std::optional(found->second);
    }
    std::map<Uuid, MonitorSnapshot> snapshots;
};

// The program around the engine: its sessions, hosts and groups, and a log
// of what the engine handed back, in order.
class FakeTriggerHost final : public TriggerHost {
public:
    std::span<EngineSession> engine_sessions() override {
        views.clear();
        for (auto& s : sessions)
            views.push_back(EngineSession{.session_id = s.id,
                                          .host_id = s.host,
                                          .title = s.title,
                                          .endpoint = "user@addr",
                                          .state = s.state,
                                          .last_output = s.last_output,
                                          .output_lines = &s.lines,
                                          .forward_failures = &s.forward_failures,
                                          .pending_command = &s.pending,
                                          .screen = &s.screen});
        return views;
    }
    std::vector<TransferNotice> take_transfer_notices() override { return std::exchange(notices, {}); }
    std::optional<std::string> host_os_family(const Uuid& host) const override {
        const auto found = os.find(host);
        return found == os.end() ? std::nullopt : std::optional(found->second);
    }
    std::span<const vorlinth_domain::Host> hosts() const override { return host_list; }
    std::span<const vorlinth_domain::Group> groups() const override { return group_list; }
    const MonitorSource& monitors() const override { return monitor_source; }
    void handle_script_completion(TriggerState& state, const ScriptCompletion& completion) override {
        log.push_back("script " + completion.output + (state.loaded ? "" : " (not loaded)"));
    }
    void handle_webhook_completion(TriggerState&, const WebhookCompletion& completion) override {
        log.push_back("webhook " +
                      (completion.result ? std::to_string(*completion.result) : completion.result.error()));
    }
    void run_trigger_actions(TriggerState& state, const TriggerFiring& firing, const TriggerContext& context) override {
        std::string rule = "?";
        for (const auto& r : state.store.triggers)
            if (r.id == firing.rule_id) rule = r.name;
        log.push_back(rule + " " + firing.event + " [" + firing.detail + "] in " + context.terminal_title);
        contexts.push_back(context);
    }

    FakeEngineSession& open(std::optional<Uuid> host = std::nullopt) {
        FakeEngineSession& session = sessions.emplace_back();
        session.host = host;
        return session;
    }

    std::deque<FakeEngineSession> sessions;
    std::vector<EngineSession> views;
    std::vector<TransferNotice> notices;
    std::map<Uuid, std::string> os;
    std::vector<vorlinth_domain::Host> host_list;
    std::vector<vorlinth_domain::Group> group_list;
    FakeMonitors monitor_source;
    std::vector<std::string> log;
    std::vector<TriggerContext> contexts;
};

ScriptCompletion script_done(std::string output) {
    return {.output = std::move(output),
            .error = {},
            .rule_id = {},
            .session_id = {},
            .ok = true,
            .reply_to_terminal = false,
            .unchecked_shell = std::nullopt};
}

vorlinth_domain::Host saved_host(std::string name, std::optional<Uuid> group = std::nullopt) {
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.name = std::move(name);
    host.address = host.name + ".example";
    host.group_id = group;
    return host;
}

vorlinth_domain::Group saved_group(std::string name, std::optional<Uuid> parent = std::nullopt) {
    vorlinth_domain::Group group;
    group.id = Uuid::new_v4();
    group.name = std::move(name);
    group.parent_id = parent;
    return group;
}

class TriggerEngineTest : public ::testing::Test {
protected:
    TriggerEngineTest() {
        state.files = {
            .rules = dir / "triggers.json", .history = dir / "trigger-history.json", .script_runs = std::nullopt};
        // An empty store on file: no built-in rules.
        EXPECT_TRUE(save_trigger_rules(Store{}, state.files.rules));
    }
    EngineStep step(std::chrono::milliseconds advance = 100ms) {
        clock.advance(advance);
        return run_trigger_engine(state, host, clock);
    }
    // Loads the (empty) store first, so that the rule stays.
    Trigger& add_rule(Condition condition, std::string name, std::uint32_t cooldown = 0) {
        ensure_triggers_loaded(state, clock);
        state.store.triggers.push_back(testing::enabled_rule(std::move(condition), cooldown, std::move(name)));
        return state.store.triggers.back();
    }
    std::vector<std::string> log() { return std::exchange(host.log, {}); }

    test_support::TempDir dir{"vorlinth-trigger-engine"};
    testing::FakeTriggerClock clock;
    TriggerState state;
    FakeTriggerHost host;
};

using Log = std::vector<std::string>;

TEST_F(TriggerEngineTest, RulesAndHistoryLoadOnFirstUseBeforeAnyEvaluation) {
    Store store;
    store.triggers = {testing::enabled_rule({Condition::ForwardFailed{}}, 0, "forwards")};
    ASSERT_TRUE(save_trigger_rules(store, state.files.rules));
    History history;
    history.entries = {HistoryEntry{.at_ms = unix_millis(clock.wall) - 1000,
                                    .trigger = store.triggers[0].id,
                                    .name = "forwards",
                                    .host = std::nullopt,
                                    .terminal = "T",
                                    .ok = true,
                                    .summary = "T · 포워딩 실패"}};
    test_support::write_file(*state.files.history, write_history(history).value());
    host.open().forward_failures = {"db: refused"};

    EXPECT_TRUE(step().frame_within_a_second);
    EXPECT_TRUE(state.loaded);
    EXPECT_EQ(log(), Log{"forwards forward_failed [db: refused] in T"});
    EXPECT_EQ(state.history.entries.size(), 1u);
    EXPECT_TRUE(state.last_runs.contains(store.triggers[0].id));

    // Loaded once: a changed file is not read again.
    ASSERT_TRUE(save_trigger_rules(Store{}, state.files.rules));
    step();
    EXPECT_EQ(state.store.triggers.size(), 1u);
}

TEST_F(TriggerEngineTest, ADefaultRuleSetStartsSwitchedOffAndAsksForNoFrames) {
    std::filesystem::remove(*state.files.rules);
    host.open().forward_failures = {"x"};
    EXPECT_FALSE(step().frame_within_a_second);
    EXPECT_EQ(state.store.triggers.size(), 9u);
    EXPECT_TRUE(log().empty());
}

TEST_F(TriggerEngineTest, WithEveryRuleOffInputsAreDroppedAndNoFrameIsAsked) {
    const vorlinth_domain::Host web = saved_host("web");
    host.host_list = {web};
    auto& session = host.open(web.id);
    add_rule({Condition::Output{.pattern = "boom", .regex = false, .case_sensitive = false}}, "out");
    add_rule({Condition::ForwardFailed{}}, "fw");
    add_rule({Condition::TransferDone{}}, "td");
    add_rule({Condition::CommandFinished{0}}, "cmd");
    for (auto& rule : state.store.triggers)
        rule.enabled = false;
    session.print("boom\n");
    session.forward_failures = {"db: refused"};
    session.pending = PendingCommand{.started = clock.monotonic, .text = "make"};
    session.screen.show_line("$ ");
    session.last_output = clock.monotonic + 1s;
    host.notices = {{.done = true, .host_id = web.id, .message = "a.txt"}};
    clock.advance(2s);
    EXPECT_FALSE(step().frame_within_a_second);
    EXPECT_TRUE(session.lines.lines.empty());
    EXPECT_TRUE(session.forward_failures.empty());
    EXPECT_FALSE(session.pending) << "a finished command is released all the same";
    EXPECT_TRUE(host.notices.empty());

    for (auto& rule : state.store.triggers)
        rule.enabled = true;
    EXPECT_TRUE(step().frame_within_a_second);
    EXPECT_TRUE(log().empty()) << "only new input fires";
    session.print("boom again\n");
    step();
    EXPECT_EQ(log(), Log{"out output [boom again] in T"});
}

// A session that dropped while every rule was off does not fire
// "disconnected" the moment a rule is switched on.
TEST_F(TriggerEngineTest, EnablingARuleAfterASessionDroppedFiresNothing) {
    Trigger& dropped = add_rule({Condition::Disconnected{}}, "dropped");
    auto& session = host.open();
    step();  // seen connected
    dropped.enabled = false;
    step();
    session.state = ConnectionState::Disconnected;
    step();
    dropped.enabled = true;
    step();
    EXPECT_TRUE(log().empty());
    session.state = ConnectionState::Connected;
    step();
    session.state = ConnectionState::Disconnected;
    step();
    EXPECT_EQ(log(), Log{"dropped disconnected [] in T"});
}

TEST_F(TriggerEngineTest, CompletionsAreHandledInArrivalOrderBeforeTheEvaluation) {
    add_rule({Condition::ForwardFailed{}}, "fw");
    for (const bool enabled : {true, false}) {
        state.store.triggers[0].enabled = enabled;
        host.open().forward_failures = {"x"};
        const auto scripts = state.script_completions.sender();
        const auto webhooks = state.webhook_completions.sender();
        std::thread worker([&] {
            scripts.send(script_done("one"));
            webhooks.send({.rule_id = {}, .result = std::uint16_t{204}});
            scripts.send(script_done("two"));
            webhooks.send({.rule_id = {}, .result = std::unexpected(std::string("timeout"))});
        });
        worker.join();
        step();
        Log expected = {"script one", "script two", "webhook 204", "webhook timeout"};
        if (enabled) expected.push_back("fw forward_failed [x] in T");
        EXPECT_EQ(log(), expected) << enabled;
        host.sessions.clear();
    }
}

TEST_F(TriggerEngineTest, ATransferNoticeJoinsTheFirstConnectedSessionOfItsHost) {
    add_rule({Condition::TransferDone{}}, "done");
    add_rule({Condition::TransferFailed{}}, "failed");
    const vorlinth_domain::Group ops = saved_group("ops");
    const vorlinth_domain::Host web = saved_host("web", ops.id);
    const vorlinth_domain::Host db = saved_host("db");
    host.host_list = {web, db};
    host.group_list = {ops};
    auto& closed = host.open(web.id);
    closed.state = ConnectionState::Disconnected;
    closed.title = "closed";
    host.open(web.id).title = "first";
    host.open(web.id).title = "second";
    const Uuid gone = Uuid::new_v4();
    host.notices = {{.done = true, .host_id = web.id, .message = "a.txt"},
                    {.done = false, .host_id = db.id, .message = "b.txt: denied"},
                    {.done = true, .host_id = db.id, .message = "c.txt"},
                    {.done = true, .host_id = gone, .message = "d.txt"}};
    step();
    EXPECT_EQ(log(),
              (Log{"done transfer_done [a.txt] in first", "done transfer_done [c.txt] in SFTP · db",
                   "failed transfer_failed [b.txt: denied] in SFTP · db", "done transfer_done [d.txt] in SFTP · "}));
    ASSERT_EQ(host.contexts.size(), 4u);
    const TriggerContext& db_context = host.contexts[1];
    EXPECT_TRUE(db_context.host_context);
    EXPECT_EQ(db_context.session_id, db.id);
    EXPECT_EQ(db_context.host_id, db.id);
    EXPECT_EQ(db_context.endpoint, "db.example");
    EXPECT_EQ(db_context.transfers.size(), 2u);
    EXPECT_EQ(host.contexts[0].groups, std::vector<Uuid>{ops.id});
    EXPECT_EQ(host.contexts[3].endpoint, "");
    EXPECT_TRUE(host.contexts[3].groups.empty());
}

TEST(GroupChain, FollowsTheParentsAndStopsAtALoop) {
    vorlinth_domain::Group a = saved_group("A");
    vorlinth_domain::Group b = saved_group("B", a.id);
    a.parent_id = b.id;
    const vorlinth_domain::Group lone = saved_group("lone", Uuid::new_v4());
    const std::vector groups = {a, b, lone};
    EXPECT_EQ(group_chain(a.id, groups), (std::vector<Uuid>{a.id, b.id}));
    EXPECT_EQ(group_chain(b.id, groups), (std::vector<Uuid>{b.id, a.id}));
    EXPECT_EQ(group_chain(lone.id, groups), (std::vector<Uuid>{lone.id, *lone.parent_id}))
        << "a missing parent ends it";
    EXPECT_TRUE(group_chain(std::nullopt, groups).empty());

    std::vector<vorlinth_domain::Group> deep = {saved_group("0")};
    for (int i = 1; i < 40; ++i)
        deep.push_back(saved_group(std::to_string(i), deep.back().id));
    const auto chain = group_chain(deep.back().id, deep);
    ASSERT_EQ(chain.size(), kGroupChainLimit);
    EXPECT_EQ(chain.front(), deep.back().id);
    EXPECT_EQ(chain.back(), deep[7].id);

    const vorlinth_domain::Host in_a = saved_host("h", a.id);
    const std::vector hosts = {in_a};
    EXPECT_EQ(host_group_chain(in_a.id, hosts, groups), (std::vector<Uuid>{a.id, b.id}));
    EXPECT_TRUE(host_group_chain(Uuid::new_v4(), hosts, groups).empty());
    EXPECT_TRUE(host_group_chain(std::nullopt, hosts, groups).empty());
}

TEST_F(TriggerEngineTest, TheHostOsIsReportedOncePerConnection) {
    add_rule({Condition::HostOs{""}}, "os");
    const vorlinth_domain::Host web = saved_host("web");
    auto& session = host.open(web.id);
    host.open().title = "local";
    step();
    EXPECT_TRUE(log().empty()) << "nothing detected yet";
    host.os[web.id] = "linux";
    step();
    step();
    EXPECT_EQ(log(), Log{"os host_os [Linux] in T"});
    host.os[web.id] = "ubuntu";
    step();
    EXPECT_EQ(log(), Log{"os host_os [Ubuntu] in T"}) << "a more specific family, while connected";
    session.state = ConnectionState::Disconnected;
    step();
    EXPECT_FALSE(state.reported_host_os.contains(session.id));
    session.state = ConnectionState::Connected;
    step();
    EXPECT_EQ(log(), Log{"os host_os [Ubuntu] in T"}) << "again after a reconnection";
    host.sessions.pop_front();
    step();
    EXPECT_TRUE(state.reported_host_os.empty());
}

TEST_F(TriggerEngineTest, ContextsCarryIdleTimeCommandsAndMetrics) {
    add_rule({Condition::Idle{5}}, "idle");
    add_rule({Condition::CommandFinished{2}}, "cmd");
    add_rule({Condition::Network{1.0f}}, "net");
    const vorlinth_domain::Host web = saved_host("web");
    auto& session = host.open(web.id);
    session.screen.show_line("user@web:~$ ");
    session.pending = PendingCommand{.started = clock.monotonic, .text = "sleep 3"};
    session.last_output = clock.monotonic + 3s;
    MonitorSample sample;
    sample.interfaces = {{.receive = 100'000.0, .transmit = 100'000.0}};
    host.monitor_source.snapshots[web.id] = MonitorSnapshot{.collecting = true, .latest = sample, .recent = {}};
    clock.advance(3s);
    host.monitor_source.snapshots[web.id].latest->taken_at = clock.monotonic;
    step(800ms);
    EXPECT_EQ(log(), (Log{"cmd command_finished [sleep 3 · 3s] in T", "net network [1.6 Mbit/s] in T"}));
    EXPECT_TRUE(host.contexts.back().idle_known);
    EXPECT_EQ(host.contexts.back().idle_seconds, 0u);
    step(4200ms);
    EXPECT_EQ(log(), Log{"idle idle [5s] in T"});
}

}  // namespace
}  // namespace vorlinth_triggers
