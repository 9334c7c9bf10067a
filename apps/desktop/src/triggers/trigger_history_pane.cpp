// What the rules did: the recent runs under the panes and the saved history
// in the rule table's place. Both only read the history's records, apart
// from clearing them.
#include "vorlinth_desktop/triggers/trigger_history_pane.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/text/text_case.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/triggers/trigger_rule_table.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/history_summary.hpp"

namespace vorlinth_desktop {

namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_app_widgets::ButtonStyle;

// Draws two panes from the trigger state: the log of recent runs, whose header switches the full
// history on and off, and the full history itself. In the full pane the filter bar runs first,
// because it edits the search, the rule and the failures setting and can clear the entries. Only
// then are the entries filtered into a list of pointers, which the rows read within the same
// frame. Clearing the whole history takes two presses within the time below, and the deadline
// between them is kept in the state.
constexpr double kHistoryClearArmSeconds = 4.0;
// Between the filter bar's row and the clear-all button's own row under it.
constexpr float kHistoryFilterRowGap = 8;

// The Korean source text is itself the lookup key, so changing the wording at a call also changes
// which translation is found.
std::string history_pane_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// A label at the cursor, described for assistive technology.
void history_pane_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat font, float wrap) {
    // The wrap width has to be set before layout, since the size of the laid out text is what is
    // then allocated and described.
    auto job = ui_toolkit::TextJob::simple(text, std::move(font));
    job.wrap_width = wrap;
    auto galley = ui.layout(job);
    const Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text, at);
}

// The button's id comes from the salt and not from its label, so a button keeps its identity when
// its label changes, as the view and clear-all buttons do. An empty hover text means no tooltip.
bool history_pane_button(ui_toolkit::Ui& ui, Rect slot, std::string_view salt, ButtonStyle style,
                         vorlinth_app_widgets::AppIcon icon, const std::string& label, bool enabled,
                         std::string_view hover) {
    bool clicked = false;
    ui.child(slot, ui_toolkit::Id::from("trigger-history-button").with(salt), [&](ui_toolkit::Ui& inner) {
        const auto response = vorlinth_app_widgets::icon_text_button(inner, style, icon, label, enabled, 28);
        if (!enabled) inner.mark_access_disabled(response.id);
        if (!hover.empty()) {
            const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(inner.ctx()));
            kestrune_ui_kit::hover_tooltip(inner, response, theme, history_pane_text(hover));
        }
        // A disabled button gives no click, whatever its response says.
        clicked = response.clicked && enabled;
    });
    return clicked;
}

// Lets a caller reserve room before drawing. The height must stay equal to the 28 that
// history_pane_button draws with, and the icon flag must match whether an icon will be passed
// there.
ui_toolkit::Vec2 history_pane_button_size(ui_toolkit::Ui& ui, bool icon, const std::string& label) {
    const ui_toolkit::Vec2 size = vorlinth_app_widgets::icon_text_button_size(ui, icon, label);
    return {size.x, 28};
}

// The header of the log pane; whether "기록 지우기" was pressed.
bool show_history_log_header(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors, Rect row) {
    auto& state = app.triggers;
    auto painter = ui.painter();
    const float y = row.center().y;
    const std::string title = history_pane_text("최근 실행");
    // Laid out ahead of the note, because the heading's width decides where the note starts.
    auto heading = ui.layout(ui_toolkit::TextJob::simple(title, {.size = 13, .color = colors.text}));
    painter.text({row.min.x, y - heading->size.y / 2}, heading);
    ui.describe(ui.make_id("trigger-log-title"), ui_toolkit::AccessRole::Label, title,
                Rect::from_min_size({row.min.x, y - heading->size.y / 2}, heading->size));
    auto note =
        ui.layout(ui_toolkit::TextJob::simple(history_pane_text("마지막 50건"), {.size = 12, .color = colors.muted}));
    painter.text({row.min.x + heading->size.x + 8, y - note->size.y / 2}, note);
    // show_history_log_buttons: right to left from the row's end.
    float right = row.max.x;
    // The label and the icon name the view a press leads to, not the one being shown.
    const std::string view = history_pane_text(state.full_history_open ? "규칙 목록" : "전체 기록");
    const auto view_size = history_pane_button_size(ui, true, view);
    if (history_pane_button(
            ui, {{right - view_size.x, y - 14}, {right, y + 14}}, "view", ButtonStyle::Ghost,
            state.full_history_open ? vorlinth_app_widgets::AppIcon::ListView : vorlinth_app_widgets::AppIcon::History,
            view, true, "이 기기에 30일 · 최대 2,000건 남깁니다(요약만)"))
        state.full_history_open = !state.full_history_open;
    // The next button ends 8 points left of this one: from a right edge of 600, a button 90 wide
    // moves the edge to 502.
    right -= view_size.x + 8;
    // With nothing to clear there is no second button. The view switch has been handled by now, so
    // it works with an empty log too.
    if (state.recent_runs.empty()) return false;
    const std::string clear = history_pane_text("기록 지우기");
    const auto clear_size = history_pane_button_size(ui, false, clear);
    return history_pane_button(ui, {{right - clear_size.x, y - 14}, {right, y + 14}}, "clear-log", ButtonStyle::Ghost,
                               vorlinth_app_widgets::AppIcon::None, clear, true,
                               "아래 최근 실행만 지웁니다(저장된 실행 기록은 남음)");
}

