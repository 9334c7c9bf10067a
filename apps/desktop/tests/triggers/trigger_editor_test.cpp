// The rule editor drawn headless on the triggers page and driven by
// synthetic input: its sections, bounds and checks, the monitoring line,
// the footer and the script approval panel.
#include "vorlinth_desktop/triggers/trigger_editor.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/script_approval.hpp"
#include "vorlinth_triggers/script_digest.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_domain::Uuid;
namespace vt = vorlinth_triggers;

class RuleEditorClock final : public vt::TriggerClock {
public:
    vt::Instant monotonic_now() const override { return monotonic; }
    vt::WallTime wall_now() const override { return wall; }
    vt::Instant monotonic = vt::Instant{} + std::chrono::hours(1000);
    vt::WallTime wall = std::chrono::system_clock::now();
};

class RuleEditorMonitors final : public vt::MonitorSource {
public:
    std::optional<vt::MonitorSnapshot> read_monitor_snapshot(const Uuid& host) const override {
        const auto found = snapshots.find(host);
        if (found == snapshots.end()) return std::nullopt;
        return found->second;
    }
    void collecting(const Uuid& host, vt::Instant taken_at) {
        vt::MonitorSnapshot shot;
        shot.collecting = true;
        shot.latest.emplace();
        shot.latest->taken_at = taken_at;
        snapshots[host] = shot;
    }
    std::map<Uuid, vt::MonitorSnapshot> snapshots;
};

struct RuleEditorLanguageGuard {
    ~RuleEditorLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

struct RuleEditorData {
    test_support::TempDir dir{"vorlinth-rule-editor"};
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
};

// The triggers page with one rule, selected, whose files lie in the test's
// folder; the host monitors are the test's.
struct RuleEditorWindow : RuleEditorData, testing::FrameWindow {
    std::shared_ptr<RuleEditorClock> clock_ = std::make_shared<RuleEditorClock>();
    std::shared_ptr<RuleEditorMonitors> monitors = std::make_shared<RuleEditorMonitors>();
    vorlinth_app_widgets::file_dialog_fakes::FakeZenity zenity;

    // Tall enough for the script panel to show without scrolling the editor.
    static constexpr float kTall = 1700;

