#include "vorlinth_desktop/shell/shell_closures.hpp"

#include <fmt/format.h>

#include "kestrune_ui_kit/widgets/field.hpp"

namespace vorlinth_desktop {

std::function<void(ui_toolkit::Ui&)> count_label(const std::uint64_t& count, const ui_toolkit::Color& color) {
    return [&count, &color](ui_toolkit::Ui& ui) {
        ui_toolkit::TextFormat format;
        format.size = 12;
        format.color = color;
        auto galley = ui.layout(ui_toolkit::TextJob::simple(fmt::format("{}", count), format));
        const ui_toolkit::Rect rect = ui.allocate(galley->size);
        ui.painter().text(rect.min, galley);
    };
}

std::function<void(ui_toolkit::Ui&)> detail_text_field(const std::string& text, const ui_toolkit::TextFormat& font,
                                                       const kestrune_ui_kit::WidgetTheme& theme,
                                                       const ui_toolkit::Color& color) {
    return [&text, &font, &theme, &color](ui_toolkit::Ui& ui) {
        std::string shown = text;
        ui_toolkit::TextFormat format = font;
        format.color = color;
        kestrune_ui_kit::TextField field = kestrune_ui_kit::TextField::multiline(shown, 1);
        field.id = ui.make_id("detail-text-field");
        field.font = format;
        field.frameless = true;
        field.width_mode = kestrune_ui_kit::WidthMode::Fill;
        field.width = ui.available().width();
        field.height = ui.available().height();
        kestrune_ui_kit::field::text_edit(ui, std::move(field), theme);
    };
}

std::function<void(ui_toolkit::Ui&)> terminal_widget_closure(ui_toolkit::Id id,
                                                             vorlinth_terminal::TerminalScreen& screen,
                                                             const bool& interactive,
                                                             const vorlinth_terminal_view::TerminalWidgetConfig& config,
                                                             vorlinth_terminal_view::TerminalWidgetOutput& output) {
    return [id, &screen, &interactive, &config, &output](ui_toolkit::Ui& ui) {
        output = vorlinth_terminal_view::TerminalWidget::show(ui, id, screen, interactive, config);
    };
}

}  // namespace vorlinth_desktop