void show_recent_run_rows(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors, Rect list) {
    const auto& runs = app.triggers.recent_runs;
    // Rows have a fixed height of 24, so the scrollable height follows from the count: 50 runs
    // make 1,200 points.
    const float content = static_cast<float>(runs.size()) * 24;
    ui.scroll_area(ui_toolkit::Id::from("trigger-log"), list, {list.width(), content}, 16, [&](ui_toolkit::Ui& body) {
        // Any spacing between rows would make them taller together than the content height worked
        // out above.
        body.set_spacing(0);
        const float width = list.width();
        for (const auto& run : runs) {
            const Rect row = body.allocate({width, 24});
            auto painter = body.painter();
            const float x = row.min.x;
            const float y = row.center().y;
            // The dot and the summary both take their colour from the run's result, so a failure
            // stands out at both ends of the row.
            painter.circle({x + 4, y}, 3.5f, run.ok ? colors.success : colors.danger);
            // The columns sit at fixed offsets: the time takes 14 to 84, the name 88 to 238, and
            // the summary starts at 246 and ends 4 points before the row's edge. Widening one
            // means moving those after it.
            paint_trigger_cell_text(body, painter, x + 14, y, 70, run.time, trigger_mono_font(12), colors.muted);
            paint_trigger_cell_text(body, painter, x + 88, y, 150, run.name, {.size = 13}, colors.text);
            paint_trigger_cell_text(body, painter, x + 246, y, row.max.x - x - 250, run.summary, trigger_mono_font(12),
                                    run.ok ? colors.secondary : colors.danger);
            body.describe(body.next_auto_id(), ui_toolkit::AccessRole::ListItem, run.name + " · " + run.summary, row);
        }
    });
}

std::string history_rule_filter_name(const vorlinth_triggers::TriggerState& state) {
    if (state.history_rule_filter) {
        const auto& rules = state.store.triggers;
        const auto found = std::ranges::find(rules, *state.history_rule_filter, &vorlinth_triggers::Trigger::id);
        if (found != rules.end()) return found->name;
    }
    return history_pane_text("모든 규칙");
}

// Fills the open list and tells whether an item was clicked in this frame; clicking the item
// already chosen counts as well.
bool show_history_rule_choices(ui_toolkit::Ui& ui, vorlinth_triggers::TriggerState& state) {
    kestrune_ui_kit::apply_form_style(ui);
    bool chosen = false;
    // Having no filter is itself a choice, so this item is marked whenever the optional is empty.
    if (vorlinth_app_widgets::menu_choice_item(ui, history_pane_text("모든 규칙"), !state.history_rule_filter)
            .clicked) {
        state.history_rule_filter.reset();
        chosen = true;
    }
    for (const auto& rule : state.store.triggers) {
        // An empty optional equals no id, so no rule is marked while all rules are shown.
        if (vorlinth_app_widgets::menu_choice_item(ui, rule.name, state.history_rule_filter == rule.id).clicked) {
            state.history_rule_filter = rule.id;
            chosen = true;
        }
    }
    return chosen;
}

