// Sizes and places of a dialog, its resize handles and footer rows: plain
// arithmetic, the same in every frame.
#include <algorithm>
#include <array>
#include <cmath>

#include "kestrune_ui_kit/dialogs/dialog.hpp"

namespace kestrune_ui_kit::dialog {
namespace {

// min and max that take the other operand when one is NaN.
float fmin_nan(float a, float b) {
    return std::fmin(a, b);
}
float fmax_nan(float a, float b) {
    return std::fmax(a, b);
}

float side_bound(float side) {
    // Leaves 40 points of the screen free, so 1000 gives 960, but never falls below 200: a side of
    // 220 still gives 200. A NaN side gives 200 too.
    return fmax_nan(side - 40, 200);
}

// Both tables are indexed by the value of ResizeHandle, so their order must follow the enum. A
// factor of -1 grows the size when the pointer moves left or up, and 0 leaves that axis alone:
// entry 4, the top left corner, has -1 in both.
constexpr std::array<float, 8> width_factor{-1, 1, 0, 0, -1, 1, -1, 1};
constexpr std::array<float, 8> height_factor{0, 0, -1, 1, -1, -1, 1, 1};

constexpr float edge_thickness = 6;
constexpr float corner_size = 14;
constexpr float footer_gap = 8;

}  // namespace

Vec2 fit_remembered(Rect screen, Vec2 default_size, Vec2 minimum, std::optional<Vec2> remembered) {
    const float max_w = side_bound(screen.width());
    const float max_h = side_bound(screen.height());
    // Capping the minimum by the maximum keeps the lower bound from passing the upper one. On a
    // screen 400 wide with a minimum of 500, both become 360 and so does the width.
    const float lo_w = fmin_nan(minimum.x, max_w);
    const float lo_h = fmin_nan(minimum.y, max_h);
    const Vec2 s = remembered.value_or(default_size);
    // A NaN in the remembered size drops out in the inner call, which leaves the lower bound.
    return {fmin_nan(fmax_nan(s.x, lo_w), max_w), fmin_nan(fmax_nan(s.y, lo_h), max_h)};
}

DialogPlacement place(const DialogOptions& o, Rect a, std::optional<float> last_outer_height,
                      std::optional<Vec2> remembered) {
    const float aw = a.width(), ah = a.height();
    DialogPlacement p;
    // The content is 24 narrower than the window. In an area 600 wide, an option of 800 becomes
    // 560 and the window 584.
    p.content_width = fmax_nan(fmin_nan(o.width, fmax_nan(aw - 40, 120)), 1);
    float outer_h = 200;
    switch (o.size_mode) {
        case SizeMode::AutoHeight:
            // The height of the content is unknown until it is drawn, so placing relies on the
            // height of the last frame, or 200 when there is none.
            outer_h = last_outer_height.value_or(200);
            break;
        case SizeMode::FixedHeight:
            p.content_height = fmax_nan(fmin_nan(o.height, ah - 56), 1);
            break;
        case SizeMode::FixedBodyHeight:
            // This mode reads the option as the outer width: 400 gives 376 of content and a window
            // of 400 again.
            p.content_width = o.width - 24;
            // The option is the body alone, and 38 is the default top of the body that open()
            // passes on. In an area 500 high, 600 is cut to 390, the content is 428 and the window
            // 452.
            p.content_height = fmin_nan(o.height, fmax_nan(ah - 110, 24)) + 38;
            break;
        case SizeMode::UserSized: {
            // The bounds come from the area here, not the whole screen.
            const Vec2 s = fit_remembered(a, {o.width, o.height}, {o.min_width, o.min_height}, remembered);
            p.content_width = s.x;
            p.content_height = s.y;
            break;
        }
    }
    p.height_fixed = o.size_mode != SizeMode::AutoHeight;
    if (p.height_fixed) outer_h = p.content_height + 24;
    const Vec2 outer{p.content_width + 24, outer_h};
    Vec2 min;
    if (o.position) {
        min = *o.position;
    } else if (o.size_mode == SizeMode::AutoHeight || o.size_mode == SizeMode::FixedBodyHeight) {
        min = a.center() - outer * 0.5f;
        // A window taller than the area keeps its top edge in view and runs over the bottom
        // instead.
        min.y = std::max(min.y, a.min.y);
    } else {
        // The gap above is 24 where there is room and shrinks with it: an area of 500 and a window
        // of 490 leave 10.
        min = {a.center().x - outer.x * 0.5f, a.min.y + fmin_nan(fmax_nan(ah - outer.y, 0), 24)};
    }
    p.rect = Rect::from_min_size(min, outer);
    return p;
}

// The width does not depend on footer_height, so open() can call this with 0 to learn the width,
// measure the footer at it, and call again for the heights.
StyledPlacement place_styled(const DialogOptions& o, const DialogStyle& st, Rect s, float k, float footer_height,
                             std::optional<Vec2> remembered, std::optional<float> last_outer_height) {
    StyledPlacement p;
    Vec2 user{};
    if (o.size_mode == SizeMode::UserSized) {
        user = fit_remembered(s, {o.width, o.height}, {o.min_width, o.min_height}, remembered);
        p.window_width = user.x;
    } else {
        p.window_width = fmax_nan(fmin_nan(o.width, fmax_nan(s.width() - 48, 200)), 120);
    }
    // All of the window's height except the body, with the border k counted at top and bottom.
    const float chrome = 2 * k + st.head_height + st.head_gap + st.body_gap + footer_height;
    p.max_body_height = fmax_nan(fmax_nan(s.height() - 48, 160) - chrome, 40);
    switch (o.size_mode) {
        case SizeMode::AutoHeight:
            break;
        case SizeMode::FixedHeight:
            // Here the option is the height of the whole window, so 400 with a chrome of 150
            // leaves a body of 250. FixedBodyHeight takes it as the body itself.
            p.body_height = fmin_nan(fmax_nan(o.height - chrome, 1), p.max_body_height);
            break;
        case SizeMode::FixedBodyHeight:
            p.body_height = fmin_nan(o.height, p.max_body_height);
            break;
        case SizeMode::UserSized:
            p.body_height = fmax_nan(user.y - chrome, 1);
            break;
    }
    const float outer_h = p.body_height ? chrome + *p.body_height : last_outer_height.value_or(200);
    if (o.position) {
        p.top_left = *o.position;
    } else {
        const float t = fmin_nan(s.min.y + o.top_inset, s.max.y - 1);
        // Centred between t and the bottom of the screen, but never above t. With t at 40 and the
        // bottom at 800, a height of 300 starts at 270 and one of 900 at 40.
        p.top_left = {s.center().x - p.window_width * 0.5f, std::max((t + s.max.y) * 0.5f - outer_h * 0.5f, t)};
    }
    return p;
}

Vec2 resize_step(Vec2 size, ResizeHandle handle, Vec2 d, Vec2 lo, Vec2 hi) {
    const auto i = static_cast<std::size_t>(handle);
    // std::clamp needs lo no greater than hi on both axes, which resize_handles ensures. Only the
    // size changes here: dragging the left edge by -10 turns 300 into 310, and open() moves the
    // corner.
    return {std::clamp(size.x + width_factor[i] * d.x, lo.x, hi.x),
            std::clamp(size.y + height_factor[i] * d.y, lo.y, hi.y)};
}

Rect handle_rect(Rect o, ResizeHandle handle) {
    const float l = o.min.x, t = o.min.y, r = o.max.x, b = o.max.y;
    constexpr float e = edge_thickness, c = corner_size;
    switch (handle) {
        // The edge strips stop 14 short of each corner so that they do not overlap the corner
        // squares. For a window of 300 by 200 this strip is 6 by 172.
        case ResizeHandle::Left:
            return {{l, t + c}, {l + e, b - c}};
        case ResizeHandle::Right:
            return {{r - e, t + c}, {r, b - c}};
        case ResizeHandle::Top:
            return {{l + c, t}, {r - c, t + e}};
        case ResizeHandle::Bottom:
            return {{l + c, b - e}, {r - c, b}};
        case ResizeHandle::TopLeft:
            return {{l, t}, {l + c, t + c}};
        case ResizeHandle::TopRight:
            return {{r - c, t}, {r, t + c}};
        case ResizeHandle::BottomLeft:
            return {{l, b - c}, {l + c, b}};
        case ResizeHandle::BottomRight:
            break;
    }
    return {{r - c, b - c}, {r, b}};
}

// Slots come back in the order of widths, whatever row they land on. roles must have at least as
// many entries as widths.
std::vector<FooterSlot> footer_layout(float width, std::span<const float> widths, std::span<const ButtonRole> roles) {
    const float tolerance = width + 0.5f;
    std::vector<std::size_t> lead, trail;
    for (std::size_t i = 0; i < widths.size(); ++i)
        if (roles[i] == ButtonRole::Leading) lead.push_back(i);
    // Two passes put the Submit buttons to the left of the Trailing ones and keep the given order
    // within each role.
    for (ButtonRole pass : {ButtonRole::Submit, ButtonRole::Trailing})
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (roles[i] == pass) trail.push_back(i);
    auto span_of = [&](const std::vector<std::size_t>& list) {
        float w = 0;
        for (std::size_t i : list)
            w += widths[i];
        return list.empty() ? 0 : w + footer_gap * static_cast<float>(list.size() - 1);
    };
    const float wl = span_of(lead), wr = span_of(trail);
    const bool one_row = lead.empty()    ? tolerance >= wr
                         : trail.empty() ? tolerance >= wl
                                         : tolerance >= wl + footer_gap + wr;
    std::vector<FooterSlot> out(widths.size());
    if (one_row) {
        float x = 0;
        for (std::size_t i : lead) {
            out[i] = {0, x};
            x += widths[i] + footer_gap;
        }
        // Placed from the right edge inwards: in a width of 300, buttons of 80 and 60 start at 152
        // and 240.
        float edge = width;
        for (auto it = trail.rbegin(); it != trail.rend(); ++it) {
            out[*it] = {0, edge - widths[*it]};
            edge = out[*it].x - footer_gap;
        }
        return out;
    }
    std::size_t row = 0;
    float x = 0;
    bool row_used = false;
    for (std::size_t i : lead) {
        // row_used keeps the first button on row 0 even when it alone is wider than the footer, so
        // no empty row comes before it.
        if (row_used && x + widths[i] > tolerance) {
            ++row;
            x = 0;
        }
        out[i] = {row, x};
        x += widths[i] + footer_gap;
        row_used = true;
    }
    const std::size_t lead_rows = lead.empty() ? 0 : row + 1;
    // Lines of the right group, built from its last button backwards.
    std::vector<std::vector<std::size_t>> lines;
    float line_width = 0;
    for (auto it = trail.rbegin(); it != trail.rend(); ++it) {
        if (!lines.empty() && line_width + footer_gap + widths[*it] <= tolerance) {
            lines.back().push_back(*it);
            line_width += footer_gap + widths[*it];
        } else {
            lines.push_back({*it});
            line_width = widths[*it];
        }
    }
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::size_t line_row = lead_rows + lines.size() - 1 - n;
        float edge = width;
        for (std::size_t i : lines[n]) {
            out[i] = {line_row, edge - widths[i]};
            edge = out[i].x - footer_gap;
        }
    }
    return out;
}

}  // namespace kestrune_ui_kit::dialog
