#pragma once

#include <utility>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

// The two buttons of an open-session row, 28 points high and without icons:
// "열기" (subtle, always enabled) and, at the right end, "연결 끊기" (tinted,
// enabled only with `disconnect_enabled`). Laid out left to right from the
// region's cursor; the caller acts on the clicks. (disconnect, open).
std::pair<ui_toolkit::Response, ui_toolkit::Response> session_row_actions(ui_toolkit::Ui& ui, bool disconnect_enabled);

// How wide the two buttons are together, with the gap between them.
float session_row_actions_width(ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