// Where the filter bar's items go: left to right, 8 points apart, each
// that does not fit beside the ones before starting a row of its own under
// them, so that none runs off the pane's edge.
struct HistoryFilterFlow {
    // Declared first because the defaults below are computed from it, and members are initialised
    // in the order they are declared.
    Rect bar;
    float x = bar.min.x;
    float top = bar.min.y;
    // Starts at the bar's own lower edge, so the result is at least the bar's height.
    float bottom = bar.max.y;

    // Gives the item's top left corner and moves on past it. In a bar from 0 to 400 and 28 high,
    // widths of 220 and 160 go to x 0 and 228, leaving x at 396. A third item 90 wide would end at
    // 486, so it goes to x 0 on a row starting at 36, and the bottom becomes 64.
    Vec2 place(Vec2 size) {
        // The first test keeps an item wider than the bar on the row it starts, since moving it
        // down would gain no room and leave an empty row.
        if (x > bar.min.x && x + size.x > bar.max.x) {
            x = bar.min.x;
            top = bottom + kHistoryFilterRowGap;
        }
        const Vec2 at{x, top};
        x += size.x + 8;
        // The tallest item decides where the row ends, and with it where the next row starts.
        bottom = std::max(bottom, top + size.y);
        return at;
    }
};

// The filter bar: the search, the rule filter, "실패만" and the clear-all
// button, in as many rows as the pane's width needs. Gives the bar's bottom.
float show_history_filter_bar(ui_toolkit::Ui& ui, DesktopApp& app, Rect bar) {
    auto& state = app.triggers;
    const auto& clock = *app.trigger_clock;
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // The items are placed in the order they are drawn, and each position depends on the sizes
    // placed before it, so reordering the calls reorders the bar.
    HistoryFilterFlow flow{bar};
    // In a pane narrower than 220 the field shrinks to the bar's width, since starting a new row
    // could not make it fit.
    const float search_width = std::min(bar.width(), 220.0f);
    const Vec2 search_at = flow.place({search_width, 28});
    ui.child(Rect::from_min_size(search_at, {search_width, 28}), ui_toolkit::Id::from("trigger-history-search"),
             [&](ui_toolkit::Ui& inner) {
                 vorlinth_app_widgets::search_field(inner, state.history_query, history_pane_text("실행 기록 찾기"),
                                                    search_width, 28);
             });
    const float rule_width = std::min(bar.width(), 160.0f);
    const Vec2 rule_at = flow.place({rule_width, 28});
    ui.child(Rect::from_min_size(rule_at, {rule_width, 28}), ui_toolkit::Id::from("trigger-history-rule-slot"),
             [&](ui_toolkit::Ui& inner) {
                 const std::string shown = history_rule_filter_name(state);
                 // The list's height counts one item more than there are rules, for the entry that
                 // shows all of them: 3 rules make 4 items of 26, or 104 points.
                 kestrune_ui_kit::choice::ComboSpec spec{
                     .id = ui_toolkit::Id::from("trigger-history-rule"),
                     .width = rule_width,
                     .height = 28,
                     .selected = inner.layout(ui_toolkit::TextJob::simple(shown, theme.font(13))),
                     .list_content_height = 26.0f * static_cast<float>(state.store.triggers.size() + 1)};
                 const auto response = kestrune_ui_kit::choice::combo_box(
                     inner, theme, spec, [&](ui_toolkit::Ui& list) { return show_history_rule_choices(list, state); });
                 inner.describe(spec.id, ui_toolkit::AccessRole::ComboBox, shown, response.rect);
             });
    // The check box's width is known once drawn: last frame's places it.
    const ui_toolkit::Id failures_id = ui_toolkit::Id::from("trigger-history-failures");
    // Kept in the Ui's memory from frame to frame, with 90 standing in until the first
    // measurement. It is held by reference so that the assignment inside the child updates the
    // stored width.
    float& failures_width = ui.memory().get_or<float>(failures_id.with("width"), 90.0f);
    const Vec2 failures_at = flow.place({failures_width, 28});
    // The slot runs to the bar's edge instead of using the stored width, so an outdated width does
    // not limit the box while it is being measured.
    ui.child(Rect{failures_at, {bar.max.x, failures_at.y + 28}}, failures_id, [&](ui_toolkit::Ui& inner) {
        const auto response =
            kestrune_ui_kit::choice::checkbox(inner, theme, state.history_failures_only, history_pane_text("실패만"));
        // The button after the check box was placed by the old width, so a change needs one more
        // frame. The half point of tolerance keeps tiny differences from asking for repaints
        // without end.
        if (std::abs(response.rect.width() - failures_width) > 0.5f) {
            failures_width = response.rect.width();
            inner.request_repaint();
        }
    });
    // Read before the button is drawn, so the label belongs to the state the press is judged by. A
    // press that arms the button changes its label from the next frame on.
    const bool armed = clear_all_history_armed(state, clock);
    const std::string clear = history_pane_text(armed ? "한 번 더 누르면 모두 지웁니다" : "모든 기록 지우기");
    const auto size = history_pane_button_size(ui, true, clear);
    // Both labels decide the row, so that arming the button moves nothing.
    const std::string other = history_pane_text(armed ? "모든 기록 지우기" : "한 번 더 누르면 모두 지웁니다");
    const float widest = std::max(size.x, history_pane_button_size(ui, true, other).x);
    // The wider of the two labels takes the space in the flow, while the button itself is drawn at
    // the size of its current label.
    const Vec2 at = flow.place({widest, size.y});
    // Disabled while the history is empty, so neither arming nor clearing can start without
    // entries.
    if (history_pane_button(ui, Rect::from_min_size(at, size), "clear-all", ButtonStyle::Danger,
                            vorlinth_app_widgets::AppIcon::Trash, clear, !state.history.entries.empty(), "")) {
        // True only for the press that cleared the entries. The repaint then brings the button
        // back to its resting label.
        if (press_clear_all_history(state, clock)) ui.request_repaint_after(0.25);
    }
    // Asked again, since the press above may just have armed the button. The repaints while it is
    // armed let the label fall back after the deadline without any input.
    if (clear_all_history_armed(state, clock)) ui.request_repaint_after(0.25);
    return flow.bottom;
}

