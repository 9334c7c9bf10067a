/*
 * Fills the page column with the caller's page, the account page or the message that a search
 * found nothing. page_column_content sets the page mode, runs one of these inside a child region
 * and clears the mode again, so rows can look up the query while they draw. In the account and
 * no-match cases the caller's page still runs, hidden and disabled. The hairline under the last
 * row is removed by begin_page_lines and end_page_lines, which must enclose the rows.
 */
#include "kestrune_ui_kit/settings/settings_page_column.hpp"

#include <algorithm>

#include "kestrune_ui_kit/settings/settings_brand.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Runs the page's rows where nothing of them is seen or clicked and where
// they claim no room in the column.
void column_hidden_page(ui_toolkit::Ui& ui, std::string_view salt, ui_toolkit::Rect max,
                        const std::function<void(ui_toolkit::Ui&)>& page_content) {
    if (!page_content) return;
    ui.child(max, ui.make_id(salt), [&](ui_toolkit::Ui& hidden) {
        hidden.set_enabled(false);
        hidden.set_visible(false);
        page_content(hidden);
    });
}

// Each part is optional and they are drawn in this order. pending is written only on a click on
// the link, so a request already in it is otherwise kept.
void column_account_case(ui_toolkit::Ui& ui, const PageColumnInput& in, std::optional<std::size_t>& pending) {
    if (in.account_page) in.account_page(ui, in.colors, in.account_language.value_or("ko"));
    if (in.account_extra) in.account_extra(ui);
    if (in.account_link) {
        const auto& link = *in.account_link;
        section_title(ui, in.colors, link.label);
        const auto theme = widget_theme_of(in.colors);
        const auto out = item(ui, in.colors, link.label, "", std::nullopt, TextClick::HoverOnly,
                              [&](ui_toolkit::Ui& area) {
                                  return button(area, theme, ButtonKind::Secondary, {}, link.label, true, 34);
                              });
        if (out.control.clicked) pending = static_cast<std::size_t>(link.page);
    }
    column_hidden_page(ui, "kestrune-account-hidden-page", ui.available(), in.page_content);
}

void column_note_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::Color color) {
    ui_toolkit::TextFormat font;
    font.size = 12.5F;
    font.color = color;
    auto job = ui_toolkit::TextJob::simple(text, font);
    job.wrap_width = std::max(ui.available().width(), 1.0F);
    const auto galley = ui.layout(job);
    const auto area = ui.allocate(galley->size);
    ui.painter().text(area.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text, area);
}

void column_no_match_case(ui_toolkit::Ui& ui, const PageColumnInput& in) {
    const auto text = no_match_note(in.search ? std::string_view(in.search->no_match_template) : "", in.raw_query);
    ui.add_space(40);
    // An empty message draws no label, but both gaps remain.
    if (!text.empty()) column_note_label(ui, text, in.colors.text_muted);
    ui.add_space(40);
    // The hidden page is given a region only 1 point high, starting where the visible content
    // ends.
    const auto at = ui.available();
    column_hidden_page(ui, "kestrune_ui_kit::settings::hidden_page",
                       ui_toolkit::Rect::from_min_size(at.min, {at.width(), 1}), in.page_content);
}

}  // namespace

void begin_page_lines(ui_toolkit::Ui& ui) {
    reset_page_lines(ui.ctx());
}

// Taking the record also removes it from memory, so it cannot carry over to another page. There is
// nothing to do if no row recorded a layer.
void end_page_lines(ui_toolkit::Ui& ui) {
    const auto lines = take_page_lines(ui.ctx());
    if (!lines || !lines->layer) return;
    auto painter = ui.painter_on(*lines->layer, ui_toolkit::Rect::everything());
    // Only when the row's hairline is still the layer's last shape: content
    // after the last row keeps it as a separator.
    if (painter.size() == lines->shape_index + 1) painter.replace(lines->shape_index, ui_toolkit::RectShape{});
}

std::string no_match_note(std::string_view template_text, std::string_view query) {
    return no_match_message(template_text, trim_query_text(query));
}

// Reports a choice through pending and claims the column's height in the parent once the content
// has run.
void page_column_content(ui_toolkit::Ui& ui, const PageColumnInput& in, std::optional<std::size_t>& pending) {
    const auto at = ui.available();
    // A child region fixes the width; the column then takes the height used,
    // the space added after the last item included.
    float bottom = at.min.y;
    const auto used = ui.child(ui_toolkit::Rect::from_min_size(at.min, {in.width, at.height()}), ui.make_id("content"),
             [&](ui_toolkit::Ui& col) {
                 col.set_spacing(0);
                 // The title is drawn before the mode is set, so it is not treated as part of the
                 // page's rows.
                 if (in.page_top_margin) page_title(col, in.colors, in.title);
                 set_page_mode(col.ctx(), PageMode{std::string(in.query), in.query_changed && !in.query.empty()});
                 begin_page_lines(col);
                 // A failed search comes first, so the message replaces the account page as well.
                 if (in.no_match) {
                     column_no_match_case(col, in);
                 } else if (in.account_showing) {
                     column_account_case(col, in, pending);
                 } else if (in.page_content) {
                     in.page_content(col);
                 }
                 end_page_lines(col);
                 set_page_mode(col.ctx(), std::nullopt);
                 // Read inside the callback, because trailing space moves the cursor without
                 // necessarily growing the used area. From a top of 100, a used bottom of 340 and
                 // a cursor at 348 give a height of 248.
                 bottom = col.available().min.y;
             });
    ui.allocate({in.width, std::max(std::max(used.max.y, bottom) - at.min.y, 0.0F)});
}

}  // namespace kestrune_ui_kit::settings
