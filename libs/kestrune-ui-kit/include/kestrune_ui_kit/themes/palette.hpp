#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/text.hpp"

namespace kestrune_ui_kit {

using ui_toolkit::Color;

// "#" and six hexadecimal digits, exactly seven characters; opaque.
std::expected<Color, Error> parse_hex_color(std::string_view text);
// "#RRGGBB" in upper case (alpha is not written).
std::string hex(Color c);
// `a` moved a fraction `t` of the way towards `b`, per channel, as
// round(b·t + a·(1 − t)) in 32-bit floats, clamped.
Color mix(Color a, Color b, float t);

// The twenty named UI colours every screen paints with.
struct Palette {
    Color bg_app, bg_panel, bg_surface, bg_inset, bg_hover;
    Color border, border_strong, border_emphasis, separator;
    Color text, text_muted, text_faint;
    Color accent, accent_strong, accent_soft, on_accent;
    Color success, warning, danger, caution;
    std::uint32_t dark = 0;  // low byte: 1 for a dark theme

    static constexpr std::size_t role_count = 20;
    static const std::array<std::string_view, role_count> role_names;
    // The colour of role `i` in declaration order.
    Color role(std::size_t i) const;
    Color& role(std::size_t i);
    bool is_dark() const { return (dark & 0xff) != 0; }
    friend bool operator==(const Palette&, const Palette&) = default;
};

// The title font of kit headings at a size.
ui_toolkit::TextFormat default_title_font(float size);

// The sixteen-slot colour set that theme services return and kit widgets take.
struct KitColors {
    std::array<Color, 16> slots{};
    bool dark = false;
    ui_toolkit::TextFormat (*title_font)(float size) = default_title_font;
    bool operator==(const KitColors& o) const { return slots == o.slots && dark == o.dark; }

    // The slots by the roles widgets paint with.
    Color surface() const { return slots[0]; }
    Color inset() const { return slots[1]; }
    Color hover() const { return slots[2]; }
    Color pressed() const { return slots[3]; }
    Color border() const { return slots[4]; }
    Color border_strong() const { return slots[5]; }
    Color text() const { return slots[6]; }
    Color text_muted() const { return slots[7]; }
    Color text_subtle() const { return slots[8]; }
    Color accent() const { return slots[9]; }
    Color accent_strong() const { return slots[10]; }
    Color accent_soft() const { return slots[11]; }
    Color on_accent() const { return slots[12]; }
    Color danger() const { return slots[13]; }
    Color success() const { return slots[14]; }
    Color warning() const { return slots[15]; }
};

Palette builtin_light_palette();
Palette builtin_dark_palette();
KitColors to_kit_colors(const Palette& p);
// The palette expansion of a colour set.
Palette expand(const KitColors& k);

// Built-in theme ids.
enum class ThemeId : std::uint8_t { System, Light, Dark, ModernLight, ModernDark, Midnight, HighContrastDark };
inline constexpr std::uint8_t builtin_theme_count = 7;
// The colour set of a built-in theme; id 0 follows `dark`, an unknown id
// takes the dark base.
KitColors builtin_theme_palette(std::uint8_t id, bool dark);
// The palette of built-in theme `id` (0 to 6), built once per process.
const Palette& builtin_theme_row(std::uint8_t id);

// The selected built-in theme id ("kestrune-color-theme", 0 when absent);
// storing returns whether it changed.
bool set_selected_theme_id(ui_toolkit::Context& ctx, std::uint8_t id);
std::uint8_t selected_theme_id(ui_toolkit::Context& ctx);
// The frame-dark flag ("kestrune-frame-dark"); none until the upkeep set it.
void set_frame_dark(ui_toolkit::Context& ctx, std::optional<bool> dark);
std::optional<bool> get_frame_dark(ui_toolkit::Context& ctx);

// The palette of this frame: the library theme's, else the selected built-in one.
Palette current_palette(ui_toolkit::Context& ctx);

}  // namespace kestrune_ui_kit
