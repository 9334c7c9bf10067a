// The drawn pieces around a dialog's body: scrim, heads, footer rows,
// shadows.
#include <algorithm>
#include <cmath>

#include "dialog_parts.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"

namespace kestrune_ui_kit::dialog {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Response;
using ui_toolkit::Sense;
using ui_toolkit::TextJob;
using ui_toolkit::Ui;

// Shared by footer_buttons, which stores the rectangles, and button_rects, which reads them back.
const Id button_rects_key = Id::from("kestrune_ui_kit::dialog::button-rects");

constexpr float footer_row_height = 34;
// Distance from one row's top to the next: the row height of 34 plus a gap of 8.
constexpr float footer_row_pitch = 42;

// Lays the text out as a single row limited to width, which is raised to at least 1. The galley's
// elided flag tells paint_title whether something was cut off.
std::shared_ptr<const ui_toolkit::Galley> head_line(Ui& ui, const std::string& text, ui_toolkit::TextFormat font,
                                                    Color color, float width) {
    font.color = color;
    TextJob job = TextJob::simple(text, std::move(font));
    job.wrap_width = std::max(width, 1.0f);
    job.max_rows = 1;
    job.wrap = false;
    return ui.layout(job);
}

// Centres the title on centre_y and describes it in full for accessibility, even when the drawn
// text is shortened. The tooltip appears just in that shortened case. An empty title creates no
// widget at all.
void paint_title(Ui& ui, Rect head, const WidgetTheme& theme, const std::string& title, float size, float width,
                 float x, float centre_y) {
    if (title.empty()) return;
    auto galley = head_line(ui, title, theme.font(size), theme.text, width);
    const Vec2 pos{x, centre_y - galley->size.y * 0.5f};
    ui.painter().text(pos, galley);
    const Rect rect = Rect::from_min_size(pos, galley->size).intersect(head);
    const Response r = ui.interact(rect, ui.make_id("kestrune_ui_kit::dialog::title"), Sense::hover_only());
    ui.describe(r.id, ui_toolkit::AccessRole::Label, title, rect);
    if (galley->elided) hover_tooltip(ui, r, theme, title);
}

// Requires head.close_label to be set, as it is dereferenced here; both heads return before this
// call when it is absent.
bool head_close_button(Ui& ui, Rect rect, const WidgetTheme& theme, const HeadArgs& head) {
    const IconCallback icon = head.close_icon ? head.close_icon : icon_callback(ui.ctx(), Icon::Close);
    const Response r = icon_button(ui, rect, close_id(ui.id()), theme, icon, *head.close_label, true);
    return r.clicked;
}

}  // namespace

// Derived from the head region's id alone. The frames call this with the head's Ui to report
// close_id, so head_close_button must run under the same region id for the two to match.
Id close_id(Id head_region) {
    return head_region.with("kestrune_ui_kit::dialog::close");
}

Shadow dialog_shadow(const WidgetTheme& theme) {
    return theme.dark ? Shadow{{0, 24}, 60, 0, Color{0, 0, 0, 140}} : Shadow{{0, 24}, 60, 0, Color{6, 8, 13, 71}};
}

Shadow popup_shadow(const WidgetTheme& theme) {
    return theme.dark ? Shadow{{0, 10}, 28, 0, Color{0, 0, 0, 120}} : Shadow{{0, 10}, 28, 0, Color{3, 5, 7, 41}};
}

Color scrim_color(const WidgetTheme& theme) {
    return Color{0, 0, 0, static_cast<std::uint8_t>(theme.dark ? 150 : 70)};
}

// Covers the screen below top_inset with a modal area in the foreground. It senses clicks and
// drags itself but takes no focus, and the returned layer lets the caller refer to it.
ScrimResponse scrim(Ui& ui, Id id, Color color, float top_inset) {
    const Rect screen = ui.screen_rect();
    // A negative inset counts as zero, and one larger than the screen stops at its bottom: on a
    // screen from 0 to 600, an inset of 32 covers 32 to 600, and 900 leaves an empty rectangle.
    const Rect covered{{screen.min.x, std::min(screen.min.y + std::max(top_inset, 0.0f), screen.max.y)}, screen.max};
    ScrimResponse out;
    ui.area({.id = id,
             .order = ui_toolkit::Order::Foreground,
             .fixed_pos = covered.min,
             .size = covered.size(),
             .modal = true,
             .constrain = false},
            [&](Ui& area) {
                area.painter().rect(covered, 0, color);
                out.response = area.interact(covered, id, Sense{.click = true, .drag = true, .focus = false});
            });
    out.layer = {ui_toolkit::Order::Foreground, id};
    return out;
}

// Text width plus 28, but at least 72. Both the row layout and the drawing use this, so the slots
// fit the buttons that are painted.
float button_width(Ui& ui, const WidgetTheme& theme, std::string_view label) {
    auto galley = ui.layout(TextJob::simple(std::string(label), theme.font(12.5f)));
    return std::max(galley->size.x + 28, 72.0f);
}

