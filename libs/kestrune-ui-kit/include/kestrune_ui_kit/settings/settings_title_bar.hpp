#pragma once

#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"

namespace kestrune_ui_kit::settings {

struct TitleBarTexts {
    std::string_view title;
    std::string_view subtitle;  // read to assistive technology only
    std::string_view close_label;
};

ui_toolkit::Id close_id(ui_toolkit::Id window_id);

// The window's title on the left and a close button on the right of `rect`;
// true when the close button was clicked this frame.
bool title_bar(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Rect rect, ui_toolkit::Id window_id,
               const TitleBarTexts& texts, const IconCallback& close_icon);

}  // namespace kestrune_ui_kit::settings
