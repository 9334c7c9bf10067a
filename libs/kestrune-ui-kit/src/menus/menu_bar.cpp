#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/menus/menu.hpp"

namespace kestrune_ui_kit::menu {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float title_height = 28, title_gap = 2, title_pad = 18;

std::shared_ptr<const ui_toolkit::Galley> title_text(ui_toolkit::Ui& ui, const std::string& text, Color color) {
    ui_toolkit::TextFormat f;
    f.size = 13;
    f.color = color;
    auto job = ui_toolkit::TextJob::simple(text, f);
    job.wrap = false;
    return ui.layout(job);
}

Id popup_id(Id bar) {
    return bar.with("popup");
}

// Overflow: the hidden titles as entries leading to their menus.
void content_dispatch(ui_toolkit::Ui& ui, Id bar, std::pair<bool, std::size_t> fit, std::span<const std::string> titles,
                      const KitColors& colors, const MenuContent& content, std::size_t open) {
    if (!fit.first || open != fit.second) {
        content(ui, open);
        return;
    }
    const Id sub = bar.with("overflow_sub");
    for (std::size_t i = fit.second; i < titles.size(); ++i) {
        auto r = item(ui, titles[i], colors, item_height, true);
        if (r.clicked || (r.hovered && r.pointer_moved)) {
            ui.memory().insert(sub, i);
            ui.open_child_popup(sub);
        }
        const std::size_t* shown = ui.memory().get<std::size_t>(sub);
        if (shown && *shown == i)
            ui.popup(
                sub, {r.rect.max.x, r.rect.min.y},
                [&](ui_toolkit::Ui& ui) { popup_body(ui, sub, [&](ui_toolkit::Ui& ui) { content(ui, i); }); }, false);
    }
}

void paint_popup_frame(ui_toolkit::Ui& ui, Id popup, const KitColors& colors) {
    if (auto last = ui.last_area_rect(popup))
        ui.painter().rect(last->expand(0), 8, colors.slots[0], {1, colors.slots[3]});
}

}  // namespace

float titles_width(ui_toolkit::Ui& ui, std::span<const std::string> titles) {
    if (titles.empty()) return 0;
    float sum = title_gap * static_cast<float>(titles.size() - 1);
    for (const std::string& t : titles)
        sum += title_text(ui, t, {})->size.x + title_pad;
    return sum;
}

std::pair<bool, std::size_t> fit_titles(ui_toolkit::Ui& ui, std::span<const std::string> titles, float width) {
    if (titles_width(ui, titles) <= width) return {false, titles.size()};
    const float more = title_text(ui, std::string(overflow_title), {})->size.x + title_pad;
    for (std::size_t k = titles.size(); k-- > 0;) {
        const float w = titles_width(ui, titles.first(k)) + (k > 0 ? title_gap : 0) + more;
        if (w <= width) return {true, k};
    }
    return {true, 0};
}

std::optional<std::size_t> highlighted_title(ui_toolkit::Context& ctx, Id bar) {
    auto* s = ctx.memory().get<MenuBarState>(bar);
    if (!s) return std::nullopt;
    return s->open ? s->open : s->keyboard_focus;
}

