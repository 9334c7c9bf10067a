#pragma once

// Steps of the triggers scenario: the rule file and history a returning user
// has, where the triggers page's rows, editor controls and toasts lie, and
// what the window's pixels say of them.
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "page_shown.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_triggers/history.hpp"
#include "vorlinth_triggers/rule_store.hpp"

namespace vorlinth_desktop::testing::trigger_steps {

namespace vt = vorlinth_triggers;

constexpr std::string_view kWebhookRule = "배포 웹훅";
constexpr std::string_view kScriptRule = "스크립트 규칙";
constexpr std::string_view kWebhookPassword = "s3cret-pw";
constexpr std::string_view kWebhookToken = "tok-123456";
// Reads its event and fails, so that a test run ends in an error toast.
constexpr std::string_view kScript =
    "import json, sys\nevent = json.load(sys.stdin)\nprint(event['trigger'], 'failed', file=sys.stderr)\nsys.exit(3)\n";
// The approval's status before the script is approved, in the warning colour.
constexpr std::string_view kNotApproved = "승인 필요 — 내용을 확인한 뒤 승인하세요.";
// The newest kept run, which failed: its row of the full history says so
// with a red dot.
constexpr std::string_view kNewestRun = "연결 끊김 알림 · web-15 · web-15 · 연결 끊김";

// What a user who ran the program before has: fourteen rules (two of them
// with a webhook whose address holds a user, a password and a token as an
// older version kept them, and with a script not yet approved) and sixteen
// kept runs. The interpreter is Debian's own, never a version manager's shim.
inline void write_returning_user_files(const std::filesystem::path& folder, const std::filesystem::path& script) {
    std::filesystem::create_directories(folder);
    vt::Store store;
    vt::Trigger webhook;
    webhook.name = std::string(kWebhookRule);
    webhook.enabled = false;
    webhook.actions.notify = false;
    // Port 9 on loopback: nothing listens, so the webhook fails at once.
    webhook.actions.webhook = "http://ops:" + std::string(kWebhookPassword) + "@127.0.0.1:9/hook?token=" +
                              std::string(kWebhookToken);
    store.triggers.push_back(webhook);
    vt::Trigger scripted;
    scripted.name = std::string(kScriptRule);
    scripted.enabled = false;
    scripted.actions.notify = false;
    scripted.actions.script.emplace();
    scripted.actions.script->path = script.string();
    store.triggers.push_back(scripted);
    for (int i = 0; i < 12; ++i) {
        vt::Trigger filler;
        filler.name = "rule " + std::to_string(10 + i);
        filler.enabled = false;
        store.triggers.push_back(filler);
    }
    store.python = "/usr/bin/python3";
    ASSERT_TRUE(vt::save_trigger_rules(store, folder / "triggers.json"));
    vt::History kept;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    for (int i = 0; i < 16; ++i)
        kept.entries.push_back(vt::HistoryEntry{.at_ms = static_cast<std::uint64_t>(now - 600'000 + i * 1000),
                                                .trigger = store.triggers[2].id,
                                                .name = "연결 끊김 알림",
                                                .host = std::nullopt,
                                                .terminal = "web-" + std::to_string(i),
                                                .ok = i != 15,
                                                .summary = "web-" + std::to_string(i) + " · 연결 끊김"});
    ASSERT_TRUE(vt::save_trigger_history(kept, folder / "trigger-history.json"));
}

// The triggers page drawn headless at the program's size on a copy of the
// files, to find where its widgets lie.
struct TriggerPageShown : HeadlessPage {
    explicit TriggerPageShown(const std::filesystem::path& files) : HeadlessPage("vorlinth-trigger-scenario-places") {
        std::filesystem::copy(files, data / "triggers", std::filesystem::copy_options::recursive);
        auto& app = *window.app;
        app.triggers.files = {.rules = data / "triggers" / "triggers.json",
                              .history = data / "triggers" / "trigger-history.json",
                              .script_runs = std::nullopt};
        app.triggers.loaded = false;
        // The webhook secrets an older version left in the file move at the
        // start, as the program's go to its Secret Service: here to memory.
        app.triggers.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        open_triggers_page(app);
        settle();
    }
    void select(std::string_view rule) {
        window.click(window.node(ui_toolkit::AccessRole::ListItem, rule));
        settle();
    }
    // Notches of the wheel turned towards the end over `at`, as the program
    // takes one of X's: three lines each (Qt's wheelScrollLines).
    void wheel_down(ui_toolkit::Vec2 at, int notches) {
        window.platform().input(window.window())->push(ui_toolkit::PointerMoved{at});
        window.platform().input(window.window())->push(
            ui_toolkit::wheel_notches({0, -static_cast<float>(notches)}, kLinesPerNotch));
        settle();
    }
    static constexpr int kLinesPerNotch = 3;
};

// Where the sidebar's "이벤트 트리거" lies on the vault's first page, as the
// program starts.
inline std::optional<ui_toolkit::Rect> start_sidebar_entry() {
    test_support::TempDir data{"vorlinth-trigger-scenario-start"};
    FrameWindow start(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1180);
    for (int i = 0; i < 4; ++i)
        start.frame(0.5);
    const auto* entry = start.node(ui_toolkit::AccessRole::ListItem, "이벤트 트리거");
    return entry ? std::optional(entry->rect) : std::nullopt;
}

// The colour `page` fills its selected `row` with, read beside the row's
// text near its bottom.
inline ui_toolkit::Color selected_row_colour(TriggerPageShown& page, const ui_toolkit::Rect& row) {
    return page.window.presented().pixel(static_cast<int>(row.min.x) + 30, static_cast<int>(row.max.y) - 3);
}

// Where the scenario clicks and looks, each read from the same window drawn
// headless at the program's size.
struct TriggerPlaces {
    std::optional<ui_toolkit::Rect> sidebar_entry, no_run_yet, full_history, newest_run, rule_list, webhook_row,
        script_row, new_rule, script_view, approve, test_run, delete_rule, added_row;
    // Where the wheel turns the script rule's editor, and how many notches
    // bring its script panel into view. The program may turn further per
    // notch than the headless window: the scenario finds the approval's
    // status by its colour and takes the button and the script's text at
    // their headless distance from it.
    ui_toolkit::Vec2 editor_wheel{};
    int editor_notches = 0;
    std::optional<ui_toolkit::Rect> status;
    // The colour a selected row is filled with.
    ui_toolkit::Color selection{};
    bool found() const {
        return sidebar_entry && no_run_yet && full_history && newest_run && rule_list && webhook_row && script_row &&
               new_rule && script_view && approve && test_run && delete_rule && added_row && status;
    }
};
inline TriggerPlaces trigger_places(const std::filesystem::path& files) {
    TriggerPlaces p;
    p.sidebar_entry = start_sidebar_entry();
    EXPECT_TRUE(p.sidebar_entry.has_value());
    {
        TriggerPageShown page(files);
        p.no_run_yet = page.place(ui_toolkit::AccessRole::Label, "아직 실행한 규칙이 없습니다.");
        p.full_history = page.place(ui_toolkit::AccessRole::Button, "전체 기록");
        p.webhook_row = page.place(ui_toolkit::AccessRole::ListItem, kWebhookRule);
        p.script_row = page.place(ui_toolkit::AccessRole::ListItem, kScriptRule);
        p.new_rule = page.place(ui_toolkit::AccessRole::Button, "새 트리거");
        page.select(kWebhookRule);
        if (p.webhook_row) p.selection = selected_row_colour(page, *p.webhook_row);
        page.window.click(page.window.button("전체 기록"));
        page.settle();
        p.newest_run = page.place(ui_toolkit::AccessRole::ListItem, kNewestRun);
        p.rule_list = page.place(ui_toolkit::AccessRole::Button, "규칙 목록");
    }
    {
        TriggerPageShown page(files);
        page.select(kScriptRule);
        // The script panel lies below the editor's first screen: the wheel
        // over the editor, a notch at a time, until the approve button and
        // the script's text are both above the footer.
        // The table's first row is about as high as the editor's first line.
        const auto top = page.place(ui_toolkit::AccessRole::ListItem, kWebhookRule);
        const auto footer = page.place(ui_toolkit::AccessRole::Button, "삭제");
        if (!top || !footer) return p;
        p.editor_wheel = {footer->center().x + 100, (top->min.y + footer->min.y) / 2};
        const auto shown = [&] {
            const auto* view = page.window.node(ui_toolkit::AccessRole::Label, kScript);
            const auto* button = page.window.node(ui_toolkit::AccessRole::Button, "이 내용으로 승인");
            return view && button && button->rect.min.y >= top->min.y && view->rect.max.y <= footer->min.y - 8;
        };
        for (; p.editor_notches < 40 && !shown(); ++p.editor_notches)
            page.wheel_down(p.editor_wheel, 1);
        p.script_view = page.place(ui_toolkit::AccessRole::Label, kScript);
        p.approve = page.place(ui_toolkit::AccessRole::Button, "이 내용으로 승인");
        if (const auto* status = page.window.node(kNotApproved)) p.status = status->rect;
        p.test_run = page.place(ui_toolkit::AccessRole::Button, "시험 실행");
        p.delete_rule = page.place(ui_toolkit::AccessRole::Button, "삭제");
    }
    {
        TriggerPageShown page(files);
        page.window.click(page.window.button("새 트리거"));
        page.settle();
        p.added_row = page.place(ui_toolkit::AccessRole::ListItem, "새 트리거");
    }
    return p;
}

// The files below `root` that hold `text`, one per line, for a failure's
// message.
inline std::string files_holding(const std::filesystem::path& root, std::string_view text) {
    std::string out;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored)) {
        if (!entry.is_regular_file(ignored)) continue;
        if (test_support::read_file(entry.path()).find(text) != std::string::npos) out += entry.path().string() + "\n";
    }
    return out;
}

