// The triggers page's fixed proportions.
#include "vorlinth_desktop/triggers/trigger_page_layout.hpp"

#include <algorithm>

namespace vorlinth_desktop {

TriggerPageLayout trigger_page_layout(TriggerPageRect area) {
    TriggerPageLayout layout;
    layout.log_height = std::clamp(0.2f * (area.y1 - area.y0), 110.0f, 160.0f);
    // No lower bound: a narrow window squeezes the editor rather than the
    // table.
    layout.editor_width = std::min(0.48f * (area.x1 - area.x0), 360.0f);
    layout.log_top = area.y1 - layout.log_height;
    layout.editor_left = area.x1 - layout.editor_width;
    const float ys = layout.log_top;
    const float xs = layout.editor_left;
    layout.table = {area.x0 + 4, area.y0 + 4, xs - 4, ys - 4};
    layout.editor = {xs + 14, area.y0 + 10, area.x1 - 1, ys - 10};
    layout.log = {area.x0 + 14, ys + 6, area.x1 - 14, area.y1 - 6};
    return layout;
}

}  // namespace vorlinth_desktop
