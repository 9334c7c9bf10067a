#include "vorlinth_desktop/shell/title_bar.hpp"

#include <optional>
#include <string>

#include "ui_toolkit/application.hpp"

namespace vorlinth_desktop {

ui_toolkit::Rect title_bar_drag_area(ui_toolkit::Ui& ui, ui_toolkit::Rect child) {
    const ui_toolkit::Rect area{{child.min.x - kTitleBarMarginX, child.min.y - kTitleBarMarginY},
                                {child.max.x + kTitleBarMarginX, child.max.y + kTitleBarMarginY}};
    const ui_toolkit::Response r = ui.interact(area, ui.id().with("titlebar"), ui_toolkit::Sense::click_and_drag());
    if (r.drag_started && r.pressed) ui.send(ui_toolkit::command::StartMove{});
    if (r.double_clicked) ui.send(ui_toolkit::command::Maximized{.on = !ui.viewport().maximized});
    return area;
}

ui_toolkit::TextureId load_logo_texture(ui_toolkit::Context& ctx, std::span<const std::uint8_t> png) {
    auto decoded = ui_toolkit::decode_png(png);
    ui_toolkit::Image image =
        decoded ? std::move(*decoded) : ui_toolkit::Image{.width = 1, .height = 1, .rgba = {0, 0, 0, 0}};
    return ctx.load_texture(std::move(image), ui_toolkit::TextureFilter::Linear);
}

namespace {

// Lays the brand out from the left of `row` and returns where the next item
// may start; paints it only when given a logo.
float title_bar_brand_layout(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect row,
                             std::optional<ui_toolkit::TextureId> logo, float content_width) {
    constexpr float spacing = 4;
    const float cy = row.center().y;
    auto painter = ui.painter();
    float x = row.min.x + 2;
    if (logo) painter.image({{x, cy - 12}, {x + 24, cy + 12}}, *logo);
    x += 24;
    if (content_width < kWordmarkMinWidth) return x + spacing + 6;

    x += spacing + 2;
    auto label = [&](std::string text, ui_toolkit::Color color) {
        ui_toolkit::TextFormat format = theme.font(17);
        format.weight = ui_toolkit::FontWeight::Bold;
        format.color = color;
        auto galley = ui.layout(ui_toolkit::TextJob::simple(std::move(text), format));
        if (logo) painter.text({x, cy - galley->size.y / 2}, galley);
        x += galley->size.x;
    };
    label("VORLI", theme.text);
    // Minus four points against the item spacing: the two runs touch.
    x += spacing - 4;
    label("NTH", theme.accent);
    return x + spacing + 14;
}

}  // namespace

float title_bar_brand(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect row,
                      ui_toolkit::TextureId logo, float content_width) {
    return title_bar_brand_layout(ui, theme, row, logo, content_width);
}

float title_bar_brand_end(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect row,
                          float content_width) {
    return title_bar_brand_layout(ui, theme, row, std::nullopt, content_width);
}

}  // namespace vorlinth_desktop
