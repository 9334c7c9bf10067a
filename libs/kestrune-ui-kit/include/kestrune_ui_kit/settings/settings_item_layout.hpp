#pragma once

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/id.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit::settings {

// A settings row's control as measured in an earlier frame, and whether it
// sits below the text instead of beside it.
struct ItemSize {
    float width = 0;
    float height = 0;
    bool stacked = false;
    bool operator==(const ItemSize&) const = default;
};

// The width the control may take beside the text.
float item_side_width(float available);
// The text column's wrap width: all of a stacked row; beside a control at
// least 160 (or the whole of a narrower row) and 16 clear of the control.
float item_text_width(bool has_text, bool stacked, float available, float control_width);

struct ItemPlacement {
    ui_toolkit::Vec2 text_pos;
    ui_toolkit::Rect control_max;
};
// Where the text and the control go, from the remembered control size.
ItemPlacement place_item(ui_toolkit::Vec2 cursor, float available, float text_height, bool has_text,
                         const ItemSize& remembered);

struct ItemMeasure {
    ItemSize size;
    bool relayout = false;  // the frame must be laid out again
};
// The control's used rectangle against the remembered size: a control that
// fills the side area moves below the text; moves of half a point or less
// are jitter and change nothing.
ItemMeasure measure_item(const ItemSize& remembered, bool has_text, float available, ui_toolkit::Rect used);

// Reads the row's remembered size (none: zero, side by side) and stores a
// new one, asking the toolkit to lay the frame out again when it moved.
ItemSize load_item_size(ui_toolkit::Ui& ui, ui_toolkit::Id row);
void remember_item_size(ui_toolkit::Ui& ui, ui_toolkit::Id row, const ItemMeasure& measure);

}  // namespace kestrune_ui_kit::settings
