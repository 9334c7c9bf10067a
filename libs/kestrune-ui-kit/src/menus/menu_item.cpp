/*
 * Draws the rows of a menu, entries and separators, and offers helpers for shortening text and
 * placing icons. item measures its parts, allocates the row, records it for the popup's fitting
 * and registers it for the arrow keys, and only then paints, because colours and the label's room
 * depend on the interaction and the final width. Rows are drawn one at a time, so what they share,
 * the icon column, is kept per layer in ui.memory.
 */
#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"
#include "kestrune_ui_kit/widgets/services.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit::menu {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float icon_column_width = 22, trail_width = 22, side_pad = 8;

// Byte offsets of the characters of valid UTF-8 text.
std::vector<std::size_t> char_starts(std::string_view text) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) out.push_back(i);
    return out;
}

struct IconColumn {
    // Empty until first use, so the first comparison with a frame number differs.
    std::optional<std::uint64_t> frame{};
    bool seen_now = false;
    bool seen_before = false;
};

// Whether the menu on this layer lines its entries up behind an icon column:
// any entry with an icon in this frame so far, or in the previous frame.
float icon_column_for(ui_toolkit::Ui& ui, bool has_icon) {
    const Id key = Id::from("kestrune_ui_kit::menu::icon_column")
                       .with(static_cast<std::uint64_t>(ui.layer().order))
                       .with(ui.layer().id.value());
    auto& column = ui.memory().get_or_default<IconColumn>(key);
    // The first entry of a new frame rolls the flags over. If only the third entry has an icon,
    // the first two start at 0 in the first frame and line up at 22 in the next; once the icons
    // are gone, the column lasts one more drawn frame.
    if (column.frame != ui.frame()) {
        column.seen_before = std::exchange(column.seen_now, false);
        column.frame = ui.frame();
    }
    column.seen_now |= has_icon;
    // Entries after the first icon of the first frame line up at once.
    return column.seen_now || column.seen_before ? icon_column_width : 0;
}

std::shared_ptr<const ui_toolkit::Galley> one_line(ui_toolkit::Ui& ui, const std::string& text,
                                                   ui_toolkit::TextFormat format) {
    auto job = ui_toolkit::TextJob::simple(text, std::move(format));
    job.wrap = false;
    return ui.layout(job);
}

ui_toolkit::TextFormat sized(const WidgetTheme& theme, float size, Color color) {
    auto f = theme.font(size);
    f.color = color;
    return f;
}

// An opener stays lit while its submenu is open, even when the pointer has moved into it. Focus
// lights a row only while the window itself has the focus.
bool entry_highlighted(ui_toolkit::Ui& ui, const ui_toolkit::Response& resp, const MenuItem& entry) {
    return resp.hovered || (entry.submenu && ui.is_popup_open(resp.id.with("submenu"))) ||
           (resp.has_focus && ui.viewport().focused);
}

void paint_trailing(ui_toolkit::Ui& ui, ui_toolkit::Painter& p, const MenuItem& entry, const WidgetTheme& theme,
                    Rect row, bool interactive) {
    // The box ends 9 before the row's right edge: a row ending at 200 gets 177 to 191, inside the
    // 22 wide trailing column from 170 to 192.
    const Rect box = Rect::from_min_size({row.max.x - side_pad - 8 - 7, row.center().y - 7}, {14, 14});
    const IconStyle stroke{2, 1.2f, 1.2f};
    if (entry.check_state.value_or(false))
        paint_icon_styled(ui.ctx(), p, box, Icon::Check, interactive ? theme.accent : theme.text_subtle, stroke);
    if (entry.submenu)
        paint_icon_styled(ui.ctx(), p, box, Icon::ChevronRight, interactive ? theme.text_muted : theme.text_subtle,
                          stroke);
}

}  // namespace

