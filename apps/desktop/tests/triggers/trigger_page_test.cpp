// The triggers page drawn headless and driven by synthetic input: the
// toolbar, the rule table, the end-of-frame save, the history panes and the
// export and import through a scripted file dialog.
#include "vorlinth_desktop/triggers/trigger_page.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "frame_window.hpp"
#include "lock/lock_test_store.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_actions.hpp"
#include "vorlinth_desktop/triggers/trigger_history_pane.hpp"
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_desktop/triggers/trigger_rule_table.hpp"
#include "vorlinth_desktop/triggers/trigger_transfer.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_triggers/history.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger_file_texts.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Vec2;
using vorlinth_domain::Uuid;
namespace vt = vorlinth_triggers;

// Both clocks stand still until the test moves them.
class TriggerPageClock final : public vt::TriggerClock {
public:
    vt::Instant monotonic_now() const override { return monotonic; }
    vt::WallTime wall_now() const override { return wall; }
    vt::Instant monotonic = vt::Instant{} + std::chrono::hours(1000);
    vt::WallTime wall = std::chrono::system_clock::now();
};

// Puts the UI language back to Korean, whatever the test did.
struct TriggerPageLanguageGuard {
    ~TriggerPageLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

vt::Trigger trigger_page_rule(std::string name, bool enabled = true) {
    vt::Trigger rule;
    rule.name = std::move(name);
    rule.enabled = enabled;
    return rule;
}

// A data file of its own, and the trigger files beside it.
struct TriggerPageData {
    test_support::TempDir dir{"vorlinth-trigger-page"};
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
};

// The page open on an app whose trigger files lie in a folder of the test.
struct TriggerPageWindow : TriggerPageData, testing::FrameWindow {
    std::shared_ptr<TriggerPageClock> clock_ = std::make_shared<TriggerPageClock>();

    // The trigger files lie in `files`, else in the window's own folder.
    explicit TriggerPageWindow(float width = 1280, std::optional<std::filesystem::path> files = std::nullopt)
        : FrameWindow(TriggerPageData::service(), width, {}, nullptr, 800) {
        // The window's first frame loaded the in-memory triggers: load them
        // again from the test's folder.
        const std::filesystem::path at = files.value_or(dir.path());
        app->triggers.files = {
            .rules = at / "triggers.json", .history = at / "trigger-history.json", .script_runs = std::nullopt};
        app->triggers.loaded = false;
        app->trigger_clock = clock_;
        open_triggers_page(*app);
        frame();
        frame();
    }
    std::vector<vt::Trigger>& rules() { return app->triggers.store.triggers; }
    // The rules as "triggers.json" holds them now.
    std::vector<vt::Trigger> saved() { return vt::load_trigger_rules(dir / "triggers.json").store.triggers; }
    void move(Vec2 at) {
        platform().input(window())->push(ui_toolkit::PointerMoved{at});
        frame();
    }
    void press(Vec2 at, bool pressed) {
        platform().input(window())->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = pressed});
        frame();
    }
    // The nodes labelled `label`, in the order drawn.
    std::vector<const ui_toolkit::AccessNode*> nodes(std::string_view label) {
        std::vector<const ui_toolkit::AccessNode*> found;
        for (const auto& n : last_output().access)
            if (n.label == label) found.push_back(&n);
        return found;
    }
    const ui_toolkit::AccessNode* last_button(std::string_view label) {
        const ui_toolkit::AccessNode* found = nullptr;
        for (const auto& n : last_output().access)
            if (n.role == AccessRole::Button && n.label == label) found = &n;
        return found;
    }
    const ui_toolkit::AccessNode* row(std::string_view name) { return node(AccessRole::ListItem, name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // The enable box of the row showing `name`.
    const ui_toolkit::AccessNode* enable_box(std::string_view name) {
        const auto* shown = row(name);
        if (!shown) return nullptr;
        for (const auto* box : nodes("사용"))
            if (shown->rect.contains(box->rect.center())) return box;
        return nullptr;
    }
    // Switches rule `index` by its box, as the user would.
    bool toggle(std::size_t index) { return click(enable_box(rules()[index].name)); }
    // The texts painted in the last frame, tooltips included.
    std::vector<std::string> painted() {
        std::vector<std::string> texts;
        for (const auto& layer : last_output().layers)
            for (const auto& shape : layer.shapes)
                if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape))
                    texts.push_back(text->galley->shown_text());
        return texts;
    }
    bool painted(std::string_view text) {
        const auto texts = painted();
        return std::ranges::find(texts, text) != texts.end();
    }
    // The labels of the runs' rows in the order drawn, which join their
    // texts with " · " (the sidebar's and the rule table's rows do not): the
    // full history's ("<rule> · <terminal> · <summary>") while it is open,
    // then the recent runs' ("<rule> · <summary>").
    std::vector<std::string> row_labels() {
        std::vector<std::string> labels;
        for (const auto& n : last_output().access)
            if (n.role == AccessRole::ListItem && n.label.find(" · ") != std::string::npos) labels.push_back(n.label);
        return labels;
    }
    bool toast_with_detail(std::string_view detail) {
        for (const auto& toast : app->toasts().items())
            if (toast.detail == detail) return true;
        return false;
    }
};

TEST(TriggerPageToolbar, NewTriggerAddsASelectedSavedRuleUntilAHundred) {
    TriggerPageWindow w;
    ASSERT_EQ(w.rules().size(), 9u) << "the built-in rules of a first start";
    EXPECT_NE(w.node("규칙 9 · 켜짐 0"), nullptr);
    ASSERT_TRUE(w.click(w.button("새 트리거")));
    ASSERT_EQ(w.rules().size(), 10u);
    EXPECT_EQ(w.rules().back().name, "새 트리거");
    EXPECT_EQ(w.app->triggers.selected_rule, w.rules().back().id);
    EXPECT_EQ(w.saved(), w.rules());
    EXPECT_NE(w.node("규칙 10 · 켜짐 1"), nullptr);

    w.rules().resize(100);
    w.frame();
    w.frame();
    ASSERT_NE(w.button("새 트리거"), nullptr);
    EXPECT_FALSE(w.button("새 트리거")->enabled);
    (void)w.click(w.button("새 트리거"));
    EXPECT_EQ(w.rules().size(), 100u);
}

TEST(TriggerPageToolbar, DefaultRulesGoInOnlyWhenAllFitAndOff) {
    TriggerPageWindow w;
    struct Case {
        std::size_t others;
        bool enabled;
    };
    for (const Case c : {Case{95, false}, Case{91, true}}) {
        SCOPED_TRACE(c.others);
        w.rules().clear();
        for (std::size_t i = 0; i < c.others; ++i)
            w.rules().push_back(trigger_page_rule("mine " + std::to_string(i)));
        w.app->triggers.selected_rule = w.rules().front().id;
        w.frame();
        w.frame();
        const auto* insert = w.button("기본 규칙 넣기");
        ASSERT_NE(insert, nullptr);
        EXPECT_EQ(insert->enabled, c.enabled);
        if (!c.enabled) continue;
        ASSERT_TRUE(w.click(insert));
        ASSERT_EQ(w.rules().size(), 100u);
        const auto built_ins = vt::default_trigger_rules();
        for (std::size_t i = 0; i < 9; ++i) {
            const auto& added = w.rules()[91 + i];
            EXPECT_EQ(added.preset, built_ins[i].preset);
            EXPECT_EQ(added.name, built_ins[i].name);
            EXPECT_FALSE(added.enabled);
            EXPECT_NE(added.id, built_ins[i].id);
        }
        EXPECT_FALSE(w.app->triggers.selected_rule);
        EXPECT_EQ(w.saved().size(), 100u);
    }
}

