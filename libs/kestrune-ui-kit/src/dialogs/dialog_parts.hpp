#pragma once

// The dialog frame's inner pieces, shared by its source files.
#include <optional>
#include <span>

#include "kestrune_ui_kit/dialogs/dialog.hpp"

namespace kestrune_ui_kit::dialog {

// The height of a one-physical-pixel line wanted at `v`: the centre of a
// pixel row for an odd line width in pixels, a row boundary for an even one.
float hairline_y(float v, float pixels_per_point);
void hairline(ui_toolkit::Painter& painter, float x0, float x1, float v, ui_toolkit::Color color);

bool styled_head(ui_toolkit::Ui& ui, Rect head, const WidgetTheme& theme, const HeadArgs& args,
                 const DialogStyle& style);
bool sized_head(ui_toolkit::Ui& ui, Rect head, const WidgetTheme& theme, const HeadArgs& args, float title_size,
                float close_size, bool centred);
// The default layout's footer: 8 points, its separator, 8 points, the rows.
std::optional<std::size_t> footer(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const DialogButton> buttons);

struct FrameInputs {
    float width = 0;
    std::optional<Id> body_id{};
    bool scroll = false;
    std::span<const DialogButton> buttons{};
    const WidgetTheme* theme = nullptr;
    const WidgetTheme* head_theme = nullptr;
    const std::optional<CustomHead>* custom_head = nullptr;
    const HeadArgs* head = nullptr;
    // Styled layout.
    DialogStyle style{};
    std::optional<float> fixed_height{};
    float max_height = 0;
    float inner_width = 0;
    float footer_width = 0;
    float footer_height = 0;
    std::optional<ResizeSettings> resize{};
    float edge_margin = 0;
    // Default layout.
    float head_height = 28;
    float body_top = 38;
    bool movable = true;
    bool head_drag = false;
    Id dialog_id{};
    Rect screen{};
    float gutter = 0;
    bool wide_head = false;
};

struct FrameOutputs {
    bool overflow = false;
    Rect body_rect = no_rect;
    std::optional<std::size_t> footer_click{};
    Id close_id{};
    bool close_requested = false;
    std::optional<Vec2> drag_delta{};
    ResizeEvent resize{};
};

void styled_frame(ui_toolkit::Ui& ui, const FrameInputs& in, FrameOutputs& out, const Body& body);
void movable_frame(ui_toolkit::Ui& ui, const FrameInputs& in, FrameOutputs& out, const Body& body);

}  // namespace kestrune_ui_kit::dialog
