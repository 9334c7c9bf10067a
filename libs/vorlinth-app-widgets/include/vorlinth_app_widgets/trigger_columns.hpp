#pragma once
#include <array>
#include <optional>
#include <span>

namespace vorlinth_app_widgets {

// The trigger table's stored column widths: exactly four finite numbers,
// each kept within 56..1200 px; anything else stores none.
std::optional<std::array<float, 4>> trigger_column_widths(std::span<const float> stored);

}  // namespace vorlinth_app_widgets
