#pragma once

#include <optional>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"

namespace kestrune_ui_kit {

// The first run of the wordmark, which the kit carries itself; the caller
// gives the rest of the product word.
inline constexpr std::string_view brand_wordmark_start = "VORLI";

// The about page's header: an optional 32-point logo, the wordmark in two
// colours and a tagline under it, centred as a group on the logo.
ui_toolkit::Response paint_brand_wordmark(ui_toolkit::Ui& ui, const settings::SettingsColors& colors,
                                          std::optional<ui_toolkit::TextureId> logo, std::string_view rest,
                                          std::string_view tagline);

namespace settings {

// The heading above the current page: wrapped to the column, at least a
// 24-point row.
ui_toolkit::Response page_title(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view text);

}  // namespace settings
}  // namespace kestrune_ui_kit