ui_toolkit::Response item(ui_toolkit::Ui& ui, const WidgetTheme& theme, const MenuItem& entry) {
    const bool interactive = entry.enabled && ui.enabled();
    const std::string shortcut = shortcut_label(entry.shortcut);
    // Asked once per entry, with or without an icon, since the call also records what it has seen.
    const float icon_col = icon_column_for(ui, static_cast<bool>(entry.icon));

    auto label = one_line(ui, entry.label, sized(theme, 13, theme.text));
    const float label_w = label->size.x;
    const float detail_w =
        entry.detail.empty() ? 0 : one_line(ui, entry.detail, sized(theme, 13, theme.text_subtle))->size.x + 6;
    const float shortcut_w =
        shortcut.empty() ? 0 : one_line(ui, shortcut, sized(theme, 12, theme.text_subtle))->size.x + 24;
    const float trail = entry.check_state || entry.submenu ? trail_width : 0;
    // The width taken by everything but the label; each part that is absent counts as 0.
    const float fixed = icon_col + side_pad + detail_w + shortcut_w + trail + side_pad;
    // A row asks for at most the screen width less 18, yet leaves at least 24 for the label. A
    // label of 300 with 60 fixed on a screen of 320 wants 360 and gets 302.
    const float cap = std::max(fixed + 24, ui.screen_rect().width() - 18);
    const float desired = std::min(label_w + fixed, cap);

    const Rect row = ui.allocate({std::max(ui.available().width(), desired), entry.height});
    // popup_body derives its row edges from these rectangles, so an unrecorded row would be no
    // scroll stop.
    record_fit(ui.ctx(), ui.layer(), row);
    const Id id = ui.make_id(entry.label);
    // A disabled row answers nothing but keeps its press: a click on it
    // reaches nothing beneath the menu and moves no keyboard focus.
    const auto sense = interactive ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::press_taken();
    auto resp = ui.interact(row, id, sense);
    // Disabled rows are not registered, so the arrow keys pass over them.
    if (interactive && register_nav_item(ui.ctx(), ui.frame(), {ui.layer(), id, ui.layer().id, entry.submenu}))
        ui.request_focus(id);

    const bool highlighted = interactive && entry_highlighted(ui, resp, entry);
    // Called on unlit rows too, so the highlight can fade out after the pointer leaves.
    const float t = motion::animate_bool(ui, id.with("menu-hover"), highlighted, MotionSpeed::Fast);
    auto p = ui.painter();
    if (t > 0) {
        const float ppp = ui.pixels_per_point();
        // Edges are rounded to physical pixels to stay sharp: 10.3 at 1.5 pixels per point is
        // 15.45, rounded to 15, which is 10.
        const Rect snapped{{std::round(row.min.x * ppp) / ppp, std::round(row.min.y * ppp) / ppp},
                           {std::round(row.max.x * ppp) / ppp, std::round(row.max.y * ppp) / ppp}};
        const Color fill = entry.danger ? theme.danger.faded(0.15f) : theme.accent_soft;
        p.rect(snapped, 6, fill.faded(t));
    }

    const Color label_color = !interactive ? theme.text_subtle : entry.danger ? theme.danger : theme.text;
    const Color icon_color = !interactive ? theme.text_subtle : entry.danger ? theme.danger : theme.text_muted;
    const float left = row.min.x + side_pad, cy = row.center().y, right = row.max.x - side_pad;
    if (entry.icon) entry.icon(p, Rect::from_min_size({left, cy - 8}, {16, 16}), icon_color);

    // What remains between the icon column and the right-hand parts, at least 8. A row from 0 to
    // 200 with both an icon column and a trailing mark leaves 192 - 22 - 30 = 140.
    const float label_max = std::max(side_pad, right - trail - shortcut_w - detail_w - (left + icon_col));
    auto label_format = sized(theme, 13, label_color);
    // The half unit of slack keeps a label that fits exactly from being shortened by float error.
    if (label_w > label_max + 0.5f) {
        auto job = ui_toolkit::TextJob::simple(entry.label, label_format);
        job.wrap = false;
        job.wrap_width = label_max;
        job.max_rows = 1;
        label = ui.layout(job);
    } else {
        label = one_line(ui, entry.label, label_format);
    }
    p.text({left + icon_col, cy - label->size.y / 2}, label);
    if (!entry.detail.empty()) {
        auto detail = one_line(ui, entry.detail, sized(theme, 13, theme.text_subtle));
        // Placed by the width of the label as finally laid out, so it follows a shortened label
        // closely.
        p.text({left + icon_col + label->size.x + 6, cy - detail->size.y / 2}, detail);
    }
    if (!shortcut.empty()) {
        auto keys = one_line(ui, shortcut, sized(theme, 12, theme.text_subtle));
        p.text({right - trail - keys->size.x, cy - keys->size.y / 2}, keys);
    }
    paint_trailing(ui, p, entry, theme, row, interactive);

    // Tests whether a state is present, not its value: an unticked entry is still announced as
    // selectable.
    if (entry.check_state)
        ui.describe_selectable(id, ui_toolkit::AccessRole::MenuItem, entry.label, *entry.check_state, row);
    else
        ui.describe(id, ui_toolkit::AccessRole::MenuItem, entry.label, row);
    return resp;
}

