#include "vorlinth_app_widgets/trigger_columns.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_app_widgets {

std::optional<std::array<float, 4>> trigger_column_widths(std::span<const float> stored) {
    if (stored.size() != 4) return std::nullopt;
    std::array<float, 4> widths{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(stored[i])) return std::nullopt;
        widths[i] = std::clamp(stored[i], 56.0f, 1200.0f);
    }
    return widths;
}

}  // namespace vorlinth_app_widgets
