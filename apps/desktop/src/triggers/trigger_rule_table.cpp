// The rule table: rows drawn anew each frame from the rule list; only the
// enable boxes, the selection and the column widths are written here, and
// the page saves the rules at the end of the frame.
#include "vorlinth_desktop/triggers/trigger_rule_table.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/check_box.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_app_widgets/trigger_columns.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/triggers/trigger_editor_model.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/scope.hpp"

namespace vorlinth_desktop {

namespace {

std::string rule_table_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// Whole percent, a tie going to the even neighbour.
std::string rule_table_percent(float above) {
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 82.5
    // shows as 82% and 83.5 as 84%.
    return fmt::format("{}%", static_cast<long long>(std::nearbyint(static_cast<double>(above))));
}

// The header: the titles, and the four boundaries that resize the columns
// by dragging and go back to automatic widths on a double click.
void rule_table_header(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors,
                       const vorlinth_app_widgets::TriggerTableColumns& columns, float width) {
    const ui_toolkit::Rect row = ui.allocate({width, 26});
    ui.interact(row, ui.make_id("trigger-table-header"), ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    const float y = row.center().y;
    static constexpr const char* kTitles[5] = {"이름", "언제", "대상", "동작", "마지막 실행"};
    // The 8 taken off each width keeps a title clear of the next column. A column left with less
    // than 8 after that shows no title.
    for (std::size_t i = 0; i < 5; ++i)
        paint_trigger_cell_text(ui, painter, row.min.x + columns.left[i], y, columns.width[i] - 8,
                                rule_table_text(kTitles[i]), {.size = 12}, colors.muted);
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // Both flags are gathered over all four boundaries and acted on after the loop, so the
    // preferences are saved at most once a frame and not at each step of a drag.
    bool reset = false;
    bool drag_ended = false;
    // Boundary n is the right edge of column n - 1, so the fifth column has no handle of its own.
    for (int boundary = 1; boundary <= 4; ++boundary) {
        const std::size_t column = static_cast<std::size_t>(boundary - 1);
        const float e = row.min.x + columns.left[column] + columns.width[column];
        // The grip lies wholly inside the column, in its last 8 points, and the line is drawn down
        // its middle. A column at 40 that is 160 wide, in a row starting at 0, ends at 200: the
        // grip spans 192 to 200 and the line stands at 196.
        const ui_toolkit::Rect hit{{e - 8, y - 13}, {e, y + 13}};
        const ui_toolkit::Id id =
            ui_toolkit::Id::from("trigger-column-resize").with(static_cast<std::uint64_t>(boundary));
        const ui_toolkit::Response response = ui.interact(hit, id, ui_toolkit::Sense::click_and_drag());
        if (response.hovered || response.dragged) ui.set_cursor(ui_toolkit::CursorShape::ResizeHorizontal);
        kestrune_ui_kit::hover_tooltip(ui, response, theme, rule_table_text("끌어서 열 너비 조절 · 두 번 누르면 자동"));
        ui.describe(id, ui_toolkit::AccessRole::Other, fmt::format("trigger-column-resize-{}", boundary), hit);
        if (response.double_clicked) {
            reset = true;
        } else if (response.dragged && response.drag_delta.x != 0 && !reset) {
            // The drag changes the kept widths, not the columns passed in, which were worked out
            // before the header. The header and rows of this frame therefore still agree, and the
            // new width shows in the next one.
            vorlinth_app_widgets::drag_trigger_column(app.kept.trigger_columns, columns, boundary,
                                                      response.drag_delta.x);
        }
        drag_ended = drag_ended || response.drag_stopped;
        const float x = e - 4;
        if (response.hovered || response.dragged) {
            painter.rect({{x - 1, row.min.y}, {x + 1, row.max.y}}, 0, colors.accent);
        } else {
            vorlinth_app_widgets::paint_hairline(painter, false, {{x - 0.5f, y - 7}, {x + 0.5f, y + 7}},
                                                 colors.divider);
        }
    }
    // With no kept widths the columns are laid out automatically again. This comes after the loop
    // so that it also drops what a drag wrote earlier in the same frame.
    if (reset) app.kept.trigger_columns.clear();
    // The snapshot is recorded as written only when save_prefs reports success; save_prefs is not
    // called at all in a frame without a reset or a finished drag.
    if ((reset || drag_ended) && app.save_prefs()) app.prefs_save.written(app.prefs_snapshot());
    painter.line({row.min.x, row.max.y - 0.5f}, {row.max.x, row.max.y - 0.5f}, {1.0f, colors.border});
}

// The name a row shows.
std::string rule_table_name(const vorlinth_triggers::Trigger& rule) {
    // Trimming only decides whether the name counts as empty. A name with blanks around it is
    // shown as typed, and one of blanks alone gets the placeholder.
    return vorlinth_domain::trim_ws(rule.name).empty() ? rule_table_text("이름 없음") : rule.name;
}

// The when column's second line: the condition's summary and, for a
// metric with one, its sustain time.
std::string rule_table_summary(const vorlinth_triggers::Trigger& rule) {
    std::string summary = condition_summary(rule.condition);
    // A metric condition summed up as "90%" with a sustain time of 120 seconds reads "90% · 2분 계속"
    // before translation. A sustain time of 0 adds nothing, and one set on any other kind of
    // condition is left out.
    if (vorlinth_triggers::is_metric_condition(rule.condition.kind()) && rule.sustain_secs != 0)
        summary += " · " + sustain_label(rule.sustain_secs);
    return summary;
}

// What a row needs from outside its rule, worked out before the rows are drawn. The entry at index
// i belongs to the rule at index i, so both lists must keep the same order and length.
struct RuleTableRowFacts {
    std::string scope;
    // Stays false for rules that do not watch a metric, whatever their hosts are doing.
    bool not_collecting = false;
};

// The last-run cell: off, approval wanted, no monitoring, the newest run,
// or never run, the first that applies.
std::pair<std::string, ui_toolkit::Color> rule_table_last_run(const vorlinth_triggers::TriggerState& state,
                                                              const vorlinth_triggers::Trigger& rule,
                                                              const RuleTableRowFacts& facts,
                                                              const TriggerPageColors& colors) {
    // The order decides what is hidden: a rule that is off shows only that, even if its script
    // lacks approval, and a rule wanting approval does not show its newest run.
    if (!rule.enabled) return {rule_table_text("꺼짐"), colors.muted};
    // An approval from before interpreters were approved counts as none.
    if (rule.actions.script &&
        (rule.actions.script->approved_sha256.empty() || !rule.actions.script->approved_interpreter))
        return {rule_table_text("승인 필요"), colors.warning};
    if (facts.not_collecting) return {rule_table_text("수집 안 함"), colors.warning};
    // Runs are found by rule id, not by position, so a result stays with its rule when rows move.
    if (const auto found = state.last_runs.find(rule.id); found != state.last_runs.end())
        return {found->second.label, found->second.ok ? colors.secondary : colors.danger};
    return {rule_table_text("실행 없음"), colors.muted};
}

// One line of a rule's cell, cut to the column; whether it was cut. The
// cell's own tooltip tells the whole (a cut text's own would be a second).
bool paint_rule_cell_line(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, float x, float y, float width,
                          std::string_view text, ui_toolkit::TextFormat font, ui_toolkit::Color color) {
    // Below 8 points nothing is drawn and the answer is false, so a column that narrow gets no
    // tooltip either.
    return width >= 8 && paint_elided_line(ui, y, painter, x, width, text, std::move(font), color).has_value();
}

// A cell's whole text (its lines joined) over it while the pointer is on
// it, when the column cut one of them.
void rule_table_cell_tooltip(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                             const ui_toolkit::Response& row, ui_toolkit::Rect cell, bool cut,
                             std::initializer_list<std::string_view> lines) {
    // The row has a single response for all its cells, so being hovered is not enough: the
    // pointer's position tells which cell is meant.
    if (!cut || !row.hovered) return;
    const auto pointer = ui.input().pointer();
    if (!pointer || !cell.contains(*pointer)) return;
    std::string whole;
    for (const std::string_view text : lines) {
        // Empty lines are skipped so that no separator is left hanging: a kind without a summary
        // shows the kind alone.
        if (text.empty()) continue;
        if (!whole.empty()) whole += " · ";
        whole += text;
    }
    kestrune_ui_kit::hover_tooltip(ui, row, theme, whole);
}

void rule_table_action_icons(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, const vorlinth_triggers::Trigger& rule,
                             float left, float width, float y, ui_toolkit::Color color) {
    float x = left;
    for (const auto icon : rule_action_icons(rule.actions, width)) {
        vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, ui_toolkit::Rect::from_min_size({x, y - 8}, {16, 16}),
                                             icon, color);
        // The step of 22 and the icon size of 16 are the ones rule_action_icons counts with.
        // Changing them in one place only would let icons run past the column or drop some that
        // fit.
        x += 22;
    }
}

// Draws the rows in a scroll area, in list order. Within a row the order matters: a slot is
// reserved for the fill, the box is handled, then the row's response is asked for, and only then
// are fill and texts painted. A click is kept aside until every row is drawn.
void show_rule_rows(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors,
                    const vorlinth_app_widgets::TriggerTableColumns& columns, float width,
                    const std::vector<RuleTableRowFacts>& facts) {
    auto& state = app.triggers;
    auto& rules = state.store.triggers;
    if (rules.empty()) {
        ui.add_space(14);
        const std::string empty = rule_table_text("규칙이 없습니다. 「새 트리거」나 「기본 규칙 넣기」로 만드세요.");
        // Set in from the table's edge, in line with the recent runs' note
        // below.
        constexpr float kInset = 10;
        auto job = ui_toolkit::TextJob::simple(empty, {.size = 13, .color = colors.secondary});
        // The lower bound of 1 keeps the wrap width positive when the table is narrower than its
        // two insets.
        job.wrap_width = std::max(ui.available().width() - 2 * kInset, 1.0f);
        auto galley = ui.layout(job);
        // The height comes from the text already laid out, so a note that wraps over several lines
        // gets the room it needs.
        const ui_toolkit::Rect row = ui.allocate({ui.available().width(), galley->size.y});
        const ui_toolkit::Rect at = ui_toolkit::Rect::from_min_size({row.min.x + kInset, row.min.y}, galley->size);
        ui.painter().text(at.min, galley);
        ui.describe(ui.make_id("trigger-table-empty"), ui_toolkit::AccessRole::Label, empty, at);
        return;
    }
    const ui_toolkit::Rect area = ui.available();
    // Each row is 40 high with 2 between rows and none after the last: three rows take 3 * 42 - 2
    // = 124. The row height and spacing used in the loop must match this, or the scroll range
    // would be off.
    const float content = static_cast<float>(rules.size()) * 42 - 2;
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // Applied after the loop, so all rows of one frame are drawn against the same selection. The
    // new highlight shows from the next frame.
    std::optional<vorlinth_domain::Uuid> clicked;
    ui.scroll_area(ui_toolkit::Id::from("trigger-rows"), area, {width, content}, 16, [&](ui_toolkit::Ui& body) {
        body.set_spacing(2);
        for (std::size_t i = 0; i < rules.size(); ++i) {
            auto& rule = rules[i];
            const ui_toolkit::Rect row = body.allocate({width, 40});
            // Built from the rule's id rather than its index, so the row keeps its identity when
            // rules before it are added or removed.
            const ui_toolkit::Id row_id = ui_toolkit::Id::from("trigger-row").with(rule.id.hyphenated());
            // The box takes its clicks before the row does: switching a
            // rule leaves the selection as it was.
            // The row's fill goes under the box, drawn once the row's hover
            // is known.
            const std::size_t fill_slot = body.painter().reserve();
            const ui_toolkit::Rect box = ui_toolkit::Rect::from_min_size({row.min.x + 8, row.min.y}, {16, 40});
            bool on_box = false;
            body.child(box, row_id.with("enabled"), [&](ui_toolkit::Ui& cell) {
                // The checkbox writes straight into the stored rule, so the name's colour and the
                // last-run cell further down already follow the new state in this frame.
                const auto toggle =
                    kestrune_ui_kit::choice::bare_checkbox(cell, theme, rule.enabled, rule_table_text("사용"), 40);
                // Hovering counts as well as changing: a click with the pointer on the box must
                // not select the row, even in a frame where the value did not flip.
                on_box = toggle.changed || toggle.hovered;
            });
            const ui_toolkit::Response response = body.interact(row, row_id, ui_toolkit::Sense::clickable());
            auto painter = body.painter();
            const bool selected = state.selected_rule == rule.id;
            // Selection wins over hover. A row that is neither gets nothing put into its reserved
            // slot.
            if (selected)
                painter.replace(fill_slot, ui_toolkit::RectShape{.rect = row, .radius = 4, .fill = colors.selection});
            else if (response.hovered)
                painter.replace(fill_slot, ui_toolkit::RectShape{.rect = row, .radius = 4, .fill = colors.hover});
            const float y = row.center().y;
            const float x0 = row.min.x;
            const std::string name = rule_table_name(rule);
            const float name_room = columns.width[0] - 10;
            const bool name_cut = paint_rule_cell_line(body, painter, x0 + 40, y, name_room, name, {.size = 13},
                                                       rule.enabled ? colors.text : colors.muted);
            // What a column cuts shows whole under the pointer.
            rule_table_cell_tooltip(body, theme, response, {{x0 + 40, row.min.y}, {x0 + 40 + name_room, row.max.y}},
                                    name_cut, {name});
            const std::string summary = rule_table_summary(rule);
            const std::string kind = rule_table_text(vorlinth_triggers::condition_kind_label(rule.condition.kind()));
            const float when_x = x0 + columns.left[1];
            // With a summary the kind moves 7 above the row's centre and the summary sits 8 below
            // it; without one the kind stands alone on the centre line.
            const bool kind_cut = paint_rule_cell_line(body, painter, when_x, summary.empty() ? y : y - 7,
                                                       columns.width[1] - 10, kind, {.size = 13}, colors.text);
            const bool summary_cut = paint_rule_cell_line(body, painter, when_x, y + 8, columns.width[1] - 10, summary,
                                                          trigger_mono_font(12), colors.muted);
            // Both lines share one tooltip, so cutting either of them shows the two together.
            rule_table_cell_tooltip(body, theme, response,
                                    {{when_x, row.min.y}, {when_x + columns.width[1] - 10, row.max.y}},
                                    kind_cut || summary_cut, {kind, summary});
            const float target_x = x0 + columns.left[2];
            const bool scope_cut = paint_rule_cell_line(body, painter, target_x, y, columns.width[2] - 10,
                                                        facts[i].scope, {.size = 13}, colors.secondary);
            rule_table_cell_tooltip(body, theme, response,
                                    {{target_x, row.min.y}, {target_x + columns.width[2] - 10, row.max.y}}, scope_cut,
                                    {facts[i].scope});
            rule_table_action_icons(body, painter, rule, x0 + columns.left[3], columns.width[3], y, colors.secondary);
            const auto [last, last_color] = rule_table_last_run(state, rule, facts[i], colors);
            paint_trigger_cell_text(body, painter, x0 + columns.left[4], y, columns.width[4] - 8, last, {.size = 12},
                                    last_color);
            body.describe_selectable(row_id, ui_toolkit::AccessRole::ListItem, name, selected, row);
            // Only the selected row asks for scrolling, and only while the flag is up.
            if (selected && state.reveal_selected_rule) body.scroll_to_rect(row);
            if (response.clicked && !on_box) clicked = rule.id;
        }
    });
    // Cleared once the rows are drawn; left up, it would pull the view back to the selected row
    // each frame and the user could not scroll away.
    state.reveal_selected_rule = false;
    // Without a click the selection stays as it was, so clicking empty space in the table does not
    // clear it.
    if (clicked) state.selected_rule = clicked;
}

}  // namespace

void paint_trigger_cell_text(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, float x, float y, float width,
                             std::string_view text, ui_toolkit::TextFormat font, ui_toolkit::Color color) {
    // Same limit as for the rule cells: a column squeezed below 8 points, or to a negative width,
    // draws no text.
    if (width < 8) return;
    paint_elided_text(ui, y, painter, x, width, text, std::move(font), color);
}

ui_toolkit::TextFormat trigger_mono_font(float size) {
    return {.family = ui_toolkit::monospace_family, .size = size};
}

// The icons come in a fixed order, whatever the width, so a narrow column loses them from the end:
// the webhook's goes first, the bell last.
std::vector<vorlinth_app_widgets::AppIcon> rule_action_icons(const vorlinth_triggers::Actions& actions, float width) {
    std::vector<vorlinth_app_widgets::AppIcon> icons;
    if (actions.notify) icons.push_back(vorlinth_app_widgets::AppIcon::Bell);
    if (actions.sound) icons.push_back(vorlinth_app_widgets::AppIcon::Music);
    if (!actions.send.empty()) icons.push_back(vorlinth_app_widgets::AppIcon::Terminal);
    if (actions.script) icons.push_back(vorlinth_app_widgets::AppIcon::KindCode);
    // A webhook field holding only blanks counts as no webhook and gets no icon.
    if (!vorlinth_domain::trim_ws(actions.webhook).empty()) icons.push_back(vorlinth_app_widgets::AppIcon::Send);
    // 16 points each, 22 apart; once one does not fit, none after it.
    std::size_t fit = 0;
    // The next icon would start at 22 * fit and needs 16 more. A width of 60 holds three (44 + 16
    // = 60), 59 holds two, and anything under 16 none.
    while (fit < icons.size() && 22.0f * static_cast<float>(fit) + 16 <= width)
        ++fit;
    icons.resize(fit);
    return icons;
}

std::string sustain_label(std::uint32_t seconds) {
    const auto language = vorlinth_i18n::current_language();
    // Minutes are used only when they come out whole: 120 becomes 2 minutes, while 90 stays 90
    // seconds and 45 stays 45.
    if (seconds < 60 || seconds % 60 != 0) return vorlinth_i18n::translate_fmt(language, "{0}초 계속", seconds);
    return vorlinth_i18n::translate_fmt(language, "{0}분 계속", seconds / 60);
}

std::string condition_summary(const vorlinth_triggers::Condition& condition) {
    using C = vorlinth_triggers::Condition;
    const auto language = vorlinth_i18n::current_language();
    // The branch is picked at compile time for each kind of condition. An empty result means the
    // row shows the kind's label alone.
    return std::visit(
        [&](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, C::Output>) {
                if (!value.regex) return value.pattern;
                return value.pattern + "  (" + rule_table_text("정규식") + ")";
            } else if constexpr (std::is_same_v<T, C::Idle>) {
                return vorlinth_i18n::translate_fmt(language, "{0}초", value.seconds);
            } else if constexpr (std::is_same_v<T, C::Cpu> || std::is_same_v<T, C::Memory> ||
                                 std::is_same_v<T, C::Disk>) {
                return rule_table_percent(value.above);
            } else if constexpr (std::is_same_v<T, C::CommandFinished>) {
                return vorlinth_i18n::translate_fmt(language, "{0}초 넘게 걸린 명령", value.min_seconds);
            } else if constexpr (std::is_same_v<T, C::Network>) {
                return fmt::format("{} Mbit/s", value.above_mbps);
            } else if constexpr (std::is_same_v<T, C::HostOs>) {
                // The stored id is turned into its family's label. An empty or unknown id matches
                // no family and gives an empty summary.
                for (const auto& family : vorlinth_triggers::kOsFamilies)
                    if (family.id == value.os && !value.os.empty()) return std::string(family.label);
                return {};
            } else {
                // Kinds not named above end here, so a newly added kind still compiles but shows
                // no summary until it gets a branch.
                return {};
            }
        },
        condition.value);
}

