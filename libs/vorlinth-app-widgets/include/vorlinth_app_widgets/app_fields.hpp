#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The app's search box: the kit's search field with a magnifier in front,
// the hint as placeholder and accessible name, exactly `width` by `height`,
// and a clear button while there is text.
ui_toolkit::Response search_field(ui_toolkit::Ui& ui, std::string& text, std::string_view hint, float width,
                                  float height);

// A checkable 26-point row of the app's drop-down lists: the mark shows
// when `selected`.
ui_toolkit::Response menu_choice_item(ui_toolkit::Ui& ui, std::string_view label, bool selected);

// A choice among a few labels across exactly `width` by `height`; a click
// on another segment stores its index in `selected`. True when that
// happened in this frame.
bool segmented_control(ui_toolkit::Ui& ui, std::span<const std::string> labels, std::size_t& selected, float width,
                       float height);

}  // namespace vorlinth_app_widgets
