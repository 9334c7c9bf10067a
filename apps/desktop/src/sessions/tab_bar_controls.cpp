// The right end of the tab bar: the tool strip in the room the bar
// measured for it.
#include "vorlinth_desktop/sessions/tab_bar_controls.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tool_strip.hpp"

namespace vorlinth_desktop {

std::size_t tab_bar_base_buttons(const DesktopTab& current) {
    if (current.is<DesktopTab::Session>()) return 2;
    if (current.is<DesktopTab::Workspace>()) return 1;
    return 0;
}

float broadcast_label_width(ui_toolkit::Ui& ui, const std::string& text) {
    ui_toolkit::TextFormat format;
    format.size = 12;
    return ui.layout(ui_toolkit::TextJob::simple(text, format))->size.x + 34;
}

void tab_bar_controls(DesktopApp& app, ui_toolkit::Ui& ui, const TabBarControlsInput& input, TabActionSlot& action) {
    const ui_toolkit::Rect row = ui.max_rect();
    const ui_toolkit::Rect used = ui.child(row, ui.make_id("tool-strip"), [&](ui_toolkit::Ui& strip) {
        tool_strip(strip, app, action,
                   {.all_tabs = input.overflow, .entries = input.items, .pill = input.broadcast_label});
    });
    ui.mark_used(used);
}

}  // namespace vorlinth_desktop
