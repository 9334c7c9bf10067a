/*
 * Builds pick lists out of menu entries with a tick, plus a button that opens such a list of
 * languages below itself. The rows all come from checked_entry, and a pick is reported through an
 * optional that stays untouched until a row is clicked. Only language_menu keeps state between
 * frames, its open flag in ui.memory; the current choice is passed in on each call, so applying a
 * pick is up to the caller.
 */
#include "kestrune_ui_kit/menus/menu_choices.hpp"

#include <algorithm>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"

namespace kestrune_ui_kit::menu {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float language_list_offset = 200, language_list_min_width = 190, language_list_max_height = 250;

ui_toolkit::Response checked_entry(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view label,
                                   const IconCallback& icon, bool selected) {
    // check_state is set even when false, so item() reserves the tick's column on unselected rows
    // too and the rows keep equal widths.
    auto resp = item(ui, theme, MenuItem{.icon = icon, .label = std::string(label), .height = 22, .check_state = selected});
    // item() has already described the row as a MenuItem; this adds a ListItem description under
    // the same id, which is known only once item() returns.
    ui.describe_selectable(resp.id, ui_toolkit::AccessRole::ListItem, std::string(label), selected, resp.rect);
    return resp;
}

// Looks at presses of any pointer button, consumed ones included. language_menu passes its button
// as the second rectangle: a press there must not close the list, or the click that follows would
// open it again.
bool pressed_outside(ui_toolkit::Ui& ui, Rect a, Rect b) {
    for (const auto& e : ui.input().events())
        if (const auto* p = std::get_if<ui_toolkit::PointerButtonEvent>(&e);
            p && p->pressed && !a.contains(p->pos) && !b.contains(p->pos))
            return true;
    return false;
}

void paint_language_button(ui_toolkit::Ui& ui, const WidgetTheme& theme, const IconCallback& icon, Rect r,
                           const std::shared_ptr<const ui_toolkit::Galley>& text, bool lit) {
    auto p = ui.painter();
    if (lit) p.rect(r, 6, theme.hover);
    const Color content = lit ? theme.text : theme.text_muted;
    // The offsets add up to the 54 that language_menu allows beside the text: 8 before the icon,
    // 22 for icon and gap, 11 to the chevron's middle and 13 after it. Text 60 wide makes a button
    // of 114 with the chevron centred at 101.
    const float x0 = r.min.x + 8, cy = r.center().y;
    if (icon) icon(p, Rect::from_min_size({x0, cy - 8}, {16, 16}), content);
    p.set_text_color(content);
    p.text({x0 + 22, cy - text->size.y / 2}, text);
    paint_chevron_line(p, {x0 + 22 + text->size.x + 11, cy}, 6, 3.5f, content, 1.5f);
}

}  // namespace

ui_toolkit::Response choice_item(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view label,
                                 const IconCallback& icon, bool selected) {
    return checked_entry(ui, theme, label, icon, selected);
}

void index_choices(ui_toolkit::Ui& ui, float width, std::span<const std::string> texts, const WidgetTheme& theme,
                   std::size_t current, std::optional<std::size_t>& result) {
    ui.child(Rect::from_min_size(ui.available().min, {width, ui.available().height()}), ui.make_id("index_choices"),
             [&](ui_toolkit::Ui& ui) {
                 ui.set_spacing(0);
                 // Claims the width at zero height, so the list keeps it even when texts is empty.
                 ui.mark_used(Rect::from_min_size(ui.available().min, {width, 0}));
                 for (std::size_t i = 0; i < texts.size(); ++i)
                     if (checked_entry(ui, theme, texts[i], nullptr, i == current).clicked) result = i;
             });
}

// Rows show the label but are compared and reported by key. A click on the current key leaves
// result as it was.
void key_choices(ui_toolkit::Ui& ui, std::span<const std::pair<std::string, std::string>> entries,
                 const WidgetTheme& theme, std::string_view current, std::optional<std::string>& result) {
    ui.set_spacing(0);
    for (const auto& [key, label] : entries)
        if (checked_entry(ui, theme, label, nullptr, key == current).clicked && key != current) result = key;
}

LanguageMenuOutput language_menu(ui_toolkit::Ui& ui, const WidgetTheme& theme, const IconCallback& icon,
                                 std::span<const std::string> choices, std::size_t current, std::string_view label) {
    LanguageMenuOutput out;
    // An index past the end shows an empty text and ticks no row.
    const std::string shown = current < choices.size() ? choices[current] : std::string();
    auto text_job = ui_toolkit::TextJob::simple(shown, {.size = 12.5f});
    text_job.wrap = false;
    const auto text = ui.layout(text_job);
    const Rect button = ui.allocate({text->size.x + 54, 28});
    // The label is part of the id, so menus with different labels keep separate open flags.
    const Id id = ui.make_id("kestrune_ui_kit::menu::language").with(label);
    out.response = ui.interact(button, id, ui_toolkit::Sense::focusable());
    const Id open_key = id.with("kestrune_ui_kit::menu::language_open");
    const bool* stored_open = ui.memory().get<bool>(open_key);
    bool open = stored_open && *stored_open;
    // Toggled before drawing, so the list appears in the same frame as the click.
    if (out.response.clicked) open = !open;
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(label) + ": " + shown, button);
    paint_language_button(ui, theme, icon, button, text, open || out.response.hovered);

    if (open) {
        const Id area = id.with("kestrune_ui_kit::menu::language_area");
        const Color shadow = theme.dark ? Color{0, 0, 0, 120} : Color{3, 5, 7, 41};
        // 22 is the row height set in checked_entry and must change with it. Five choices give a
        // view of 110; twelve need 264, so the view stops at 250 and scrolls.
        const float rows_height = 22.0f * static_cast<float>(choices.size());
        const float view_height = std::min(rows_height, language_list_max_height);
        // The frame is 190 + 16 = 206 wide and starts 200 left of the button's right edge, so it
        // ends 6 beyond that edge.
        out.list_rect = ui.area(
            {.id = area, .order = ui_toolkit::Order::Foreground, .fixed_pos = Vec2{button.max.x - language_list_offset, button.max.y + 4}},
            [&](ui_toolkit::Ui& ui) {
                const Rect frame = Rect::from_min_size(ui.available().min,
                                                       {language_list_min_width + 16, view_height + 16});
                auto p = ui.painter();
                p.shadow(frame.translate({0, 10}), 4, 28, shadow);
                p.rect(frame, 4, theme.surface, {1, theme.border});
                // Claims the whole frame with its 8 of padding on each side, so that list_rect,
                // tested for outside presses below, covers more than the rows.
                ui.allocate(frame.size());
                const Rect view = Rect::from_min_size(frame.min + Vec2{8, 8}, {language_list_min_width, view_height});
                ui.scroll_area(area.with("rows"), view, {language_list_min_width, rows_height}, 22,
                               [&](ui_toolkit::Ui& ui) {
                                   index_choices(ui, language_list_min_width, choices, theme, current, out.picked);
                               });
            });
        out.shown = true;
        // The list is already drawn, so closing shows from the next frame on and out.shown stays
        // true in this one. After a pick, Escape is not consumed.
        if (out.picked || ui.consume_key({}, ui_toolkit::Key::Escape) || pressed_outside(ui, out.list_rect, button))
            open = false;
    }
    ui.memory().insert(open_key, open);
    return out;
}

}  // namespace kestrune_ui_kit::menu
