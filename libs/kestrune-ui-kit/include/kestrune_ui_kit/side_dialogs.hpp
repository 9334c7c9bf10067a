#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The bodies of the side features' dialogs (the update offer, a pop-up
// notice, removing a theme taken from the library, the sign-in approval).
// Each draws from a plain record that its feature fills every frame; none
// keeps state of its own. The features own the data and what happens after
// the dialog closes.
namespace kestrune_ui_kit::update_dialog {

struct UpdateDialogContent {
    std::string message{};  // may be empty
    WidgetTheme theme{};
    // The update offer's own details and buttons, drawn under the message.
    std::function<void(ui_toolkit::Ui&)> details{};
};

// The message in 12-point muted text (line height 18) and 12 points of space
// when there is one, then the details.
void content(ui_toolkit::Ui& ui, const UpdateDialogContent& record);

// The release notes in a scroll area as wide as the region and at most
// `height` - 18 points high (64 at least once they scroll).
void notes_area(ui_toolkit::Ui& ui, float height, const std::function<void(ui_toolkit::Ui&)>& notes);

}  // namespace kestrune_ui_kit::update_dialog

namespace kestrune_ui_kit::notices {

// Laid-out texts of the card are laid out in `ui_toolkit::style_text_color`:
// the card paints them in its own colours.
struct PlacedText {
    ui_toolkit::Vec2 offset{};  // from the card's top-left corner
    std::shared_ptr<const ui_toolkit::Galley> galley{};
};

// The level badge, placed by the notices feature.
struct BadgeLayout {
    ui_toolkit::Rect rect{};  // relative to the card's top-left corner
    ui_toolkit::Rect icon{};  // relative to the card's top-left corner
    PlacedText label{};
};

struct Notice {
    std::string title{};
    std::optional<std::string> body{};
    std::optional<std::string> link{};
    bool image_opens_link = false;
    std::uint8_t level = 0;
};

struct NoticeTexts {
    std::vector<std::string> level_names{};  // by the notice's level number
};

struct NoticeCard {
    float width = 0;
    float height = 0;
    std::optional<ui_toolkit::Rect> image_rect{};  // relative to the card's top-left corner
    ui_toolkit::Rect image_uv{{0, 0}, {1, 1}};
    std::optional<BadgeLayout> badge{};
    PlacedText title{};
    PlacedText body{};
    WidgetTheme theme{};
    std::uint8_t level = 0;  // 0 information, 1 success, any other a warning
    NoticeTexts texts{};
    Notice notice{};
    ui_toolkit::Id popup_id{};
    std::optional<ui_toolkit::TextureId> texture{};
    // Set to the notice's link when its image was clicked.
    std::optional<std::string> clicked_link{};
};

struct LevelColors {
    Color level{};
    Color tint{};
    Color edge{};
};
LevelColors level_colors(const WidgetTheme& theme, std::uint8_t level);

// A pill in the tint with the level's status icon and the label in the
// level colour, at the card's top-left corner.
void paint_badge(ui_toolkit::Ui& ui, const BadgeLayout& badge, ui_toolkit::Vec2 card, std::uint8_t level,
                 const LevelColors& colors);

// The card, exactly `width` by `height`; writes `clicked_link`.
void popup_card(ui_toolkit::Ui& ui, NoticeCard& card);

}  // namespace kestrune_ui_kit::notices

namespace kestrune_ui_kit::theme_library {

struct ThemeRemoveContent {
    std::string name{};
    std::uint64_t version = 0;
    std::string message{};  // the confirmation text
    WidgetTheme theme{};
};

// "<name> · v<version>" in strong text, then the message.
void remove_confirm_body(ui_toolkit::Ui& ui, const ThemeRemoveContent& record);

}  // namespace kestrune_ui_kit::theme_library

namespace kestrune_ui_kit::account {

struct LoginApprovalTexts {
    std::string status{};
    std::string hint{};  // in the interface language
    std::string open_browser{};
};

struct LoginApprovalContent {
    LoginApprovalTexts texts{};
    std::string user_code{};
    WidgetTheme theme{};
    std::optional<std::string> verification_url{};
    // Opens an address; none: the kit's browser opener.
    std::function<bool(std::string_view)> opener{};
};

// A spinner with the status line, the user code in 17-point monospace, the
// hint, and the button that opens the verification address (disabled
// without one).
void login_approval_body(ui_toolkit::Ui& ui, const LoginApprovalContent& record);

}  // namespace kestrune_ui_kit::account
