/*
 * Draws the terminal's search bar and turns its clicks and keys into requests to step or close,
 * which the caller carries out. search_bar_frame paints the card and opens an overlay layer, in
 * which search_bar places the field, the result label and the buttons from left to right. Within a
 * frame the field runs first, then Enter and Escape are taken, then the buttons are handled, so a
 * clicked arrow overrides a step from the keyboard. The caller's TerminalSearchState is changed in
 * place.
 */
#include "vorlinth_terminal_view/terminal_search_bar.hpp"

#include <cmath>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "overlay_layer.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/terminal_hooks.hpp"

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float kBarGap = 4;
constexpr float kBarRowHeight = 28;
constexpr float kQueryWidth = 200;
constexpr float kLabelMinWidth = 64;

// The unconsumed key presses of the frame; Enter and Escape are taken.
SearchBarKeys take_bar_keys(ui_toolkit::Ui& ui) {
    // The walk only collects events. What they mean is worked out afterwards by search_bar_keys,
    // which gets them in order.
    std::vector<ui_toolkit::Event> keys;
    ui.walk_events([&](const ui_toolkit::Event& event) {
        const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
        if (!key || !key->pressed) return ui_toolkit::EventUse::Keep;
        if (key->key != ui_toolkit::Key::Enter && key->key != ui_toolkit::Key::Escape) return ui_toolkit::EventUse::Keep;
        keys.push_back(event);
        return ui_toolkit::EventUse::Consume;
    });
    return search_bar_keys(keys);
}

kestrune_ui_kit::IconCallback terminal_icon_callback(ui_toolkit::Context& ctx, TerminalIcon icon) {
    // The context is captured by reference, so the callback must not outlive it.
    return [&ctx, icon](ui_toolkit::Painter& p, Rect r, ui_toolkit::Color c) { paint_terminal_icon(ctx, p, r, icon, c); };
}

void paint_result_label(ui_toolkit::Ui& ui, Rect box, const vorlinth_terminal::TerminalSearchState& search,
                        const kestrune_ui_kit::Palette& palette) {
    const SearchResultLabel label = search_result_label(search, vorlinth_i18n::current_language());
    if (label.text.empty()) return;
    ui_toolkit::TextFormat format{.size = 12, .color = label.warning ? palette.warning : palette.text_muted};
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(label.text, format);
    job.wrap = false;
    const auto galley = ui.layout(job);
    ui.painter().text({box.min.x, box.center().y - galley->size.y / 2}, galley);
    ui.describe(ui.make_id("search-result"), ui_toolkit::AccessRole::Label, label.text, box);
}

void paint_bar_separator(ui_toolkit::Ui& ui, Rect box, ui_toolkit::Color color) {
    auto painter = ui.painter();
    // Guards the divisions below against a scale of zero.
    const float ppp = ui.pixels_per_point() > 0 ? ui.pixels_per_point() : 1;
    // One physical pixel wide, covering exactly one pixel column.
    const float left = std::floor(box.center().x * ppp) / ppp;
    // At 1.5 pixels per point, a centre at 101 is pixel 151.5, floored to 151. The line then
    // starts at 100.67 and is 0.67 points wide.
    painter.rect({{left, box.min.y + 6}, {left + 1 / ppp, box.max.y - 6}}, 0, color);
}

}  // namespace

// Derived from the widget's id, so that two terminals do not share a field and a caller can find
// the field's focus without drawing the bar.
ui_toolkit::Id search_field_id(ui_toolkit::Id widget) {
    return widget.with("search-field");
}