// Draws only the rows the scroll area asks for, from first up to but not including last, so a long
// history does not lay out all of its texts in each frame.
void show_history_rows(ui_toolkit::Ui& ui, const TriggerPageColors& colors,
                       const std::vector<const vorlinth_triggers::HistoryEntry*>& listed, std::uint64_t now_ms,
                       Rect list, float width) {
    // The scroll area finds the visible rows from this height, so each slot has to take exactly
    // one pitch. The row is painted in the top 26 points and the rest is the gap.
    const float pitch = 26 + ui.spacing();
    ui.scroll_rows(ui_toolkit::Id::from("trigger-history-rows"), list, pitch, listed.size(),
                   [&](ui_toolkit::Ui& body, std::size_t first, std::size_t last) {
                       for (std::size_t i = first; i < last; ++i) {
                           const auto& entry = *listed[i];
                           // Kept as its case, said in the language of now.
                           const auto language = vorlinth_i18n::current_language();
                           const std::string terminal = vorlinth_triggers::shown_history_terminal(entry, language);
                           const std::string summary = vorlinth_triggers::shown_history_summary(entry, language);
                           const Rect slot = body.allocate({width, pitch});
                           const Rect row = Rect::from_min_size(slot.min, {width, 26});
                           auto painter = body.painter();
                           const float x = row.min.x;
                           const float y = row.center().y;
                           painter.circle({x + 6, y}, 3.5f, entry.ok ? colors.success : colors.danger);
                           paint_trigger_cell_text(body, painter, x + 16, y, 96,
                                                   vorlinth_triggers::history_time_label(entry.at_ms, now_ms),
                                                   trigger_mono_font(12), colors.muted);
                           // These column positions are repeated in the headings of
                           // show_full_history_pane and must be changed together with them. At a
                           // width of 800 the name starts at 120, the terminal at 312 and the
                           // result at 488.
                           paint_trigger_cell_text(body, painter, x + 120, y, 0.24f * width - 8, entry.name,
                                                   {.size = 13}, colors.text);
                           paint_trigger_cell_text(body, painter, x + 120 + 0.24f * width, y, 0.22f * width - 8,
                                                   terminal, {.size = 13}, colors.secondary);
                           // 0.46 is the sum of the name's 0.24 and the terminal's 0.22, so the
                           // summary begins where those two columns end.
                           const float summary_x = x + 120 + 0.46f * width;
                           paint_trigger_cell_text(body, painter, summary_x, y, row.max.x - summary_x - 4, summary,
                                                   {.size = 13}, entry.ok ? colors.secondary : colors.danger);
                           body.describe(body.next_auto_id(), ui_toolkit::AccessRole::ListItem,
                                         entry.name + " · " + terminal + " · " + summary, row);
                       }
                   });
}

}  // namespace

