#pragma once

#include <functional>
#include <string_view>

#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit::settings {

// Draws one settings page's rows in page mode: rows match `query` (already
// normalised), the first match scrolls when the query changed this frame, and
// the hairline under the page's last row is hidden when nothing follows it.
void page_body(ui_toolkit::Ui& ui, std::string_view query, bool query_changed,
               const std::function<void(ui_toolkit::Ui&)>& body);

}  // namespace kestrune_ui_kit::settings