ui_toolkit::Response item(ui_toolkit::Ui& ui, std::string_view text, const KitColors& colors, float height,
                          bool submenu) {
    return item(ui, widget_theme(colors), MenuItem{.label = std::string(text), .height = height, .submenu = submenu});
}

ui_toolkit::Response separator(ui_toolkit::Ui& ui, const WidgetTheme& theme) {
    const Rect row = ui.allocate({ui.available().width(), 7});
    // A separator's bottom is a row edge for scrolling too.
    record_fit(ui.ctx(), ui.layer(), row);
    const float ppp = ui.pixels_per_point();
    // Centres a line one physical pixel thick on a pixel: at scale 1 a row top of 10.2 gives 13.7,
    // which becomes 13.5 and so fills a single pixel row.
    const float y = (std::round((row.min.y + 3.5f) * ppp - 0.5f) + 0.5f) / ppp;
    ui.painter().line({row.min.x + side_pad, y}, {row.max.x - side_pad, y}, {1 / ppp, theme.border_strong});
    return ui.interact(row, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
}

std::string shortcut_label(std::string_view text) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t cut = text.find(" / ", start);
        const auto piece = text.substr(start, cut == std::string_view::npos ? cut : cut - start);
        // Each alternative between " / " is converted by itself. The qualified name matters:
        // unqualified, the call would find this function and recurse without end.
        out += kestrune_ui_kit::shortcut_label(piece);
        if (cut == std::string_view::npos) break;
        out += " / ";
        start = cut + 3;
    }
    return out;
}

std::string middle_ellipsis(ui_toolkit::Ui& ui, std::string_view text, const ui_toolkit::TextFormat& font,
                            float max_width) {
    auto width = [&](const std::string& s) { return one_line(ui, s, font)->size.x; };
    const std::string whole(text);
    if (width(whole) <= max_width) return whole;
    const std::vector<std::size_t> starts = char_starts(text);
    const std::size_t n = starts.size();
    // Stopping at 1 keeps the unsigned counter from wrapping, and empty text skips the loop. With
    // k at least 1 the tail is never empty, so n - tail is a valid index.
    for (std::size_t k = n > 0 ? n - 1 : 0; k >= 1; --k) {
        const std::size_t head = 2 * k / 5, tail = k - head;
        std::string candidate(text.substr(0, starts[head]));
        candidate += "\u2026";
        candidate += text.substr(starts[n - tail]);
        if (width(candidate) <= max_width) return candidate;
    }
    // Returned even if the ellipsis alone is wider than max_width.
    return "\u2026";
}

// Sets only the overflow mark; no width is chosen here.
ui_toolkit::TextJob elided_line_job(std::string text, float size, Color color) {
    ui_toolkit::TextFormat f;
    f.size = size;
    f.color = color;
    auto job = ui_toolkit::TextJob::simple(std::move(text), f);
    job.overflow = "\u2026";
    return job;
}

void paint_icon_slot(ui_toolkit::Ui& ui, const ui_toolkit::Response& row, const IconCallback& icon, Color color) {
    // An empty callback must not be called, so the slot stays blank.
    if (!icon) return;
    const float left = row.rect.min.x + ui_toolkit::style(ui.ctx()).spacing.indent;
    auto p = ui.painter();
    icon(p, Rect::from_min_size({left, row.rect.center().y - 8}, {16, 16}), color);
}

}  // namespace kestrune_ui_kit::menu