    explicit RuleEditorWindow(vt::Trigger rule = {}, float height = 900)
        : FrameWindow(RuleEditorData::service(), 1280, {}, nullptr, height) {
        app->triggers.files = {
            .rules = dir / "triggers.json", .history = dir / "trigger-history.json", .script_runs = std::nullopt};
        app->triggers.loaded = false;
        app->trigger_clock = clock_;
        app->trigger_monitors = monitors;
        app->trigger_dialogs.options = vorlinth_app_widgets::FileDialogOptions{
            {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
        // Remembered at once: the read count shows what a frame reads.
        app->triggers.runners.digests = vt::ScriptDigests{std::chrono::nanoseconds(0)};
        open_triggers_page(*app);
        frame();
        app->triggers.store.triggers = {std::move(rule)};
        app->triggers.selected_rule = app->triggers.store.triggers[0].id;
        frame();
        frame();
    }
    // "<name>-light" and "<name>-dark", back in the light theme after.
    void shoot_both_themes(const std::string& name) {
        shoot(name + "-light");
        app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
        frames(3);
        shoot(name + "-dark");
        app->theme = vorlinth_desktop_prefs::ThemeMode::Light;
        frames(3);
    }
    vt::Trigger& rule() { return app->triggers.store.triggers.at(0); }
    std::vector<vt::Trigger>& rules() { return app->triggers.store.triggers; }
    std::vector<vt::Trigger> saved() { return vt::load_trigger_rules(dir / "triggers.json").store.triggers; }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    std::vector<const ui_toolkit::AccessNode*> all(AccessRole role, std::string_view label) {
        std::vector<const ui_toolkit::AccessNode*> found;
        for (const auto& n : last_output().access)
            if (n.role == role && n.label == label) found.push_back(&n);
        return found;
    }
    bool shows(std::string_view label) { return node(label) != nullptr; }
    // Opens the drop-down `shown` and clicks its row `item`.
    bool choose(std::string_view shown, std::string_view item) {
        if (!click(node(AccessRole::ComboBox, shown))) return false;
        frames();
        return click(node(AccessRole::ListItem, item));
    }
    // Clicks into the text field called `label` and types `text`.
    bool type_into(std::string_view label, std::string text) {
        if (!click(node(AccessRole::TextField, label))) return false;
        type(std::move(text));
        frames();
        return true;
    }
    void key(ui_toolkit::Key k) {
        press(k);
        frames();
    }
    // A pixel of the node's rectangle near `colour` (text is smoothed).
    bool drawn_in(const ui_toolkit::AccessNode* n, ui_toolkit::Color colour) {
        if (!n) return false;
        const auto image = presented();
        const float zoom = context_zoom();
        for (int y = static_cast<int>(n->rect.min.y * zoom); y < static_cast<int>(n->rect.max.y * zoom); ++y)
            for (int x = static_cast<int>(n->rect.min.x * zoom); x < static_cast<int>(n->rect.max.x * zoom); ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                const auto p = image.pixel(x, y);
                if (std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) < 24) return true;
            }
        return false;
    }
    kestrune_ui_kit::Palette palette() { return kestrune_ui_kit::current_palette(platform().context()); }
    vorlinth_domain::Host& add_host(std::string name) {
        vorlinth_domain::Host host;
        host.id = Uuid::new_v4();
        host.name = std::move(name);
        return app->vault_view.hosts.emplace_back(std::move(host));
    }
    // A connected terminal of the host whose worker's ends the test holds.
    void connect(const Uuid& host) {
        auto live = testing::live_session();
        live.session.host_id = host;
        live.session.is_local = false;
        workers.push_back(std::move(live.ends));
        app->session_registry.sessions.push_back(std::move(live.session));
    }
    std::vector<std::optional<vorlinth_sessions::TerminalWorkerEnds>> workers;
};

vt::Trigger rule_editor_rule(vt::Condition condition, std::string name = "rule") {
    vt::Trigger rule;
    rule.name = std::move(name);
    rule.condition = std::move(condition);
    return rule;
}

TEST(RuleEditorPage, OutOfBoundsValuesAreShownAndSavedWithinBounds) {
    auto rule = rule_editor_rule(vt::Condition{vt::Condition::Idle{.seconds = 5}});
    rule.cooldown_secs = 100'000;
    rule.sustain_secs = 5000;  // not shown for idle: left alone
    rule.actions.send = std::string(2100, 's');
    RuleEditorWindow w(rule);
    EXPECT_EQ(w.rule().condition.get_if<vt::Condition::Idle>()->seconds, 10u);
    EXPECT_EQ(w.rule().cooldown_secs, 86'400u);
    EXPECT_EQ(w.rule().sustain_secs, 5000u);
    EXPECT_EQ(w.rule().actions.send.size(), 2000u);
    EXPECT_EQ(w.saved(), w.rules()) << "the held rule is saved";
    EXPECT_NE(w.node(AccessRole::TextField, "출력 없는 시간(초) 10"), nullptr);
    EXPECT_NE(w.node(AccessRole::TextField, "쉬는 시간(초) 86400"), nullptr);
    // The footer's divider, a line in the border colour just above it.
    const auto* remove = w.button("삭제");
    ASSERT_NE(remove, nullptr);
    ui_toolkit::AccessNode strip = *remove;
    strip.rect = {{remove->rect.min.x + 2, remove->rect.min.y - 9}, {remove->rect.max.x, remove->rect.min.y - 1}};
    EXPECT_TRUE(w.drawn_in(&strip, w.palette().border));
}

// Drags the box called `label` sideways by `dx` points in a few steps.
void rule_editor_drag(RuleEditorWindow& w, const ui_toolkit::AccessNode* box, float dx) {
    ASSERT_NE(box, nullptr);
    const ui_toolkit::Vec2 at = box->rect.center();
    auto* input = w.platform().input(w.window());
    input->push(ui_toolkit::PointerMoved{at});
    w.frame();
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
    w.frame();
    for (int step = 1; step <= 8; ++step) {
        input->push(ui_toolkit::PointerMoved{{at.x + dx * static_cast<float>(step) / 8, at.y}});
        w.frame();
    }
    input->push(ui_toolkit::PointerButtonEvent{.pos = {at.x + dx, at.y}, .pressed = false});
    w.frames();
}

TEST(RuleEditorPage, NumberBoxesMoveByDragStayInRangeAndTakeTypedNumbers) {
    auto rule = rule_editor_rule(vt::Condition{vt::Condition::Cpu{}});
    rule.sustain_secs = 60;
    RuleEditorWindow w(rule, RuleEditorWindow::kTall);
    const auto box = [&](std::string_view caption, std::uint32_t value) {
        return w.node(AccessRole::TextField, std::string(caption) + " " + std::to_string(value));
    };
    rule_editor_drag(w, box("초 동안 계속 넘으면(0 = 넘는 순간)", 60), 40);
    const std::uint32_t moved = w.rule().sustain_secs;
    EXPECT_GT(moved, 60u);
    EXPECT_LE(moved, 60u + 5 * 40) << "five seconds a point";
    EXPECT_EQ(moved % 5, 0u);
    rule_editor_drag(w, box("초 동안 계속 넘으면(0 = 넘는 순간)", moved), 2000);
    EXPECT_EQ(w.rule().sustain_secs, 3600u) << "never past the top";
    rule_editor_drag(w, box("초 동안 계속 넘으면(0 = 넘는 순간)", 3600), -2000);
    EXPECT_EQ(w.rule().sustain_secs, 0u);
    rule_editor_drag(w, box("쉬는 시간(초)", 10), 40);
    EXPECT_GT(w.rule().cooldown_secs, 10u);
    EXPECT_LE(w.rule().cooldown_secs, 20u) << "a quarter second a point";
    EXPECT_EQ(w.saved(), w.rules());

    // A click types: the box becomes a field holding the value.
    const std::uint32_t cooldown = w.rule().cooldown_secs;
    ASSERT_TRUE(w.click(box("쉬는 시간(초)", cooldown)));
    w.frames();
    w.press(ui_toolkit::Key::End);
    for (int i = 0; i < 4; ++i)
        w.press(ui_toolkit::Key::Backspace);
    w.type("45");
    w.frames();
    EXPECT_EQ(w.rule().cooldown_secs, 45u);
    w.type("0000000");
    w.frames();
    EXPECT_EQ(w.rule().cooldown_secs, 86'400u) << "a typed number is held in range too";
}

TEST(RuleEditorPage, TheKindMenuReplacesTheConditionAndGreysKindsForTheLocalTerminal) {
    auto rule = rule_editor_rule(vt::Condition{vt::Condition::Idle{.seconds = 600}});
    rule.sustain_secs = 30;
    RuleEditorWindow w(rule);
    ASSERT_TRUE(w.choose("출력이 한동안 없음", "출력이 한동안 없음"));
    EXPECT_EQ(w.rule().condition, (vt::Condition{vt::Condition::Idle{.seconds = 600}}));
    ASSERT_TRUE(w.choose("출력이 한동안 없음", "CPU 사용률 넘음"));
    EXPECT_EQ(w.rule().condition, (vt::Condition{vt::Condition::Cpu{.above = 90}}));
    EXPECT_EQ(w.rule().sustain_secs, 30u);
    w.frames();
    EXPECT_TRUE(w.shows("모니터링 수집 중인 SSH 호스트에서만 동작합니다."));

    ASSERT_TRUE(w.choose("모든 터미널", "로컬 터미널"));
    EXPECT_EQ(w.rule().scope, (vt::Scope{vt::Scope::Local{}}));
    w.frames();
    EXPECT_EQ(w.rule().condition.kind(), vt::ConditionKind::Cpu) << "a local scope leaves the condition";
    const auto* danger = w.node("로컬 터미널은 모니터링 수집 대상이 아니라 이 조건은 동작하지 않습니다.");
    ASSERT_NE(danger, nullptr);
    EXPECT_TRUE(w.drawn_in(danger, w.palette().danger));
    EXPECT_EQ(w.node("수집 중 0 / 대상 0"), nullptr) << "no status row for a local rule";
    EXPECT_FALSE(w.shows("모니터링 열기"));

    ASSERT_TRUE(w.click(w.node(AccessRole::ComboBox, "CPU 사용률 넘음")));
    w.frames();
    for (const auto kind : vt::kConditionPickerOrder) {
        const auto* item = w.node(AccessRole::ListItem, vt::condition_kind_label(kind));
        ASSERT_NE(item, nullptr) << vt::condition_kind_label(kind);
        EXPECT_EQ(item->enabled, vt::applies_to_local_terminals(kind)) << vt::condition_kind_label(kind);
    }
    w.shoot("rule-editor-local-kinds");
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "메모리 사용률 넘음")));
    EXPECT_EQ(w.rule().condition.kind(), vt::ConditionKind::Cpu) << "a greyed kind cannot be chosen";
}

TEST(RuleEditorPage, TheCoverageLineCountsHostsAndWarnsWhenNoneCollects) {
    RuleEditorWindow w(rule_editor_rule(vt::Condition{vt::Condition::Cpu{}}));
    const auto& web = w.add_host("web-1");
    const Uuid web_id = web.id;
    const Uuid db_id = w.add_host("db-1").id;
    w.connect(web_id);
    w.connect(web_id);
    w.connect(db_id);
    w.monitors->collecting(db_id, w.clock_->monotonic);
    // Sixteen seconds old: web-1 is a target, not collecting.
    w.monitors->collecting(web_id, w.clock_->monotonic - std::chrono::seconds(16));
    w.frames();
    const auto* status = w.node("수집 중 1 / 대상 2");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(w.drawn_in(status, w.palette().text_muted));
    EXPECT_FALSE(w.drawn_in(status, w.palette().warning));
    w.shoot("rule-editor-cpu-coverage-light");

    w.monitors->snapshots.erase(db_id);
    w.frames();
    status = w.node("수집 중 0 / 대상 2");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(w.drawn_in(status, w.palette().warning));
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frames(3);
    EXPECT_TRUE(w.drawn_in(w.node("수집 중 0 / 대상 2"), w.palette().warning));
    w.shoot("rule-editor-cpu-coverage-dark");

    ASSERT_TRUE(w.click(w.button("모니터링 열기")));
    w.frames();
    EXPECT_EQ(w.app->vault_section, VaultSection::Monitoring);
}

TEST(RuleEditorPage, TheWebhookAndPatternErrorLines) {
    RuleEditorWindow w(rule_editor_rule(vt::Condition{vt::Condition::Output{.pattern = "(", .regex = true}}));
    const std::string wrong = "웹훅 주소는 http:// 또는 https:// 로 시작해야 합니다.";
    const auto pattern_error = vt::compile_output_pattern("(", true, false).error()->message;
    EXPECT_TRUE(w.shows(pattern_error));
    EXPECT_TRUE(w.drawn_in(w.node(pattern_error), w.palette().danger));
    for (const auto& [address, shown] : {std::pair{"ftp://x", true}, std::pair{"HTTPS://x", true},
                                         std::pair{"http:/x", true}, std::pair{" https://x ", false},
                                         std::pair{"http://", false}, std::pair{"", false}}) {
        w.rule().actions.webhook = address;
        w.frames();
        EXPECT_EQ(w.shows(wrong), shown) << '"' << address << '"';
    }
    w.rule().actions.webhook = "ftp://x";
    w.frames();
    w.shoot("rule-editor-output-light");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frames(3);
    w.shoot("rule-editor-output-dark");
    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "정규식")));
    EXPECT_FALSE(w.rule().condition.get_if<vt::Condition::Output>()->regex);
    w.frames();
    EXPECT_FALSE(w.shows(pattern_error)) << "as plain text the pattern is fine";
}

