#include "kestrune_ui_kit/menus/command_palette.hpp"

#include <cmath>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"

namespace kestrune_ui_kit::palette {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float margin_x = 12, margin_top = 12, margin_bottom = 10, head_height = 28, hint_height = 18;
const Id window_id = Id::from("kestrune_ui_kit::palette");
const Id scrim_id = Id::from("kestrune_ui_kit::palette::scrim");
const Id list_id = Id::from("kestrune_ui_kit::palette::list");

ui_toolkit::TextFormat font(float size, Color color) {
    ui_toolkit::TextFormat f;
    f.size = size;
    f.color = color;
    return f;
}

std::shared_ptr<const ui_toolkit::Galley> one_line(ui_toolkit::Ui& ui, const std::string& text,
                                                   ui_toolkit::TextFormat format, float max_width) {
    return elided_galley(ui.ctx(), text, std::move(format), max_width);
}

int count_presses(ui_toolkit::Ui& ui, Key key) {
    int n = 0;
    while (ui.consume_key({}, key))
        ++n;
    return n;
}

// Applies this frame's list keys; returns false when Escape closed the palette.
struct KeyResult {
    bool escape = false;
    bool enter = false;
};
KeyResult apply_keys(PaletteView& s, ui_toolkit::Ui& ui, std::size_t n, std::size_t page) {
    count_presses(ui, Key::Tab);
    const int up = count_presses(ui, Key::ArrowUp), down = count_presses(ui, Key::ArrowDown);
    const int page_up = count_presses(ui, Key::PageUp), page_down = count_presses(ui, Key::PageDown);
    KeyResult r{.escape = ui.consume_key({}, Key::Escape), .enter = ui.consume_key({}, Key::Enter)};
    if (r.escape || n == 0) return r;
    const std::size_t before = s.selected;
    for (int i = 0; i < up; ++i)
        s.selected = s.selected == 0 ? n - 1 : s.selected - 1;
    for (int i = 0; i < down; ++i)
        s.selected = s.selected + 1 >= n ? 0 : s.selected + 1;
    for (int i = 0; i < page_up; ++i)
        s.selected = s.selected > page ? s.selected - page : 0;
    for (int i = 0; i < page_down; ++i)
        s.selected = std::min(n - 1, s.selected + page);
    if (s.selected != before) s.scroll_to_selected = true;
    return r;
}

struct Frame {
    PaletteView& state;
    ui_toolkit::Ui& ui;
    std::span<const PaletteEntry* const> entries;
    const std::vector<std::size_t>& order;
    const KitColors& colors;
    const PaletteTexts& texts;
    const IconPainter& icons;
    float opacity = 1;
    bool close = false;
    std::optional<std::size_t> chosen{};
};

// Everything inside the window fades in with it.
ui_toolkit::Painter painter(Frame& f) {
    auto p = f.ui.painter();
    p.set_opacity(f.opacity);
    return p;
}

void head(Frame& f, float width) {
    const Rect r = f.ui.allocate({width, head_height});
    auto p = painter(f);
    const auto title = one_line(f.ui, f.texts.title, f.colors.title_font(14), width - 36);
    p.text({r.min.x, r.center().y - title->size.y / 2}, title);
    const Rect close_r = Rect::from_min_size({r.max.x - 28, r.min.y}, {28, 28});
    auto close = f.ui.interact(close_r, window_id.with("close"), ui_toolkit::Sense::clickable());
    if (close.hovered) p.rect(close_r, 6, f.colors.slots[2]);
    close_icon_painter(p, close_r.expand(-6), f.colors.slots[7]);
    f.ui.describe(close.id, ui_toolkit::AccessRole::Button, f.texts.hint_close, close_r);
    if (close.clicked) f.close = true;
}

// The frame's typing into the query. It is taken before the list's keys, so
// a word typed with its Enter in one frame runs the entry the word finds.
void take_query_edits(PaletteView& state, ui_toolkit::Ui& ui) {
    bool changed = false;
    if (std::string typed = ui.consume_text(); !typed.empty()) {
        state.query += typed;
        changed = true;
    }
    while (ui.consume_key({}, Key::Backspace) && !state.query.empty()) {
        std::size_t cut = state.query.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(state.query[cut]) & 0xC0) == 0x80)
            --cut;
        state.query.erase(cut);
        changed = true;
    }
    if (changed) {
        state.selected = 0;
        state.scroll_offset = 0;
        state.scroll_to_selected = true;
    }
}

