#pragma once

#include <optional>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// Widgets that show that work is under way. None keeps state of its own: a
// sweep's place follows the input time, a wait's start is the dwell timer's.
namespace kestrune_ui_kit {

namespace states {

// True once `id` was asked for in every frame for 0.3 seconds; until then a
// repaint is asked for when the 0.3 seconds will be over. A frame without
// the call starts the wait anew.
bool dwell_elapsed(ui_toolkit::Ui& ui, ui_toolkit::Id id);

// A thin bar, 20 points high and at least 6 wide: the fraction done filled
// from the left (at least 6 points of it), or, without a fraction, a segment
// sweeping across again and again (the frames keep coming meanwhile). An
// optional caption goes under it. The row senses hover only.
ui_toolkit::Response draw_progress(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::optional<float> progress,
                                   float width, std::optional<std::string_view> caption);
// The same, described to accessibility as a progress bar with its fraction.
ui_toolkit::Response progress_bar(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::optional<float> progress,
                                  float width, std::optional<std::string_view> caption);

}  // namespace states

struct LoadingIndicator {
    ui_toolkit::Id id{};  // of the thing waited on, the same in every frame of one wait
    std::string_view text{};
};
// A spinner and its caption centred in `rect`, once the wait has lasted 0.3
// seconds (a quick load never flashes it); true when it drew.
bool loading_indicator(const LoadingIndicator& what, ui_toolkit::Ui& ui, ui_toolkit::Rect rect,
                       const WidgetTheme& theme);

}  // namespace kestrune_ui_kit