namespace {

// Widths and roles are passed in button order, and footer_buttons relies on slot i belonging to
// button i.
std::vector<FooterSlot> layout_buttons(Ui& ui, const WidgetTheme& theme, float width,
                                       std::span<const DialogButton> buttons) {
    std::vector<float> widths;
    std::vector<ButtonRole> roles;
    for (const DialogButton& b : buttons) {
        widths.push_back(button_width(ui, theme, b.label));
        roles.push_back(b.role);
    }
    return footer_layout(width, widths, roles);
}

// Needs at least one row, because rows - 1 is unsigned and would wrap around at zero. Two rows
// give 2 * 34 + 8 = 76.
float rows_height(std::size_t rows) {
    return static_cast<float>(rows) * footer_row_height +
           static_cast<float>(rows - 1) * (footer_row_pitch - footer_row_height);
}

}  // namespace

// The highest row index in use plus one, or 0 without buttons. The result depends on width, since
// narrower footers may need more rows.
std::size_t footer_rows(Ui& ui, const WidgetTheme& theme, float width, std::span<const DialogButton> buttons) {
    std::size_t rows = 0;
    for (const FooterSlot& s : layout_buttons(ui, theme, width, buttons))
        rows = std::max(rows, s.row + 1);
    return rows;
}

// The 17 is what footer spends above its buttons: 8 of space, 1 for the hairline and 8 more. One
// row makes 51, two rows 93. Keep it in step with footer.
float footer_height(Ui& ui, const WidgetTheme& theme, float width, std::span<const DialogButton> buttons) {
    if (buttons.empty()) return 0;
    return 17 + rows_height(footer_rows(ui, theme, width, buttons));
}

// Counterpart for styled_frame, which draws a hairline 1 high and starts the buttons footer_pad
// below it; footer_bottom is the space left under the last row.
float styled_footer_height(const DialogStyle& style, Ui& ui, const WidgetTheme& theme, float width,
                           std::span<const DialogButton> buttons) {
    if (buttons.empty()) return 0;
    return 1 + style.footer_pad + rows_height(footer_rows(ui, theme, width, buttons)) + style.footer_bottom;
}

// Lays the buttons out again from the width available now. That width has to equal the one the
// footer's height was computed with, or the rows may not match the reserved space. Returns the
// index of the clicked button.
std::optional<std::size_t> footer_buttons(Ui& ui, const WidgetTheme& theme, std::span<const DialogButton> buttons) {
    const float width = ui.available().width();
    const std::vector<FooterSlot> slots = layout_buttons(ui, theme, width, buttons);
    std::size_t rows = 0;
    for (const FooterSlot& s : slots)
        rows = std::max(rows, s.row + 1);
    // Without buttons one row is still claimed, which also keeps rows_height away from zero.
    const Rect band = ui.allocate({width, rows_height(std::max<std::size_t>(rows, 1))});
    std::optional<std::size_t> clicked;
    std::vector<Rect> rects;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const DialogButton& b = buttons[i];
        const Rect r =
            Rect::from_min_size(band.min + Vec2{slots[i].x, static_cast<float>(slots[i].row) * footer_row_pitch},
                                {button_width(ui, theme, b.label), footer_row_height});
        // A button without an id of its own is identified by its index, so its interaction state
        // goes with the position and not with the label.
        const Id id = b.id.is_null() ? ui.make_id("kestrune_ui_kit::dialog::button").with(i) : b.id;
        if (button_in_rect(ui, r, id, theme, b.kind, b.label, b.enabled).clicked) clicked = i;
        rects.push_back(r);
    }
    // There is a single key for the whole Ui memory, so the stored rectangles are those of the
    // footer drawn last.
    ui.memory().insert(button_rects_key, std::move(rects));
    return clicked;
}

// Hands out a copy, in button order, or an empty vector if nothing has been stored yet.
std::vector<Rect> button_rects(Ui& ui) {
    const auto* rects = ui.memory().get<std::vector<Rect>>(button_rects_key);
    return rects ? *rects : std::vector<Rect>{};
}

// Moves a line to the physical pixel grid. A line an odd number of pixels thick has to be centred
// on a half pixel to stay sharp, an even one on a whole pixel. At 2 pixels per point, 10.3 becomes
// 20.6 pixels, is centred at 20.5 and returns 10.25. The tiny lower bound avoids dividing by zero.
float hairline_y(float v, float ppp) {
    const float p = std::max(ppp, 1.1920929e-7f);
    const float n = std::max(std::round((1 / p) * ppp), 1.0f);
    return static_cast<int>(n) % 2 == 1 ? (std::round(v * p - 0.5f) + 0.5f) / p : std::round(v * p) / p;
}

void hairline(ui_toolkit::Painter& painter, float x0, float x1, float v, Color color) {
    const float ppp = painter.pixels_per_point();
    const float y = hairline_y(v, ppp);
    painter.line({x0, y}, {x1, y}, {1 / std::max(ppp, 1.1920929e-7f), color});
}

