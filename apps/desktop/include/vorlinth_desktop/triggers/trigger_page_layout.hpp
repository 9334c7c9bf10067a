#pragma once

namespace vorlinth_desktop {

// A rectangle of the triggers page in UI points, left/top to right/bottom.
struct TriggerPageRect {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    friend bool operator==(const TriggerPageRect&, const TriggerPageRect&) = default;
};

// Where the triggers page's three panes go inside the area left under the
// header and the error line. The proportions follow the window; there are
// no splitters to drag.
struct TriggerPageLayout {
    float log_height = 0;    // a fifth of the height, within 110..160
    float editor_width = 0;  // 48 % of the width, at most 360
    float log_top = 0;       // where the log strip starts
    float editor_left = 0;   // where the editor pane starts
    TriggerPageRect table;   // "trigger-table"
    TriggerPageRect editor;  // "trigger-editor-pane"
    TriggerPageRect log;     // "trigger-log-pane"
};

TriggerPageLayout trigger_page_layout(TriggerPageRect area);

}  // namespace vorlinth_desktop
