#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/text.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit::settings {

// The colour set the settings window's caller hands to every part of it.
struct SettingsColors {
    // The emphasis font at a size: the "bold" family when the program has it.
    std::function<ui_toolkit::TextFormat(float size)> strong_font;
    ui_toolkit::Color surface{};
    ui_toolkit::Color base{};
    ui_toolkit::Color hover{};
    ui_toolkit::Color surface_alt{};
    ui_toolkit::Color border{};
    ui_toolkit::Color divider{};
    ui_toolkit::Color text{};
    ui_toolkit::Color text_muted{};
    ui_toolkit::Color text_faint{};
    ui_toolkit::Color accent{};
    ui_toolkit::Color accent_strong{};
    ui_toolkit::Color accent_tint{};
    ui_toolkit::Color on_accent{};
    ui_toolkit::Color danger{};
    ui_toolkit::Color success{};
    ui_toolkit::Color warning{};
    bool dark = false;

    ui_toolkit::TextFormat strong(float size) const;
};

// A hairline is one physical pixel: its width, and a coordinate across it
// moved to the centre of a physical pixel.
float hairline_width(float pixels_per_point);
float hairline_center(float v, float pixels_per_point);
void paint_hairline_h(ui_toolkit::Painter& painter, float y, float x0, float x1, ui_toolkit::Color color);
void paint_hairline_v(ui_toolkit::Painter& painter, float x, float y0, float y1, ui_toolkit::Color color);

struct OneLineText {
    std::shared_ptr<const ui_toolkit::Galley> galley;
    bool cut = false;
};
// One row at most, cut with an ellipsis at `width` (at least 1).
OneLineText one_line_text(ui_toolkit::Context& ctx, std::string_view text, ui_toolkit::Color color,
                          ui_toolkit::TextFormat font, float width);

// Page building blocks; each moves the cursor below itself.
void section_title(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title);
void page_mode_section_title(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title);
void divider(ui_toolkit::Ui& ui, const SettingsColors& colors);

}  // namespace kestrune_ui_kit::settings
