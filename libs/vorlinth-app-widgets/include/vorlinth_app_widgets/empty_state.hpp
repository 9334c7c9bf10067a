#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"

namespace vorlinth_app_widgets {

// Paints the panel's icon into the 30-point box it is given.
using EmptyStateIcon = std::function<void(ui_toolkit::Painter&, ui_toolkit::Rect)>;

// The usual icon: an app icon, 16 points, centred in the box.
EmptyStateIcon empty_state_app_icon(ui_toolkit::Context& ctx, AppIcon icon, ui_toolkit::Color color);

struct EmptyStateAction {
    std::string_view label;
    AppIcon icon = AppIcon::None;
    ButtonStyle style = ButtonStyle::Secondary;
};

// What a page shows where its list would be while it has nothing: centred
// vertically (and across) in `rect`, the icon in a 30-point box, the title,
// the message (none when empty, wrapped to at most 420 points) and a row of
// 34-point buttons when actions are given. The index of the action clicked.
std::optional<std::size_t> empty_state(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, const EmptyStateIcon& icon,
                                       std::string_view title, std::string_view message,
                                       std::span<const EmptyStateAction> actions = {});

}  // namespace vorlinth_app_widgets
