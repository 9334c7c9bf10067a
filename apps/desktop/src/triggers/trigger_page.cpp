// The triggers page: its header and toolbar, the three panes in fixed
// proportions, and the save at the end of every frame that changed the
// rules.
#include "vorlinth_desktop/triggers/trigger_page.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_app_widgets/toolbar_run.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/triggers/trigger_editor.hpp"
#include "vorlinth_desktop/triggers/trigger_history_pane.hpp"
#include "vorlinth_desktop/triggers/trigger_page_layout.hpp"
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_desktop/triggers/trigger_rule_table.hpp"
#include "vorlinth_desktop/triggers/trigger_transfer.hpp"
#include "vorlinth_i18n/error_messages.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace {

using ui_toolkit::Rect;
using vorlinth_app_widgets::ButtonStyle;

// The Korean text is itself the lookup key, and the lookup is repeated on each call, so nothing
// here holds on to a label from an earlier language.
std::string trigger_page_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// A single value rather than two flags, so one frame can ask for an export or an import but not
// both.
enum class TriggerFileAction { None, Export, Import };

// What the toolbar was asked to do this frame. The drawing code only fills it in;
// show_triggers_page acts on it once the header is finished. The defaults mean that nothing was
// clicked.
struct TriggerToolbarRequests {
    bool new_rule = false;
    bool insert_built_ins = false;
    TriggerFileAction file = TriggerFileAction::None;
    bool usage = false;
};

// One toolbar button at the run's right end, or none once the buttons
// would reach over the title.
bool trigger_toolbar_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                            vorlinth_app_widgets::ToolbarRun& run, ButtonStyle style,
                            vorlinth_app_widgets::AppIcon icon, std::string_view korean, bool enabled,
                            std::string_view hover) {
    const std::string label = trigger_page_text(korean);
    const ui_toolkit::Vec2 size =
        vorlinth_app_widgets::icon_text_button_size(ui, icon != vorlinth_app_widgets::AppIcon::None, label);
    // The run is passed by reference, so each slot taken here shifts where the next button goes. A
    // button without a slot returns false, which the caller cannot tell from one that was not
    // clicked.
    const auto taken = run.take(size, 10);
    if (!taken) return false;
    const Rect slot = *taken;
    bool clicked = false;
    // The id comes from the Korean key, not the translated label, so a button keeps its identity
    // when the language changes. Two toolbar buttons with the same key would share an id.
    ui.child(slot, ui_toolkit::Id::from("trigger-toolbar").with(korean), [&](ui_toolkit::Ui& inner) {
        const ui_toolkit::Response response =
            vorlinth_app_widgets::icon_text_button(inner, style, icon, label, enabled, 34);
        if (!enabled) inner.mark_access_disabled(response.id);
        if (!hover.empty()) kestrune_ui_kit::hover_tooltip(inner, response, theme, trigger_page_text(hover));
        // The click is carried out of the child through the captured flag, and is masked so that a
        // disabled button never reports one.
        clicked = response.clicked && enabled;
    });
    return clicked;
}

