#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "kestrune_ui_kit/settings_blocks.hpp"

namespace kestrune_ui_kit::settings {

// Whether a click on a row's text runs the caller's text action (the switch
// row inverts its switch) or the text only senses the pointer.
enum class TextClick : std::uint8_t { HoverOnly, Click };

struct ItemResponse {
    ui_toolkit::Response control;
    bool link_clicked = false;
};

using ItemControl = std::function<ui_toolkit::Response(ui_toolkit::Ui&)>;

// One settings row: title and description (ending in an optional link) on
// the left, the caller's control beside them or, when it does not fit,
// below them; a hairline under the row.
ItemResponse item(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title,
                  std::string_view description, std::optional<std::string_view> link, TextClick mode,
                  const ItemControl& control, const std::function<void()>& text_action = {});

// The switch row: a click on its text inverts the flag as well.
ItemResponse row(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title, std::string_view description,
                 bool& flag);

}  // namespace kestrune_ui_kit::settings