TEST(RuleEditorPage, TheSendTargetRowFollowsTheText) {
    RuleEditorWindow w;
    const Uuid host = w.add_host("web-1").id;
    w.rule().actions.send_to = vt::SendTarget{vt::SendTarget::Host{host}};
    w.frames();
    EXPECT_FALSE(w.shows("보낼 터미널"));
    ASSERT_TRUE(w.type_into("터미널에 보낼 글(비우면 보내지 않음)", " "));
    EXPECT_EQ(w.rule().actions.send, " ");
    EXPECT_TRUE(w.shows("보낼 터미널"));
    EXPECT_NE(w.node(AccessRole::ComboBox, "web-1"), nullptr);
    w.key(ui_toolkit::Key::Backspace);
    EXPECT_EQ(w.rule().actions.send, "");
    EXPECT_FALSE(w.shows("보낼 터미널"));
    EXPECT_EQ(w.rule().actions.send_to, (vt::SendTarget{vt::SendTarget::Host{host}})) << "kept meanwhile";
}

TEST(RuleEditorPage, DuplicateAndDeleteFromTheFooter) {
    RuleEditorLanguageGuard guard;
    RuleEditorWindow w(rule_editor_rule(vt::Condition{vt::Condition::Connected{}}, "deploy"));
    vt::Trigger other;
    other.name = "other";
    w.rules().push_back(other);
    w.frames();
    ASSERT_TRUE(w.click(w.button("복제")));
    ASSERT_EQ(w.rules().size(), 3u);
    EXPECT_EQ(w.rules()[1].name, "deploy 사본");
    EXPECT_NE(w.rules()[1].id, w.rules()[0].id);
    EXPECT_EQ(w.app->triggers.selected_rule, w.rules()[1].id);
    EXPECT_EQ(w.saved(), w.rules());

    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    w.app->triggers.selected_rule = w.rules()[0].id;
    w.frames();
    ASSERT_TRUE(w.click(w.button("Duplicate")));
    EXPECT_EQ(w.rules()[1].name, "deploy copy");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    w.frames();

    const Uuid copy = w.rules()[1].id;
    ASSERT_TRUE(w.click(w.button("삭제")));
    EXPECT_EQ(w.rules().size(), 3u);
    EXPECT_TRUE(std::ranges::none_of(w.rules(), [&](const vt::Trigger& r) { return r.id == copy; }));
    EXPECT_FALSE(w.app->triggers.selected_rule);
    EXPECT_EQ(w.saved(), w.rules());
    EXPECT_TRUE(w.shows("시작하기")) << "the pane shows the usage help again";
}

