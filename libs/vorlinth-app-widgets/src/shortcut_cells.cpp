#include "vorlinth_app_widgets/shortcut_cells.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

constexpr float kKeyChipHeight = 18;
constexpr float kKeyChipMargin = 5;
constexpr float kKeyChipRadius = 6;
constexpr float kHeadingSize = 13;

}  // namespace

void key_chip(ui_toolkit::Ui& ui, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::TextFormat format;
    format.family = ui_toolkit::monospace_family;
    format.size = 12;
    format.color = palette.text_muted;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::string(text), format);
    job.wrap = false;
    auto galley = ui.layout(job);
    const ui_toolkit::Rect chip = ui.allocate({galley->size.x + 2 * kKeyChipMargin, kKeyChipHeight});
    (void)ui.interact(chip, ui.make_id("key-chip").with(text), ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    painter.rect(chip, kKeyChipRadius, palette.bg_inset,
                 {.width = 1, .color = palette.border, .kind = ui_toolkit::StrokeKind::Inside});
    painter.text({chip.min.x + kKeyChipMargin, chip.center().y - galley->size.y / 2}, galley);
}

void shortcut_heading_cell(ui_toolkit::Ui& ui, std::string_view heading, const kestrune_ui_kit::Palette& palette) {
    const std::string shown(vorlinth_i18n::translate(vorlinth_i18n::current_language(), heading));
    ui_toolkit::TextFormat format;
    format.size = kHeadingSize;
    format.color = palette.text;
    if (ui.ctx().text().fonts().families.contains("bold")) format.family = "bold";
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(shown, format);
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    const ui_toolkit::Id id = ui.make_id("shortcut-heading").with(heading);
    ui.describe(id, ui_toolkit::AccessRole::Label, shown, rect);
    whole_text_on_hover(ui, id, rect, galley->elided, shown, kestrune_ui_kit::widget_theme(palette));
}

void shortcut_key_cell(ui_toolkit::Ui& ui, std::string_view keys) {
    key_chip(ui, vorlinth_i18n::translate(vorlinth_i18n::current_language(), keys));
}

}  // namespace vorlinth_app_widgets
