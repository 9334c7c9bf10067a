/*
 * Draws the library's top row (search field, refresh button, marketplace button) and a captioned
 * region for rows, for one frame per call. It keeps no state of its own: the caller passes texts,
 * flags and the search text in the view and gets the clicks back. A refresh click is only
 * reported, so the caller has to act on it, while a marketplace click is reported and also opens
 * the browser here.
 */
#include "kestrune_ui_kit/library/library_toolbar.hpp"

#include <algorithm>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/system/browser.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"

namespace kestrune_ui_kit::account {
namespace {

constexpr float kToolbarGap = 8;
constexpr float kToolbarHeight = 34;
constexpr float kToolbarButton = 34;
constexpr float kSearchMinWidth = 40;

ui_toolkit::Rect toolbar_slot(const ui_toolkit::Rect& row, float left, float width) {
    return ui_toolkit::Rect::from_min_size({row.min.x + left, row.min.y}, {width, kToolbarHeight});
}

}  // namespace

// The path is appended as it stands, so a site that ends in a slash gives two slashes in a row.
std::string marketplace_library_url(std::string_view site) {
    return std::string(site) + "/marketplace/library";
}

LibraryToolbarClicks library_toolbar(ui_toolkit::Ui& ui, const LibraryView& view) {
    const float available = ui.available().width();
    // Each button takes 34 + 8, so at 400 available the field gets 316, refresh starts at 324 and
    // marketplace at 366, ending at 400. Below 124 the field stays at 40 and the row grows past
    // the region: 100 available still gives a row of 124.
    const float field_width = std::max(available - 2 * (kToolbarButton + kToolbarGap), kSearchMinWidth);
    const ui_toolkit::Rect row =
        ui.allocate({std::max(available, field_width + 2 * (kToolbarButton + kToolbarGap)), kToolbarHeight});
    LibraryToolbarClicks clicks;
    ui.child(toolbar_slot(row, 0, field_width), ui.make_id("kestrune.library.search"), [&](ui_toolkit::Ui& cell) {
        field::text_edit(cell,
                         TextField{.text = view.search,
                                   .id = view.search_id,
                                   .hint = view.texts.search_hint,
                                   .label = view.texts.search_hint,
                                   .width_mode = WidthMode::Exact,
                                   .width = field_width,
                                   .height = kToolbarHeight,
                                   .leading_icon = icon_callback(cell.ctx(), Icon::Search)},
                         view.theme);
    });
    const float refresh_left = field_width + kToolbarGap;
    ui.child(toolbar_slot(row, refresh_left, kToolbarButton), ui.make_id("kestrune.library.refresh"),
             [&](ui_toolkit::Ui& cell) {
                 // The flag gates the result as well as the look, so no refresh is reported
                 // without an account or while the view is busy.
                 const bool enabled = view.has_account_state && !view.busy;
                 clicks.refresh =
                     square_icon_button(cell, view.theme, Icon::Refresh, view.texts.refresh_tooltip, enabled) &&
                     enabled;
             });
    ui.child(toolbar_slot(row, refresh_left + kToolbarButton + kToolbarGap, kToolbarButton),
             ui.make_id("kestrune.library.marketplace"), [&](ui_toolkit::Ui& cell) {
                 clicks.marketplace =
                     square_icon_button(cell, view.theme, Icon::OpenExternal, view.texts.marketplace_tooltip, true);
             });
    // The outcome is not waited for: a browser that does not come is no error here.
    if (clicks.marketplace) browser::open(marketplace_library_url(view.marketplace_site));
    return clicks;
}

void library_list(ui_toolkit::Ui& ui, const LibraryView& view, const std::function<void(ui_toolkit::Ui&)>& rows) {
    auto job = ui_toolkit::TextJob::simple(view.texts.list_caption, {.size = 11, .color = view.theme.text_muted});
    job.wrap_width = ui.available().width();
    const auto galley = ui.layout(job);
    const ui_toolkit::Rect caption = ui.allocate(galley->size);
    ui.painter().text(caption.min, galley);
    const ui_toolkit::Rect space = ui.available();
    const ui_toolkit::Rect used = ui.child(space, ui.make_id("kestrune.library.rows"), rows);
    // The height the rows used is claimed in the parent, so that whatever follows starts below
    // them; a negative height counts as 0.
    ui.allocate({space.width(), std::max(used.height(), 0.0f)});
}

}  // namespace kestrune_ui_kit::account