// Right to left from the header's right edge: the first button added sits
// at the edge, the rule counter last.
TriggerToolbarRequests triggers_toolbar(ui_toolkit::Ui& ui, const TriggerToolbarState& counts,
                                        const TriggerPageColors& colors, vorlinth_app_widgets::ToolbarRun run,
                                        float& left) {
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    TriggerToolbarRequests requests;
    // The order of these calls is the order on screen, from the right edge inwards. In a narrow
    // window the buttons asked for later are the ones left with less room.
    requests.new_rule = trigger_toolbar_button(ui, theme, run, ButtonStyle::Primary,
                                               vorlinth_app_widgets::AppIcon::Plus, "새 트리거", counts.can_add, "");
    requests.insert_built_ins =
        trigger_toolbar_button(ui, theme, run, ButtonStyle::Secondary, vorlinth_app_widgets::AppIcon::None,
                               "기본 규칙 넣기", counts.can_insert_built_ins, "빠진 기본 규칙을 꺼진 채로 넣습니다");
    // Export and import are each called into their own variable before the choice is made, because
    // the call also draws the button. Chaining them in one condition would make the import button
    // vanish in the frame export is clicked.
    const bool export_used = trigger_toolbar_button(
        ui, theme, run, ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::Upload, "내보내기", counts.can_export,
        "규칙을 파일로 내보냅니다(웹훅 주소 · 스크립트 경로는 빼고, 대상은 이름으로)");
    const bool import_used =
        trigger_toolbar_button(ui, theme, run, ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::Download, "가져오기",
                               true, "내보낸 규칙 파일을 미리 보고 고른 것만 꺼진 채로 넣습니다");
    requests.file = export_used   ? TriggerFileAction::Export
                    : import_used ? TriggerFileAction::Import
                                  : TriggerFileAction::None;
    requests.usage = trigger_toolbar_button(ui, theme, run, ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::Info,
                                            "사용법", true, "");
    const std::string counter = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "규칙 {0} · 켜짐 {1}",
                                                             counts.rules, counts.enabled);
    auto galley = ui.layout(ui_toolkit::TextJob::simple(counter, {.size = 12, .color = colors.muted}));
    // Set before the counter is tried, so the caller still gets an edge to cut the subtitle at
    // when the counter does not fit. The 10 gives back the gap used between the slots.
    left = run.right + 10;
    const auto at = run.take(galley->size, 10);
    if (!at) return requests;
    ui.painter().text(at->min, galley);
    ui.describe(ui.make_id("trigger-rule-counter"), ui_toolkit::AccessRole::Label, counter, *at);
    // With the counter drawn, it is the leftmost item, so the subtitle has to stop before it
    // instead.
    left = at->min.x;
    return requests;
}

// The title block on the left and the toolbar on the right; its height.
float triggers_page_header(ui_toolkit::Ui& ui, const Rect& band, const TriggerToolbarState& counts,
                           const TriggerPageColors& colors, TriggerToolbarRequests& requests) {
    // The toolbar first: the title block is cut where the toolbar begins.
    const float height = 34;
    const float centre = band.min.y + height / 2;
    ui_toolkit::TextFormat title_font = colors.bold(17);
    title_font.color = colors.text;
    // Laid out before the toolbar because its width sets how far left the buttons may reach: a
    // 120-point title starting at x 20 puts the limit at 156.
    auto title = ui.layout(ui_toolkit::TextJob::simple(trigger_page_text("이벤트 트리거"), title_font));
    float toolbar_left = band.max.x;
    requests =
        triggers_toolbar(ui, counts, colors, {band.max.x, centre, band.min.x + title->size.x + 16}, toolbar_left);
    auto subtitle_job = ui_toolkit::TextJob::simple(
        trigger_page_text("호스트 · 터미널에서 일이 생기면 알림 · 소리 · 웹훅 · 스크립트를 실행합니다"),
        {.size = 12, .color = colors.secondary});
    // One row without wrapping, so a narrow window shortens the subtitle rather than making the
    // header taller. The lower bound of 8 keeps the width positive when the toolbar reaches almost
    // to the left edge.
    subtitle_job.wrap = false;
    subtitle_job.max_rows = 1;
    subtitle_job.wrap_width = std::max(toolbar_left - band.min.x - 16, 8.0f);
    auto subtitle = ui.layout(subtitle_job);
    const float block = title->size.y + 2 + subtitle->size.y;
    auto painter = ui.painter();
    // The title block is centred on the same line as the buttons, so the two stay aligned whatever
    // the heights of the fonts.
    const float top = centre - block / 2;
    painter.text({band.min.x, top}, title);
    painter.text({band.min.x, top + title->size.y + 2}, subtitle);
    ui.describe(ui.make_id("trigger-page-title"), ui_toolkit::AccessRole::Label, trigger_page_text("이벤트 트리거"),
                Rect::from_min_size({band.min.x, top}, title->size));
    // The caller places the panes below this height, so it has to cover the taller of the text
    // block and the button row.
    return std::max(block, height);
}

// A pending import takes precedence over the open history. The history flag is not touched here,
// so if it is still set when the import is gone, the history shows again.
void triggers_table_pane(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors) {
    if (app.triggers.pending_import)
        show_trigger_import_preview(ui, app, colors);
    else if (app.triggers.full_history_open)
        show_full_history_pane(ui, app, colors);
    else
        show_rule_table(ui, app, colors);
}