// The middle height of the warning-coloured text (the amber of "승인 필요")
// across `area`, if there is some.
inline std::optional<float> warning_text_middle(const ui_toolkit::Image& shot, const ui_toolkit::Rect& area) {
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y) {
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) {
            const ui_toolkit::Color c = shot.pixel(x, y);
            if (c.r > 140 && c.r - c.b > 100 && c.g < c.r - 40 && c.g > c.b + 20) {
                sum += y;
                ++count;
            }
        }
    }
    if (count < 30) return std::nullopt;
    return static_cast<float>(sum / count);
}

// `place` moved down by `dy`.
inline ui_toolkit::Rect moved_down(const ui_toolkit::Rect& place, float dy) {
    return ui_toolkit::Rect{{place.min.x, place.min.y + dy}, {place.max.x, place.max.y + dy}};
}

// Pixels of `area` within a few steps of `colour`.
inline int pixels_near(const ui_toolkit::Image& shot, const ui_toolkit::Rect& area, ui_toolkit::Color colour) {
    return pixels_where(shot, static_cast<int>(area.min.x), static_cast<int>(area.min.y), static_cast<int>(area.max.x),
                        static_cast<int>(area.max.y), [&](ui_toolkit::Color c) {
                            return std::abs(c.r - colour.r) + std::abs(c.g - colour.g) + std::abs(c.b - colour.b) < 12;
                        });
}

