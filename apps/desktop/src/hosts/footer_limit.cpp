// Where a piece of a dialog footer must stop before the next button.
#include "vorlinth_desktop/hosts/footer_limit.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_desktop {

std::optional<float> footer_row_right_limit(std::span<const ui_toolkit::Rect> buttons, std::size_t index) {
    if (index >= buttons.size()) return std::nullopt;
    const ui_toolkit::Rect& own = buttons[index];
    const float middle = (own.min.y + own.max.y) / 2;
    std::optional<float> limit;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (i == index) continue;
        const ui_toolkit::Rect& other = buttons[i];
        if (!(std::abs((other.min.y + other.max.y) / 2 - middle) < 1) || !(other.min.x > own.min.x)) continue;
        const float edge = other.min.x - 10;
        limit = limit ? std::min(*limit, edge) : edge;
    }
    return limit;
}

}  // namespace vorlinth_desktop
