/*
 * Lays out the library's items as a list or a grid of cards, together with the toggles that switch
 * between the two. The caller owns the `grid` flag: view_toggles changes it on a click, and items
 * reads it to pick the layout. Both layouts wrap each item in item_frame, which calls the caller's
 * content and then sizes the frame to what was used. Backgrounds that depend on a later result are
 * put into a paint slot reserved beforehand, so they lie beneath the content.
 */
#include "kestrune_ui_kit/library/library_items.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit::library {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float toggle_size = 34;

// Rounds to whole physical pixels: 10.3 at 2 pixels per point becomes 20.6, then 21, then 10.5. A
// scale of zero or less returns the value unchanged and avoids the division.
float library_snap(float v, float ppp) {
    return ppp > 0 ? std::round(v * ppp) / ppp : v;
}

float label_width(ui_toolkit::Ui& ui, std::string_view text) {
    ui_toolkit::TextFormat font;
    font.size = 12.5F;
    return ui.layout(ui_toolkit::TextJob::simple(std::string(text), font))->size.x;
}

// The rows of a grid: c equal columns, each item under its own id, the row
// as high as its tallest card.
void grid_rows(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::size_t columns,
               std::span<const std::string> item_ids, const ItemContent& content) {
    const float gap = ui_toolkit::style(ui.ctx()).spacing.item_spacing.x;
    const Rect avail = ui.available();
    // With 620 available, a gap of 10 and 3 columns, each card is (620 - 20) / 3 = 200 wide.
    // `columns` must be at least 1, since columns - 1 is unsigned and the result is divided by it;
    // grid_columns guarantees that.
    const float width = std::max((avail.width() - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns),
                                 1.0F);
    for (std::size_t first = 0; first < item_ids.size(); first += columns) {
        const float top = ui.available().min.y;
        float bottom = top;
        // The std::min cuts the last row short: 7 items in 3 columns leave a single card in the
        // third row.
        for (std::size_t i = first; i < std::min(first + columns, item_ids.size()); ++i) {
            const float left = avail.min.x + static_cast<float>(i - first) * (width + gap);
            const Rect cell{{left, top}, {left + width, avail.max.y}};
            const Rect used = ui.child(cell, ui.make_id(item_ids[i]),
                                       [&](ui_toolkit::Ui& card) { item_frame(card, colors, i, true, content); });
            bottom = std::max(bottom, used.max.y);
        }
        // Space is claimed once per row, after its tallest card is known. The next pass reads its
        // top from ui.available(), so this has to come after the cards.
        ui.allocate({avail.width(), bottom - top});
    }
}

void list_rows(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::span<const std::string> item_ids,
               const ItemContent& content) {
    for (std::size_t i = 0; i < item_ids.size(); ++i) {
        const Rect avail = ui.available();
        const Rect used = ui.child(avail, ui.make_id(item_ids[i]),
                                   [&](ui_toolkit::Ui& row) { item_frame(row, colors, i, false, content); });
        ui.allocate({avail.width(), used.max.y - avail.min.y});
        // Dividers go between items, so the last one gets none.
        if (i + 1 == item_ids.size()) continue;
        auto painter = ui.painter();
        settings::paint_hairline_h(painter, ui.available().min.y, ui.max_rect().min.x, ui.max_rect().max.x,
                                   colors.divider);
    }
}

}  // namespace

bool view_toggle(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, Icon icon, std::string_view name,
                 bool selected) {
    const Rect rect = ui.allocate({toggle_size, toggle_size});
    auto painter = ui.painter();
    // Holds a place beneath the button, whose click result is not known until it has been drawn.
    const std::size_t fill = painter.reserve();
    auto& ctx = ui.ctx();
    const IconCallback paint = [&ctx, icon, selected, accent = colors.accent](ui_toolkit::Painter& p, Rect r,
                                                                             Color color) {
        paint_icon(ctx, p, r, icon, selected ? accent : color);
    };
    const auto response =
        icon_button(ui, rect, ui.make_id(name), settings::widget_theme_of(colors), paint, name, true);
    // The fill goes under the button once the click is known, so a clicked
    // toggle shows selected in the frame of the click.
    if (selected || response.clicked) {
        const float ppp = ui.pixels_per_point();
        const Rect snapped{{library_snap(rect.min.x, ppp), library_snap(rect.min.y, ppp)},
                           {library_snap(rect.max.x, ppp), library_snap(rect.max.y, ppp)}};
        painter.replace(fill, ui_toolkit::RectShape{snapped, 6, painter.opacity() >= 1 ? colors.accent_tint : colors.accent_tint.faded(painter.opacity()), {}});
    }
    // The caller changes its state after this returns, when other toggles may already be painted.
    // A click on the list toggle comes after the grid toggle was drawn as selected, and the next
    // frame settles both.
    if (response.clicked) ui.request_repaint();
    return response.clicked;
}

