/*
 * Connects a splitter to a panel width that the caller stores. While the divider is dragged, the
 * new width lives only in the interface memory as a preview; it reaches the caller's variable when
 * the move is finished. Layout during a drag must therefore use stored_width, not the variable
 * itself.
 */
#include "vorlinth_app_widgets/split_panel.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_app_widgets {
namespace {

float panel_clamped(const SplitPanel& p, float value) {
    if (!std::isfinite(value)) return p.default_width;
    return std::clamp(value, p.minimum, p.maximum);
}

}  // namespace

ui_toolkit::Id SplitPanel::preview_key(const ui_toolkit::Ui& ui) const {
    // The viewport is part of the key, so the same panel shown in two windows does not share a
    // preview.
    return id.with("stored-split-preview").with(ui.viewport().id.value()).with(std::uint64_t{side});
}

float SplitPanel::stored_width(ui_toolkit::Ui& ui, float width) const {
    const float* preview = ui.memory().get<float>(preview_key(ui));
    return panel_clamped(*this, preview ? *preview : width);
}

SplitterResponse SplitPanel::show(ui_toolkit::Ui& ui, const Splitter& splitter, ui_toolkit::Rect rect, float& width,
                                  ui_toolkit::Color normal, ui_toolkit::Color active,
                                  const kestrune_ui_kit::WidgetTheme& theme) const {
    // Works on a copy that starts from the preview, so when a drag ends the last previewed
    // position is what gets stored.
    float position = stored_width(ui, width);
    const SplitterResponse response = splitter.show(ui, rect, position, normal, active, theme);
    const ui_toolkit::Id key = preview_key(ui);
    // A double click's reset counts as a finished move too: the default it
    // restores is written like a dropped divider.
    if (response.finished) {
        if (std::isfinite(position)) width = std::clamp(position, minimum, maximum);
        // Without this the old preview would keep overriding the stored width in stored_width.
        ui.memory().remove<float>(key);
    } else if (response.dragging) {
        ui.memory().insert(key, position);
    }
    return response;
}

}  // namespace vorlinth_app_widgets
