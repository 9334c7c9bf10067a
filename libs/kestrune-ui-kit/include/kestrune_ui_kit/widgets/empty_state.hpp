#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The panel a view shows when it has nothing to list, and the plain filled
// button its actions are drawn with.
namespace kestrune_ui_kit {

// A `rect_button`'s colours; a transparent outline draws none.
struct RectButtonColors {
    Color fill{};
    Color hover_fill{};
    Color pressed_fill{};
    Color outline{};
    Color hover_outline{};
    Color label{};
};

// A button exactly on `rect` (snapped to physical pixels, corners of 6):
// filled by its state, an outline of one point when it has one, the label
// at 13 points in the middle. Clicked by the primary button or, when
// focusable and focused, by Enter or Space; described as a button.
ui_toolkit::Response rect_button(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, ui_toolkit::Id id,
                                 const RectButtonColors& colors, std::string_view label, bool focusable);

// The filled accent button and the quiet outlined one of a palette.
RectButtonColors primary_rect_button_colors(const Palette& palette);
RectButtonColors secondary_rect_button_colors(const Palette& palette);

struct EmptyStateAction {
    std::string_view label{};
    bool primary = false;
};

// What an empty view says, described anew every frame; the texts are
// borrowed and already translated.
struct EmptyState {
    // Salts the panel's id as well.
    std::string_view title{};
    std::optional<std::string_view> message{};
    // Paints the icon into a 30-point square in the colour given; none
    // leaves the icon's room out.
    IconCallback icon{};
    std::vector<EmptyStateAction> actions{};

    // Adds an action unless two are there already.
    EmptyState& action(std::string_view label, bool primary);
};

// The panel centred in `rect` (never above its top + 8): the icon, the
// title at 13 points and the message at 12, wrapped at the rectangle's
// width less 32 (80 to 360 points), and a row of 34-point buttons 14 points
// under the text. The index of the action clicked this frame (the later
// one when two are), if any.
std::optional<std::size_t> empty_state(const EmptyState& panel, ui_toolkit::Ui& ui, ui_toolkit::Rect rect,
                                       const Palette& palette);

// The wrap width of the panel's texts in a rectangle of that width.
float empty_state_wrap_width(float rect_width);

}  // namespace kestrune_ui_kit
