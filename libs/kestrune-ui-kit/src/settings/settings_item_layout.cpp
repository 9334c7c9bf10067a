/*
 * Computes where a settings row's text and control go, and when the control moves below the text.
 * The arithmetic works on a control size remembered from an earlier pass. item_row loads that
 * size, places by it, measures the drawn control and stores the result, which settles once a
 * measurement stays within half a unit of the remembered one.
 */
#include "kestrune_ui_kit/settings/settings_item_layout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune_ui_kit::settings {

// 176 is the minimum text width of 160 plus the gap of 16 in item_text_width: at 600 available, a
// control 424 wide leaves exactly 160 for text.
float item_side_width(float available) {
    return std::max(1.0F, available - 176);
}

float item_text_width(bool has_text, bool stacked, float available, float control_width) {
    if (!has_text) return 0;
    if (stacked) return available;
    return std::max(available - control_width - 16, std::min(available, 160.0F));
}

ItemPlacement place_item(ui_toolkit::Vec2 cursor, float available, float text_height, bool has_text,
                         const ItemSize& remembered) {
    const float top = cursor.y + 12;
    const float right = cursor.x + available;
    const float control_height = std::max(remembered.height, 1.0F);
    if (has_text && !remembered.stacked) {
        const float content = std::max({text_height, remembered.height, 1.0F});
        // Starts where the remembered width fits, yet the rect offered is as wide as
        // item_side_width, so a control that has grown can show its new size.
        const float left = right - remembered.width;
        const float control_top = top + (content - remembered.height) / 2;
        return {{cursor.x, top + (content - text_height) / 2},
                {{left, control_top}, {left + item_side_width(available), control_top + control_height}}};
    }
    const float control_top = has_text ? top + text_height + 8 : top;
    return {{cursor.x, top}, {{cursor.x, control_top}, {right, control_top + control_height}}};
}

ItemMeasure measure_item(const ItemSize& remembered, bool has_text, float available, ui_toolkit::Rect used) {
    // Written in negated form so that a NaN edge counts as empty too.
    const bool empty = !(used.max.x > used.min.x) || !(used.max.y > used.min.y);
    ItemMeasure out;
    out.size.width = empty ? 0 : used.width();
    out.size.height = empty ? 0 : used.height();
    out.size.stacked = has_text && out.size.width > item_side_width(available) - 0.5F;
    const float moved = std::hypot(out.size.width - remembered.width, out.size.height - remembered.height);
    out.relayout = moved > 0.5F || out.size.stacked != (has_text && remembered.stacked);
    // Small changes keep the old size exactly, so they cause no further layout pass.
    if (!out.relayout) out.size = remembered;
    return out;
}

ItemSize load_item_size(ui_toolkit::Ui& ui, ui_toolkit::Id row) {
    if (const auto* size = ui.memory().get<ItemSize>(row)) return *size;
    return {};
}

void remember_item_size(ui_toolkit::Ui& ui, ui_toolkit::Id row, const ItemMeasure& measure) {
    if (!measure.relayout) return;
    ui.memory().insert(row, measure.size);
    ui.request_discard();
}

}  // namespace kestrune_ui_kit::settings
