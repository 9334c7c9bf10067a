/*
 * Runs a page's rows in page mode outside the column, with the same setup and teardown as
 * page_column_content; a changed query asks for scrolling only if it isn't empty.
 */
#include "kestrune_ui_kit/settings/settings_page_body.hpp"

#include "kestrune_ui_kit/settings/settings_page_column.hpp"
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"

namespace kestrune_ui_kit::settings {

void page_body(ui_toolkit::Ui& ui, std::string_view query, bool query_changed,
               const std::function<void(ui_toolkit::Ui&)>& body) {
    set_page_mode(ui.ctx(), PageMode{std::string(query), query_changed && !query.empty()});
    begin_page_lines(ui);
    body(ui);
    end_page_lines(ui);
    set_page_mode(ui.ctx(), std::nullopt);
}

}  // namespace kestrune_ui_kit::settings