// The selected rule's editor, or the usage help while none is selected
// (or the selected one is gone).
void triggers_editor_pane(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors) {
    // The selection is stored as a rule id and looked up again each frame, so it survives rules
    // being added, removed or moved. No selection and an id that no longer matches both end up as
    // rules.end().
    const auto& state = app.triggers;
    const auto& rules = state.store.triggers;
    const auto found = state.selected_rule ? std::ranges::find_if(
                                                 rules, [&](const auto& rule) { return rule.id == *state.selected_rule; })
                                           : rules.end();
    if (found == rules.end()) return show_trigger_usage(ui, colors);
    // The editor gets an index, valid for the list as it stands at this call. The iterator is not
    // used afterwards, so the editor may change the list.
    show_rule_editor(app, ui, colors, static_cast<std::size_t>(found - rules.begin()));
}

// Backgrounds and lines are painted before the panes, so the panes' content lands on top. All
// three panes work on the same app state.
void triggers_page_panes(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors, const Rect& area) {
    const TriggerPageLayout layout = trigger_page_layout({area.min.x, area.min.y, area.max.x, area.max.y});
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto painter = ui.painter();
    painter.rect(area, 6, colors.surface);
    painter.rect({{area.min.x, layout.log_top}, area.max}, 0, palette.bg_panel);
    // Drawn after both fills so that the log strip does not cover it. The half-point inset keeps
    // the one-point stroke inside the area instead of straddling its edge.
    painter.rect({{area.min.x + 0.5f, area.min.y + 0.5f}, {area.max.x - 0.5f, area.max.y - 0.5f}}, 6,
                 ui_toolkit::Color{}, {1.0f, colors.border});
    painter.line({layout.editor_left, area.min.y}, {layout.editor_left, layout.log_top}, {1.0f, colors.divider});
    painter.line({area.min.x, layout.log_top}, {area.max.x, layout.log_top}, {1.0f, colors.divider});
    // Turns a layout rectangle whose end lies before its start into an empty one: x0 300 with x1
    // 280 gives a width of 0, not -20.
    const auto rect = [](const TriggerPageRect& r) {
        return Rect{{r.x0, r.y0}, {std::max(r.x0, r.x1), std::max(r.y0, r.y1)}};
    };
    // The table runs before the editor, so a selection it changes is already in effect when the
    // editor looks up its rule in the same frame.
    ui.child(rect(layout.table), ui_toolkit::Id::from("trigger-table"),
             [&](ui_toolkit::Ui& pane) { triggers_table_pane(pane, app, colors); });
    ui.child(rect(layout.editor), ui_toolkit::Id::from("trigger-editor-pane"),
             [&](ui_toolkit::Ui& pane) { triggers_editor_pane(pane, app, colors); });
    ui.child(rect(layout.log), ui_toolkit::Id::from("trigger-log-pane"),
             [&](ui_toolkit::Ui& pane) { show_history_log_pane(pane, app, colors); });
}

// Holds untranslated Korean keys as pointers to string literals; they are translated when the help
// is laid out.
struct TriggerUsageSection {
    const char* heading;
    std::vector<const char*> lines;
};

// Built on the first call and shared from then on, which is why it must hold keys and not
// translated text. The array size has to match the number of sections: a spare entry would have a
// null heading.
const std::array<TriggerUsageSection, 5>& trigger_usage_sections() {
    static const std::array<TriggerUsageSection, 5> sections{{
        {"시작하기",
         {"1. 왼쪽 목록에서 쓸 규칙의 체크를 켭니다. 기본 규칙은 모두 꺼진 채로 들어 있습니다.",
          "2. 줄을 누르면 이 자리에서 조건 · 대상 · 동작을 고칩니다. 고친 내용은 바로 저장됩니다.",
          "3. 「시험 실행」으로 알림 · 소리 · 웹훅 · 스크립트를 확인합니다. 터미널에는 보내지 않습니다."}},
        {"언제",
         {"연결됨 · 연결 끊김 · 접속 실패: 터미널 상태가 바뀐 순간",
          "출력에 글자가 나타남: 출력 한 줄이 찾을 글자(정규식 가능)에 맞을 때",
          "출력이 한동안 없음 · 오래 걸린 명령이 끝남: 정한 시간을 넘었을 때",
          "CPU · 메모리 · 디스크 · 네트워크: 모니터링 수집 중인 SSH 호스트의 값이 기준을 넘은 순간"}},
        {"어디서",
         {"모든 터미널 · 로컬 터미널 · 호스트 하나 · 그룹(하위 그룹 포함) 가운데 고릅니다.",
          "터미널 탭을 우클릭해 「이벤트 트리거 추가…」를 고르면 그 호스트가 대상인 규칙이 만들어집니다."}},
        {"무엇을",
         {"알림 · 소리 · 터미널에 글 보내기 · 웹훅(슬랙 · 디스코드 등) · 스크립트(Python · Node.js)를 함께 고를 수 "
          "있습니다.",
          "글과 스크립트 출력은 이벤트가 난 터미널 대신 고른 호스트의 터미널로도 보낼 수 있습니다.",
          "스크립트는 내용을 확인하고 승인한 파일만 실행하며, 파일이 바뀌면 다시 승인해야 합니다."}},
        {"알아 둘 것",
         {"쉬는 시간 동안은 같은 터미널에서 다시 움직이지 않습니다.",
          "규칙은 이 기기에만 저장되며 설정 동기화에 들어가지 않습니다."}},
    }};
    return sections;
}

}  // namespace

