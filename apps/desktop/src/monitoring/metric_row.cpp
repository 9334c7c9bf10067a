// The labelled metric line with its optional percentage bar.
#include "vorlinth_desktop/monitoring/metric_row.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "vorlinth_app_widgets/form_widgets.hpp"

namespace vorlinth_desktop {
namespace {

// The least room between a cut label and the value after it.
constexpr float kMetricLabelGap = 8;

}  // namespace

ui_toolkit::Color monitor_status_color(const kestrune_ui_kit::Palette& palette,
                                       std::optional<vorlinth_monitoring::MonitorStatus> status) {
    return palette.role(vorlinth_monitoring::monitor_status_palette_index(status));
}

void metric_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view label,
                std::string_view value, bool show_bar, double percent, double warn_at) {
    const float width = ui.available().width();
    const ui_toolkit::Rect row = ui.allocate({width, 22});
    (void)ui.interact(row, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    const ui_toolkit::Id label_id = ui.next_auto_id();
    // A NaN percentage is never a warning.
    const bool warning = show_bar && percent >= warn_at;
    auto painter = ui.painter();
    const float middle = row.center().y;

    ui_toolkit::TextFormat value_format;
    value_format.family = ui_toolkit::monospace_family;
    value_format.size = 12;
    value_format.color = warning ? palette.warning : palette.text_muted;
    const auto value_text = ui.layout(ui_toolkit::TextJob::simple(std::string(value), value_format));
    painter.text({row.max.x - value_text->size.x, middle - value_text->size.y / 2}, value_text);

    // A label too long for the room before the value (a deep mount path) is
    // cut with "…" rather than drawn over it; pointing at it shows it whole.
    const auto label_text = vorlinth_app_widgets::elided_line_galley(
        ui.ctx(), label, {.size = 13}, palette.text, row.width() - value_text->size.x - kMetricLabelGap);
    const ui_toolkit::Rect label_rect =
        ui_toolkit::Rect::from_min_size({row.min.x, middle - label_text->size.y / 2}, label_text->size);
    painter.text(label_rect.min, label_text);
    vorlinth_app_widgets::whole_text_on_hover(ui, label_id, label_rect, label_text->elided, label);

    if (!show_bar) return;
    const ui_toolkit::Rect bar = ui.allocate({width, 4});
    const ui_toolkit::Id bar_id = ui.next_auto_id();
    (void)ui.interact(bar, bar_id, ui_toolkit::Sense::hover_only());
    ui.describe(bar_id, ui_toolkit::AccessRole::ProgressBar, std::string(label) + " " + std::string(value), bar);
    painter.rect(bar, 2, palette.bg_hover);
    const double share = std::isnan(percent) ? 0.0 : std::clamp(percent / 100.0, 0.0, 1.0);
    const float filled = static_cast<float>(share) * bar.width();
    if (filled > 0) {
        const ui_toolkit::Rect fill{bar.min, {bar.min.x + filled, bar.max.y}};
        painter.rect(fill, 2, warning ? palette.warning : palette.accent);
    }
    ui.add_space(6);
}

}  // namespace vorlinth_desktop
