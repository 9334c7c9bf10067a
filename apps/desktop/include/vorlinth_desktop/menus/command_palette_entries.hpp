#pragma once

#include <vector>

#include "kestrune_ui_kit/menus/command_palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/menus/app_command.hpp"

namespace vorlinth_desktop {

class DesktopApp;

using AppPaletteItem = kestrune_ui_kit::PaletteItem<QueuedAppCommand>;

// The palette's entries for the app as it is now, in the order an empty
// query shows them: labels translated, enabled and checked by state.
std::vector<AppPaletteItem> command_palette_entries(const DesktopApp& app);

// The palette's own texts in the interface language.
kestrune_ui_kit::PaletteTexts command_palette_texts();

// One frame of the palette while `palette_open`: the entries built anew,
// the picked one run, and the palette's own closing (a pick, Escape, its
// close button) handed back to `palette_open`.
void show_command_palette(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