TEST(RuleEditorPage, ATestRunOfADisabledRuleRunsItsActionsAndTypesNothing) {
    auto rule = rule_editor_rule(vt::Condition{vt::Condition::Connected{}}, "deploy");
    rule.enabled = false;
    rule.actions.notify = true;
    rule.actions.send = "uptime";
    RuleEditorWindow w(rule);
    auto live = testing::live_session();
    w.app->session_registry.sessions.push_back(std::move(live.session));
    w.frames();
    ASSERT_TRUE(w.click(w.button("시험 실행")));
    ASSERT_FALSE(w.app->triggers.recent_runs.empty());
    EXPECT_EQ(w.app->triggers.recent_runs.front().name, "deploy");
    EXPECT_EQ(w.toasts_saying("deploy"), 1);
    EXPECT_EQ(testing::typed_into(live.ends), "") << "a test run types into no terminal";
}

// A script file of the test's folder.
std::filesystem::path rule_editor_script(const test_support::TempDir& dir, std::string_view name,
                                         std::string_view content) {
    const auto path = dir.path() / std::string(name);
    std::ofstream(path, std::ios::trunc | std::ios::binary) << content;
    return path;
}

TEST(RuleEditorScript, TheApprovalFollowsThePathTheButtonAndTheFile) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "스크립트 실행(Python · Node.js)")));
    ASSERT_TRUE(w.rule().actions.script);
    w.frames();
    EXPECT_TRUE(w.shows("파일을 찾을 수 없습니다.")) << "an empty path";
    EXPECT_EQ(w.button("이 내용으로 승인"), nullptr);
    w.shoot("rule-editor-script-missing-light");

    const auto path = rule_editor_script(w.dir, "hook.py", "print('hi')\n");
    const std::string digest = *vt::file_sha256_hex(path);
    ASSERT_TRUE(w.click(w.field("스크립트 파일 경로")));
    w.type(path.string());
    w.frames();
    EXPECT_EQ(w.rule().actions.script->path, path.string());
    EXPECT_TRUE(w.shows("승인 필요 — 내용을 확인한 뒤 승인하세요."));
    EXPECT_TRUE(w.drawn_in(w.node("승인 필요 — 내용을 확인한 뒤 승인하세요."), w.palette().warning));
    const auto* label = w.node("SHA-256 " + digest.substr(0, 16) + "\u2026");
    EXPECT_NE(label, nullptr) << "sixteen hexadecimal characters and an ellipsis";
    w.shoot_both_themes("rule-editor-script-not-approved");

    ASSERT_TRUE(w.click(w.button("이 내용으로 승인")));
    EXPECT_EQ(w.rule().actions.script->approved_sha256, digest);
    EXPECT_TRUE(w.rule().actions.script->approved_interpreter) << "the interpreter is approved with the file";
    w.frames();
    EXPECT_TRUE(w.shows("승인됨"));
    EXPECT_EQ(w.button("이 내용으로 승인"), nullptr);
    w.shoot("rule-editor-script-approved-light");
    EXPECT_EQ(w.saved()[0].actions.script->approved_sha256, digest);

    // One character typed and taken back: a new approval is needed.
    ASSERT_TRUE(w.click(w.field("스크립트 파일 경로")));
    w.press(ui_toolkit::Key::End);
    w.type("x");
    w.key(ui_toolkit::Key::Backspace);
    EXPECT_EQ(w.rule().actions.script->path, path.string());
    EXPECT_EQ(w.rule().actions.script->approved_sha256, "");
    EXPECT_FALSE(w.rule().actions.script->approved_interpreter);
    EXPECT_TRUE(w.shows("승인 필요 — 내용을 확인한 뒤 승인하세요."));
    ASSERT_TRUE(w.click(w.button("이 내용으로 승인")));

    rule_editor_script(w.dir, "hook.py", "print('changed')\n");
    w.frame();
    EXPECT_TRUE(w.shows("파일이 바뀌었습니다 — 다시 승인할 때까지 실행하지 않습니다.")) << "on the next frame";
    EXPECT_NE(w.button("이 내용으로 승인"), nullptr);
    w.frames();
    w.shoot("rule-editor-script-changed-light");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frames(3);
    w.shoot("rule-editor-script-changed-dark");
    rule_editor_script(w.dir, "hook.py", "print('hi')\n");
    w.frame();
    EXPECT_TRUE(w.shows("승인됨")) << "the approved content is back, without a click";
    w.shoot("rule-editor-script-approved-dark");

    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "스크립트 실행(Python · Node.js)")));
    EXPECT_FALSE(w.rule().actions.script);
    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "스크립트 실행(Python · Node.js)")));
    ASSERT_TRUE(w.rule().actions.script);
    EXPECT_EQ(*w.rule().actions.script, vt::Script{}) << "path and approval are gone";
    w.frames();
    w.shoot("rule-editor-script-missing-dark");
}