TEST(TriggerPageToolbar, AKeptPresetCountsTheBuiltInAsPresent) {
    TriggerPageWindow w;
    auto kept = w.rules().front();
    kept.name = "renamed";
    kept.condition = vt::default_condition_for_kind(vt::ConditionKind::Idle);
    w.rules().erase(w.rules().begin() + 1);  // one built-in really gone
    w.rules().front() = kept;
    w.frame();
    w.frame();
    ASSERT_TRUE(w.click(w.button("기본 규칙 넣기")));
    ASSERT_EQ(w.rules().size(), 9u) << "only the deleted one came back";
    EXPECT_EQ(w.rules().back().preset, vt::default_trigger_rules()[1].preset);
    EXPECT_EQ(w.rules().front().name, "renamed");
}

TEST(TriggerPageToolbar, WithoutRulesExportIsOffAndTheTableSaysHowToStart) {
    TriggerPageWindow w;
    w.rules().clear();
    w.frame();
    w.frame();
    ASSERT_NE(w.button("내보내기"), nullptr);
    EXPECT_FALSE(w.button("내보내기")->enabled);
    EXPECT_TRUE(w.button("가져오기")->enabled);
    EXPECT_NE(w.node("규칙 0 · 켜짐 0"), nullptr);
    const auto* empty = w.node("규칙이 없습니다. 「새 트리거」나 「기본 규칙 넣기」로 만드세요.");
    const auto* runs = w.node("아직 실행한 규칙이 없습니다.");
    ASSERT_TRUE(empty && runs);
    EXPECT_NEAR(empty->rect.min.x, runs->rect.min.x, 2) << "both notes set in alike from the frame's edge";
}

TEST(TriggerPageToolbar, UsageHelpClearsTheSelectionAndARowClickSelectsAgain) {
    TriggerPageWindow w;
    const auto first = w.rules().front();
    ASSERT_TRUE(w.click(w.row(first.name)));
    EXPECT_EQ(w.app->triggers.selected_rule, first.id);
    ASSERT_TRUE(w.click(w.button("사용법")));
    EXPECT_FALSE(w.app->triggers.selected_rule);
    EXPECT_NE(w.node("시작하기"), nullptr) << "the editor pane shows the usage help";
    ASSERT_TRUE(w.click(w.row(first.name)));
    EXPECT_EQ(w.app->triggers.selected_rule, first.id);
}

// The help pane's scroll bar floats over its right edge, where the toolbar
// ends: headings and their rules stop short of it, as the wrapped lines do.
TEST(TriggerPageToolbar, UsageHelpStaysClearOfItsScrollBar) {
    TriggerPageWindow w;
    ASSERT_TRUE(w.click(w.button("사용법")));
    const auto* edge = w.button("새 트리거");
    ASSERT_NE(edge, nullptr);
    for (const char* text : {"시작하기", "언제", "1. 왼쪽 목록에서 쓸 규칙의 체크를 켭니다. 기본 규칙은 모두 꺼진 채로 들어 있습니다."}) {
        const auto* node = w.node(text);
        ASSERT_NE(node, nullptr) << text;
        EXPECT_LE(node->rect.max.x, edge->rect.max.x - 14 + 0.5f) << text;
    }
}

TEST(TriggerPageTable, TheEnableBoxSwitchesARuleWithoutSelectingIt) {
    TriggerPageWindow w;
    w.app->triggers.selected_rule = w.rules()[0].id;
    w.frame();
    ASSERT_TRUE(w.toggle(1));
    EXPECT_TRUE(w.rules()[1].enabled);
    EXPECT_EQ(w.app->triggers.selected_rule, w.rules()[0].id) << "the selection stays";
    EXPECT_TRUE(w.saved()[1].enabled) << "saved at the end of the frame";
}

TEST(TriggerPageTable, DraggingABoundaryStoresFourWidthsAndADoubleClickGoesAutomatic) {
    TriggerPageWindow w;
    const auto edge = [&](int boundary) {
        const auto* n = w.node("trigger-column-resize-" + std::to_string(boundary));
        return n ? n->rect.max.x : -1.0f;
    };
    const float first = edge(1);
    const float second = edge(2);
    ASSERT_GT(first, 0);
    const auto drag = [&](int boundary, float dx) {
        const auto* n = w.node("trigger-column-resize-" + std::to_string(boundary));
        ASSERT_NE(n, nullptr);
        const Vec2 at = n->rect.center();
        w.move(at);
        w.press(at, true);
        for (int step = 1; step <= 4; ++step)
            w.move({at.x + dx * static_cast<float>(step) / 4, at.y});
        w.press({at.x + dx, at.y}, false);
    };
    drag(1, 12);
    ASSERT_EQ(w.app->kept.trigger_columns.size(), 4u) << "the first drag stores all four";
    const float moved = edge(1) - first;
    EXPECT_GT(moved, 0);
    EXPECT_LE(moved, 12);
    EXPECT_FLOAT_EQ(edge(2) - second, moved) << "only the name column changed; the others moved with it";

    const auto* third = w.node("trigger-column-resize-3");
    ASSERT_NE(third, nullptr);
    const Vec2 at = third->rect.center();
    w.move(at);
    auto* input = w.platform().input(w.window());
    for (int i = 0; i < 2; ++i) {
        input->pointer_button(at, ui_toolkit::PointerButton::Primary, true, w.clock);
        input->pointer_button(at, ui_toolkit::PointerButton::Primary, false, w.clock);
    }
    // A frame for each click, and one that lays the table out as they left it.
    for (int i = 0; i < 3; ++i)
        w.frame();
    EXPECT_TRUE(w.app->kept.trigger_columns.empty());
    EXPECT_TRUE(w.app->prefs_snapshot().trigger_columns.empty());

    drag(1, -2000);
    ASSERT_EQ(w.app->kept.trigger_columns.size(), 4u);
    EXPECT_EQ(w.app->kept.trigger_columns[0], 56) << "kept within 56";
    drag(1, 2000);
    drag(1, 2000);
    EXPECT_EQ(w.app->kept.trigger_columns[0], 1200) << "and 1,200";
}