TriggerPageColors trigger_page_colors(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    // Checked once and copied into the lambda, so the font function stays usable without the Ui.
    // When the family is missing, headings use the default family at the same size.
    const bool has_bold = ui.ctx().text().fonts().families.contains("bold");
    return {.bold =
                [has_bold](float size) {
                    ui_toolkit::TextFormat format{.size = size};
                    if (has_bold) format.family = "bold";
                    return format;
                },
            .surface = palette.bg_surface,
            .sunken = palette.bg_inset,
            .hover = palette.bg_hover,
            .border = palette.border,
            .control_border = palette.border_strong,
            .divider = palette.separator,
            .text = palette.text,
            .secondary = palette.text_muted,
            .muted = palette.text_faint,
            .accent = palette.accent,
            .accent_fill = palette.accent_strong,
            .selection = palette.accent_soft,
            .on_accent = palette.on_accent,
            .danger = palette.danger,
            .success = palette.success,
            .warning = palette.warning,
            .dark = palette.is_dark()};
}

void trigger_section_heading(ui_toolkit::Ui& ui, const TriggerPageColors& colors, std::string_view text) {
    ui_toolkit::TextFormat font = colors.bold(13);
    font.color = colors.text;
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), font));
    // Takes the full width of the row, not just that of the text, so that the dividing line has
    // room to the right and the next item starts below.
    const Rect row = ui.allocate({ui.available().width(), galley->size.y});
    auto painter = ui.painter();
    painter.text(row.min, galley);
    // The line starts after the text and is left out when no span comes back. Half a point on
    // either side of the row's centre makes it one point thick.
    if (const auto rule = section_heading_rule(row.min.x + galley->size.x, row.max.x))
        vorlinth_app_widgets::paint_hairline(
            painter, true, {{rule->first, row.center().y - 0.5f}, {rule->second, row.center().y + 0.5f}},
            colors.divider);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(text), row);
}

// Works in two passes: the first translates and measures each block, the second draws them in the
// same order inside the scroll area. Spacing, fonts and wrap width must agree in both, or the
// scrolled height will not match the content.
void show_trigger_usage(ui_toolkit::Ui& ui, const TriggerPageColors& colors) {
    const Rect pane = ui.max_rect();
    const float width = std::max(pane.width() - 14, 120.0f);
    // Laid out first: the scrolled height is known before the area.
    struct Block {
        bool heading;
        std::string text;
        std::shared_ptr<const ui_toolkit::Galley> galley;
    };
    std::vector<Block> blocks;
    float height = 0;
    for (const auto& section : trigger_usage_sections()) {
        ui_toolkit::TextFormat font = colors.bold(13);
        font.color = colors.text;
        std::string heading = trigger_page_text(section.heading);
        auto galley = ui.layout(ui_toolkit::TextJob::simple(heading, font));
        height += 4 + galley->size.y + 6;
        // The heading's layout serves only for measuring; trigger_section_heading lays the text
        // out again, so its font must stay the same as the one used here.
        blocks.push_back({true, std::move(heading), galley});
        for (const char* line : section.lines) {
            std::string text = trigger_page_text(line);
            auto job = ui_toolkit::TextJob::simple(text, {.size = 13, .color = colors.secondary});
            job.wrap_width = width;
            auto lines = ui.layout(job);
            height += lines->size.y + 6;
            blocks.push_back({false, std::move(text), lines});
        }
    }
    ui.scroll_area(ui_toolkit::Id::from("trigger-usage"), pane, {pane.width(), height}, 16, [&](ui_toolkit::Ui& area) {
        // The headings' rules stop where the text does, clear of the
        // scroll bar that floats over the pane's right edge.
        const Rect column = Rect::from_min_size(area.available().min, {width, height});
        area.child(column, ui_toolkit::Id::from("trigger-usage-column"), [&](ui_toolkit::Ui& body) {
            body.set_spacing(6);
            for (const auto& block : blocks) {
                if (block.heading) {
                    body.add_space(4);
                    trigger_section_heading(body, colors, block.text);
                    continue;
                }
                // Reuses the wrapped layout from the first pass, so the drawn height is exactly
                // the one that was counted.
                const Rect at = body.allocate(block.galley->size);
                body.painter().text(at.min, block.galley);
                body.describe(body.next_auto_id(), ui_toolkit::AccessRole::Label, block.text, at);
            }
        });
    });
}