TEST(RuleEditorScript, AnApprovedFileIsNotReadAgainAndAFifoOrDeviceAnswersAtOnce) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    const auto path = rule_editor_script(w.dir, "hook.py", "print('hi')\n");
    vt::Script script;
    script.path = path.string();
    vt::approve_script(script, vt::check_script(w.app->triggers.runners.digests, w.app->triggers.store, script));
    w.rule().actions.script = script;
    w.frames();
    ASSERT_TRUE(w.shows("승인됨"));
    const auto reads = w.app->triggers.runners.digests.contents_read();
    w.frames(5);
    EXPECT_EQ(w.app->triggers.runners.digests.contents_read(), reads) << "the unchanged file is not hashed again";

    const auto fifo = w.dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& odd : {fifo, std::filesystem::path("/dev/zero"), w.dir.path()}) {
        SCOPED_TRACE(odd.string());
        w.rule().actions.script->path = odd.string();
        w.frames();  // a frame that waited for a writer or read for ever would never come back
        EXPECT_TRUE(w.shows("파일을 찾을 수 없습니다."));
        EXPECT_EQ(w.button("이 내용으로 승인"), nullptr);
    }
}

// A program standing in for Python, in the test's folder: a user's own
// file, so an approval binds its digest.
std::filesystem::path rule_editor_interpreter(const test_support::TempDir& dir, std::string_view name) {
    const auto path = rule_editor_script(dir, name, "#!/bin/sh\nexec /bin/true\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(RuleEditorScript, ThePanelShowsTheBytesAndTheInterpreterAnApprovalCovers) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    const auto python = rule_editor_interpreter(w.dir, "python");
    w.app->triggers.store.python = python.string();
    const std::string content = "import helper\nprint('hi')\t# \u202egnp.exe\n";
    const auto path = rule_editor_script(w.dir, "hook.py", content);
    w.rule().actions.script.emplace();
    w.rule().actions.script->path = path.string();
    w.frames(3);
    EXPECT_TRUE(w.shows("승인 필요 — 내용을 확인한 뒤 승인하세요."));
    // A script itself: the shell its line names runs it, approved with it.
    EXPECT_TRUE(w.shows("해석기: " + python.string() + " \u2192 /bin/sh"));
    // The bytes themselves, in a box of their own, before anything is
    // approved: what the button would approve.
    const auto* view = w.node(AccessRole::Label, content);
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->rect.height(), 2 * 16.0f) << "two rows at least";
    EXPECT_TRUE(w.drawn_in(view, w.palette().text)) << "its text is drawn";
    EXPECT_TRUE(w.shows("승인은 이 파일의 내용과 위 해석기에만 적용됩니다. 스크립트는 승인한 내용의 사본으로 실행되어, "
                        "같은 폴더의 다른 파일은 모듈로 불러오지 않습니다."));
    w.shoot_both_themes("rule-editor-script-view");

    ASSERT_TRUE(w.click(w.button("이 내용으로 승인")));
    const auto& approved = *w.rule().actions.script;
    EXPECT_EQ(approved.approved_sha256, *vt::file_sha256_hex(path));
    EXPECT_EQ(
        approved.approved_interpreter,
        (vt::ApprovedInterpreter{
            .path = python.string(),
            .target = std::filesystem::canonical(python).string(),
            .sha256 = *vt::file_sha256_hex(python),
            .chain = {{.path = "/bin/sh", .target = std::filesystem::canonical("/bin/sh").string(), .sha256 = ""}}}));
    w.frames();
    EXPECT_TRUE(w.shows("승인됨"));

    // Interpreters › Python set to another program: asked again.
    const auto other = rule_editor_interpreter(w.dir, "other-python");
    w.app->triggers.store.python = other.string();
    w.frames();
    EXPECT_TRUE(w.shows("해석기가 바뀌었습니다 — 다시 승인할 때까지 실행하지 않습니다."));
    EXPECT_NE(w.button("이 내용으로 승인"), nullptr);
    w.shoot("rule-editor-script-interpreter-changed-light");
    w.app->triggers.store.python = (w.dir.path() / "no-python").string();
    w.frames();
    EXPECT_TRUE(w.shows("해석기를 찾을 수 없습니다: " + (w.dir.path() / "no-python").string() +
                        ": No such file or directory"));
    EXPECT_EQ(w.button("이 내용으로 승인"), nullptr) << "nothing to approve it with";
    w.app->triggers.store.python = python.string();
    w.frames();
    EXPECT_TRUE(w.shows("승인됨")) << "the approved interpreter again";
}

// A shell wrapper as the interpreter: one whose body only execs a program
// by its full path is shown leading to that program, bound with it; any
// other body is run by its shell, and the panel says that what it starts
// is not checked.
TEST(RuleEditorScript, ThePanelSaysWhatAShellWrapperStartsIsNotCheckedUnlessItOnlyExecsAFullPath) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    const auto wrapper = rule_editor_interpreter(w.dir, "python");
    w.app->triggers.store.python = wrapper.string();
    w.rule().actions.script.emplace();
    w.rule().actions.script->path = rule_editor_script(w.dir, "hook.py", "print('hi')\n").string();
    w.frames(3);
    const std::string unchecked = "셸 스크립트 " + wrapper.string() +
                                  " 이(가) 시작하는 프로그램은 확인하지 않습니다. 확인하려면 그 스크립트가 exec "
                                  "/전체/경로 \"$@\" 한 줄만 실행하게 하세요.";
    EXPECT_TRUE(w.shows("해석기: " + wrapper.string() + " \u2192 /bin/sh"));
    EXPECT_TRUE(w.shows(unchecked)) << "its body, \"exec /bin/true\", hands nothing on";
    w.shoot_both_themes("rule-editor-script-unchecked-shell");
    {
        struct LanguageBack {
            ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
        } language_back;
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
        w.frames(3);
        EXPECT_TRUE(w.shows("What the shell script " + wrapper.string() +
                            " starts is not checked. To have it checked, make the script run only exec /full/path "
                            "\"$@\"."));
        for (const float scale : {1.0F, 1.5F, 2.0F})
            testing::keep_screenshot(
                w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                "rule-editor-script-unchecked-shell-en-" + std::to_string(static_cast<int>(scale * 10)));
    }
    w.frames(3);

    rule_editor_script(w.dir, "python", "#!/bin/sh\n# the real one\nexec /bin/true \"$@\"\n");
    w.frames();
    EXPECT_TRUE(w.shows("해석기: " + wrapper.string() + " \u2192 /bin/true"));
    EXPECT_FALSE(w.shows(unchecked));
}

