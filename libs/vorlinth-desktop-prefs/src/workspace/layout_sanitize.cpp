// The repair every layout passes when it is read and when it is written.
#include <algorithm>
#include <cmath>

#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/list_upkeep.hpp"

namespace vorlinth_desktop_prefs::workspace {

namespace {

// A rule for this very slot is kept; the first index refused is kAreaSlots.
constexpr std::size_t kLastAreaSlot = kAreaSlots - 1;

// Strictly increasing fractions strictly between 0 and 1.
bool usable_stops(const std::vector<float>& stops) {
    // Starting at 0 makes the first stop obey the same test as the others. The list 0.6, 0.4 fails
    // at its second entry, while an empty list passes.
    float before = 0.0f;
    for (float stop : stops) {
        // NaN must be caught by name, since both comparisons are false for it.
        if (!std::isfinite(stop) || stop <= before || stop >= 1.0f) return false;
        before = stop;
    }
    return true;
}

float repaired_size(float points) {
    // A size of 100 becomes 320, but infinity becomes 900 rather than the upper limit.
    return std::isfinite(points) ? std::clamp(points, 320.0f, 8192.0f) : 900.0f;
}

float repaired_fraction(float fraction) {
    // A fraction of 0.05 becomes 0.2; one that is not finite goes to the middle.
    return std::isfinite(fraction) ? std::clamp(fraction, 0.2f, 0.8f) : 0.5f;
}

void repair_size(std::array<float, 2>& size) {
    for (float& points : size)
        points = repaired_size(points);
}

void repair_fractions(std::optional<std::array<float, 2>>& fractions) {
    if (!fractions) return;
    for (float& fraction : *fractions)
        fraction = repaired_fraction(fraction);
}

}  // namespace

void WorkspaceLayout::sanitize() {
    // One bad stop discards the axis's whole list. effective_stops then finds no matching count
    // and uses the arrangement's defaults.
    if (!usable_stops(col_stops)) col_stops.clear();
    if (!usable_stops(row_stops)) row_stops.clear();
    repair_size(size);
    IdSet seen;
    dedupe_layout_windows(windows, seen);
    for (std::size_t i = 0; i < kAreaSlots; ++i)
        if (panes[i].kind == Pane::Kind::Empty && hosts[i]) panes[i] = Pane::host(*hosts[i]);
    for (Window& window : windows) {
        // An extra window never holds windows of its own.
        window.layout.windows.clear();
        // Ends after one level, because the nested window list was emptied just before.
        window.layout.sanitize();
        repair_size(window.size);
    }
    repair_fractions(row_x);
    repair_fractions(column_y);
    std::erase_if(rules, [](const PlacementRule& rule) { return rule.slot > kLastAreaSlot; });
    x = repaired_fraction(x);
    y = repaired_fraction(y);
}

}  // namespace vorlinth_desktop_prefs::workspace
