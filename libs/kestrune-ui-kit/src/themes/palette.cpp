/*
 * Holds the built-in colours and works out which palette the interface draws with. Colours exist
 * in two shapes, a full Palette of numbered roles and a smaller KitColors of sixteen slots, and
 * to_kit_colors and expand convert between them. The selected theme id and the frame's dark flag
 * live in the context's memory, so the setters must run before the current_palette call that
 * should see them. current_palette tries a library theme first, then a built-in row, then the
 * plain light or dark palette.
 */
#include "kestrune_ui_kit/themes/palette.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit {
namespace {

// The narrowing casts keep the low eight bits of each shift, so 0xE3BD55 gives 227, 189, 85 and
// bits above the lowest 24 are dropped.
constexpr Color rgb(std::uint32_t v) {
    return Color::rgb(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v));
}

// Values are taken by position, in the order of Palette::role_names. A list that is too short
// still compiles and leaves the remaining roles black, so count the entries when editing a table.
constexpr Palette make(std::array<std::uint32_t, Palette::role_count> v, bool dark) {
    return {rgb(v[0]),  rgb(v[1]),  rgb(v[2]),  rgb(v[3]),  rgb(v[4]),  rgb(v[5]),  rgb(v[6]),
            rgb(v[7]),  rgb(v[8]),  rgb(v[9]),  rgb(v[10]), rgb(v[11]), rgb(v[12]), rgb(v[13]),
            rgb(v[14]), rgb(v[15]), rgb(v[16]), rgb(v[17]), rgb(v[18]), rgb(v[19]), dark ? 1u : 0u};
}

KitColors kit(std::array<std::uint32_t, 16> v, bool dark) {
    KitColors k;
    for (std::size_t i = 0; i < v.size(); ++i)
        k.slots[i] = rgb(v[i]);
    k.dark = dark;
    return k;
}

// Which palette role each colour-set slot holds.
constexpr std::array<std::size_t, 16> slot_roles = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 18, 16, 17};

// KitColors has no slot for caution, so expand picks one of these two by the set's dark flag. They
// equal the last entries of the built-in dark and light palettes.
constexpr Color caution_dark = rgb(0xE3BD55);
constexpr Color caution_light = rgb(0xB98419);

const ui_toolkit::Id theme_id_key = ui_toolkit::Id::from("kestrune-color-theme");
const ui_toolkit::Id frame_dark_key = ui_toolkit::Id::from("kestrune-frame-dark");

}  // namespace

const std::array<std::string_view, Palette::role_count> Palette::role_names = {
    "bg_app",          "bg_panel",  "bg_surface", "bg_inset",   "bg_hover",   "border", "border_strong",
    "border_emphasis", "separator", "text",       "text_muted", "text_faint", "accent", "accent_strong",
    "accent_soft",     "on_accent", "success",    "warning",    "danger",     "caution"};

namespace {
// Must keep the same order as role_names and the tables given to make, because a role number
// indexes all of them. slot_roles and widget_theme also use these numbers directly.
constexpr std::array<Color Palette::*, Palette::role_count> role_members = {
    &Palette::bg_app,    &Palette::bg_panel,      &Palette::bg_surface,    &Palette::bg_inset,
    &Palette::bg_hover,  &Palette::border,        &Palette::border_strong, &Palette::border_emphasis,
    &Palette::separator, &Palette::text,          &Palette::text_muted,    &Palette::text_faint,
    &Palette::accent,    &Palette::accent_strong, &Palette::accent_soft,   &Palette::on_accent,
    &Palette::success,   &Palette::warning,       &Palette::danger,        &Palette::caution};
}  // namespace

// The index is not checked, so i must be below role_count.
Color Palette::role(std::size_t i) const {
    return this->*role_members[i];
}

Color& Palette::role(std::size_t i) {
    return this->*role_members[i];
}

