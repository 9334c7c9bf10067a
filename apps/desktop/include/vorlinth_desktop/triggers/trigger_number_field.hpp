#pragma once

#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/triggers/trigger_page.hpp"

namespace vorlinth_desktop {

// How a number field of the rule editor moves and shows its value.
struct TriggerNumberSpec {
    double lo = 0;
    double hi = 0;
    double per_point = 1;  // change per point dragged
    bool whole = true;     // whole numbers only
    int decimals = 0;      // shown after the point
    float width = 84;
};

// A number box: dragging sideways moves the value, a click (without a
// drag) turns it into a text field for typing, which keeps every readable
// number it is given within range and ends when it loses focus. The value
// is always pulled into [lo, hi]. True when the value changed this frame.
bool trigger_number_field(ui_toolkit::Ui& ui, const TriggerPageColors& colors, ui_toolkit::Id id, double& value,
                          const TriggerNumberSpec& spec, std::string_view label);

// The value as the box shows it.
std::string trigger_number_text(double value, const TriggerNumberSpec& spec);

}  // namespace vorlinth_desktop
