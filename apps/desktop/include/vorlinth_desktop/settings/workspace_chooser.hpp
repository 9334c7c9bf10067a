#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The drop-down chooser of the workspace settings' forms: as wide as the
// space left, its closed text, and a list of checked entries.
namespace vorlinth_desktop {

struct ChooserEntry {
    std::string label;
    bool chosen = false;
    // A divider line is drawn above the entry.
    bool separated = false;
};

// The index of the entry clicked in this frame, if any (the list closes).
std::optional<std::size_t> workspace_chooser(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                                             std::string_view salt, std::string closed,
                                             std::span<const ChooserEntry> entries);

}  // namespace vorlinth_desktop
