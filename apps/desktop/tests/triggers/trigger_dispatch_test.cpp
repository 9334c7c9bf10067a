// A firing's actions over the app's sessions: the typed text, the notes,
// the refusals, a script's reply and a webhook's body, with real sessions'
// input queues, real interpreters and a web server on 127.0.0.1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app_state_fixture.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/webhook_server.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_actions.hpp"
#include "vorlinth_triggers/script_approval.hpp"
#include "vorlinth_triggers/script_digest.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;
using vorlinth_sessions::SessionState;

// An app with one rule, one host and sessions whose input the test can read. The order matters:
// add_session for each terminal, then open_sessions once, then fire.
struct DispatchApp {
    DispatchApp() {
        vorlinth_triggers::ensure_triggers_loaded(app->triggers, *app->trigger_clock);
        rule.name = "deploy";
        // Off, so that the toasts a test sees come from the other actions and not from the firing
        // itself.
        rule.actions.notify = false;
        app->triggers.store.triggers.push_back(rule);
        host.id = Uuid::new_v4();
        host.name = "web-1";
        // Known to the vault, so that a note about this host can give its name.
        app->vault_view.hosts.push_back(host);
    }
    // The rule as the app reads it. Tests change this one; the member rule is a copy that serves
    // for its id.
    vorlinth_triggers::Trigger& stored() { return app->triggers.store.triggers.back(); }
    // A connected session of the host (none: local) whose input the test reads.
    testing::LiveSession& add_session(std::optional<Uuid> of_host, SessionState state = SessionState::Connected) {
        // Each session is held through a pointer, so the references that add_session returns stay
        // valid while later calls make the vector grow.
        auto& live = lives.emplace_back(std::make_unique<testing::LiveSession>(testing::live_session()))->session;
        live.host_id = of_host;
        live.is_local = !of_host;
        live.status = state;
        return *lives.back();
    }
    // The sessions joined the app (their worker ends stay with the test).
    void open_sessions() {
        // The registry is emptied first, so index i is the session of the i-th add_session. The
        // sessions are moved out of lives, hence a second call would replace them with moved-from
        // ones.
        app->session_registry.sessions.clear();
        for (auto& live : lives)
            app->session_registry.sessions.push_back(std::move(live->session));
    }
    Uuid session_id(std::size_t i) const { return app->session_registry.sessions.at(i).session_id; }
    // The session is named both in the context and in the firing. The actions are started
    // directly, without output passing through a matcher.
    void fire(const Uuid& session, std::string detail = "ERROR: x") {
        vorlinth_triggers::TriggerContext context;
        context.terminal_title = "T";
        context.session_id = session;
        run_trigger_actions(*app, {.detail = std::move(detail), .event = "output", .rule_id = rule.id, .session_id = session},
                            context);
    }
    // A test run has the event "test" and no session, so there is no terminal of its own to type
    // into.
    void test_run() {
        vorlinth_triggers::TriggerContext context;
        context.terminal_title = "시험";
        run_trigger_actions(*app, {.detail = "시험 실행", .event = "test", .rule_id = rule.id, .session_id = {}},
                            context);
    }
    // Newest first: at(0) is what was recorded last.
    std::vector<std::string> recent() const {
        std::vector<std::string> out;
        for (const auto& run : app->triggers.recent_runs)
            out.push_back(run.summary);
        return out;
    }
    std::vector<std::tuple<kestrune_ui_kit::ToastLevel, std::string, std::string>> toasts() const {
        std::vector<std::tuple<kestrune_ui_kit::ToastLevel, std::string, std::string>> out;
        for (const auto& toast : app->toasts().items())
            out.emplace_back(toast.level, toast.message, toast.detail);
        return out;
    }
    // Handles the results as the engine would, waiting up to a minute.
    void handle_scripts(std::size_t count) {
        handle_dispatch_results(app->triggers.script_completions, count,
                                [&](const auto& done) { handle_script_completion(*app, done); });
    }
    void handle_webhooks(std::size_t count) {
        handle_dispatch_results(app->triggers.webhook_completions, count,
                                [&](const auto& done) { handle_webhook_completion(*app, done); });
    }
    // Returns void because ASSERT_EQ leaves the function with a plain return. A failure therefore
    // ends this helper only, and the calling test goes on to its own checks.
    template <class T, class Handle>
    static void handle_dispatch_results(vorlinth_triggers::CompletionChannel<T>& channel, std::size_t count,
                                        Handle handle) {
        // A steady clock, so a change of the system time neither shortens nor stretches the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::size_t handled = 0;
        while (handled < count && std::chrono::steady_clock::now() < deadline) {
            // The results are handled here, on the test's thread, and not as they arrive. A test
            // can thus change the rule between the firing and the handling without a race.
            for (const auto& done : channel.take_waiting()) {
                handle(done);
                ++handled;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Fewer means the minute ran out; more means the last batch held results the test did not
        // expect.
        ASSERT_EQ(handled, count);
    }

    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    vorlinth_triggers::Trigger rule;
    vorlinth_domain::Host host;
    std::vector<std::unique_ptr<testing::LiveSession>> lives;
};

TEST(TriggerDispatch, TheRulesTextWithAndWithoutEnter) {
    const struct {
        std::string send;
        bool enter;
        std::string typed;
    } cases[] = {{"ab", true, "ab\r"}, {"ab", false, "ab"}, {"", true, ""}, {" ", false, " "}};
    for (const auto& c : cases) {
        // A new app for each case, so the recent runs hold the one firing and nothing from the
        // case before.
        DispatchApp d;
        auto& live = d.add_session(std::nullopt);
        d.open_sessions();
        d.stored().actions.send = c.send;
        d.stored().actions.send_enter = c.enter;
        d.fire(d.session_id(0));
        EXPECT_EQ(testing::typed_into(live.ends), c.typed) << c.send;
        EXPECT_EQ(d.recent(), std::vector<std::string>{"T · ERROR: x"}) << "the run alone, no note: " << c.send;
        EXPECT_TRUE(d.toasts().empty());
    }
}

TEST(TriggerDispatch, TheTerminalEachTargetReaches) {
    DispatchApp d;
    // The registry order is dropped, local, first, second, at the indexes 0 to 3. Three of them
    // belong to the same host, and only the last two of these are connected.
    auto& dropped = d.add_session(d.host.id, SessionState::Closed);
    auto& local = d.add_session(std::nullopt);
    auto& first = d.add_session(d.host.id);
    auto& second = d.add_session(d.host.id);
    d.open_sessions();
    d.stored().actions.send = "x";
    d.stored().actions.send_enter = false;

    // The target is left at its default, the terminal that fired. It is closed here, so the run is
    // recorded but nothing is typed and no note is written.
    d.fire(d.session_id(0));
    EXPECT_EQ(testing::typed_into(dropped.ends), "") << "the same terminal, dropped: nothing, silently";
    d.fire(d.session_id(1));
    EXPECT_EQ(testing::typed_into(local.ends), "x") << "the same terminal, a local one";

    // From here the target is the host, whichever terminal fires. The firing still comes from the
    // local one, which must get nothing.
    d.stored().actions.send_to = {vorlinth_triggers::SendTarget::Host{d.host.id}};
    d.fire(d.session_id(1));
    // The closed session stands before this one in the registry and is passed over. Reading also
    // empties the queue, which is why the local terminal gave "x" before and gives "" below.
    EXPECT_EQ(testing::typed_into(first.ends), "x") << "the host's first connected terminal";
    EXPECT_EQ(testing::typed_into(second.ends), "");
    EXPECT_EQ(testing::typed_into(local.ends), "");
    EXPECT_EQ(d.recent().size(), 3u) << "no notes so far";

    // Takes away both connected terminals of the host. The closed one stays, so the host still has
    // a session but none that can take text; index 1 is still the local terminal.
    d.app->session_registry.sessions.erase(d.app->session_registry.sessions.begin() + 2,
                                           d.app->session_registry.sessions.end());
    d.fire(d.session_id(1));
    // A host the vault does not know. Its note has the words for a host that was not found in the
    // place of the name.
    const Uuid gone = Uuid::new_v4();
    d.stored().actions.send_to = {vorlinth_triggers::SendTarget::Host{gone}};
    d.fire(d.session_id(1));
    const auto recent = d.recent();
    // Three firings without a note, then two with a run and a note each: 3 + 2 + 2 = 7. Newest
    // first, recent[0] and recent[2] are the notes, and recent[1] and recent[3] the runs recorded
    // before them.
    ASSERT_EQ(recent.size(), 7u);
    EXPECT_EQ(recent[2], "web-1 에 연결된 터미널이 없어 보내지 않았습니다.");
    EXPECT_EQ(recent[0], "호스트를 찾을 수 없습니다 에 연결된 터미널이 없어 보내지 않았습니다.");
    const auto& entries = d.app->triggers.history.entries;
    // The history runs the other way: of its 7 entries the last is the second note, and the first
    // note is entries[7 - 3], the fifth.
    const auto& note = entries.back();
    EXPECT_FALSE(note.ok);
    // The note as it was shown, the host's name as it was then.
    EXPECT_EQ(entries[entries.size() - 3].summary, recent[2]);
    EXPECT_EQ(note.summary, recent[0]);
    EXPECT_EQ(note.name, "deploy");
    // A note keeps the rule's name but neither terminal nor host, although the firing had the
    // title "T".
    EXPECT_EQ(note.terminal, "");
    EXPECT_FALSE(note.host);
    EXPECT_TRUE(d.toasts().empty()) << "notes only";
}

TEST(TriggerDispatch, ASessionRefusingTheInputShowsAnErrorToastAndNoNote) {
    DispatchApp d;
    auto& live = d.add_session(std::nullopt);
    d.open_sessions();
    // Drops the worker's side of the input queue. The session still counts as connected, so it is
    // chosen as the target and refuses only when the text is sent.
    live.ends.reset();
    d.stored().actions.send = "x";
    d.fire(d.session_id(0));
    // Shown although the rule's notify is off, and under a general title instead of the rule's
    // name.
    EXPECT_EQ(d.toasts(), (std::vector<std::tuple<kestrune_ui_kit::ToastLevel, std::string, std::string>>{
                              {kestrune_ui_kit::ToastLevel::Error, "이벤트 트리거", "터미널 세션이 더는 입력을 받지 않습니다"}}));
    EXPECT_EQ(d.recent().size(), 1u);
}

TEST(TriggerDispatch, ATestRunTypesNothing) {
    DispatchApp d;
    auto& live = d.add_session(d.host.id);
    d.open_sessions();
    d.stored().actions.send = "x";
    // With the default target a test run has no terminal to miss, so only the run is recorded.
    // With a host as target, below, a note explains why nothing was typed, even though that host
    // has a connected terminal.
    d.test_run();
    EXPECT_EQ(d.recent(), std::vector<std::string>{"시험 · 시험 실행"});
    d.stored().actions.send_to = {vorlinth_triggers::SendTarget::Host{d.host.id}};
    d.test_run();
    EXPECT_EQ(testing::typed_into(live.ends), "");
    EXPECT_EQ(d.recent().at(0), "시험 실행은 터미널에 글을 보내지 않습니다.");
    const auto& entries = d.app->triggers.history.entries;
    // Not typing in a test run is no failure, so this note is ok, unlike the one for a host
    // without a terminal.
    EXPECT_TRUE(entries.back().ok);
    EXPECT_EQ(entries.back().summary, "시험 실행은 터미널에 글을 보내지 않습니다.");
    // The test's own terminal and the condition, where the recent runs say
    // "시험 실행".
    EXPECT_EQ(entries.front().terminal, "시험");
    EXPECT_EQ(entries.front().summary, "시험 · 출력에 글자가 나타남");
}

TEST(TriggerDispatch, RefusedWebhookAndScriptLeaveTheEarlierActionsDone) {
    DispatchApp d;
    auto& live = d.add_session(std::nullopt);
    d.open_sessions();
    // A reference into the stored rule, so the changes before the second firing reach the app as
    // well.
    auto& actions = d.stored().actions;
    actions.notify = true;
    actions.send = "x";
    actions.webhook = "  HTTPS://example.test/hook ";
    actions.script = vorlinth_triggers::Script{};
    // The script has no approval at all, and that is the reason the refusal gives.
    actions.script->path = "/nonexistent/never.py";
    d.fire(d.session_id(0));
    // Enter is on unless a rule turns it off, hence the carriage return.
    EXPECT_EQ(testing::typed_into(live.ends), "x\r");
    // Newest first, so this reads upwards: the run, the webhook's refusal, the script's refusal. A
    // refused webhook does not keep the script from being looked at.
    EXPECT_EQ(d.recent(), (std::vector<std::string>{"스크립트를 승인하지 않아 실행하지 않았습니다.",
                                                    "웹훅 주소는 http:// 또는 https:// 로 시작해야 합니다.",
                                                    "T · ERROR: x"}));
    using Level = kestrune_ui_kit::ToastLevel;
    EXPECT_EQ(d.toasts(), (std::vector<std::tuple<Level, std::string, std::string>>{
                              {Level::Info, "deploy", "T · ERROR: x"},
                              {Level::Warning, "deploy", "스크립트를 승인하지 않아 실행하지 않았습니다."}}))
        << "the webhook's refusal is a note only";
    // Spaces only: no webhook and no note.
    actions.webhook = " \t ";
    // Taken away so that a new note could only come from the blank address: 3 runs and notes
    // before plus this run make 4.
    actions.script.reset();
    d.fire(d.session_id(0));
    EXPECT_EQ(d.recent().size(), 4u);
}

TEST(TriggerDispatch, AnApprovedScriptRunsAndItsOutputIsTheReply) {
    // The distribution's Python: a version manager's shim first on PATH is
    // a shell script whose body the run leaves to its shell, and the result
    // would say so.
    const test_support::ScopedEnv path_variable("PATH", "/usr/bin:/bin");
    DispatchApp d;
    auto& live = d.add_session(std::nullopt);
    d.open_sessions();
    test_support::TempDir dir{"vorlinth-desktop-trigger-script"};
    // The copy in a data folder of the test's own (the shared temporary
    // folder above is not looked at).
    std::filesystem::create_directories(dir.path() / "data");
    d.app->triggers.files.script_runs =
        vorlinth_triggers::ScriptRunsPlace{.folder = dir.path() / "data" / "trigger-runs", .checked_below = dir.path()};
    const auto path = dir.path() / "reply.py";
    // The script reads the event from its standard input and prints the rule's name. The two empty
    // lines and the mixed line ends are there for the summary and the reply to deal with.
    test_support::write_file(path,
                             "import json, sys\n"
                             "event = json.load(sys.stdin)\n"
                             "sys.stdout.write('\\n\\n' + event['trigger'] + '\\r\\nb\\n')\n");
    vorlinth_triggers::Script script;
    script.path = path.string();
    // Approved as the editor's button approves: the bytes and the
    // interpreter that runs them.
    vorlinth_triggers::approve_script(
        script, vorlinth_triggers::check_script(d.app->triggers.runners.digests, d.app->triggers.store, script));
    // The approval covers the interpreter as well as the bytes. Without it the test stops here
    // instead of waiting for a result.
    ASSERT_TRUE(script.approved_interpreter);
    script.reply_to_terminal = true;
    // Copied into the store only after the approval, since a later change to the local script
    // would not reach the rule.
    d.stored().actions.script = script;
    d.fire(d.session_id(0));
    d.handle_scripts(1);
    // The summary skips the two empty lines and shows the first line with text.
    EXPECT_EQ(d.recent().at(0), "스크립트 완료: deploy");
    // The reply is the whole output, empty lines included, with each line end turned into one
    // Enter: "\n\ndeploy\r\nb\n" becomes "\r\rdeploy\rb\r". The pair "\r\n" gives one Enter, not
    // two.
    EXPECT_EQ(testing::typed_into(live.ends), "\r\rdeploy\rb\r");

    // The reply target is read when the result comes: gone to a host with
    // no terminal, it becomes the note.
    d.fire(d.session_id(0));
    d.stored().actions.script->reply_to = {vorlinth_triggers::SendTarget::Host{d.host.id}};
    d.handle_scripts(1);
    EXPECT_EQ(testing::typed_into(live.ends), "");
    EXPECT_EQ(d.recent().at(0), "web-1 에 연결된 터미널이 없어 보내지 않았습니다.");
}

TEST(TriggerDispatch, ATestRunsWebhookBodyAndItsResult) {
    DispatchApp d;
    test_support::WebhookServer server;
    d.stored().actions.webhook = server.url("/status/204");
    // A test run does send the webhook, although it types nothing into a terminal.
    d.test_run();
    d.handle_webhooks(1);
    EXPECT_EQ(d.recent().at(0), "웹훅 보냄: 204");
    const auto lines = server.request_lines();
    // One run makes one request; this also guards the access to lines[0].
    ASSERT_EQ(lines.size(), 1u);
    // Parsed twice: the server's record of the request is JSON, and the body it holds is a string
    // that is JSON itself.
    const auto body = nlohmann::json::parse(nlohmann::json::parse(lines[0])["body"].get<std::string>());
    EXPECT_EQ(body["event"], "test");
    EXPECT_TRUE(body["host_id"].is_null());
    // The detail of the test run is left out of the body, and the text below names the condition
    // instead.
    EXPECT_TRUE(body["detail"].is_null());
    EXPECT_EQ(body["terminal"], "시험");
    EXPECT_EQ(body["text"], "[VORLINTH] deploy · 시험 · 출력에 글자가 나타남");
    EXPECT_EQ(body["trigger"], "deploy");

    d.stored().actions.webhook = server.url("/status/500");
    d.test_run();
    d.handle_webhooks(1);
    // The request did reach the server, but a status of 500 counts as a failure and becomes the
    // error text.
    EXPECT_EQ(d.recent().at(0), "웹훅 실패: HTTP 500");
    EXPECT_EQ(d.app->triggers.history.entries.back().summary, "웹훅 실패") << "without the error";
}

}  // namespace
}  // namespace vorlinth_desktop