// Typed one key at a time: the field shows what was typed, nothing is
// stored or masked while it is being edited; once it is left, the rule
// holds the address masked and the store one entry with the whole secret.
TEST(RuleEditorWebhook, ATypedAddressIsKeptAsTypedAndItsSecretStoredOnceWhenLeft) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    auto store = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    w.app->triggers.secrets = store;
    const std::string address = "https://ops:s3cret@127.0.0.1:9/in?token=secret";
    const auto* field = w.node(AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)");
    ASSERT_TRUE(w.click(field));
    for (const char c : address)
        w.type(std::string(1, c));
    w.frames();
    const std::string mask(vt::kWebhookSecretMask);
    const auto& actions = w.rule().actions;
    EXPECT_EQ(w.app->triggers.webhook_draft.value_or(vt::WebhookDraft{}).text, address) << "every key kept";
    EXPECT_NE(w.node(AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)"), nullptr);
    EXPECT_EQ(actions.webhook, "") << "the rule takes it once the field is left";
    EXPECT_TRUE(store->entries.empty()) << "nothing stored while typing";
    EXPECT_TRUE(
        w.shows("주소의 사용자 · 비밀번호 · 경로의 토큰 · 쿼리는 OS 자격 증명 저장소에 두고, 입력을 마치면 ••• 로 보여 "
                "줍니다."));
    w.shoot("rule-editor-webhook-typing-light");

    // Left for the name field: masked, one entry, the file without it.
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    EXPECT_FALSE(w.app->triggers.webhook_draft);
    EXPECT_EQ(actions.webhook, "https://" + mask + "@127.0.0.1:9/in?" + mask);
    ASSERT_TRUE(actions.webhook_secret);
    EXPECT_EQ(store->entries[vorlinth_secrets::trigger_webhook_account(*actions.webhook_secret)],
              "ops:s3cret\ntoken=secret");
    EXPECT_EQ(store->entries.size(), 1u);
    const std::string file = test_support::read_file(w.dir / "triggers.json");
    EXPECT_EQ(file.find("s3cret"), std::string::npos);
    EXPECT_EQ(file.find("token=secret"), std::string::npos);
    w.shoot("rule-editor-webhook-masked-light");

    // Typing after the masks (a fragment): the field shows the whole
    // address again while it is edited, and the secret stays whole.
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)")));
    EXPECT_EQ(w.app->triggers.webhook_draft.value_or(vt::WebhookDraft{}).text, address);
    w.press(ui_toolkit::Key::End);
    w.type("#ops");
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    EXPECT_EQ(actions.webhook, "https://" + mask + "@127.0.0.1:9/in?" + mask + "#ops");
    ASSERT_TRUE(actions.webhook_secret);
    EXPECT_EQ(store->entries[vorlinth_secrets::trigger_webhook_account(*actions.webhook_secret)],
              "ops:s3cret\ntoken=secret");
    EXPECT_EQ(store->entries.size(), 1u) << "the entry replaced, not added to";
    // Emptied: no webhook, and the entry goes from the store.
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)")));
    w.press(ui_toolkit::Key::A, ui_toolkit::Modifiers::with_ctrl());
    w.key(ui_toolkit::Key::Backspace);
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    EXPECT_EQ(w.rule().actions.webhook, "");
    EXPECT_FALSE(w.rule().actions.webhook_secret);
    EXPECT_TRUE(store->entries.empty());
}

// The painted text of the webhook field reading `text`, if the last frame
// painted it.
std::optional<ui_toolkit::Rect> rule_editor_painted(RuleEditorWindow& w, std::string_view text) {
    for (const auto& layer : w.last_output().layers)
        for (const auto& shape : layer.shapes)
            if (const auto* painted = std::get_if<ui_toolkit::TextShape>(&shape.shape);
                painted && painted->galley->shown_text() == text)
                return ui_toolkit::Rect::from_min_size(painted->pos, painted->galley->size);
    return std::nullopt;
}

// A saved address, its secret only in the store (as after a restart),
// edited at its end: while the field has the focus it shows the whole
// address, and once it is left the store holds the whole query with what
// was typed, the token of the path too, and no mask's dot; the masked
// address shows from its start. Looked at without a change, the rule and
// its entry stay.
TEST(RuleEditorWebhook, EditingASavedAddressKeepsWhatItsMasksHide) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    auto store = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    w.app->triggers.secrets = store;
    const std::string address = "http://127.0.0.1:9/hook/T0AB12CD3EF/x?token=s3cret&n=1";
    const std::string mask(vt::kWebhookSecretMask);
    const std::string masked = "http://127.0.0.1:9/hook/" + mask + "/x?" + mask;
    constexpr std::string_view kField = "웹훅 주소(비우면 보내지 않음)";
    ASSERT_TRUE(w.type_into(kField, address));
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    auto& actions = w.rule().actions;
    ASSERT_EQ(actions.webhook, masked);
    ASSERT_TRUE(actions.webhook_secret);
    const Uuid first = *actions.webhook_secret;
    w.app->triggers.webhook_secrets.clear();

    // D: left, the masked address shows from its start, the host in view.
    const auto* field = w.node(AccessRole::TextField, kField);
    ASSERT_NE(field, nullptr);
    const ui_toolkit::Rect at = field->rect;
    const auto shown = rule_editor_painted(w, masked);
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->min.x, at.min.x) << "not scrolled to where the typing ended";
    w.shoot("rule-editor-webhook-saved-from-its-start-light");

    // Looked at and left: nothing changes, nothing is stored again.
    ASSERT_TRUE(w.click(field));
    w.frames();
    EXPECT_TRUE(rule_editor_painted(w, address)) << "the whole address while it has the focus";
    w.shoot("rule-editor-webhook-whole-while-edited-light");
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    EXPECT_EQ(actions.webhook, masked);
    EXPECT_EQ(actions.webhook_secret, first);

    // Clicked into, End, "&m=2" key by key, left.
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, kField)));
    w.press(ui_toolkit::Key::End);
    for (const char c : std::string("&m=2"))
        w.type(std::string(1, c));
    w.frames();
    EXPECT_EQ(w.app->triggers.webhook_draft.value_or(vt::WebhookDraft{}).text, address + "&m=2");
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    EXPECT_EQ(actions.webhook, masked);
    ASSERT_TRUE(actions.webhook_secret);
    ASSERT_EQ(store->entries.size(), 1u);
    EXPECT_EQ(store->entries.begin()->second, "\ntoken=s3cret&n=1&m=2\nT0AB12CD3EF");
    for (const auto& [account, text] : store->entries)
        EXPECT_EQ(text.find(vt::kWebhookMaskDot), std::string::npos) << account;
    EXPECT_EQ(test_support::read_file(w.dir / "triggers.json").find("s3cret"), std::string::npos);
    const auto shown_again = rule_editor_painted(w, masked);
    ASSERT_TRUE(shown_again);
    EXPECT_GE(shown_again->min.x, at.min.x);
    w.shoot_both_themes("rule-editor-webhook-edited-masked");
}

