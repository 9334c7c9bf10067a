#include "empty_page.hpp"

#include <string>

#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/window_frame.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kHeaderHeight = 34;

}  // namespace

void paint_empty_page(ui_toolkit::Ui& ui, std::optional<std::string_view> data_error) {
    using ui_toolkit::Rect;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect screen = ui.screen_rect();
    auto painter = ui.painter();
    painter.rect(screen, 0, palette.bg_app);
    const Rect header{screen.min, {screen.max.x, screen.min.y + kHeaderHeight}};
    painter.rect(header, 0, palette.bg_panel);
    painter.rect({{header.min.x, header.max.y - 1}, header.max}, 0, palette.border_strong);
    const auto title = ui.layout(ui_toolkit::TextJob::simple(ui.viewport().title, {.size = 13, .color = palette.text}));
    painter.text({header.min.x + 14, header.center().y - title->size.y / 2}, title);
    const auto drag = ui.interact(header, ui.make_id("vorlinth-empty-header"), ui_toolkit::Sense::click_and_drag());
    if (drag.drag_started) ui.send(ui_toolkit::command::StartMove{});
    if (drag.double_clicked) ui.send(ui_toolkit::command::Maximized{!ui.viewport().maximized});
    if (data_error) {
        ui_toolkit::TextJob job =
            ui_toolkit::TextJob::simple(std::string(*data_error), {.size = 13, .color = palette.danger});
        job.wrap_width = std::max(screen.width() - 80, 80.0f);
        job.align = ui_toolkit::TextAlign::Center;
        const auto text = ui.layout(job);
        painter.text({screen.center().x - text->size.x / 2, screen.center().y - text->size.y / 2}, text);
    }
    if (auto command = kestrune_ui_kit::window_frame(ui, palette.role(7), 0)) ui.send(*command);
}

}  // namespace vorlinth_desktop
