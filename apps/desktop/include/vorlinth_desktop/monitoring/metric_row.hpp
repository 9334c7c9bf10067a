#pragma once

#include <optional>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_monitoring/monitor_status.hpp"

namespace vorlinth_desktop {

// The colour of a status, from the palette; no status is drawn as stopped.
ui_toolkit::Color monitor_status_color(const kestrune_ui_kit::Palette& palette,
                                       std::optional<vorlinth_monitoring::MonitorStatus> status);

// One labelled metric line across the available width, 22 points high:
// the label left, cut with "…" 8 points before the value and then shown
// whole on hover, the value right (amber from `warn_at` on, only with the
// bar); with `show_bar` a 4-point bar below it, filled over `percent` of
// its width in accent, or amber from `warn_at` on, then 6 points of space.
void metric_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view label,
                std::string_view value, bool show_bar, double percent, double warn_at);

}  // namespace vorlinth_desktop
