#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "ui_toolkit/geometry.hpp"

namespace vorlinth_desktop {

// How far right something placed beside footer button `index` may reach:
// 10 points short of the nearest button that starts right of it on the same
// row (vertical centres less than 1 point apart). None when no such button
// exists or `index` is outside the list.
std::optional<float> footer_row_right_limit(std::span<const ui_toolkit::Rect> buttons, std::size_t index);

}  // namespace vorlinth_desktop