// Draws the whole table: row facts first, then the column layout, the header, and the rows. Header
// and rows get the same columns and row width, which keeps the titles over their cells.
void show_rule_table(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors) {
    const float width = ui.available().width();
    // Built once a frame, before the rows: a host's new name and a change of
    // monitoring show at once.
    std::vector<RuleTableRowFacts> facts;
    facts.reserve(app.triggers.store.triggers.size());
    for (const auto& rule : app.triggers.store.triggers) {
        // A metric rule with no host of its scope collecting can never fire.
        const bool metric = vorlinth_triggers::is_metric_condition(rule.condition.kind());
        facts.push_back(
            {.scope = vorlinth_triggers::scope_label(rule.scope, app.vault_view.hosts, app.vault_view.groups),
             .not_collecting = metric && monitoring_coverage(app, rule.scope).collecting == 0});
    }
    const auto columns = vorlinth_app_widgets::trigger_table_columns(app.kept.trigger_columns, width);
    // Columns may reach past the table: with the last one ending at 700 in a table 600 wide, rows
    // are 700 wide. Otherwise they fill the table's width.
    const float row_width = std::max(width, columns.left[4] + columns.width[4]);
    rule_table_header(ui, app, colors, columns, row_width);
    show_rule_rows(ui, app, colors, columns, row_width, facts);
    ui.mark_used(ui.max_rect());
}

}  // namespace vorlinth_desktop
