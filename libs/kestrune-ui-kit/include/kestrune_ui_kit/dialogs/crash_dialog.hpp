#pragma once

#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The body of the dialog that offers to send the log of an abnormal end.
namespace kestrune_ui_kit::crash_dialog {

struct CrashDialogTexts {
    std::string title{};
    std::string message{};
    std::string send{};
    std::string dont_send{};
    std::string auto_send{};
    // Shown by the dialog frame, not by the body.
    std::string frame_note{};
};

// The message, the log in a framed box, and the check box for sending
// automatically from now on (which flips `auto_send`).
void body(ui_toolkit::Ui& ui, const WidgetTheme& theme, const CrashDialogTexts& texts, std::string_view log,
          bool& auto_send);

}  // namespace kestrune_ui_kit::crash_dialog
