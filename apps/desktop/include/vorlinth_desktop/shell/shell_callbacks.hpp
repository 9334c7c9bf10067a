#pragma once

#include <cstdint>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "ui_toolkit/text.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"

// The small callbacks the frame hands to kit widgets and the tab strip.
namespace vorlinth_desktop {

// The fixed icons of the shell's painters: dialog close buttons, the host
// editor's unsaved-changes question, the paste confirmation, the
// error-report question, notices and refreshing.
enum class ShellIcon : std::uint8_t { Close, Rename, Paste, Warning, Bell, Refresh };

kestrune_ui_kit::Icon shell_kit_icon(ShellIcon icon);
// Paints the shell icon in the rectangle and colour the widget gives.
kestrune_ui_kit::IconCallback shell_icon_painter(ui_toolkit::Context& ctx, ShellIcon icon);
// Paints one of the app's icons the same way.
kestrune_ui_kit::IconCallback app_icon_painter(ui_toolkit::Context& ctx, vorlinth_app_widgets::AppIcon icon);

// The width of the text laid out on one line in the font; 0 for no text.
float measure_galley_width(ui_toolkit::Context& ctx, std::string text, const ui_toolkit::TextFormat& font);

}  // namespace vorlinth_desktop