// Without its secret (the store has no entry for it) the masked text is
// edited: text typed beside a mask keeps the mask, which the request fills
// in; a mask broken by a deleted dot stands for nothing and says so.
TEST(RuleEditorWebhook, WithoutItsSecretAMaskKeepsItsPlaceAndABrokenOneIsTold) {
    const std::string mask(vt::kWebhookSecretMask);
    vt::Trigger rule;
    rule.actions.webhook = "http://127.0.0.1:9/hook/x?" + mask;
    rule.actions.webhook_secret = Uuid::new_v4();
    RuleEditorWindow w(rule, RuleEditorWindow::kTall);
    w.app->triggers.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    constexpr std::string_view kField = "웹훅 주소(비우면 보내지 않음)";
    const std::string missing = "웹훅 자격 증명을 찾을 수 없습니다.";
    ASSERT_TRUE(w.type_into(kField, ""));
    EXPECT_EQ(w.app->triggers.webhook_draft.value_or(vt::WebhookDraft{}).text, rule.actions.webhook);
    w.press(ui_toolkit::Key::End);
    w.type("&m=2");
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    EXPECT_EQ(w.rule().actions.webhook, rule.actions.webhook + "&m=2");
    EXPECT_EQ(w.rule().actions.webhook_secret, rule.actions.webhook_secret) << "its entry stays named";
    EXPECT_FALSE(w.shows(missing));
    ASSERT_TRUE(w.type_into(kField, ""));
    w.press(ui_toolkit::Key::End);
    // The query shows as one mask; a dot of it deleted.
    w.key(ui_toolkit::Key::Backspace);
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    EXPECT_EQ(w.rule().actions.webhook, "http://127.0.0.1:9/hook/x?\u2022\u2022");
    EXPECT_TRUE(w.shows(missing));
    EXPECT_TRUE(w.drawn_in(w.node(missing), w.palette().danger));
    w.shoot_both_themes("rule-editor-webhook-broken-mask");
}

// An address that is none ("3http://…") is told under the field as it is
// typed and once the field is left, as the pattern's error is.
TEST(RuleEditorWebhook, AnAddressThatIsNoneIsToldAtOnce) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    w.app->triggers.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    const std::string wrong = "웹훅 주소는 http:// 또는 https:// 로 시작해야 합니다.";
    constexpr std::string_view kField = "웹훅 주소(비우면 보내지 않음)";
    ASSERT_TRUE(w.type_into(kField, "3http://127.0.0.1:9/hook/T0AB12CD3EF/x?token=s3cret"));
    EXPECT_TRUE(w.shows(wrong)) << "while typed";
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "이름")));
    w.frames();
    EXPECT_TRUE(w.shows(wrong)) << "once left";
    EXPECT_TRUE(w.drawn_in(w.node(wrong), w.palette().danger));
    w.shoot("rule-editor-webhook-not-an-address-light");
}

// A draft left unfinished is the rule's once the editor shows another rule,
// and when the window closes.
TEST(RuleEditorWebhook, ADraftIsTakenWhenTheEditorMovesOnOrTheWindowCloses) {
    vt::Trigger first;
    first.name = "first";
    RuleEditorWindow w(first, RuleEditorWindow::kTall);
    auto store = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    w.app->triggers.secrets = store;
    vt::Trigger second;
    second.name = "second";
    w.rules().push_back(second);
    w.frames();
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)")));
    w.type("https://hooks.example/in?k=1");
    ASSERT_TRUE(w.app->triggers.webhook_draft);
    // Another rule shown while the field still has the focus.
    w.app->triggers.selected_rule = w.rules()[1].id;
    w.frames();
    EXPECT_EQ(w.rules()[0].actions.webhook, "https://hooks.example/in?" + std::string(vt::kWebhookSecretMask));
    EXPECT_EQ(w.rules()[1].actions.webhook, "");
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)")));
    w.type("https://hooks.example/in?k=2");
    ASSERT_TRUE(w.app->triggers.webhook_draft);
    w.app->shutdown();
    ASSERT_EQ(w.saved().size(), 2u);
    EXPECT_EQ(w.saved()[1].actions.webhook, "https://hooks.example/in?" + std::string(vt::kWebhookSecretMask))
        << "saved at the close";
    EXPECT_EQ(store->entries.size(), 2u);
}