// The one-line query field; it keeps the keyboard focus while the palette is open.
void query_row(Frame& f, float width) {
    const Rect r = f.ui.allocate({width, query_row_height});
    const Id id = window_id.with("query");
    auto resp = f.ui.interact(r, id, ui_toolkit::Sense::focusable());
    if (!resp.has_focus) f.ui.request_focus(id);
    auto p = painter(f);
    p.rect(r, 6, f.colors.slots[1], {1, f.colors.slots[resp.has_focus ? 9 : 3]});
    const bool empty = f.state.query.empty();
    const auto text = one_line(f.ui, empty ? f.texts.placeholder : f.state.query,
                               font(13, f.colors.slots[empty ? 8 : 6]), width - 20);
    p.text({r.min.x + 10, r.center().y - text->size.y / 2}, text);
    f.ui.describe(id, ui_toolkit::AccessRole::TextField, f.texts.title, r);
    f.ui.set_ime_rect(Rect::from_min_size({r.min.x + 10 + (empty ? 0 : text->size.x), r.min.y + 8}, {1, 18}));
}

void row(Frame& f, std::size_t i, float width) {
    const PaletteEntry& e = *f.entries[f.order[i]];
    const Rect r = f.ui.allocate({width, row_height});
    auto resp = f.ui.interact(r, list_id.with(i), ui_toolkit::Sense::clickable());
    if (resp.hovered && resp.pointer_moved) f.state.selected = i;
    if (resp.clicked && e.enabled) f.chosen = f.order[i];
    const bool selected = f.state.selected == i;
    f.ui.describe_selectable(resp.id, ui_toolkit::AccessRole::ListItem, e.title, selected, r);

    auto p = painter(f);
    if (selected) {
        const Rect band{{std::round(r.min.x + 4), std::round(r.min.y)}, {std::round(r.max.x - 4), std::round(r.max.y)}};
        p.rect(band, 6, f.colors.slots[11]);
    }
    const Color title_color = f.colors.slots[e.enabled ? 6 : 8];
    const Color icon_color = f.colors.slots[e.enabled ? 7 : 8];
    const Color muted = f.colors.slots[8];
    const float x = r.min.x + 12, c = r.center().y;
    float right = r.max.x - 12;
    if (e.icon != 255 && f.icons) f.icons(p, Rect::from_min_size({x, c - 8}, {16, 16}), e.icon, icon_color);
    if (e.check != CheckMark::Absent) {
        const Rect box = Rect::from_min_size({right - 8 - 7, c - 7}, {14, 14});
        if (e.check == CheckMark::Marked) {
            const Color check = f.colors.slots[e.enabled ? 9 : 8];
            p.path({{box.min.x + 2, c}, {box.min.x + 6, box.max.y - 3}, {box.max.x - 2, box.min.y + 3}}, false,
                   Color::transparent(), {1.5f, check});
        }
        right -= 24;
    }
    if (!e.shortcut.empty()) {
        const auto s = one_line(f.ui, e.shortcut, font(12, muted), width);
        p.text({right - s->size.x, c - s->size.y / 2}, s);
        right -= s->size.x + 24;
    }
    const float start = x + 16 + 8;
    const auto title = one_line(f.ui, e.title, font(13, title_color), std::max(right - start, 10.0f));
    p.text({start, c - title->size.y / 2}, title);
    const float sub_start = start + title->size.x + 8;
    if (!e.subtitle.empty() && right - sub_start > 40) {
        const auto sub = one_line(f.ui, e.subtitle, font(12, muted), right - sub_start);
        p.text({sub_start, c - sub->size.y / 2}, sub);
    }
}

void list(Frame& f, Rect viewport) {
    const std::size_t n = f.order.size();
    if (f.state.scroll_to_selected) {
        const float top = static_cast<float>(f.state.selected) * row_height;
        if (f.state.scroll_offset > top)
            f.state.scroll_offset = top;
        else if (top + row_height > f.state.scroll_offset + viewport.height())
            f.state.scroll_offset = top + row_height - viewport.height();
        f.state.scroll_to_selected = false;
    }
    f.ui.set_scroll_offset(list_id, {0, f.state.scroll_offset});
    f.ui.scroll_rows(list_id, viewport, row_height, n, [&](ui_toolkit::Ui&, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            row(f, i, viewport.width());
    });
    f.state.scroll_offset = f.ui.scroll_offset(list_id).y;
}

}  // namespace

float window_width(Rect screen) {
    return std::clamp(screen.width() - 32, 240.0f, 560.0f);
}

float list_box_height(Rect screen) {
    return std::max(std::min(screen.height() - 206, 340.0f), 34.0f);
}

