/*
 * Draws the brand block, a two-coloured wordmark with an optional logo and tagline, and the title
 * of a settings page. Both lay out their text first, because the space they allocate depends on
 * its measured size, and then paint into the allocated rectangle. Both return the hover response
 * of that rectangle and describe it as a label for accessibility.
 */
#include "kestrune_ui_kit/settings/settings_brand.hpp"

#include <algorithm>
#include <string>

namespace kestrune_ui_kit {
namespace {

constexpr float brand_logo_side = 32;
// The logo and the gap after it; the tagline's room loses it also without a
// logo, so the text wraps alike with and without one.
constexpr float brand_text_indent = 42;

}  // namespace

ui_toolkit::Response paint_brand_wordmark(ui_toolkit::Ui& ui, const settings::SettingsColors& colors,
                                          std::optional<ui_toolkit::TextureId> logo, std::string_view rest,
                                          std::string_view tagline) {
    auto start_font = colors.strong(17);
    start_font.color = colors.text;
    auto rest_font = colors.strong(17);
    rest_font.color = colors.accent;
    ui_toolkit::TextJob mark;
    mark.sections.push_back({std::string(brand_wordmark_start), start_font});
    mark.sections.push_back({std::string(rest), rest_font});
    // The two sections form one line that never wraps, so a narrow window cannot split the
    // wordmark between its colours.
    mark.wrap = false;
    const auto mark_galley = ui.layout(mark);

    // Stays null for an empty tagline, and the height and painting code below test for that.
    std::shared_ptr<const ui_toolkit::Galley> tag_galley;
    if (!tagline.empty()) {
        ui_toolkit::TextFormat font;
        font.size = 12.5F;
        font.color = colors.text_muted;
        auto job = ui_toolkit::TextJob::simple(std::string(tagline), font);
        job.wrap_width = std::max(ui.available().width() - brand_text_indent, 1.0F);
        tag_galley = ui.layout(job);
    }
    ui.add_space(4);
    // The 2 is the gap between the lines and counts only with a tagline. A 20-point mark over a
    // 15-point tagline makes 37, taller than the 32-point logo, so the text sets the height.
    const float text_height = mark_galley->size.y + (tag_galley ? tag_galley->size.y + 2 : 0);
    const float height = std::max(text_height, logo ? brand_logo_side : 0.0F);
    const auto block = ui.allocate({ui.available().width(), height});
    const auto id = ui.next_auto_id();
    auto response = ui.interact(block, id, ui_toolkit::Sense::hover_only());

    auto painter = ui.painter();
    const float centre = block.center().y;
    float text_left = block.min.x;
    if (logo) {
        const auto square = ui_toolkit::Rect::from_min_size({block.min.x, centre - brand_logo_side / 2},
                                                            {brand_logo_side, brand_logo_side});
        painter.image(square, *logo);
        text_left += brand_text_indent;
    }
    // The text is centred as one group, so beside a logo a 20-point wordmark without a tagline
    // starts 10 points above the centre line.
    const float mark_top = centre - text_height / 2;
    painter.text({text_left, mark_top}, mark_galley);
    if (tag_galley) painter.text({text_left, mark_top + mark_galley->size.y + 2}, tag_galley);
    // The two coloured pieces are joined into one label, so the name is announced as a whole. The
    // tagline is not part of it.
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(brand_wordmark_start) + std::string(rest), block);
    ui.add_space(6);
    return response;
}

namespace settings {

ui_toolkit::Response page_title(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view text) {
    auto font = colors.strong(17);
    font.color = colors.text;
    auto job = ui_toolkit::TextJob::simple(std::string(text), font);
    job.wrap_width = std::max(ui.available().width(), 1.0F);
    const auto galley = ui.layout(job);
    const auto row = ui.allocate({galley->size.x, std::max(galley->size.y, 24.0F)});
    const auto id = ui.next_auto_id();
    auto response = ui.interact(row, id, ui_toolkit::Sense::hover_only());
    ui.painter().text({row.min.x, row.center().y - galley->size.y / 2}, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), row);
    return response;
}

}  // namespace settings
}  // namespace kestrune_ui_kit
