#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

// Drawing closures the shell hands to the toolkit's containers.
namespace vorlinth_desktop {

// The count in decimal digits, whole, as one label in the colour.
std::function<void(ui_toolkit::Ui&)> count_label(const std::uint64_t& count, const ui_toolkit::Color& color);

// The text as a frameless kit field that can be selected and copied but not
// changed: each frame edits a copy that is thrown away.
std::function<void(ui_toolkit::Ui&)> detail_text_field(const std::string& text, const ui_toolkit::TextFormat& font,
                                                       const kestrune_ui_kit::WidgetTheme& theme,
                                                       const ui_toolkit::Color& color);

// One terminal widget call with exactly these inputs; its output lands in
// `output`.
std::function<void(ui_toolkit::Ui&)> terminal_widget_closure(ui_toolkit::Id id,
                                                             vorlinth_terminal::TerminalScreen& screen,
                                                             const bool& interactive,
                                                             const vorlinth_terminal_view::TerminalWidgetConfig& config,
                                                             vorlinth_terminal_view::TerminalWidgetOutput& output);

}  // namespace vorlinth_desktop