BarResult bar(ui_toolkit::Ui& ui, Id id, std::span<const std::string> all_titles, const KitColors& colors,
              bool keyboard, Placement placement, const MenuContent& content) {
    const Rect avail = ui.available();
    const float allowed = placement == Placement::Header ? std::max(72.0f, avail.width() - 560) : avail.width() - 16;
    const auto fit = fit_titles(ui, all_titles, allowed);
    std::vector<std::string> titles(all_titles.begin(), all_titles.begin() + static_cast<std::ptrdiff_t>(fit.second));
    if (fit.first) titles.emplace_back(overflow_title);
    const std::size_t n = titles.size();

    Rect row;
    if (placement == Placement::Header) {
        const float* centre = ui.memory().get<float>(Id::from("kestrune-header-menu-center"));
        const float c = centre ? *centre : avail.center().y;
        row = {{avail.min.x, c - title_height / 2},
               {avail.min.x + std::min(titles_width(ui, titles), allowed), c + title_height / 2}};
    } else {
        const Rect panel = ui.allocate({avail.width(), std::min(30.0f, avail.height())});
        if (colors.slots[0].a != 0) ui.painter().rect(panel, 0, colors.slots[0]);
        row = {{panel.min.x + 8, panel.center().y - title_height / 2},
               {panel.max.x - 8, panel.center().y + title_height / 2}};
    }

    MenuBarState s = ui.memory().get_or_default<MenuBarState>(id);
    // A disabled bar (a dialog is up) shows its titles but opens nothing,
    // and a menu left open closes.
    const bool enabled = ui.enabled();
    if (!enabled) {
        s.open.reset();
        ui.close_popup(popup_id(id));
    }
    if (s.open && *s.open >= n) s.open.reset();
    if (s.keyboard_focus && *s.keyboard_focus >= n) s.keyboard_focus.reset();
    bool opened_by_keys = false;
    if (n == 0 || !keyboard || !enabled) {
        s.keyboard_focus.reset();
        s.keyboard_flags[0] = false;
        // An Alt held as a dialog came (the window manager's Alt+F4 asks the
        // quit question, and the program never sees the F4) is no tap once
        // the dialog is gone: the keyboard stays where it was.
        s.alt_down = false;
        s.alt_clean = false;
    } else {
        opened_by_keys = bar_keys(ui, id, s, n);
    }
    const Id popup = popup_id(id);
    if (opened_by_keys) ui.open_popup(popup);

    BarResult result;
    float x = row.min.x;
    for (std::size_t i = 0; i < n; ++i) {
        auto text = title_text(ui, titles[i], enabled ? colors.slots[6] : colors.slots[7]);
        const Rect button = Rect::from_min_size({x, row.min.y}, {text->size.x + title_pad, title_height});
        x = button.max.x + title_gap;
        auto r = ui.interact(button, id.with(i), ui_toolkit::Sense::clickable());
        if (r.clicked && enabled) {
            s.keyboard_focus.reset();
            if (s.open == i) {
                s.open.reset();
                ui.close_popup(popup);
            } else {
                s.open = i;
                s.keyboard_flags[0] = false;
                ui.open_popup(popup);
            }
        } else if (enabled && s.open && s.open != i && r.pointer_moved && r.hovered) {
            s.open = i;
            s.keyboard_flags[0] = false;
            ui.open_popup(popup);
        }
        auto p = ui.painter();
        const Rect snapped{{std::round(button.min.x), std::round(button.min.y)},
                           {std::round(button.max.x), std::round(button.max.y)}};
        if (s.open == i)
            p.rect(snapped, 6, colors.slots[11]);
        else if (enabled && (r.hovered || s.keyboard_focus == i))
            p.rect(snapped, 6, colors.slots[2]);
        p.text(button.center() - text->size * 0.5f, text);
        ui.describe(r.id, ui_toolkit::AccessRole::Menu, titles[i], button);
        result.titles.push_back(r);
    }
    if (placement == Placement::Header) ui.allocate({row.width(), 0});

    if (s.open) {
        if (s.keyboard_flags[0] && opened_by_keys) set_focus_first(ui.ctx(), {ui_toolkit::Order::Foreground, popup});
        if (!ui.is_popup_open(popup)) ui.open_popup(popup);
        const Rect anchor = result.titles[*s.open].rect;
        const std::size_t open = *s.open;
        const bool shown = ui.popup(
            popup, {anchor.min.x, anchor.max.y},
            [&](ui_toolkit::Ui& ui) {
                paint_popup_frame(ui, popup, colors);
                popup_body(ui, popup, [&](ui_toolkit::Ui& ui) {
                    ui.allocate({160, 0});
                    content_dispatch(ui, id, fit, all_titles, colors, content, open);
                });
            },
            false);
        if (!shown || !ui.is_popup_open(popup)) s.open.reset();
    }
    if (!s.open && !s.keyboard_focus && s.return_focus != 0) {
        const Id back = Id::from_value(std::exchange(s.return_focus, 0));
        const auto focused = ui.focused();
        const auto entries = nav_items(ui.ctx(), ui.frame());
        if (!focused ||
            std::any_of(entries.begin(), entries.end(), [&](const NavItem& e) { return e.id == *focused; })) {
            ui.request_focus(back);
            ui.request_repaint();
        }
    }
    result.open = s.open;
    ui.memory().insert(id, s);
    return result;
}

}  // namespace kestrune_ui_kit::menu
