#pragma once

#include <string>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"

namespace kestrune_ui_kit::settings {

struct SendList {
    std::string title;
    std::vector<std::string> items;
};

struct SendListCard {
    std::vector<ui_toolkit::Rect> item_rects;
    float content_height = 0;
};

struct SendListsResult {
    std::vector<ui_toolkit::Rect> first;
    std::vector<ui_toolkit::Rect> second;
};

// Two cards side by side ("what is sent", "what is not sent") that end at
// the same bottom edge however their texts wrap: the common height is
// measured in one pass and applied in the next, and a changed height has the
// frame laid out again so the cards are never seen unequal.
SendListsResult send_lists(ui_toolkit::Ui& ui, const SettingsColors& colors, const SendList& sent,
                           const SendList& not_sent);

// One card at the cursor, `column_width` wide, its content at least
// `min_height` high.
SendListCard send_list_card(ui_toolkit::Ui& ui, const SettingsColors& colors, float column_width, float min_height,
                            const SendList& list, ui_toolkit::Color title_color, Icon icon,
                            ui_toolkit::Color icon_color);

}  // namespace kestrune_ui_kit::settings
