#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit::choice {

// The tallest a combo box's list grows before it scrolls.
inline constexpr float combo_list_height = 200;

struct ComboSpec {
    ui_toolkit::Id id{};
    float width = 160;
    float height = 34;
    // The selected entry's text as shown in the closed box, after `lead`
    // points of room (for an icon the caller paints there).
    std::shared_ptr<const ui_toolkit::Galley> selected{};
    float lead = 0;
    // What the list's entries need, and the most the list may take.
    float list_content_height = 0;
    float list_max_height = combo_list_height;
};

// A drop-down box at the cursor: a framed button showing the selected text
// and a chevron, and under it, while open, the list that `list` draws. The
// list returns true when an entry was chosen: the box closes and its
// response is marked changed. In a disabled region it is drawn faded and
// never opens.
ui_toolkit::Response combo_box(ui_toolkit::Ui& ui, const WidgetTheme& theme, const ComboSpec& spec,
                               const std::function<bool(ui_toolkit::Ui&)>& list);

}  // namespace kestrune_ui_kit::choice