// Accepts exactly a '#' and six hex digits in either case. "#0A1F3C" builds up v as 0x0A1F3C and
// gives 10, 31, 60. Short forms such as "#FFF", or an eight-digit form with alpha, give BadColor
// carrying the whole text.
std::expected<Color, Error> parse_hex_color(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (text.size() != 7 || text[0] != '#') return std::unexpected(Error{Error::BadColor{std::string(text)}});
    std::uint32_t v = 0;
    for (char c : text.substr(1)) {
        int d = digit(c);
        if (d < 0) return std::unexpected(Error{Error::BadColor{std::string(text)}});
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return rgb(v);
}

// Writes capital digits and leaves alpha out, so a translucent colour does not survive a trip
// through text.
std::string hex(Color c) {
    return fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

Color mix(Color a, Color b, float t) {
    // This exact float form: palettes built elsewhere in the product family
    // from the same package must come out byte for byte the same.
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        // t = 0 gives x and t = 1 gives y. Halfway from 0 to 255 is 127.5, which rounds away from
        // zero to 128. The clamp covers a t outside 0 to 1, where the cast to eight bits would
        // otherwise be undefined.
        const float v = std::round(static_cast<float>(y) * t + static_cast<float>(x) * (1.0f - t));
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

ui_toolkit::TextFormat default_title_font(float size) {
    return {.size = size, .weight = ui_toolkit::FontWeight::Bold};
}

Palette builtin_light_palette() {
    return make({0xF6F7F9, 0xF6F7F9, 0xFFFFFF, 0xF6F7F9, 0xECEEF2, 0xE6E8EE, 0xD5D9E1, 0xECEEF2, 0xC3C8D2, 0x1D2330,
                 0x5B6475, 0x6B7385, 0x2563B0, 0x2563B0, 0xDFE8F6, 0xFFFFFF, 0x2F7A4D, 0x9A5A14, 0xB8372A, 0xB98419},
                false);
}

Palette builtin_dark_palette() {
    return make({0x1E1F22, 0x2B2D30, 0x2B2D30, 0x1E1F22, 0x393B40, 0x393B40, 0x4A4D52, 0x4E5157, 0x474A4F, 0xDFE1E5,
                 0xA7A9AC, 0x8B8F96, 0x5AA5F0, 0x1F63A8, 0x2E436E, 0xFFFFFF, 0x66D08F, 0xF2B84B, 0xF0717A, 0xE3BD55},
                true);
}

// Roles 0, 1, 7 and 19 have no slot and are lost here. Expanding a set and converting it back
// returns the same slots, but a palette sent the other way can change: the dark palette's bg_panel
// comes back as its bg_inset.
KitColors to_kit_colors(const Palette& p) {
    KitColors k;
    for (std::size_t i = 0; i < slot_roles.size(); ++i)
        k.slots[i] = p.role(slot_roles[i]);
    k.dark = p.is_dark();
    return k;
}

// Fills the roles that have no slot from near neighbours: bg_app and bg_panel repeat the inset
// slot, and border_emphasis repeats border_strong. Danger sits in slot 13, ahead of success and
// warning, unlike the role order.
Palette expand(const KitColors& k) {
    const auto& s = k.slots;
    return {.bg_app = s[1],
            .bg_panel = s[1],
            .bg_surface = s[0],
            .bg_inset = s[1],
            .bg_hover = s[2],
            .border = s[3],
            .border_strong = s[4],
            .border_emphasis = s[4],
            .separator = s[5],
            .text = s[6],
            .text_muted = s[7],
            .text_faint = s[8],
            .accent = s[9],
            .accent_strong = s[10],
            .accent_soft = s[11],
            .on_accent = s[12],
            .success = s[14],
            .warning = s[15],
            .danger = s[13],
            .caution = k.dark ? caution_dark : caution_light,
            .dark = k.dark ? 1u : 0u};
}

// The dark argument matters for System alone; the other ids fix their own brightness. dark_base is
// not the same as builtin_dark_palette: its accent is 0x469BEA, not 0x5AA5F0.
KitColors builtin_theme_palette(std::uint8_t id, bool dark) {
    static const KitColors light_base =
        kit({0xFFFFFF, 0xF6F7F9, 0xECEEF2, 0xE6E8EE, 0xD5D9E1, 0xC3C8D2, 0x1D2330, 0x5B6475, 0x6B7385, 0x2563B0,
             0x2563B0, 0xDFE8F6, 0xFFFFFF, 0xB8372A, 0x2F7A4D, 0x9A5A14},
            false);
    static const KitColors dark_base =
        kit({0x2B2D30, 0x1E1F22, 0x393B40, 0x393B40, 0x4E5157, 0x474A4F, 0xDFE1E5, 0xA2A5AD, 0x868A91, 0x469BEA,
             0x1F63A8, 0x2E436E, 0xFFFFFF, 0xF0707A, 0x5FD39A, 0xF2B45A},
            true);
    static const KitColors modern_light =
        kit({0xFFFFFF, 0xF3F3F3, 0xE8E8E8, 0xD0D0D0, 0x969696, 0xB0B0B0, 0x202020, 0x555555, 0x666666, 0x005FA3,
             0x005FA3, 0xD6EAF8, 0xFFFFFF, 0xB8372A, 0x2F7A4D, 0x9A5A14},
            false);
    static const KitColors modern_dark =
        kit({0x1F1F1F, 0x181818, 0x303030, 0x454545, 0x777777, 0x626262, 0xE5E5E5, 0xBCBCBC, 0xACACAC, 0x75BEFF,
             0x005A9E, 0x264F78, 0xFFFFFF, 0xF0707A, 0x5FD39A, 0xF2B45A},
            true);
    static const KitColors midnight =
        kit({0x192334, 0x111A28, 0x2B3B54, 0x454545, 0x777777, 0x626262, 0xE5E5E5, 0xBCBCBC, 0xACACAC, 0x9DCBFF,
             0x005A9E, 0x294B70, 0xFFFFFF, 0xF0707A, 0x5FD39A, 0xF2B45A},
            true);
    static const KitColors high_contrast =
        kit({0x080808, 0x000000, 0x242424, 0xA0A0A0, 0xFFFFFF, 0xA0A0A0, 0xFFFFFF, 0xE0E0E0, 0xCCCCCC, 0xFFFF00,
             0x005A9E, 0x153C60, 0xFFFFFF, 0xF0707A, 0x5FD39A, 0xF2B45A},
            true);
    switch (static_cast<ThemeId>(id)) {
        case ThemeId::Light:
            return light_base;
        case ThemeId::Dark:
            return dark_base;
        case ThemeId::ModernLight:
            return modern_light;
        case ThemeId::ModernDark:
            return modern_dark;
        case ThemeId::Midnight:
            return midnight;
        case ThemeId::HighContrastDark:
            return high_contrast;
        case ThemeId::System:
            return dark ? dark_base : light_base;
        default:
            // An id of a newer program is shown dark, as the dark themes are the many.
            return dark_base;
    }
}

const Palette& builtin_theme_row(std::uint8_t id) {
    // Filled on first use under the language's thread-safe static
    // initialisation, and read-only afterwards.
    static const std::array<Palette, builtin_theme_count> table = [] {
        std::array<Palette, builtin_theme_count> rows{};
        // Rows are built with dark as false, so the System row is the light set.
        for (std::uint8_t i = 0; i < builtin_theme_count; ++i)
            rows[i] = expand(builtin_theme_palette(i, false));
        return rows;
    }();
    // An id past the table gets row 0, while builtin_theme_palette answers such an id with the
    // dark set.
    return table[id < builtin_theme_count ? id : 0];
}

bool set_selected_theme_id(ui_toolkit::Context& ctx, std::uint8_t id) {
    // Read before the insert, or the comparison would see the new value. An unset id counts as 0,
    // so storing 0 first reports no change.
    const std::uint8_t before = selected_theme_id(ctx);
    ctx.memory().insert(theme_id_key, id);
    return before != id;
}

std::uint8_t selected_theme_id(ui_toolkit::Context& ctx) {
    auto* id = ctx.memory().get<std::uint8_t>(theme_id_key);
    return id ? *id : 0;
}

void set_frame_dark(ui_toolkit::Context& ctx, std::optional<bool> dark) {
    // The optional itself is stored, so passing nullopt clears an earlier choice. get_frame_dark
    // must ask for this same type, and it answers nullopt both for a cleared entry and for one
    // never stored.
    ctx.memory().insert(frame_dark_key, dark);
}

std::optional<bool> get_frame_dark(ui_toolkit::Context& ctx) {
    auto* v = ctx.memory().get<std::optional<bool>>(frame_dark_key);
    return v ? *v : std::nullopt;
}

Palette current_palette(ui_toolkit::Context& ctx) {
    const bool style_dark = ui_toolkit::style(ctx).visuals.dark_mode;
    const bool hint = get_frame_dark(ctx).value_or(style_dark);
    // The hint only tells the library lookup which brightness is wanted. From here on the returned
    // set's own dark flag decides.
    if (auto set = library_theme_palette(ctx, hint)) {
        Palette p = set->dark ? builtin_dark_palette() : builtin_light_palette();
        const Palette lib = expand(*set);
        // Stops one short of the end, so role 19, caution, stays as the built-in palette has it.
        for (std::size_t i = 0; i + 1 < Palette::role_count; ++i)
            p.role(i) = lib.role(i);
        p.dark = lib.dark;
        return p;
    }
    const std::uint8_t id = selected_theme_id(ctx);
    // Ids below ModernLight, and ids past the table, fall through to the style's brightness. A
    // stored Dark id therefore does not force a dark palette here.
    if (id >= static_cast<std::uint8_t>(ThemeId::ModernLight) && id < builtin_theme_count) return builtin_theme_row(id);
    // The frame-dark flag is not consulted here: the style decides.
    return style_dark ? builtin_dark_palette() : builtin_light_palette();
}

}  // namespace kestrune_ui_kit
