#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// What a splitter's stored value means.
enum class SplitMode : std::uint8_t {
    Fraction = 0,   // share of the length that goes to the first pane
    FromStart = 1,  // points from the start to the divider
    FromEnd = 2,    // points from the divider to the end
};

// The four rectangles of a split: the panes on either side of a divider line
// one point thick, and the wider area in which the divider can be grabbed.
struct SplitRects {
    ui_toolkit::Rect first{};
    ui_toolkit::Rect line{};
    ui_toolkit::Rect second{};
    ui_toolkit::Rect grab{};
};

struct SplitterResponse {
    bool changed = false;
    // A drag ended or the value was reset: the moment to persist the value.
    bool finished = false;
    bool reset = false;
    bool hovered = false;
    bool dragging = false;
};

// A divider between two panes. The value it moves is the caller's (usually a
// preference); the splitter keeps nothing between frames.
struct Splitter {
    std::string hover_text{};
    float value_min = 0;
    float value_max = 1;
    ui_toolkit::Id id{};
    // Stands in for a value that is not a finite number; a double click
    // restores it.
    float default_value = 0.5f;
    float first_min = 0;
    float second_min = 0;
    SplitMode mode = SplitMode::Fraction;
    // Panes above each other, the divider a horizontal line moved along y.
    bool stacked = false;

    // The divider's offset from the start of a split `length` long, in
    // whole points.
    float position(float length, float value) const;
    SplitRects handle_rect(ui_toolkit::Rect rect, float value) const;
    // The value that puts the divider under `pointer` (x side by side, y
    // stacked); none while the two minimum sizes do not fit into `rect`, so
    // such a drag leaves the value as it is.
    std::optional<float> value_from_pointer(ui_toolkit::Rect rect, float pointer) const;
    // Draws the divider in `rect`, lets it be dragged and double-clicked,
    // and writes the new value into `value`.
    SplitterResponse show(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, float& value, ui_toolkit::Color normal,
                          ui_toolkit::Color active, const kestrune_ui_kit::WidgetTheme& theme) const;
};

}  // namespace vorlinth_app_widgets
