#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"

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

// One paragraph of a description the caller lays out itself: its sections
// wrapped at the row's text width less `lead`, placed `lead` points in.
struct DescriptionParagraph {
    float lead = 0;
    ui_toolkit::TextJob job{};
};
// Builds the shown description for a wrap width (the row sets each
// paragraph's wrap width itself afterwards).
using DescriptionLayout = std::function<std::vector<DescriptionParagraph>(float wrap_width)>;

// The laid-out description: each paragraph's galley at its offset from the
// block's top left.
struct DescriptionBlock {
    struct Placed {
        ui_toolkit::Vec2 offset{};
        std::shared_ptr<const ui_toolkit::Galley> galley{};
    };
    std::vector<Placed> paragraphs{};
    ui_toolkit::Vec2 size{};
};

struct LayoutItemResponse {
    ItemResponse item{};
    std::shared_ptr<const DescriptionBlock> description{};
    // Where the description's top left was painted.
    ui_toolkit::Vec2 description_at{};
};

// The row in which the caller lays out the description and gets it back to
// paint into it. It always has a text column; the plain description serves
// the search and the accessibility label only. No link; the text senses
// hover only.
LayoutItemResponse item_with_layout(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title,
                                    std::string_view description, const DescriptionLayout& layout,
                                    const ItemControl& control);

}  // namespace kestrune_ui_kit::settings