std::size_t page_rows(Rect screen) {
    return std::max<std::size_t>(1, static_cast<std::size_t>((list_box_height(screen) - 6) / row_height));
}

std::optional<std::size_t> show_entries(PaletteView& state, ui_toolkit::Ui& ui,
                                        std::span<const PaletteEntry* const> entries,
                                        std::span<const std::size_t> recent_position, const KitColors& colors,
                                        const PaletteTexts& texts, const IconPainter& icons) {
    if (!state.open) return std::nullopt;
    take_query_edits(state, ui);
    const std::vector<std::string> words = query_words(state.query);
    const std::vector<std::size_t> order = rank(entries, recent_position, words, texts.initials_search);
    const std::size_t n = order.size();
    if (state.selected >= n) state.selected = n == 0 ? 0 : n - 1;
    const Rect screen = ui.screen_rect();
    const KeyResult keys = apply_keys(state, ui, n, page_rows(screen));
    if (keys.escape) {
        state.close();
        return std::nullopt;
    }
    if (keys.enter && state.selected < n && entries[order[state.selected]]->enabled) {
        state.close();
        return order[state.selected];
    }

    if (!state.opened_at) state.opened_at = ui.time();
    const float progress = motion::progress_since(ui, *state.opened_at, MotionSpeed::Normal);
    Frame f{state, ui, entries, order, colors, texts, icons, progress};

    const ui_toolkit::LayerId scrim{ui_toolkit::Order::Foreground, scrim_id};
    const ui_toolkit::LayerId window{ui_toolkit::Order::Foreground, window_id};
    ui.set_sublayer(scrim, window);
    // Its query takes the keyboard below; closed, it gives it back to the
    // pane or field that held it.
    focus::hold_keyboard(ui, window_id, window);
    ui.area({.id = scrim_id, .order = ui_toolkit::Order::Foreground, .fixed_pos = screen.min, .size = screen.size()},
            [&](ui_toolkit::Ui& ui) {
                if (ui.interact(screen, scrim_id.with("click"), ui_toolkit::Sense::clickable()).clicked) f.close = true;
            });

    const float width = window_width(screen), box = list_box_height(screen);
    const float height = margin_top + head_height + 6 + query_row_height + 8 + box + 8 + hint_height + margin_bottom;
    const Vec2 pos{screen.center().x - width / 2, screen.min.y + 56 - 8 * (1 - progress)};
    ui.area({.id = window_id,
             .order = ui_toolkit::Order::Foreground,
             .fixed_pos = pos,
             .size = Vec2{width, height},
             .constrain = false},
            [&](ui_toolkit::Ui& ui) {
                const Rect frame = Rect::from_min_size(pos, {width, height});
                {
                    auto p = ui.painter();
                    p.set_opacity(progress);
                    const Color shadow = colors.dark ? Color{0, 0, 0, 140} : Color{2, 3, 4, 71};
                    p.shadow(frame.translate({0, 24}), 10, 60, shadow);
                    p.rect(frame, 10, colors.slots[0], {1, colors.slots[3]});
                }
                const Rect content{{pos.x + margin_x + 1, pos.y + margin_top},
                                   {pos.x + width - margin_x - 1, pos.y + height - margin_bottom}};
                ui.child(content, window_id.with("content"), [&](ui_toolkit::Ui& ui) {
                    ui.set_spacing(0);
                    const float w = content.width();
                    head(f, w);
                    ui.add_space(6);
                    query_row(f, w);
                    ui.add_space(8);
                    const Rect box_r = ui.allocate({w, box});
                    ui_toolkit::Painter box_painter = painter(f);
                    paint_snapped_rect(box_painter, box_r, 6, Color::transparent(), {1, colors.slots[3]});
                    ui.describe(list_id, ui_toolkit::AccessRole::List, texts.title, box_r);
                    if (n > 0) {
                        list(f, Rect{{box_r.min.x + 1, box_r.min.y + 3}, {box_r.max.x - 1, box_r.max.y - 3}});
                    } else {
                        const auto empty = one_line(ui, texts.empty, font(13, colors.slots[7]), w);
                        painter(f).text(box_r.center() - empty->size * 0.5f, empty);
                    }
                    ui.add_space(8);
                    hint_row(f.ui, widget_theme(f.colors), f.texts.hint_move, f.texts.hint_run, f.texts.hint_close);
                });
            });
    if (f.chosen) {
        state.close();
        return f.chosen;
    }
    if (f.close) state.close();
    return std::nullopt;
}

}  // namespace kestrune_ui_kit::palette
