#include "kestrune_ui_kit/settings_page_body.hpp"

#include "kestrune_ui_kit/settings_page_mode.hpp"

namespace kestrune_ui_kit::settings {

void page_body(ui_toolkit::Ui& ui, std::string_view query, bool query_changed,
               const std::function<void(ui_toolkit::Ui&)>& body) {
    set_page_mode(ui.ctx(), PageMode{std::string(query), query_changed && !query.empty()});
    reset_page_lines(ui.ctx());
    body(ui);
    const auto lines = take_page_lines(ui.ctx());
    if (lines && lines->layer) {
        auto painter = ui.painter_on(*lines->layer, ui_toolkit::Rect::everything());
        // Only when the row's hairline is still the layer's last shape: content
        // after the last row keeps it as a separator.
        if (painter.size() == lines->shape_index + 1) painter.replace(lines->shape_index, ui_toolkit::RectShape{});
    }
    set_page_mode(ui.ctx(), std::nullopt);
}

}  // namespace kestrune_ui_kit::settings