void view_toggles(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const LibraryTexts& texts, bool& grid,
                  std::size_t first_count, std::size_t second_count) {
    ui_toolkit::TextFormat font;
    font.size = 11;
    font.color = colors.text_muted;
    auto count = ui.layout(
        ui_toolkit::TextJob::simple(std::to_string(first_count) + " / " + std::to_string(second_count), font));
    constexpr float gap = 4;
    // With a count 40 wide the row is 68 + 8 + 40 = 116: the count starts at 0, the list toggle at
    // 44 and the grid toggle at 82, ending flush with the right edge.
    const Rect row = ui.allocate({2 * toggle_size + 2 * gap + count->size.x, toggle_size});
    ui.child(row, ui.make_id("kestrune_ui_kit::library::view_toggles"), [&](ui_toolkit::Ui& bar) {
        const auto at = [&](float x, float width) {
            return Rect{{row.min.x + x, row.min.y}, {row.min.x + x + width, row.max.y}};
        };
        // From the right edge inwards: grid, list, then the count.
        const float count_width = count->size.x;
        bar.child(at(count_width + 2 * gap + toggle_size, toggle_size), bar.make_id("grid"),
                  [&](ui_toolkit::Ui& cell) {
                      if (view_toggle(cell, colors, Icon::GridView, texts.grid_view, grid)) grid = true;
                  });
        bar.child(at(count_width + gap, toggle_size), bar.make_id("list"), [&](ui_toolkit::Ui& cell) {
            if (view_toggle(cell, colors, Icon::ListView, texts.list_view, !grid)) grid = false;
        });
        const Rect label = at(0, count_width);
        bar.painter().text({label.min.x, label.center().y - count->size.y / 2}, count);
        // The count is painted directly and is no widget, so it is described here for
        // accessibility tools.
        bar.describe(bar.next_auto_id(), ui_toolkit::AccessRole::Label, count->shown_text(), label);
    });
}

// Picks one to three columns from the widths of the two button labels. Labels of 40 and 60 give 84
// and 104, and with the fixed 90 a column needs 278: 900 fits three, 600 fits two, and 200 still
// gets one.
std::size_t grid_columns(float available_width, float apply_width, float get_theme_width) {
    const float a = std::max(std::ceil(apply_width) + 32 + 12, 72.0F);
    const float g = std::max(std::ceil(get_theme_width) + 32 + 12, 72.0F);
    const float quotient = std::floor(available_width / (a + g + 34 + 24 + 32));
    std::size_t columns = 0;
    // The cast is reached just for quotients from 1 up to 3. NaN and smaller values leave 0 for
    // the clamp to raise to 1, and very large ones take the 3 directly.
    if (quotient >= 1 && !std::isnan(quotient)) columns = quotient >= 3 ? 3 : static_cast<std::size_t>(quotient);
    return std::clamp<std::size_t>(columns, 1, 3);
}

void items(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const LibraryTexts& texts, bool grid,
           std::span<const std::string> item_ids, const ItemContent& content) {
    if (!grid) {
        list_rows(ui, colors, item_ids, content);
        return;
    }
    const std::size_t columns =
        grid_columns(ui.available().width(), label_width(ui, texts.apply), label_width(ui, texts.get_theme));
    if (item_ids.empty()) return;
    grid_rows(ui, colors, columns, item_ids, content);
}

void item_frame(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::size_t index, bool grid,
                const ItemContent& content) {
    constexpr float margin_x = 12;
    constexpr float margin_y = 8;
    auto painter = ui.painter();
    const std::size_t background = painter.reserve();
    const Rect avail = ui.available();
    // The bottom stays open because the height of the content is not known yet; the lower margin
    // is added to the frame afterwards.
    const Rect inner_max{{avail.min.x + margin_x, avail.min.y + margin_y}, {avail.max.x - margin_x, avail.max.y}};
    const Rect used = ui.child(inner_max, ui.make_id("content"),
                               [&](ui_toolkit::Ui& inner) { content(inner, index, grid); });
    // The used height is measured from the outer top, so it already includes the upper margin.
    // Content from 108 to 148 in a frame starting at 100 gives 48 + 8 = 56.
    const Rect frame = ui.allocate({avail.width(), std::max(used.max.y - avail.min.y, 0.0F) + margin_y});
    if (grid) {
        // Inside the frame, so a card at the clip's edge keeps its outline.
        const Rect outline{{frame.min.x + 0.5F, frame.min.y + 0.5F}, {frame.max.x - 0.5F, frame.max.y - 0.5F}};
        ui.painter().rect(outline, 0, ui_toolkit::Color::transparent(), {1, colors.surface_alt});
    }
    // The pointer alone decides: the item's own buttons keep their hover.
    const auto pointer = ui.input().pointer();
    // Without a pointer position, or when fully faded out, the reserved slot is not filled and no
    // hover shows.
    if (pointer && frame.contains(*pointer) && ui.painter().opacity() > 0)
        painter.replace(background, ui_toolkit::RectShape{frame, 6, colors.hover, {}});
}

}  // namespace kestrune_ui_kit::library