TEST(TriggerPageTable, TheWhenColumnSummarisesEachKind) {
    using C = vt::Condition;
    struct Case {
        C condition;
        std::string summary;
    };
    const Case cases[] = {
        {C{C::Output{.pattern = "ERROR"}}, "ERROR"},
        {C{C::Output{.pattern = "fail.*", .regex = true}}, "fail.*  (정규식)"},
        {C{C::Output{}}, ""},
        {C{C::Idle{.seconds = 600}}, "600초"},
        {C{C::Cpu{.above = 90.5f}}, "90%"},
        {C{C::Memory{.above = 91.5f}}, "92%"},
        {C{C::Disk{.above = 80}}, "80%"},
        {C{C::CommandFinished{.min_seconds = 45}}, "45초 넘게 걸린 명령"},
        {C{C::Network{.above_mbps = 100}}, "100 Mbit/s"},
        {C{C::Network{.above_mbps = 2.5f}}, "2.5 Mbit/s"},
        {C{C::HostOs{.os = "debian"}}, "Debian"},
        {C{C::HostOs{.os = "plan9"}}, ""},
        {C{C::Connected{}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(condition_summary(c.condition), c.summary) << c.condition.kind_name();
    EXPECT_EQ(sustain_label(120), "2분 계속");
    EXPECT_EQ(sustain_label(90), "90초 계속");
    EXPECT_EQ(sustain_label(30), "30초 계속");
}

TEST(TriggerPageTable, ActionIconsStopAtTheFirstThatDoesNotFit) {
    vt::Actions all;
    all.notify = true;
    all.sound = true;
    all.send = "uptime";
    all.script = vt::Script{};
    all.webhook = " https://hooks.example/x ";
    for (const auto& [width, count] : {std::pair{108.0f, 5u}, std::pair{60.0f, 3u}, std::pair{59.0f, 2u}})
        EXPECT_EQ(rule_action_icons(all, width).size(), count) << width;
    vt::Actions blank_webhook;
    blank_webhook.notify = false;
    blank_webhook.webhook = "   ";
    EXPECT_TRUE(rule_action_icons(blank_webhook, 108).empty());
}

TEST(TriggerPageTable, RowsShowUntitledOffAndNotCollecting) {
    TriggerPageWindow w;
    w.rules().clear();
    w.rules().push_back(trigger_page_rule("   "));
    w.rules().push_back(trigger_page_rule("quiet", false));
    auto cpu = trigger_page_rule("cpu hot");
    cpu.condition = vt::Condition{vt::Condition::Cpu{}};
    cpu.sustain_secs = 120;
    w.rules().push_back(cpu);
    w.frame();
    w.frame();
    EXPECT_NE(w.row("이름 없음"), nullptr);
    EXPECT_NE(w.row("quiet"), nullptr);
    w.shoot("trigger-page-rows");
}

// The automatic widths keep their shares whatever the rows hold: short
// names with one icon, long names, every action, long conditions.
TEST(TriggerPageTable, AutomaticColumnsKeepTheirSharesWhateverTheRowsHold) {
    const auto rules_with = [](std::string name, vt::Condition condition, bool every_action) {
        vt::Trigger rule = trigger_page_rule(std::move(name));
        rule.condition = std::move(condition);
        if (every_action) {
            rule.actions.sound = true;
            rule.actions.send = "uptime";
            rule.actions.script = vt::Script{};
            rule.actions.webhook = "https://hooks.example/x";
        }
        return std::vector<vt::Trigger>{rule};
    };
    using C = vt::Condition;
    const struct {
        const char* what;
        std::vector<vt::Trigger> rules;
    } cases[] = {
        {"a short name and one icon", rules_with("db", C{C::Connected{}}, false)},
        {"long names", rules_with("Production database backup finished on the build farm", C{C::Connected{}}, false)},
        {"every action", rules_with("deploy", C{C::Connected{}}, true)},
        {"a long condition",
         rules_with("x", C{C::Output{.pattern = "Connection reset by peer while reading the response body"}}, false)},
    };
    for (const float width : {1280.0f, 900.0f}) {
        for (const auto& c : cases) {
            TriggerPageWindow w(width);
            w.rules() = c.rules;
            w.frames(2);
            const auto* row = w.row(c.rules[0].name);
            ASSERT_NE(row, nullptr) << c.what;
            // The pane's width is the row's; of it the box, the actions and
            // the last run take 272 and the rest is shared 36:38:26.
            const float shared = std::max(row->rect.width() - 32 - 108 - 120 - 12, 180.0f);
            const float left = row->rect.min.x;
            const float edges[] = {40 + 0.36f * shared, 40 + 0.74f * shared, 40 + shared, 40 + shared + 108};
            for (int boundary = 1; boundary <= 4; ++boundary) {
                const auto* edge = w.node("trigger-column-resize-" + std::to_string(boundary));
                ASSERT_NE(edge, nullptr) << c.what;
                EXPECT_NEAR(edge->rect.max.x - left, edges[boundary - 1], 0.01f)
                    << c.what << " at " << width << ", boundary " << boundary;
            }
        }
    }
}

// A cell its column cuts shows its whole value while the pointer is on it:
// the name, the condition with its summary, the target.
TEST(TriggerPageTable, ACutCellShowsItsWholeValueOnHover) {
    TriggerPageLanguageGuard guard;
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    const std::string host_name = "build-farm-primary-database-replica-in-the-second-region";
    const std::string name = "Notify the on-call channel when the nightly backup of the production database fails";
    const std::string pattern = "Connection reset by peer while reading the response body";
    const struct {
        const char* what;
        int column;  // its left boundary (0: the name, from the row's start)
        std::string whole;
    } cases[] = {
        {"the name", 0, name},
        {"the condition and its summary", 1, "Text appears in output · " + pattern},
        {"the target", 2, host_name},
    };
    for (const auto& c : cases) {
        TriggerPageWindow w(1180);
        vorlinth_domain::Host host;
        host.id = Uuid::new_v4();
        host.name = host_name;
        w.app->vault_view.hosts.push_back(host);
        vt::Trigger rule = trigger_page_rule(name);
        rule.condition = vt::Condition{vt::Condition::Output{.pattern = pattern}};
        rule.scope = vt::Scope{vt::Scope::Host{host.id}};
        w.rules() = {rule};
        w.frames(2);
        const auto* row = w.row(name);
        ASSERT_NE(row, nullptr) << c.what;
        const ui_toolkit::Rect at_row = row->rect;
        float x = at_row.min.x + 60;
        if (c.column > 0) {
            const auto* edge = w.node("trigger-column-resize-" + std::to_string(c.column));
            ASSERT_NE(edge, nullptr) << c.what;
            x = edge->rect.max.x + 20;
        }
        EXPECT_FALSE(w.painted(c.whole)) << c.what << ": cut";
        w.move({x, at_row.center().y});
        w.frames(2);
        EXPECT_TRUE(w.painted(c.whole)) << c.what << ": whole under the pointer";
        if (c.column == 0) w.shoot("trigger-page-cut-name-tooltip-en");
        if (c.column == 1) w.shoot("trigger-page-cut-condition-tooltip-en");
        if (c.column == 2) w.shoot("trigger-page-cut-target-tooltip-en");
    }
}

// Pixels that differ between two pictures within `area`.
int trigger_page_differing(const ui_toolkit::Image& a, const ui_toolkit::Image& b, ui_toolkit::Rect area) {
    int differing = 0;
    for (int y = std::max(0, static_cast<int>(area.min.y));
         y < std::min({static_cast<int>(area.max.y), a.height, b.height}); ++y)
        for (int x = std::max(0, static_cast<int>(area.min.x));
             x < std::min({static_cast<int>(area.max.x), a.width, b.width}); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

// A name too long for its column is cut and shown whole while the pointer
// is on it, and only then; a name that fits has none.
TEST(TriggerPageTable, ACutNameShowsWholeInATooltipOnlyWhilePointedAt) {
    TriggerPageWindow w(1180);
    const std::string long_name = "Notify the on-call channel when the nightly backup of the production database fails";
    w.rules() = {trigger_page_rule(long_name)};
    for (int i = 0; i < 3; ++i)
        w.frame();
    ASSERT_NE(w.row(long_name), nullptr);
    ASSERT_NE(w.node("trigger-column-resize-2"), nullptr);
    // Places read now: the nodes are gone after the next frame.
    const ui_toolkit::Rect row = w.row(long_name)->rect;
    const float when_left = w.node("trigger-column-resize-2")->rect.min.x;
    const ui_toolkit::Rect under_row{{row.min.x, row.max.y + 2}, {row.max.x, row.max.y + 40}};
    // The pointer on the row's when column, then on its name.
    w.move({when_left - 20, row.center().y});
    w.frame();
    const auto elsewhere = w.presented();
    w.move({row.min.x + 60, row.center().y});
    w.frame();
    const auto on_name = w.presented();
    w.shoot("trigger-page-name-tooltip");
    EXPECT_GT(trigger_page_differing(elsewhere, on_name, under_row), 200) << "the whole name shows under the pointer";
    w.move({when_left - 20, row.center().y});
    w.frame();
    EXPECT_EQ(trigger_page_differing(elsewhere, w.presented(), under_row), 0) << "and goes with it";
    // A name that fits has none.
    w.rules() = {trigger_page_rule("short")};
    for (int i = 0; i < 3; ++i)
        w.frame();
    w.move({row.min.x + 50, row.center().y});
    w.frame();
    const auto texts = w.painted();
    EXPECT_EQ(std::ranges::count(texts, "short"), 1) << "the name alone, no tooltip";
}

TEST(TriggerPageTable, ANewRuleBelowTheVisibleRowsIsScrolledIntoView) {
    TriggerPageWindow w;
    w.rules().clear();
    for (int i = 0; i < 30; ++i)
        w.rules().push_back(trigger_page_rule("rule " + std::to_string(i)));
    w.frame();
    w.frame();
    ASSERT_TRUE(w.click(w.button("새 트리거")));
    w.frame();
    w.frame();
    const auto* added = w.row("새 트리거");
    const auto* log = w.node(AccessRole::Label, "최근 실행");
    ASSERT_NE(added, nullptr);
    ASSERT_NE(log, nullptr);
    EXPECT_LT(added->rect.max.y, log->rect.min.y) << "the new row is above the recent runs, in view";
    EXPECT_GT(added->rect.min.y, 0);
    EXPECT_EQ(w.app->triggers.selected_rule, w.rules().back().id);
    // Clicking another row afterwards does not scroll back to the new one.
    const auto* other = w.row("rule 29");
    ASSERT_NE(other, nullptr);
    const float other_y = other->rect.min.y;
    ASSERT_TRUE(w.click(other));
    w.frame();
    EXPECT_FLOAT_EQ(w.row("rule 29")->rect.min.y, other_y);
}

// A history file holding an earlier build's case and entries in words, a
// metric rule's firing and a test run recorded by an English program, then
// a new start in Korean on the same files: the history's rows read as they
// did (the terminal and the condition in the words of their moment; the
// earlier build's case said in the language of now), and the recent runs,
// whose rows held the figure and "Test run", start empty rather than show
// those runs again in other words.
TEST(TriggerPageLog, AHistoryInWordsReadsTheSameAfterARestart) {
    TriggerPageLanguageGuard guard;
    test_support::TempDir files{"vorlinth-trigger-restart"};
    vt::Store store;
    vt::Trigger cpu = trigger_page_rule("cpu high");
    cpu.condition = vt::Condition{vt::Condition::Cpu{.above = 70}};
    cpu.actions.notify = false;
    store.triggers = {cpu};
    ASSERT_TRUE(vt::save_trigger_rules(store, files / "triggers.json"));
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    vt::History kept;
    for (const auto& [terminal, summary] :
         {std::pair{"web-1", "case:fired:disconnected"}, std::pair{"web-0", "web-0 · 연결 끊김"}})
        kept.entries.push_back(vt::HistoryEntry{.at_ms = static_cast<std::uint64_t>(now - 60'000),
                                                .trigger = cpu.id,
                                                .name = "연결 끊김 알림",
                                                .host = std::nullopt,
                                                .terminal = terminal,
                                                .ok = true,
                                                .summary = summary});
    ASSERT_TRUE(vt::save_trigger_history(kept, files / "trigger-history.json"));
    // The full history's rows, opened from the log pane: drawn before the
    // recent runs'.
    const auto full_history = [](TriggerPageWindow& w) {
        EXPECT_TRUE(w.click(w.button(vorlinth_i18n::translate_current("전체 기록"))));
        w.frames(2);
        auto rows = w.row_labels();
        rows.resize(std::min(rows.size(), w.app->triggers.history.entries.size()));
        return rows;
    };

    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    std::vector<std::string> rows_before, recent_before;
    {
        TriggerPageWindow w(1280, files.path());
        vt::TriggerContext context;
        context.terminal_title = "test-sshd";
        context.session_id = Uuid::new_v4();
        run_trigger_actions(
            *w.app, {.detail = "75%", .event = "cpu", .rule_id = cpu.id, .session_id = context.session_id}, context);
        ASSERT_TRUE(w.click(w.row("cpu high")));
        w.frames(2);
        ASSERT_TRUE(w.click(w.button("Test run")));
        w.frames(2);
        recent_before = w.row_labels();
        EXPECT_NE(std::ranges::find(recent_before, "cpu high · test-sshd · 75%"), recent_before.end())
            << "the recent run with its figure";
        EXPECT_NE(std::ranges::find(recent_before, "cpu high · Test · Test run"), recent_before.end());
        rows_before = full_history(w);
        w.shoot("trigger-history-before-restart-en");
        w.app->shutdown();
    }
    const auto saved = vt::read_history(test_support::read_file(files / "trigger-history.json"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->entries.size(), 4u);
    EXPECT_EQ(saved->entries[0].summary, "case:fired:disconnected") << "the user's file, as it was";
    EXPECT_EQ(saved->entries[2].summary, "test-sshd · CPU usage above") << "the terminal and the condition";
    EXPECT_EQ(saved->entries[3].terminal, "Test");
    EXPECT_EQ(saved->entries[3].summary, "Test · CPU usage above");

    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    TriggerPageWindow w(1280, files.path());
    EXPECT_NE(w.node("아직 실행한 규칙이 없습니다."), nullptr) << "this start has run nothing yet";
    for (const auto& row : w.row_labels())
        EXPECT_NE(std::ranges::find(recent_before, row), recent_before.end()) << row << ": shown again in other words";
    const auto rows_after = full_history(w);
    w.shoot("trigger-history-after-restart-ko");
    ASSERT_EQ(rows_before.size(), 4u);
    ASSERT_EQ(rows_after.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rows_after[i], rows_before[i]) << "read back as it was shown";
    EXPECT_EQ(rows_before[3], "연결 끊김 알림 · web-1 · web-1 · Disconnected");
    EXPECT_EQ(rows_after[3], "연결 끊김 알림 · web-1 · web-1 · 연결 끊김") << "an earlier build's case, in Korean now";
}

TEST(TriggerPageSave, WritesOnlyInAFrameThatChangedTheRules) {
    TriggerPageWindow w;
    const auto file = w.dir / "triggers.json";
    EXPECT_FALSE(std::filesystem::exists(file)) << "opening alone writes nothing";
    ASSERT_TRUE(w.toggle(0));
    ASSERT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    w.frame();
    w.frame();
    EXPECT_FALSE(std::filesystem::exists(file)) << "no change, no save";
}

TEST(TriggerPageSave, AnUnwritableFolderShowsTheErrorUntilAGoodSave) {
    TriggerPageWindow w;
    // A file where the folder should be: nothing can be written under it.
    test_support::write_file(w.dir / "blocked", "x");
    w.app->triggers.files.rules = w.dir / "blocked" / "triggers.json";
    ASSERT_TRUE(w.toggle(0));
    ASSERT_TRUE(w.app->triggers.store_error);
    EXPECT_NE(w.node(*w.app->triggers.store_error), nullptr) << "the save error line";
    EXPECT_TRUE(w.rules()[0].enabled) << "the change stays in memory";
    w.app->triggers.store_error.reset();
    ASSERT_TRUE(w.toggle(1));
    EXPECT_TRUE(w.app->triggers.store_error) << "every change tries again";
    const auto saved_error = w.app->triggers.store_error;
    w.shoot("trigger-page-save-error");
    w.app->triggers.files.rules = w.dir / "triggers.json";
    ASSERT_TRUE(w.toggle(2));
    const std::string shown = *saved_error;
    EXPECT_FALSE(w.app->triggers.store_error);
    EXPECT_EQ(w.node(shown), nullptr) << "the line went with the good save";
    EXPECT_EQ(w.saved(), w.rules());
}

// A rule file from before the secrets moved to the credential store, its
// backup too: both are written over at the start, with nothing changed.
TEST(TriggerPageSave, AnOldFilesWebhookSecretsLeaveTheFileAndItsBackupAtTheStart) {
    TriggerPageWindow w;
    auto store = std::make_shared<testing::LockTestStore>();
    w.app->triggers.secrets = store;
    vt::Store old;
    old.triggers = w.rules();
    // The backup's secrets (one save older), then the file's.
    old.triggers[0].actions.webhook = "https://ops:older@127.0.0.1:9/in?token=older";
    ASSERT_TRUE(vt::save_trigger_rules(old, w.dir / "triggers.json"));
    old.triggers[0].actions.webhook = "https://ops:s3cret@127.0.0.1:9/in?token=abc";
    old.triggers[1].actions.webhook = "https://hooks.example/services/T0AB12CD3/B0AB12CD3/abcdEFGHijklMNOPqrstUVWX";
    ASSERT_TRUE(vt::save_trigger_rules(old, w.dir / "triggers.json"));
    ASSERT_NE(test_support::read_file(w.dir / "triggers.json.bak").find("older"), std::string::npos);
    w.app->triggers.loaded = false;
    w.frame();
    w.frame();
    const std::string mask(vt::kWebhookSecretMask);
    EXPECT_EQ(w.saved()[0].actions.webhook, "https://" + mask + "@127.0.0.1:9/in?" + mask);
    EXPECT_EQ(w.saved()[1].actions.webhook, "https://hooks.example/services/" + mask + "/" + mask + "/" + mask);
    ASSERT_TRUE(w.rules()[0].actions.webhook_secret);
    EXPECT_EQ(store->entry(vorlinth_secrets::trigger_webhook_account(*w.rules()[0].actions.webhook_secret)),
              "ops:s3cret\ntoken=abc");
    ASSERT_TRUE(w.rules()[1].actions.webhook_secret);
    EXPECT_EQ(store->entry(vorlinth_secrets::trigger_webhook_account(*w.rules()[1].actions.webhook_secret)),
              "\n\nT0AB12CD3/B0AB12CD3/abcdEFGHijklMNOPqrstUVWX");
    for (const char* name : {"triggers.json", "triggers.json.bak"}) {
        ASSERT_TRUE(std::filesystem::exists(w.dir / name)) << name;
        const std::string text = test_support::read_file(w.dir / name);
        for (const char* secret : {"s3cret", "token=abc", "older", "abcdEFGHijkl", "T0AB12CD3"})
            EXPECT_EQ(text.find(secret), std::string::npos) << name << " holds " << secret;
    }
}

vt::HistoryEntry trigger_page_entry(const Uuid& rule, std::string name, bool ok, std::string summary,
                                    std::uint64_t at_ms = 1'700'000'000'000) {
    vt::HistoryEntry entry;
    entry.at_ms = at_ms;
    entry.trigger = rule;
    entry.name = std::move(name);
    entry.terminal = "web-1";
    entry.ok = ok;
    entry.summary = std::move(summary);
    return entry;
}

TEST(TriggerPageHistory, FilterListsNewestFirstByRuleFailureAndSearch) {
    const Uuid a = Uuid::new_v4();
    const Uuid b = Uuid::new_v4();
    // Recorded in this order; the clock went back before the last one.
    const std::vector<vt::HistoryEntry> entries = {
        trigger_page_entry(a, "deploy", true, "web-1 · 연결됨", 5000),
        trigger_page_entry(a, "deploy", false, "webhook failed", 6000),
        trigger_page_entry(b, "backup", false, "script exited 1", 7000),
        trigger_page_entry(a, "deploy", false, "timeout", 1000),
    };
    const auto summaries = [](const std::vector<const vt::HistoryEntry*>& listed) {
        std::vector<std::string> out;
        for (const auto* e : listed)
            out.push_back(e->summary);
        return out;
    };
    EXPECT_EQ(summaries(filter_trigger_history(entries, "   ", std::nullopt, false)),
              (std::vector<std::string>{"timeout", "script exited 1", "webhook failed", "web-1 · 연결됨"}));
    EXPECT_EQ(summaries(filter_trigger_history(entries, " BACKUP ", std::nullopt, false)),
              (std::vector<std::string>{"script exited 1"}));
    EXPECT_EQ(summaries(filter_trigger_history(entries, "", a, true)),
              (std::vector<std::string>{"timeout", "webhook failed"}));
    EXPECT_TRUE(filter_trigger_history(entries, "nothing", std::nullopt, false).empty());
}

TEST(TriggerPageHistory, ARowMatchesByAnyOfItsThreeTextsLowerCased) {
    vt::HistoryEntry row = trigger_page_entry(Uuid::new_v4(), "Deploy WEB", true, "Σίσυφος failed", 5000);
    row.terminal = "ops@Prod-1";
    struct Case {
        std::string_view needle;
        bool matches;
    };
    for (const Case& c : std::vector<Case>{{"", true},
                                           {"deploy web", true},
                                           {"prod-1", true},
                                           {"σίσυφος", true},
                                           {"failed", true},
                                           {"Deploy", false},  // the caller lower-cases the search
                                           {"staging", false}})
        EXPECT_EQ(history_row_matches(c.needle, row), c.matches) << c.needle;
    EXPECT_TRUE(history_row_matches("", vt::HistoryEntry{})) << "an empty search matches an empty row";
}

TEST(TriggerPageHistory, EmptyHistorySaysSoAndClearAllIsOff) {
    TriggerPageWindow w;
    ASSERT_TRUE(w.click(w.button("전체 기록")));
    EXPECT_TRUE(w.app->triggers.full_history_open);
    EXPECT_NE(w.button("규칙 목록"), nullptr);
    EXPECT_NE(w.node("실행 기록이 없습니다."), nullptr);
    ASSERT_NE(w.button("모든 기록 지우기"), nullptr);
    EXPECT_FALSE(w.button("모든 기록 지우기")->enabled);
    EXPECT_NE(w.node("0건 / 전체 0건 · 30일까지 이 기기에만 · 맞은 출력 줄 같은 원문은 남기지 않음"), nullptr);
}

TEST(TriggerPageHistory, ClearAllArmsThenClearsWithinFourSeconds) {
    TriggerPageWindow w;
    auto& state = w.app->triggers;
    const Uuid rule = w.rules().front().id;
    const auto fill = [&] {
        state.history.entries = {trigger_page_entry(rule, "one", true, "a"), trigger_page_entry(rule, "two", false, "b")};
        state.recent_runs = {{.time = "10:00:00", .name = "two", .summary = "b", .ok = false}};
        state.last_runs[rule] = {.label = "10:00:00", .ok = false};
    };
    fill();
    state.full_history_open = true;
    state.history_failures_only = true;
    w.frame();
    w.frame();
    EXPECT_NE(w.node("1건 / 전체 2건 · 30일까지 이 기기에만 · 맞은 출력 줄 같은 원문은 남기지 않음"), nullptr);
    state.history_failures_only = false;
    w.frame();
    w.shoot("trigger-page-full-history");
    ASSERT_TRUE(w.click(w.button("모든 기록 지우기")));
    EXPECT_EQ(state.history.entries.size(), 2u) << "the first press only arms";
    ASSERT_NE(w.button("한 번 더 누르면 모두 지웁니다"), nullptr);
    w.clock_->monotonic += std::chrono::seconds(5);
    w.frame();
    ASSERT_TRUE(w.click(w.button("모든 기록 지우기"))) << "past 4 s the label is back";
    EXPECT_EQ(state.history.entries.size(), 2u) << "and a press only arms again";
    w.clock_->monotonic += std::chrono::seconds(3);
    ASSERT_TRUE(w.click(w.button("한 번 더 누르면 모두 지웁니다")));
    EXPECT_TRUE(state.history.entries.empty());
    EXPECT_TRUE(state.recent_runs.empty());
    EXPECT_TRUE(state.last_runs.empty());
}

// The clear-all button shows whole beside the filters or, where the pane is
// too narrow for it there, on a row of its own under them: never cut by the
// pane's edge, in Korean or English, armed or not.
TEST(TriggerPageHistory, TheClearAllButtonIsNeverCutByThePanesEdge) {
    const TriggerPageLanguageGuard korean_after;
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        vorlinth_i18n::set_ui_language(language);
        for (const float width : {1180.0f, 1000.0f, 1600.0f}) {
            for (const bool armed : {false, true}) {
                const std::string what = fmt::format("{} {} {}", vorlinth_i18n::current_language_code(), width,
                                                     armed ? "armed" : "not armed");
                SCOPED_TRACE(what);
                TriggerPageWindow w(width);
                auto& state = w.app->triggers;
                state.history.entries = {trigger_page_entry(w.rules().front().id, "one", true, "a")};
                state.full_history_open = true;
                if (armed) state.clear_history_armed_until = w.clock_->monotonic + std::chrono::seconds(4);
                w.frame();
                w.frame();
                const std::string label =
                    vorlinth_i18n::translate_current(armed ? "한 번 더 누르면 모두 지웁니다" : "모든 기록 지우기");
                const auto* button = w.button(label);
                ASSERT_NE(button, nullptr);
                const auto painted = ui_toolkit::testing::painted_labels(w.last_output());
                const auto shown = std::ranges::find(painted, label, &ui_toolkit::testing::PaintedLabel::text);
                ASSERT_NE(shown, painted.end()) << "its label whole, not elided";
                EXPECT_FALSE(ui_toolkit::testing::cut_by_clip(*shown)) << "cut by the pane's edge";
                EXPECT_LE(shown->rect.max.x, button->rect.max.x);
                // The count line and the column heads start under it.
                const auto* count = w.node(vorlinth_i18n::translate_fmt(
                    language, "{0}건 / 전체 {1}건 · 30일까지 이 기기에만 · 맞은 출력 줄 같은 원문은 남기지 않음", 1,
                    1));
                ASSERT_NE(count, nullptr);
                EXPECT_GE(count->rect.min.y, button->rect.max.y);
                if (width != 1180.0f) continue;
                for (const float scale : {1.0f, 1.5f, 2.0f})
                    testing::keep_screenshot(w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                                             fmt::format("trigger-page-full-history-{}-{}x", what, scale));
            }
        }
    }
}

// In a pane too narrow for the filter bar's row the rule filter, "실패만"
// and the clear-all button each go under the ones before them where they
// do not fit beside them, whole and inside the pane, in Korean and English.
TEST(TriggerPageHistory, TheFiltersOfANarrowPaneWrapInsideIt) {
    const TriggerPageLanguageGuard korean_after;
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        vorlinth_i18n::set_ui_language(language);
        for (const float width : {440.0f, 520.0f, 640.0f}) {
            const std::string what = fmt::format("{} {}", vorlinth_i18n::current_language_code(), width);
            SCOPED_TRACE(what);
            TriggerPageWindow w(width);
            auto& state = w.app->triggers;
            state.history.entries = {trigger_page_entry(w.rules().front().id, "one", true, "a")};
            state.full_history_open = true;
            w.frame();
            w.frame();
            const std::string all_rules = vorlinth_i18n::translate_current("모든 규칙");
            const ui_toolkit::AccessNode* rule = nullptr;
            for (const auto* n : w.nodes(all_rules))
                if (n->role == ui_toolkit::AccessRole::ComboBox) rule = n;
            const auto* failures = w.node(vorlinth_i18n::translate_current("실패만"));
            const auto* clear = w.button(vorlinth_i18n::translate_current("모든 기록 지우기"));
            ASSERT_TRUE(rule && failures && clear);
            // The page keeps 20 points at its right; the pane ends there.
            const float pane_right = width - 20;
            for (const auto* n : {rule, failures, clear})
                EXPECT_LE(n->rect.max.x, pane_right + 0.5f) << n->label;
            const auto painted = ui_toolkit::testing::painted_labels(w.last_output());
            for (const std::string& label : {all_rules, failures->label}) {
                const auto shown = std::ranges::find(painted, label, &ui_toolkit::testing::PaintedLabel::text);
                ASSERT_NE(shown, painted.end()) << label;
                EXPECT_FALSE(ui_toolkit::testing::cut_by_clip(*shown)) << label;
            }
            const auto* count = w.node(vorlinth_i18n::translate_fmt(
                language, "{0}건 / 전체 {1}건 · 30일까지 이 기기에만 · 맞은 출력 줄 같은 원문은 남기지 않음", 1, 1));
            ASSERT_NE(count, nullptr);
            EXPECT_GE(count->rect.min.y, std::max({rule->rect.max.y, failures->rect.max.y, clear->rect.max.y}));
            for (const float scale : {1.0f, 1.5f, 2.0f})
                testing::keep_screenshot(w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                                         fmt::format("trigger-page-narrow-history-{}-{}x", what, scale));
        }
    }
}

TEST(TriggerPageHistory, ClearLogEmptiesOnlyTheRecentRuns) {
    TriggerPageWindow w;
    auto& state = w.app->triggers;
    EXPECT_EQ(w.button("기록 지우기"), nullptr) << "shown only with recent runs";
    EXPECT_NE(w.node("아직 실행한 규칙이 없습니다."), nullptr);
    state.history.entries = {trigger_page_entry(w.rules().front().id, "one", true, "web-1 · 연결됨")};
    state.recent_runs = {{.time = "10:00:00", .name = "one", .summary = "Connection to web-1 lost", .ok = true}};
    w.frame();
    w.frame();
    ASSERT_TRUE(w.click(w.button("기록 지우기")));
    EXPECT_TRUE(state.recent_runs.empty());
    EXPECT_EQ(state.history.entries.size(), 1u);
    EXPECT_EQ(w.button("기록 지우기"), nullptr);
}

// The page with a scripted zenity answering its file dialogs.
struct TriggerTransferWindow : TriggerPageWindow {
    vorlinth_app_widgets::file_dialog_fakes::FakeZenity zenity;
    TriggerTransferWindow() {
        app->trigger_dialogs.options = vorlinth_app_widgets::FileDialogOptions{
            {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
    }
    // Presses the toolbar's button with the fake answering `answer`, and
    // frames until the dialog's answer was taken.
    bool through_dialog(std::string_view button_label, const std::string& answer, int exit_code = 0) {
        zenity.script(answer, exit_code);
        if (!click(button(button_label))) return false;
        return testing::wait_until([&] {
            frame();
            return !app->trigger_dialogs.export_dialog && !app->trigger_dialogs.import_dialog;
        });
    }
};

TEST(TriggerPageTransfer, ExportThenImportThroughThePreview) {
    TriggerTransferWindow w;
    w.rules()[0].actions.webhook = "https://hooks.example/x";
    vt::Script script;
    script.path = "/opt/a.py";
    w.rules()[1].actions.script = script;
    w.frame();
    const auto file = w.dir / "out" / "Vorlinth-triggers.json";
    ASSERT_TRUE(w.through_dialog("내보내기", file.string() + "\n"));
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(w.toast_with_detail("규칙 9개를 내보냈습니다"));
    const auto args = w.zenity.arguments();
    EXPECT_NE(std::find(args.begin(), args.end(), "--title=이벤트 트리거 내보내기"), args.end());

    ASSERT_TRUE(w.through_dialog("가져오기", file.string() + "\n"));
    ASSERT_TRUE(w.app->triggers.pending_import);
    w.frame();
    EXPECT_NE(w.node("가져올 규칙 9 / 9"), nullptr);
    EXPECT_NE(w.node("    · 웹훅 주소를 다시 넣어야 합니다"), nullptr);
    EXPECT_NE(w.node("    · 스크립트 파일을 다시 고르고 승인해야 합니다"), nullptr);
    w.shoot("trigger-page-import-preview");
    // Untick the second row.
    const auto boxes = w.nodes(w.rules()[1].name);
    const ui_toolkit::AccessNode* second = nullptr;
    for (const auto* b : boxes)
        if (b->role == AccessRole::CheckBox) second = b;
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(w.click(second));
    EXPECT_NE(w.node("가져올 규칙 8 / 9"), nullptr);
    const auto before = w.rules();
    ASSERT_TRUE(w.click(w.last_button("가져오기")));
    EXPECT_FALSE(w.app->triggers.pending_import);
    ASSERT_EQ(w.rules().size(), 17u);
    for (std::size_t i = 9; i < 17; ++i) {
        EXPECT_FALSE(w.rules()[i].enabled);
        EXPECT_TRUE(w.rules()[i].actions.webhook.empty());
    }
    EXPECT_EQ(w.rules()[9].name, before[0].name);
    EXPECT_EQ(w.rules()[10].name, before[2].name) << "row order, the unticked one left out";
    EXPECT_TRUE(w.toast_with_detail("규칙 8개를 꺼진 채로 가져왔습니다"));
    EXPECT_EQ(w.saved().size(), 17u);
}

TEST(TriggerPageTransfer, CancelledDialogsChangeNothing) {
    TriggerTransferWindow w;
    const auto before = w.rules();
    ASSERT_TRUE(w.through_dialog("내보내기", "", 1));
    ASSERT_TRUE(w.through_dialog("가져오기", "", 1));
    EXPECT_EQ(w.rules(), before);
    EXPECT_FALSE(w.app->triggers.pending_import);
    EXPECT_TRUE(w.app->toasts().items().empty());
}

TEST(TriggerPageTransfer, ImportRefusalsKeepAnOpenPreview) {
    TriggerTransferWindow w;
    const auto good = w.dir / "good.json";
    export_triggers_to(*w.app, good);
    import_triggers_from(*w.app, good);
    ASSERT_TRUE(w.app->triggers.pending_import);
    const auto preview = w.app->triggers.pending_import->size();
    // Over 1 MiB: refused with the size's own text, before any reading.
    const auto big = w.dir / "big.json";
    std::filesystem::resize_file((std::ofstream(big), big), vt::kImportMaxBytes + 1);
    import_triggers_from(*w.app, big);
    EXPECT_EQ(w.toasts_saying("가져오지 못했습니다"), 1);
    EXPECT_TRUE(w.toast_with_detail("파일이 너무 큽니다(1 MiB 까지)"));
    const auto other = w.dir / "other.json";
    test_support::write_file(other, R"({"format":"something-else","version":1,"triggers":[]})");
    import_triggers_from(*w.app, other);
    EXPECT_TRUE(w.toast_with_detail("VORLINTH 이벤트 트리거 파일이 아닙니다"));
    ASSERT_TRUE(w.app->triggers.pending_import);
    EXPECT_EQ(w.app->triggers.pending_import->size(), preview);
    // A second good file replaces the preview.
    w.rules().resize(3);
    export_triggers_to(*w.app, good);
    import_triggers_from(*w.app, good);
    EXPECT_EQ(w.app->triggers.pending_import->size(), 3u);
}

TEST(TriggerPageTransfer, TheCapDisablesImportAndNamesWhatFits) {
    TriggerTransferWindow w;
    std::vector<vt::TriggerImportRow> rows(10);
    struct Case {
        std::size_t rules;
        std::size_t checked;
        bool can;
        bool warning;
    };
    for (const Case c : {Case{95, 10, false, true}, Case{95, 5, true, false}, Case{100, 1, false, true},
                         Case{0, 0, false, false}}) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].selected = i < c.checked;
        const auto bar = trigger_import_bar(rows, c.rules);
        EXPECT_EQ(bar.can_import, c.can) << c.rules << " " << c.checked;
        EXPECT_EQ(bar.over_cap, c.warning) << c.rules << " " << c.checked;
    }
    w.rules().resize(95);
    w.app->triggers.pending_import = rows;
    for (auto& row : *w.app->triggers.pending_import)
        row.selected = true;
    w.frame();
    w.frame();
    EXPECT_NE(w.node("규칙은 100개까지입니다. 더 넣을 수 있는 수: 5"), nullptr);
    EXPECT_FALSE(w.last_button("가져오기")->enabled);
    ASSERT_TRUE(w.click(w.last_button("취소")));
    EXPECT_FALSE(w.app->triggers.pending_import);
    EXPECT_EQ(w.rules().size(), 95u);
}

TEST(TriggerPageTransfer, AnUnwritableFolderGivesTheExportErrorToast) {
    TriggerTransferWindow w;
    test_support::write_file(w.dir / "blocked", "x");
    export_triggers_to(*w.app, w.dir / "blocked" / "out.json");
    bool found = false;
    for (const auto& toast : w.app->toasts().items())
        found = found || (toast.level == kestrune_ui_kit::ToastLevel::Error && toast.detail.starts_with("내보내지 못했습니다: "));
    EXPECT_TRUE(found);
}

// Where a save put the damaged "triggers.json" of `folder` aside (empty:
// nowhere).
std::filesystem::path set_aside_rules_file(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("triggers.json.corrupt-")) return entry.path();
    return {};
}

// A damaged "triggers.json" without a backup, the save that sets it aside
// and an import of a file that is not there: what the page and the toast say
// follows the UI language, the storage's and the system's reasons too.
TEST(TriggerPageTexts, FileFailuresAreSaidInTheUiLanguage) {
    const TriggerPageLanguageGuard guard;
    const struct {
        vorlinth_i18n::UiLanguage language;
        std::string_view load_error;  // its start
        std::string_view set_aside;
        std::string_view missing_import;
    } looks[] = {
        {vorlinth_i18n::UiLanguage::Ko, "triggers.json 을 읽지 못했습니다: 저장된 데이터가 올바르지 않습니다: ",
         "triggers.json 을 읽을 수 없어 다음 위치에 보관했습니다: {0}", "파일이나 폴더를 찾을 수 없습니다"},
        {vorlinth_i18n::UiLanguage::En, "Couldn't read triggers.json: Stored data is invalid: ",
         "triggers.json couldn't be read and was kept at: {0}", "File or folder not found"},
    };
    for (const auto& look : looks) {
        vorlinth_i18n::set_ui_language(look.language);
        const test_support::TempDir files{"vorlinth-trigger-texts"};
        test_support::write_file(files.path() / "triggers.json", "{ damaged");
        TriggerPageWindow w(1280, files.path());
        ASSERT_TRUE(w.app->triggers.store_error);
        // The parser's own detail follows the storage's sentence.
        EXPECT_TRUE(w.app->triggers.store_error->starts_with(look.load_error)) << *w.app->triggers.store_error;
        EXPECT_NE(w.node(*w.app->triggers.store_error), nullptr) << "the page's error line";

        // The first save sets the damaged file aside.
        w.rules().push_back(trigger_page_rule("a"));
        save_trigger_store(w.app->triggers, nullptr);
        const std::filesystem::path kept = set_aside_rules_file(files.path());
        ASSERT_FALSE(kept.empty());
        ASSERT_TRUE(w.app->triggers.store_error);
        EXPECT_EQ(*w.app->triggers.store_error, fmt::format(fmt::runtime(look.set_aside), kept.string()));

        import_triggers_from(*w.app, files.path() / "missing.json");
        ASSERT_FALSE(w.app->toasts().items().empty());
        EXPECT_EQ(w.app->toasts().items().back().detail, look.missing_import);
    }
}

// The page's own button adds a rule to a page whose file could not be read:
// that save sets the file aside, and the saves after it (the new rule's
// editor writes too) leave the notice where the file went on the page.
TEST(TriggerPageTexts, TheSetAsideNoticeStaysThroughTheSavesAfterIt) {
    const test_support::TempDir files{"vorlinth-trigger-set-aside"};
    test_support::write_file(files.path() / "triggers.json", "{ damaged");
    TriggerPageWindow w(1280, files.path());
    // As the program writes: on the writer's thread.
    w.app->writes_in_background = true;
    ASSERT_TRUE(w.click("새 트리거"));
    w.frames(2);
    w.app->trigger_rules_writer.wait();
    w.frames(2);
    const std::filesystem::path kept = set_aside_rules_file(files.path());
    ASSERT_FALSE(kept.empty());
    ASSERT_TRUE(w.app->triggers.store_error);
    EXPECT_EQ(*w.app->triggers.store_error, vt::set_aside_rules_text(kept));
    EXPECT_NE(w.node(*w.app->triggers.store_error), nullptr) << "the page's line";
}

TEST(TriggerPageOpening, TheMenuBarsEntryAndTheScopeOpenThePage) {
    TriggerPageWindow w;
    EXPECT_NE(w.node("이벤트 트리거"), nullptr) << "the page's title";
    const Uuid host = Uuid::new_v4();
    open_triggers_page(*w.app, vt::Scope{vt::Scope::Host{host}});
    w.frame();
    EXPECT_EQ(w.rules().back().scope, (vt::Scope{vt::Scope::Host{host}}));
}

TEST(TriggerPageLooks, LightDarkAndEnglish) {
    TriggerPageLanguageGuard guard;
    TriggerPageWindow w;
    w.rules()[0].enabled = true;
    w.app->triggers.recent_runs = {{.time = "10:00:00", .name = "연결 끊김 알림", .summary = "web-1 · 연결 끊김", .ok = true},
                                   {.time = "09:58:12", .name = "오류 출력", .summary = "web-1 · ERROR disk full", .ok = false}};
    w.frame();
    w.frame();
    w.shoot("trigger-page-built-ins-light");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frame();
    w.frame();
    w.shoot("trigger-page-built-ins-dark");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    w.frame();
    w.frame();
    EXPECT_NE(w.button(vorlinth_i18n::translate_current("새 트리거")), nullptr);
    w.shoot("trigger-page-built-ins-en-dark");
}

}  // namespace
}  // namespace vorlinth_desktop
