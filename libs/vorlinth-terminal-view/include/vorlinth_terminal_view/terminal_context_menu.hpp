#pragma once

#include <optional>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal_view/terminal_commands.hpp"

namespace vorlinth_terminal_view {

// The menu body: its entries for the state, each with its icon, translated
// label and shortcut text. A click writes the entry's command into `chosen`
// and closes the menu `popup`.
void terminal_context_menu(ui_toolkit::Ui& ui, ui_toolkit::Id popup, bool has_selection, bool scrolled_back,
                           std::optional<TerminalCommand>& chosen, const kestrune_ui_kit::WidgetTheme& theme);

}  // namespace vorlinth_terminal_view