// Places icon, title and subtitle from the left and the close button from the right, all centred
// on one height. Returns true in the frame the close button is clicked, and false for a head
// without one.
bool styled_head(Ui& ui, Rect r, const WidgetTheme& theme, const HeadArgs& head, const DialogStyle& m) {
    const bool has_close = head.close_label.has_value();
    // Right end for title and subtitle, before the close button and its gap if there is one.
    const float limit = r.max.x - m.head_right - (has_close ? m.close_size + m.head_text_gap : 0);
    float start = r.min.x + m.head_left;
    // The last unit of the head's height belongs to the hairline, so it is left out when centring.
    const float centre = r.min.y + (m.head_height - 1) * 0.5f;
    if (head.title_icon) {
        constexpr float icon_side = 18;
        ui_toolkit::Painter icon_painter = ui.painter();
        head.title_icon(icon_painter, Rect::from_min_size({start, centre - icon_side * 0.5f}, {icon_side, icon_side}),
                        theme.accent);
        start += icon_side + m.head_text_gap;
    }
    const float avail = std::max(limit - start, 1.0f);
    std::shared_ptr<const ui_toolkit::Galley> sub;
    float sub_claim = 0;
    if (!head.subtitle.empty()) {
        ui_toolkit::TextFormat f = theme.font(12);
        f.color = theme.text_muted;
        sub = ui.layout(TextJob::simple(head.subtitle, f));
        sub_claim = sub->size.x + m.head_text_gap;
    }
    // The subtitle may take at most 60 percent of the space from the title. With 300 available, a
    // claim of 100 leaves the title 200, while a claim of 250 is cut to 180 and leaves 120.
    const float title_width = std::max(avail - std::min(sub_claim, 0.6f * avail), 1.0f);
    float title_right = start;
    if (!head.title.empty()) {
        // Measures the title as it will be drawn, so the subtitle follows directly after a short
        // title and not after the whole title_width.
        auto probe = head_line(ui, head.title, theme.font(m.title_size), theme.text, title_width);
        title_right = start + probe->size.x;
    }
    paint_title(ui, r, theme, head.title, m.title_size, title_width, start, centre);
    if (sub) {
        const Vec2 pos{title_right + m.head_text_gap, centre - sub->size.y * 0.5f};
        // The subtitle is drawn whole or not at all. Half a point of tolerance keeps rounding from
        // dropping one that just fits.
        if (pos.x + sub->size.x <= limit + 0.5f) {
            ui.painter().text(pos, sub);
            const Rect sr = Rect::from_min_size(pos, sub->size).intersect({{start, r.min.y}, {limit, r.max.y}});
            const Response sresp =
                ui.interact(sr, ui.make_id("kestrune_ui_kit::dialog::subtitle"), Sense::hover_only());
            ui.describe(sresp.id, ui_toolkit::AccessRole::Label, head.subtitle, sr);
        }
    }
    ui_toolkit::Painter p = ui.painter();
    hairline(p, r.min.x, r.max.x, r.max.y - 0.5f, theme.border);
    if (!has_close) return false;
    const Rect close = Rect::from_min_size({r.max.x - m.head_right - m.close_size, centre - m.close_size * 0.5f},
                                           {m.close_size, m.close_size});
    return head_close_button(ui, close, theme, head);
}

// Simpler head with title and close button. The title gives up the button's size plus 8, so a
// width of 300 with a button of 28 leaves 264. centred decides whether the button sits in the
// middle of r or at its top; the title is centred either way.
bool sized_head(Ui& ui, Rect r, const WidgetTheme& theme, const HeadArgs& head, float title_size, float close_size,
                bool centred) {
    const bool has_close = head.close_label.has_value();
    const float width = std::max(r.width() - (has_close ? 8 + close_size : 0), 1.0f);
    paint_title(ui, r, theme, head.title, title_size, width, r.min.x, r.center().y);
    if (!has_close) return false;
    const float top = centred ? r.center().y - close_size * 0.5f : r.min.y;
    return head_close_button(ui, Rect::from_min_size({r.max.x - close_size, top}, {close_size, close_size}), theme,
                             head);
}

// Draws nothing without buttons, in agreement with the height of 0 from footer_height.
std::optional<std::size_t> footer(Ui& ui, const WidgetTheme& theme, std::span<const DialogButton> buttons) {
    if (buttons.empty()) return std::nullopt;
    // Automatic spacing would add to the explicit gaps and push the buttons past the height
    // footer_height reserved.
    ui.set_spacing(0);
    ui.add_space(8);
    const Rect row = ui.allocate({ui.available().width(), 1});
    ui_toolkit::Painter p = ui.painter();
    hairline(p, row.min.x, row.max.x, row.center().y, theme.border_strong);
    ui.add_space(8);
    return footer_buttons(ui, theme, buttons);
}

}  // namespace kestrune_ui_kit::dialog