void show_triggers_page(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& state = app.triggers;
    // Has to come first, since everything below reads the store.
    vorlinth_triggers::ensure_triggers_loaded(state, *app.trigger_clock);
    const TriggerPageColors colors = trigger_page_colors(ui, kestrune_ui_kit::current_palette(ui.ctx()));
    // Taken before the dialogs, the toolbar and the panes can touch the rules, and handed to the
    // save at the end as the state to compare with. Taken later, it would miss changes made
    // earlier in the frame.
    const TriggerStoreCheck check = check_trigger_store(state);
    poll_trigger_file_dialogs(app);
    const TriggerToolbarState counts = trigger_toolbar_state(state.store);
    const Rect area = ui.max_rect();
    const Rect page{{area.min.x + 20, area.min.y + 16}, {area.max.x - 20, area.max.y - 16}};
    TriggerToolbarRequests requests;
    const float header = triggers_page_header(ui, page, counts, colors, requests);
    float top = page.min.y + header + 14;
    // Requests are carried out between the header and the panes, so a new rule is in the store
    // when the panes are drawn. The counter in the header was computed before this and catches up
    // on the next frame.
    if (requests.new_rule) add_trigger_rule(app, vorlinth_triggers::Scope{});
    if (requests.insert_built_ins) insert_missing_built_in_rules(state);
    if (requests.file == TriggerFileAction::Export) run_trigger_export(app, ui);
    if (requests.file == TriggerFileAction::Import) run_trigger_import(app, ui);
    // Clearing the selection is all it takes to show the help, because the editor pane falls back
    // to it when no rule is selected.
    if (requests.usage) state.selected_rule.reset();
    // A line across the page under the header, wrapped.
    const auto page_line = [&](const std::string& text, ui_toolkit::Color color, std::string_view id) {
        auto job = ui_toolkit::TextJob::simple(text, {.size = 13, .color = color});
        job.wrap_width = page.width();
        auto galley = ui.layout(job);
        const Rect at = Rect::from_min_size({page.min.x, top}, galley->size);
        ui.painter().text(at.min, galley);
        ui.describe(ui.make_id(id), ui_toolkit::AccessRole::Label, text, at);
        top += galley->size.y + 10;
    };
    if (state.untrusted_rules) {
        const auto language = vorlinth_i18n::current_language();
        page_line(vorlinth_i18n::translate_fmt(
                      language, kUntrustedRulesNotice,
                      vorlinth_i18n::localize_trust_problem(*state.untrusted_rules).render(language)),
                  colors.warning, "trigger-untrusted-rules");
    }
    // Independent of the notice above; when both are present, this one comes second.
    if (state.store_error) page_line(*state.store_error, colors.danger, "trigger-store-error");
    // The bottom never goes above the top, so notices that fill a short window leave the panes
    // with zero height rather than a negative one.
    triggers_page_panes(ui, app, colors, {{page.min.x, top}, {page.max.x, std::max(top, page.max.y)}});
    ui.mark_used(area);
    (void)save_trigger_store_if_changed(state, check, app.trigger_writer());
}

}  // namespace vorlinth_desktop
