#pragma once
#include <cstdint>

#include "vorlinth_app_widgets/splitter.hpp"

namespace vorlinth_app_widgets {

// A screen's split whose width value is written only when a drag ends:
// while the divider moves, the position lives as a preview in the GUI's
// temporary memory, so the screen's record (and the file behind it) is not
// rewritten every frame.
struct SplitPanel {
    float minimum = 0;
    float maximum = 0;
    ui_toolkit::Id id{};
    // Laid out when the width in hand is not a finite number.
    float default_width = 0;
    // Which side or axis the divider belongs to: panels sharing an id keep
    // separate previews per side.
    std::uint16_t side = 0;

    // The position to lay out this frame: the preview while a drag is under
    // way, else `width`, clamped to the panel's limits.
    float stored_width(ui_toolkit::Ui& ui, float width) const;
    // Shows `splitter` at the stored width and writes `width` when the drag
    // ends or the divider is reset.
    SplitterResponse show(ui_toolkit::Ui& ui, const Splitter& splitter, ui_toolkit::Rect rect, float& width,
                          ui_toolkit::Color normal, ui_toolkit::Color active,
                          const kestrune_ui_kit::WidgetTheme& theme) const;

private:
    ui_toolkit::Id preview_key(const ui_toolkit::Ui& ui) const;
};

}  // namespace vorlinth_app_widgets
