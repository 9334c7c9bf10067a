/*
 * Draws the clickable title or status cell that announces a waiting release and, during a
 * download, its progress. Callers go through update_cell_view, which reads the controller into a
 * small snapshot or gives nullopt when there is nothing to show. The same snapshot then feeds
 * either the direct drawing in show_update_cell or a StatusCell holding a measured width and a
 * draw callback. Measuring and painting share the label, font size and width formula, so the space
 * reserved matches what is painted. No state is kept here between frames.
 */
#include "vorlinth_desktop/update/update_cell.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/update/update_entry_points.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace {

constexpr float kUpdateCellHeight = 26;
constexpr float kUpdateCellInset = 6;
constexpr float kUpdateCellIcon = 16;
constexpr float kUpdateCellIconLeft = 6;
constexpr float kUpdateCellLabelLeft = 22;
constexpr float kUpdateCellFont = 12;
constexpr float kUpdateCellBarWidth = 48;
constexpr float kUpdateCellBarHeight = 4;
constexpr float kUpdateCellBarGap = 6;

ui_toolkit::TextFormat update_cell_font(ui_toolkit::Color color) {
    ui_toolkit::TextFormat format;
    format.size = kUpdateCellFont;
    format.color = color;
    return format;
}

}  // namespace

// The fraction is clamped before rounding, so the text stays within 0 to 100. Rounding is to the
// nearest whole percent: 0.426 gives 43, and 0.996 already reads 100 before the last bytes are in.
std::string update_cell_label(std::string_view version, bool downloading, float fraction) {
    const auto language = vorlinth_i18n::current_language();
    if (!downloading) return vorlinth_i18n::translate_fmt(language, "새 버전 {0}", version);
    const long percent = std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f);
    return vorlinth_i18n::translate_fmt(language, "받는 중 {0}%", percent);
}

// The 47 covers 34 left of the label (inset 6, icon offset 6, label offset 22) and 13 right of it,
// of which 6 is the inset. The 54 is the bar gap of 6 plus the bar width of 48. These literals
// must follow the constants above: a 60 wide label needs 107, or 161 with the bar.
float update_cell_width(float label_width, bool downloading) {
    return std::ceil(label_width + 47.0f + (downloading ? 54.0f : 0.0f));
}

std::optional<float> update_cell_fill_width(float fraction) {
    const float width = std::clamp(fraction, 0.0f, 1.0f) * kUpdateCellBarWidth;
    if (!(width > 0.5f)) return std::nullopt;
    return width;
}

float measure_update_cell(ui_toolkit::Ui& ui, const std::string& label, bool downloading) {
    // Colour has no effect on the measured width, so a default one will do; the size must stay the
    // one update_cell paints with.
    const auto galley = ui.layout(ui_toolkit::TextJob::simple(label, update_cell_font({})));
    return update_cell_width(galley->size.x, downloading);
}

ui_toolkit::Response update_cell(ui_toolkit::Ui& ui, std::string_view version, bool downloading, float fraction) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string label = update_cell_label(version, downloading, fraction);
    const ui_toolkit::Color ink = palette.accent;
    const auto galley = ui.layout(ui_toolkit::TextJob::simple(label, update_cell_font(ink)));
    const float width = update_cell_width(galley->size.x, downloading);
    // The cell takes the full height of its row, but at least the pill's 26 when the row is lower.
    const float height = std::max(ui.available().height(), kUpdateCellHeight);
    const ui_toolkit::Rect rect = ui.allocate({width, height});
    const ui_toolkit::Id id = ui.make_id("vorlinth-update-cell");
    const ui_toolkit::Response response = ui.interact(rect, id, ui_toolkit::Sense::clickable());
    ui.describe(id, ui_toolkit::AccessRole::Button, label, rect);

    auto painter = ui.painter();
    // The lower bound keeps the two divisions below from dividing by zero.
    const float ppp = std::max(ui.pixels_per_point(), 1.1920929e-7f);
    // Snaps the divider to the middle of a physical pixel, so a line one pixel wide stays sharp.
    // With 1.5 pixels per point and a left edge at 101, 151.5 rounds to 152 and the line sits at
    // 152.5 / 1.5.
    const float divider_x = (std::round(rect.min.x * ppp) + 0.5f) / ppp;
    painter.line({divider_x, rect.min.y}, {divider_x, rect.max.y}, {.width = 1 / ppp, .color = palette.separator});
    const float middle = rect.center().y;
    // The pill keeps its fixed height around the middle even in a taller cell, while the clickable
    // area is the whole rect.
    const ui_toolkit::Rect pill{{rect.min.x + kUpdateCellInset, middle - kUpdateCellHeight / 2},
                                {rect.max.x - kUpdateCellInset, middle + kUpdateCellHeight / 2}};
    if (response.hovered) painter.rect(pill, 6, palette.bg_hover);
    const float icon_left = pill.min.x + kUpdateCellIconLeft;
    const ui_toolkit::Rect icon{{icon_left, middle - kUpdateCellIcon / 2},
                                {icon_left + kUpdateCellIcon, middle + kUpdateCellIcon / 2}};
    // Refresh when a release waits, Download while it comes in.
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon,
                                downloading ? kestrune_ui_kit::Icon::Download : kestrune_ui_kit::Icon::Refresh, ink);
    const float label_left = icon_left + kUpdateCellLabelLeft;
    painter.text({label_left, middle - galley->size.y / 2}, galley);
    if (downloading) {
        const float bar_left = label_left + galley->size.x + kUpdateCellBarGap;
        const ui_toolkit::Rect track{{bar_left, middle - kUpdateCellBarHeight / 2},
                                     {bar_left + kUpdateCellBarWidth, middle + kUpdateCellBarHeight / 2}};
        painter.rect(track, 2, palette.bg_inset, {.width = 1, .color = palette.border});
        if (const auto fill = update_cell_fill_width(fraction))
            painter.rect({track.min, {track.min.x + *fill, track.max.y}}, 2, ink);
    }
    return response;
}

// While the total size is still unknown download_fraction() has no value, and the cell shows 0
// percent with an empty bar.
std::optional<UpdateCellView> update_cell_view(const DesktopApp& app) {
    if (!app.update_controller || !app.update_controller->available()) return std::nullopt;
    UpdateCellView view;
    view.version = app.update_controller->available()->version.to_string();
    view.downloading = app.update_controller->downloading();
    if (view.downloading) view.fraction = app.update_controller->download_fraction().value_or(0.0f);
    return view;
}

// The result tells whether a cell was drawn, not whether it was clicked; false means no space was
// taken.
bool show_update_cell(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto view = update_cell_view(app);
    if (!view) return false;
    if (update_cell(ui, view->version, view->downloading, view->fraction).clicked) show_or_check_update(app);
    return true;
}

std::optional<StatusCell> update_status_cell(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto view = update_cell_view(app);
    if (!view) return std::nullopt;
    const std::string label = update_cell_label(view->version, view->downloading, view->fraction);
    // The callback holds app by reference, so app must outlive the returned cell. It takes a new
    // view when it draws, while the width comes from the view read here.
    return StatusCell{measure_update_cell(ui, label, view->downloading),
                      [&app](ui_toolkit::Ui& cell) { (void)show_update_cell(app, cell); }};
}

}  // namespace vorlinth_desktop