// Left by a click straight onto a session tab, the address is the rule's
// (and saved) at once, though the triggers page is not drawn again: a rule
// firing meanwhile posts to it, not to the address as it was.
TEST(RuleEditorWebhook, ADraftLeftForASessionTabIsTheRulesWithoutThePage) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    auto store = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    w.app->triggers.secrets = store;
    auto live = testing::live_session();
    live.session.title = "web-terminal";
    w.workers.push_back(std::move(live.ends));
    w.app->session_registry.sessions.push_back(std::move(live.session));
    w.frames();
    ASSERT_TRUE(w.click(w.node(AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)")));
    w.type("https://hooks.example/in?k=1");
    ASSERT_TRUE(w.app->triggers.webhook_draft);
    ASSERT_TRUE(w.click(w.node("web-terminal")));
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::Session>()) << "the session's page is shown";
    EXPECT_FALSE(w.app->triggers.webhook_draft);
    const std::string masked = "https://hooks.example/in?" + std::string(vt::kWebhookSecretMask);
    EXPECT_EQ(w.rule().actions.webhook, masked);
    ASSERT_EQ(w.saved().size(), 1u);
    EXPECT_EQ(w.saved()[0].actions.webhook, masked);
    EXPECT_EQ(store->entries.size(), 1u);
}

TEST(RuleEditorPage, AnotherRuleIsShownFromItsTop) {
    vt::Trigger first;
    first.name = "first";
    RuleEditorWindow w(first);
    vt::Trigger second;
    second.name = "second";
    w.rules().push_back(second);
    w.frames();
    const auto* caption = w.node(AccessRole::Label, "이름");
    ASSERT_NE(caption, nullptr);
    const float top = caption->rect.min.y;
    w.wheel(caption->rect.center(), {0, -400});
    w.frames();
    const auto* scrolled = w.node(AccessRole::Label, "이름");
    ASSERT_TRUE(scrolled == nullptr || scrolled->rect.min.y < top - 100) << "the first rule's editor scrolled";
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "second")));
    w.frames();
    const auto* shown = w.node(AccessRole::Label, "이름");
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->rect.min.y, top) << "the second rule starts at its top";
}

TEST(RuleEditorScript, AReplyToADeletedHostSaysSoUntilTheEventsTerminalIsChosen) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    w.rule().actions.script = vt::Script{.path = "",
                                         .approved_sha256 = "",
                                         .reply_to_terminal = true,
                                         .reply_to = vt::SendTarget{vt::SendTarget::Host{Uuid::new_v4()}},
                                         .approved_interpreter = {}};
    w.frames();
    ASSERT_NE(w.node(AccessRole::ComboBox, "호스트를 찾을 수 없습니다"), nullptr);
    ASSERT_TRUE(w.choose("호스트를 찾을 수 없습니다", "이벤트가 난 터미널"));
    EXPECT_EQ(w.rule().actions.script->reply_to, vt::SendTarget{});
    w.frames();
    EXPECT_NE(w.node(AccessRole::ComboBox, "이벤트가 난 터미널"), nullptr);
    EXPECT_EQ(w.node(AccessRole::ComboBox, "호스트를 찾을 수 없습니다"), nullptr);
}

TEST(RuleEditorScript, APickedJavaScriptFileLeavesTheRuntimeAlone) {
    RuleEditorWindow w({}, RuleEditorWindow::kTall);
    const auto path = rule_editor_script(w.dir, "hook.js", "console.log(1)\n");
    w.rule().actions.script =
        vt::Script{.path = "/old.py", .approved_sha256 = "ab", .reply_to = {}, .approved_interpreter = {}};
    w.frames();
    w.zenity.script(path.string() + "\n", 0);
    ASSERT_TRUE(w.click(w.button("찾아보기…")));
    ASSERT_TRUE(testing::wait_until([&] {
        w.frame();
        return !w.app->trigger_dialogs.script_dialog;
    }));
    EXPECT_EQ(w.rule().actions.script->path, path.string());
    EXPECT_EQ(w.rule().actions.script->approved_sha256, "") << "a new file needs a new approval";
    EXPECT_EQ(w.rule().actions.script->runtime, vt::ScriptRuntime::Python);
    w.frames();
    EXPECT_TRUE(w.shows("승인 필요 — 내용을 확인한 뒤 승인하세요."));
    ASSERT_TRUE(w.click(w.node(AccessRole::RadioButton, "Node.js")));
    EXPECT_EQ(w.rule().actions.script->runtime, vt::ScriptRuntime::Node);
}

TEST(RuleEditorLooks, EnglishKeepsEverySectionWithinThePane) {
    RuleEditorLanguageGuard guard;
    auto rule = rule_editor_rule(vt::Condition{vt::Condition::Network{.above_mbps = 2.5f}}, "uplink");
    rule.actions.send = "uptime";
    rule.actions.script =
        vt::Script{.path = "/nonexistent/hook.py", .approved_sha256 = "", .reply_to = {}, .approved_interpreter = {}};
    RuleEditorWindow w(rule, RuleEditorWindow::kTall);
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    w.frames(3);
    EXPECT_TRUE(w.shows("Collecting: 0 / Targets: 0"));
    EXPECT_TRUE(w.shows("File not found."));
    EXPECT_NE(w.node(AccessRole::TextField, "Threshold (Mbit/s) 2.5"), nullptr);
    // Nothing of the editor reaches past the pane's right edge.
    const auto* footer_run = w.button("Test run");
    ASSERT_NE(footer_run, nullptr);
    const float right = footer_run->rect.max.x;
    for (const auto* label : {"Send to terminal", "Duplicate", "Delete",
                              "seconds above in a row (0 = the moment it crosses)", "Threshold (Mbit/s)",
                              "Include the matched output line or command in the webhook"}) {
        const auto* n = w.node(label);
        ASSERT_NE(n, nullptr) << label;
        EXPECT_LE(n->rect.max.x, right + 0.5f) << label;
    }
    EXPECT_FLOAT_EQ(footer_run->rect.center().y, w.button("Delete")->rect.center().y) << "one footer line";
    w.shoot("rule-editor-network-en-light");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frames(3);
    w.shoot("rule-editor-network-en-dark");
}

}  // namespace
}  // namespace vorlinth_desktop