// Goes from the last entry to the first, so the list is in reverse order of storage. The pointers
// lead into the given entries and hold only as long as these are not changed or cleared. The
// filters add up: an entry has to pass all that are set.
std::vector<const vorlinth_triggers::HistoryEntry*> filter_trigger_history(
    std::span<const vorlinth_triggers::HistoryEntry> entries, std::string_view query,
    const std::optional<vorlinth_domain::Uuid>& rule, bool failures_only) {
    // Prepared once for the whole pass. history_row_matches lowers the entry's texts but not the
    // needle, so an unlowered needle with capitals would find nothing.
    const std::string needle = kestrune_ui_kit::lower_text(vorlinth_domain::trim_ws(query));
    std::vector<const vorlinth_triggers::HistoryEntry*> listed;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // The plain comparisons come before the text search, which has to build and lower the
        // shown texts of each entry it looks at.
        if (rule && it->trigger != *rule) continue;
        if (failures_only && it->ok) continue;
        if (!history_row_matches(needle, *it)) continue;
        listed.push_back(&*it);
    }
    return listed;
}

// Expects a needle that is already trimmed and lowered, as filter_trigger_history passes it. An
// empty needle matches any entry, and otherwise one of the three texts has to contain it.
bool history_row_matches(std::string_view needle, const vorlinth_triggers::HistoryEntry& entry) {
    if (needle.empty()) return true;
    const auto has = [&](const std::string& text) {
        return kestrune_ui_kit::lower_text(text).find(needle) != std::string::npos;
    };
    // The texts as the rows show them.
    const auto language = vorlinth_i18n::current_language();
    return has(entry.name) || has(vorlinth_triggers::shown_history_terminal(entry, language)) ||
           has(vorlinth_triggers::shown_history_summary(entry, language));
}

// A deadline that has passed is not removed from the state; it simply no longer counts. At the
// exact deadline the button is already unarmed.
bool clear_all_history_armed(const vorlinth_triggers::TriggerState& state,
                             const vorlinth_triggers::TriggerClock& clock) {
    return state.clear_history_armed_until && clock.monotonic_now() < *state.clear_history_armed_until;
}

// The first press only arms and gives false; a second one before the deadline clears and gives
// true. Armed at second 10, the button clears on a press at 13.9, while a press at 14 arms it
// again until 18.
bool press_clear_all_history(vorlinth_triggers::TriggerState& state, const vorlinth_triggers::TriggerClock& clock) {
    if (!clear_all_history_armed(state, clock)) {
        // The cast is needed because a count of seconds held as a double does not convert
        // implicitly to the clock's whole ticks.
        state.clear_history_armed_until =
            clock.monotonic_now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(kHistoryClearArmSeconds));
        return false;
    }
    // Disarmed along with the clearing, so the next press has to arm the button again.
    state.clear_history_armed_until.reset();
    vorlinth_triggers::clear_trigger_history(state, clock);
    return true;
}

void show_history_log_pane(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors) {
    const Rect pane = ui.max_rect();
    const Rect header = Rect::from_min_size(pane.min, {pane.width(), 30});
    // The header reports the press and the pane carries it out before the list is drawn, so the
    // cleared log shows its empty text in this same frame. The saved history is not touched.
    const bool clear = show_history_log_header(ui, app, colors, header);
    if (clear) app.triggers.recent_runs.clear();
    // In a pane less than 32 high the list would end above its start; the max gives it a height of
    // 0 instead.
    const Rect list{{pane.min.x, header.max.y + 2}, {pane.max.x, std::max(pane.max.y, header.max.y + 2)}};
    if (app.triggers.recent_runs.empty()) {
        ui.child(list, ui_toolkit::Id::from("trigger-log-empty"), [&](ui_toolkit::Ui& inner) {
            history_pane_label(inner, history_pane_text("아직 실행한 규칙이 없습니다."),
                               {.size = 13, .color = colors.muted}, list.width());
        });
    } else {
        show_recent_run_rows(ui, app, colors, list);
    }
    // Claims the whole pane, so its size in the layout does not depend on how many rows were
    // drawn.
    ui.mark_used(pane);
}