// Dark text on the light page within `area`.
inline int ink(const ui_toolkit::Image& shot, const ui_toolkit::Rect& area) {
    return pixels_where(shot, static_cast<int>(area.min.x), static_cast<int>(area.min.y), static_cast<int>(area.max.x),
                        static_cast<int>(area.max.y),
                        [](ui_toolkit::Color c) { return c.r + c.g + c.b < 360; });
}

// The red of a failure: a failed run's dot, an error toast's icon.
inline int red(const ui_toolkit::Image& shot, const ui_toolkit::Rect& area) {
    return pixels_where(shot, static_cast<int>(area.min.x), static_cast<int>(area.min.y), static_cast<int>(area.max.x),
                        static_cast<int>(area.max.y),
                        [](ui_toolkit::Color c) { return c.r > 170 && c.g < 120 && c.b < 120; });
}

// Where the status icon of a toast in the window's bottom-right corner
// lies (cards 340 wide, 12 from the right edge, the icon 13 to 29 in), below
// the editor's footer with its red "삭제".
inline ui_toolkit::Rect toast_icons(const ui_toolkit::Rect& footer) {
    constexpr float kCardLeft = 1180 - 12 - 340;
    return ui_toolkit::Rect{{kCardLeft + 10, footer.max.y + 4}, {kCardLeft + 32, 760 - 30}};
}

}  // namespace vorlinth_desktop::testing::trigger_steps
