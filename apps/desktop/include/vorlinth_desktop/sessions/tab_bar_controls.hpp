#pragma once

#include <optional>
#include <span>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"

// The tab bar's right end: the split menu and the broadcast button on a
// session tab, the tool panel button on the workspace tab, "모든 탭 보기"
// when the tabs overflow, and the broadcast label.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr float kTabBarButtonSide = 28;
inline constexpr float kTabBarButtonGap = 2;

struct TabBarControlsInput {
    std::span<const TabItem> items;
    bool overflow = false;
    std::optional<std::string> broadcast_label{};
    const kestrune_ui_kit::Palette* palette = nullptr;
};

// The number of buttons without the overflow list: 2 on a session tab, 1
// on the workspace tab, else none.
std::size_t tab_bar_base_buttons(const DesktopTab& current);

// The label's width: the text's at 12 points and 34 more.
float broadcast_label_width(ui_toolkit::Ui& ui, const std::string& text);

void tab_bar_controls(DesktopApp& app, ui_toolkit::Ui& ui, const TabBarControlsInput& input, TabActionSlot& action);

}  // namespace vorlinth_desktop