void show_full_history_pane(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors) {
    auto& state = app.triggers;
    const Rect pane = ui.max_rect();
    const Rect bar = Rect::from_min_size(pane.min, {pane.width(), 28});
    // The bar may take several rows, so all that follows is placed from the bottom it returns. It
    // has to run before the filtering, which reads the settings it edits.
    float y = show_history_filter_bar(ui, app, bar) + 4;
    // Points into the state's entries, so nothing between here and the drawing of the rows may add
    // or remove any.
    const auto listed = filter_trigger_history(state.history.entries, state.history_query, state.history_rule_filter,
                                               state.history_failures_only);
    const std::string count =
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                     "{0}건 / 전체 {1}건 · 30일까지 이 기기에만 · 맞은 출력 줄 같은 원문은 남기지 않음",
                                     listed.size(), state.history.entries.size());
    auto painter = ui.painter();
    auto count_job = ui_toolkit::TextJob::simple(count, {.size = 12, .color = colors.muted});
    // The count can wrap in a narrow pane, so its laid out height, not a fixed one, decides where
    // the headings go.
    count_job.wrap_width = pane.width();
    auto count_galley = ui.layout(count_job);
    painter.text({pane.min.x, y}, count_galley);
    ui.describe(ui.make_id("trigger-history-count"), ui_toolkit::AccessRole::Label, count,
                Rect::from_min_size({pane.min.x, y}, count_galley->size));
    y += count_galley->size.y + 4;
    const float width = pane.width();
    const Rect head = Rect::from_min_size({pane.min.x, y}, {width, 26});
    const float hy = head.center().y;
    const float x = head.min.x;
    // Drawn with the offsets and widths of the rows' columns: 104 - 8 is the 96 the rows give the
    // time.
    paint_trigger_cell_text(ui, painter, x + 16, hy, 104 - 8, history_pane_text("시각"), {.size = 12}, colors.muted);
    paint_trigger_cell_text(ui, painter, x + 120, hy, 0.24f * width - 8, history_pane_text("규칙"), {.size = 12},
                            colors.muted);
    paint_trigger_cell_text(ui, painter, x + 120 + 0.24f * width, hy, 0.22f * width - 8, history_pane_text("터미널"),
                            {.size = 12}, colors.muted);
    paint_trigger_cell_text(ui, painter, x + 120 + 0.46f * width, hy, head.max.x - (x + 120 + 0.46f * width),
                            history_pane_text("결과"), {.size = 12}, colors.muted);
    painter.line({head.min.x, head.max.y - 0.5f}, {head.max.x, head.max.y - 0.5f}, {1.0f, colors.border});
    y = head.max.y;
    // Keeps the list from getting a negative height when the bar and the headings already fill the
    // pane.
    const Rect list{{pane.min.x, y}, {pane.max.x, std::max(y, pane.max.y)}};
    // Covers both an empty history and filters that let nothing through; the count above tells the
    // two apart.
    if (listed.empty()) {
        ui.child(list, ui_toolkit::Id::from("trigger-history-empty"), [&](ui_toolkit::Ui& inner) {
            inner.add_space(12);
            history_pane_label(inner, history_pane_text("실행 기록이 없습니다."),
                               {.size = 13, .color = colors.secondary}, list.width());
        });
    } else {
        // Wall time in Unix milliseconds, to be set against the entries' at_ms; the monotonic
        // clock used for arming has no relation to dates. Read once, so the rows of a frame are
        // all labelled from the same moment.
        const std::uint64_t now_ms = vorlinth_triggers::unix_millis(app.trigger_clock->wall_now());
        show_history_rows(ui, colors, listed, now_ms, list, width);
    }
    ui.mark_used(pane);
}

}  // namespace vorlinth_desktop