SearchBarRequests search_bar(ui_toolkit::Ui& ui, ui_toolkit::Id widget, vorlinth_terminal::TerminalSearchState& search,
                             const kestrune_ui_kit::Palette& palette) {
    const auto language = vorlinth_i18n::current_language();
    const auto tr = [language](std::string_view key) { return std::string(vorlinth_i18n::translate(language, key)); };
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    SearchBarRequests requests;
    const ui_toolkit::Id field = search_field_id(widget);
    const Vec2 origin = ui.available().min;
    float x = origin.x;
    // Each call moves x on, so the order of calls is the order on screen and a box must be
    // requested just once per element.
    const auto next_box = [&](float width) {
        const Rect box = Rect::from_min_size({x, origin.y}, {width, kBarRowHeight});
        x += width + kBarGap;
        return box;
    };

    // Noted before the field runs, because the field may give up focus on the very key press that
    // is handled further down.
    const bool had_focus = ui.has_focus(field);
    if (search.focus_query) {
        ui.request_focus(field);
        // The request counts once. Left set, it would pull the focus back to the field in each
        // frame.
        search.focus_query = false;
    }
    bool edited = false;
    ui.child(next_box(kQueryWidth), widget.with("search-field-box"), [&](ui_toolkit::Ui& row) {
        const auto out = kestrune_ui_kit::field::text_edit(
            row,
            {.text = search.query,
             .kind = kestrune_ui_kit::field_kind::Search{.clear_tooltip = tr("검색어 지우기")},
             .id = field,
             .hint = tr("검색"),
             .width_mode = kestrune_ui_kit::WidthMode::Exact,
             .width = kQueryWidth,
             .height = kBarRowHeight},
            theme);
        edited = out.changed;
    });
    if (edited) search_query_edited(search);
    // Without this condition the bar would also swallow Enter and Escape typed into the terminal
    // while it is open.
    if (had_focus || ui.has_focus(field)) {
        const SearchBarKeys keys = take_bar_keys(ui);
        requests.close = keys.close;
        requests.step = keys.step;
        if (keys.refocus) ui.request_focus(field);
    }

    // The box is taken even when the label turns out empty, so the buttons do not shift as results
    // come and go.
    paint_result_label(ui, next_box(kLabelMinWidth), search, palette);

    // The salt becomes part of the button's id and must differ between buttons.
    const auto button = [&](TerminalIcon icon, std::string_view hover, std::string_view salt) {
        return kestrune_ui_kit::icon_button(ui, next_box(kBarRowHeight), widget.with(salt), theme,
                                            terminal_icon_callback(ui.ctx(), icon), tr(hover), true)
            .clicked;
    };
    bool stepped = false;
    if (button(TerminalIcon::SearchUp, "위로 찾기 (Enter)", "search-up")) {
        requests.step = SearchStep::Up;
        stepped = true;
    }
    if (button(TerminalIcon::SearchDown, "아래로 찾기 (Shift+Enter)", "search-down")) {
        requests.step = SearchStep::Down;
        stepped = true;
    }
    // The keyboard goes back to the field, as after Enter: Enter steps on and
    // Escape closes the bar (with no focus left, the terminal would take it
    // and send Escape to the program).
    if (stepped) ui.request_focus(field);
    paint_bar_separator(ui, next_box(1), palette.separator);
    if (button(TerminalIcon::Close, "닫기 (Esc)", "search-close")) requests.close = true;
    // The boxes are placed by hand, so the layout has to be told the space they took. x already
    // includes a gap after the last box, which is taken off: widths of 349 and five gaps of 4 make
    // 369.
    ui.mark_used(Rect{origin, {x - kBarGap, origin.y + kBarRowHeight}});
    return requests;
}

SearchBarRequests search_bar_frame(ui_toolkit::Ui& ui, Rect widget_rect, ui_toolkit::Id widget,
                                   vorlinth_terminal::TerminalSearchState& search,
                                   const kestrune_ui_kit::Palette& palette) {
    const Rect card = search_bar_box(widget_rect);
    auto painter = ui.painter();
    const ui_toolkit::Shadow shadow = ui_toolkit::style(ui.ctx()).visuals.window_shadow;
    // A fully transparent shadow would add a shape that shows nothing.
    if (shadow.color.a != 0)
        painter.shadow(card.translate(shadow.offset).expand(shadow.spread), 8, shadow.blur, shadow.color);
    painter.rect(card, 8, palette.bg_surface, {1, palette.border, ui_toolkit::StrokeKind::Inside});
    SearchBarRequests requests;
    // The nested callbacks fill requests by reference, so they must have run by the time this call
    // returns.
    on_overlay_layer(ui, widget.with("search-bar-layer"), card, [&](ui_toolkit::Ui& layer) {
        layer.child(card.expand(-4), widget.with("search-bar"),
                    [&](ui_toolkit::Ui& inner) { requests = search_bar(inner, widget, search, palette); });
    });
    return requests;
}

}  // namespace vorlinth_terminal_view
