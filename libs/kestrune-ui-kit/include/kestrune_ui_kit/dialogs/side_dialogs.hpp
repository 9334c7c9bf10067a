#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The bodies of the side features' dialogs (the update offer, removing a
// theme taken from the library, the sign-in approval).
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
