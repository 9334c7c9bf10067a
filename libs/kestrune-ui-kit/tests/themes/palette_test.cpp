/*
 * Pins the colours and sizes that the kit's themes produce, from fixed hex rows to pixels read
 * back from a headless window. The inputs live in the UI context: the selected theme id, an
 * optional frame-dark flag, the current style and a published library theme. For current_palette a
 * library theme comes first, then a selected id with colours of its own, then the style's dark
 * flag. Tests select the id before apply_theme_style, because that call builds the style from the
 * theme selected at that moment.
 */
#include "kestrune_ui_kit/themes/palette.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"
#include "test_support/scoped_env.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

// Writes the roles in index order, a space after each, then the dark flag as 0 or 1. A single
// comparison covers the whole palette, and a failure prints all of it.
std::string roles(const Palette& p) {
    std::string out;
    for (std::size_t i = 0; i < Palette::role_count; ++i)
        out += hex(p.role(i)) + " ";
    return out + std::to_string(p.dark);
}

TEST(KitPalette, BuiltInSetsAndThemeRowsAsGivenInHex) {
    struct Row {
        const char* name;
        Palette palette;
        const char* expected;
    };
    // Each expected string lists the colours of roles 0 to 19 and then the dark flag. Adding or
    // moving a role shifts all seven strings. The first two rows come from the functions used for
    // ids 1 and 2, and the rest from the theme table.
    const Row rows[] = {
        {"light", builtin_light_palette(),
         "#F6F7F9 #F6F7F9 #FFFFFF #F6F7F9 #ECEEF2 #E6E8EE #D5D9E1 #ECEEF2 #C3C8D2 #1D2330 #5B6475 #6B7385 #2563B0 "
         "#2563B0 #DFE8F6 #FFFFFF #2F7A4D #9A5A14 #B8372A #B98419 0"},
        {"dark", builtin_dark_palette(),
         "#1E1F22 #2B2D30 #2B2D30 #1E1F22 #393B40 #393B40 #4A4D52 #4E5157 #474A4F #DFE1E5 #A7A9AC #8B8F96 #5AA5F0 "
         "#1F63A8 #2E436E #FFFFFF #66D08F #F2B84B #F0717A #E3BD55 1"},
        {"modern-light", builtin_theme_row(3),
         "#F3F3F3 #F3F3F3 #FFFFFF #F3F3F3 #E8E8E8 #D0D0D0 #969696 #969696 #B0B0B0 #202020 #555555 #666666 #005FA3 "
         "#005FA3 #D6EAF8 #FFFFFF #2F7A4D #9A5A14 #B8372A #B98419 0"},
        {"modern-dark", builtin_theme_row(4),
         "#181818 #181818 #1F1F1F #181818 #303030 #454545 #777777 #777777 #626262 #E5E5E5 #BCBCBC #ACACAC #75BEFF "
         "#005A9E #264F78 #FFFFFF #5FD39A #F2B45A #F0707A #E3BD55 1"},
        {"midnight", builtin_theme_row(5),
         "#111A28 #111A28 #192334 #111A28 #2B3B54 #454545 #777777 #777777 #626262 #E5E5E5 #BCBCBC #ACACAC #9DCBFF "
         "#005A9E #294B70 #FFFFFF #5FD39A #F2B45A #F0707A #E3BD55 1"},
        {"high-contrast-dark", builtin_theme_row(6),
         "#000000 #000000 #080808 #000000 #242424 #A0A0A0 #FFFFFF #FFFFFF #A0A0A0 #FFFFFF #E0E0E0 #CCCCCC #FFFF00 "
         "#005A9E #153C60 #FFFFFF #5FD39A #F2B45A #F0707A #E3BD55 1"},
        // Row 1 is the light base set expanded: its border_emphasis is the
        // strong border, unlike the built-in light palette.
        {"row 1", builtin_theme_row(1),
         "#F6F7F9 #F6F7F9 #FFFFFF #F6F7F9 #ECEEF2 #E6E8EE #D5D9E1 #D5D9E1 #C3C8D2 #1D2330 #5B6475 #6B7385 #2563B0 "
         "#2563B0 #DFE8F6 #FFFFFF #2F7A4D #9A5A14 #B8372A #B98419 0"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(roles(r.palette), r.expected) << r.name;
    // Anchors the index order that the strings above rely on: position 7 is where the light
    // palette has #ECEEF2 and row 1 has #D5D9E1.
    EXPECT_EQ(Palette::role_names[7], "border_emphasis");
    // Every built-in colour is opaque.
    for (std::uint8_t id = 0; id < builtin_theme_count; ++id) {
        // The strings above hold six hex digits per colour and do not show alpha, so it is checked
        // separately.
        for (std::size_t i = 0; i < Palette::role_count; ++i)
            EXPECT_EQ(builtin_theme_row(id).role(i).a, 255);
    }
}

TEST(KitPalette, ColourSetMappingRoundTripsThroughTheSlots) {
    // Row 5 is midnight. The slots have an order of their own: role 2 goes to slot 0, role 18 to
    // slot 13 and role 16 to slot 14.
    const KitColors k = to_kit_colors(builtin_theme_row(5));
    EXPECT_EQ(hex(k.slots[0]), "#192334");   // bg_surface
    EXPECT_EQ(hex(k.slots[13]), "#F0707A");  // danger
    EXPECT_EQ(hex(k.slots[14]), "#5FD39A");  // success
    EXPECT_TRUE(k.dark);
    // The round trip works because roles that share a slot have equal colours in this row: roles
    // 0, 1 and 3 are #111A28, and roles 6 and 7 are #777777. The built-in dark palette would not
    // survive it, as its roles 0 and 1 differ.
    EXPECT_EQ(expand(k), builtin_theme_row(5));
    // Id 0 follows the dark argument, while ids 1 and 2 ignore it; here they are given the
    // opposite value on purpose.
    EXPECT_EQ(builtin_theme_palette(0, true), builtin_theme_palette(2, false));
    EXPECT_EQ(builtin_theme_palette(0, false), builtin_theme_palette(1, true));
}

TEST(KitPalette, HexColoursParseOnlyInTheirSevenCharacterForm) {
    EXPECT_EQ(parse_hex_color("#2563b0").value(), Color::rgb(0x25, 0x63, 0xB0));
    // The bad inputs are a colour name, six characters, eight characters, seven characters without
    // the hash sign, a digit outside the hex range, and nothing at all.
    for (const char* bad : {"red", "#2563B", "#2563B00", "2563B0F", "#2563BG", ""}) {
        auto c = parse_hex_color(bad);
        ASSERT_FALSE(c) << bad;
        // The message must quote the rejected text, so a user can find the value in question.
        EXPECT_NE(c.error().message().find(bad), std::string::npos);
    }
}

// Red identifies the slot and blue the mode: slot 3 of the dark set is (13, 0, 1). No two slots
// share a colour, so a wrong mapping cannot pass by chance.
KitColors library_set(bool dark) {
    KitColors k;
    for (std::size_t i = 0; i < k.slots.size(); ++i)
        k.slots[i] = Color::rgb(static_cast<std::uint8_t>(10 + i), 0, dark ? 1 : 2);
    k.dark = dark;
    return k;
}

TEST(KitPalette, CurrentPaletteFollowsLibraryThemeThenThemeIdThenStyle) {
    ui_toolkit::Context ctx;
    EXPECT_EQ(current_palette(ctx), builtin_light_palette());  // nothing set: light style
    set_selected_theme_id(ctx, 1);
    EXPECT_EQ(current_palette(ctx), builtin_light_palette());
    // This value tells the built-in light palette from row 1 of the table, whose border_emphasis
    // is #D5D9E1. Id 1 therefore answers with the former.
    EXPECT_EQ(hex(current_palette(ctx).border_emphasis), "#ECEEF2");

    // Id 0 and 2 follow the style's dark flag, not the frame-dark flag.
    set_selected_theme_id(ctx, 0);
    set_frame_dark(ctx, true);
    EXPECT_EQ(current_palette(ctx), builtin_light_palette());
    apply_theme_style(ctx, 1, true);
    set_frame_dark(ctx, false);
    EXPECT_EQ(current_palette(ctx), builtin_dark_palette());

    // Theme 4 wins over a light frame-dark flag and a light style.
    apply_theme_style(ctx, 1, false);
    set_selected_theme_id(ctx, 4);
    EXPECT_EQ(current_palette(ctx), builtin_theme_row(4));
    // The dark flag belongs to the theme: it is set although both the style and the frame-dark
    // flag say light.
    EXPECT_EQ(current_palette(ctx).dark, 1u);

    // A library theme: every role but caution from the set chosen by the
    // frame-dark hint; caution by the set's own dark flag.
    account::publish_applied_library_theme(ctx, AppliedLibraryTheme{.light = library_set(false), .dark = library_set(true)});
    for (bool frame_dark : {false, true}) {
        set_frame_dark(ctx, frame_dark);
        Palette p = current_palette(ctx);
        // Expected values go through the same expand as the code under test; the mapping itself is
        // checked elsewhere, against a fixed slot table.
        Palette lib = expand(library_set(frame_dark));
        // Stops one short of role_count because the last role, caution, follows its own rule and
        // is checked after the loop.
        for (std::size_t i = 0; i + 1 < Palette::role_count; ++i)
            EXPECT_EQ(p.role(i), lib.role(i)) << Palette::role_names[i];
        EXPECT_EQ(hex(p.caution), frame_dark ? "#E3BD55" : "#B98419");
        EXPECT_EQ(p.is_dark(), frame_dark);
    }
    // Without a frame-dark flag the style's flag is the hint.
    set_frame_dark(ctx, std::nullopt);
    apply_theme_style(ctx, 1, true);
    EXPECT_TRUE(current_palette(ctx).is_dark());
    // ... and the style still takes the built-in colours.
    EXPECT_EQ(ui_toolkit::style(ctx).visuals.window_fill, builtin_theme_row(4).bg_surface);
}

TEST(KitPalette, ThemeStyleValues) {
    ui_toolkit::Context ctx;
    set_selected_theme_id(ctx, 5);
    // Unsets the variable for this test, so a value from the surrounding environment cannot turn
    // off the cursor blinking checked below.
    const test_support::ScopedEnv offscreen("VORLINTH_OFFSCREEN", std::nullopt);
    // The second argument is pixels per point and the third selects the dark preset. False goes
    // against the midnight theme on purpose, to show that preset and colours are chosen
    // independently.
    apply_theme_style(ctx, 2, false);
    const ui_toolkit::Style& s = ui_toolkit::style(ctx);
    const Palette& m = builtin_theme_row(5);
    const auto& v = s.visuals;
    // Midnight colours on the light preset with the light shadow alphas.
    EXPECT_FALSE(v.dark_mode);
    EXPECT_EQ(v.window_fill, m.bg_surface);
    // The alpha of 40 belongs to the light preset; the dark style further down has 140 for the
    // same shadow.
    EXPECT_EQ(v.window_shadow, (ui_toolkit::Shadow{{0, 12}, 32, 0, {0, 0, 0, 40}}));
    EXPECT_EQ(v.popup_shadow, (ui_toolkit::Shadow{{0, 6}, 18, 0, {0, 0, 0, 30}}));
    EXPECT_EQ(v.panel_fill, m.bg_panel);
    EXPECT_EQ(v.selection_fill, m.accent_soft);
    EXPECT_EQ(v.extreme_bg, m.bg_inset);
    EXPECT_EQ(v.error_fg, m.danger);
    EXPECT_EQ(v.warn_fg, m.warning);
    EXPECT_FALSE(v.override_text_color);
    EXPECT_EQ(v.window_corner_radius, 8);
    EXPECT_EQ(v.menu_corner_radius, 8);
    EXPECT_EQ(v.window_stroke.width, 1.0f);
    EXPECT_TRUE(v.text_cursor_blink);
    EXPECT_EQ(v.text_cursor_width, 2.0f);
    EXPECT_FALSE(v.striped);
    EXPECT_TRUE(v.slider_trailing_fill);
    // Outlines are one physical pixel: half a point at 2 pixels per point.
    struct State {
        const ui_toolkit::WidgetVisuals* w;
        float text_width;
        Color outline;
        float expansion;
    };
    // Read from the preset because the theme leaves this one value alone; the other four states
    // are set to 0.
    const float preset_expansion = ui_toolkit::Visuals::light().noninteractive.expansion;
    // All five states share the same fills and text colour. They differ in outline colour and text
    // stroke: hovered widens the text stroke to 1.2, and active and open take 1.5 with the accent
    // as outline.
    for (const State& st : {State{&v.noninteractive, 1.0f, m.separator, preset_expansion},
                            State{&v.inactive, 1.0f, m.border_strong, 0}, State{&v.hovered, 1.2f, m.border_strong, 0},
                            State{&v.active, 1.5f, m.accent, 0}, State{&v.open, 1.5f, m.accent, 0}}) {
        EXPECT_EQ(st.w->bg_fill, m.bg_surface);
        EXPECT_EQ(st.w->weak_bg_fill, m.bg_surface);
        EXPECT_EQ(st.w->corner_radius, 6);
        EXPECT_EQ(st.w->fg_stroke.width, st.text_width);
        EXPECT_EQ(st.w->fg_stroke.color, m.text);
        EXPECT_EQ(st.w->bg_stroke.width, 0.5f);
        EXPECT_EQ(st.w->bg_stroke.color, st.outline);
        EXPECT_EQ(st.w->expansion, st.expansion);
    }
    EXPECT_EQ(v.selection_stroke.width, 0.5f);
    // Text sizes and spacing.
    using ui_toolkit::FontId;
    using ui_toolkit::TextStyle;
    // The count shows that no text style outside the five checked below is present.
    EXPECT_EQ(s.text_styles.size(), 5u);
    EXPECT_EQ(s.text_styles.at(TextStyle::Heading), FontId{17});
    EXPECT_EQ(s.text_styles.at(TextStyle::Body), FontId{12.5f});
    EXPECT_EQ(s.text_styles.at(TextStyle::Button), FontId{12.5f});
    EXPECT_EQ(s.text_styles.at(TextStyle::Small), FontId{12});
    EXPECT_EQ(s.text_styles.at(TextStyle::Monospace), (FontId{12, ui_toolkit::monospace_family}));
    EXPECT_EQ(s.spacing.item_spacing, (ui_toolkit::Vec2{8, 6}));
    EXPECT_EQ(s.spacing.button_padding, (ui_toolkit::Vec2{10, 5}));
    EXPECT_EQ(s.spacing.interact_size, (ui_toolkit::Vec2{34, 34}));
    EXPECT_EQ(s.spacing.window_margin, ui_toolkit::Margin::same(12));
    EXPECT_EQ(s.spacing.menu_margin, ui_toolkit::Margin::same(4));
    EXPECT_EQ(s.spacing.indent, 16);
    EXPECT_EQ(s.spacing.combo_width, 160);
    EXPECT_EQ(s.spacing.text_edit_width, 220);
    EXPECT_EQ(s.spacing.scroll_bar_width, 8);
    EXPECT_TRUE(s.spacing.floating_scroll_bars);
    EXPECT_FLOAT_EQ(s.animation_time, 0.09f);

    // Dark: dark preset and alphas; any VORLINTH_OFFSCREEN value stops the
    // cursor blinking; reduced motion zeroes the animation time.
    offscreen.set("0");
    // Set before apply_theme_style, since the animation time is written into the style during that
    // call.
    ctx.set_reduced_motion(true);
    apply_theme_style(ctx, 1, true);
    // Cleared before the checks, yet blinking is still off below: the variable is read while the
    // style is being applied, and not later.
    offscreen.set(std::nullopt);
    const auto& d = ui_toolkit::style(ctx);
    EXPECT_TRUE(d.visuals.dark_mode);
    EXPECT_EQ(d.visuals.window_shadow.color.a, 140);
    EXPECT_EQ(d.visuals.popup_shadow.color.a, 120);
    EXPECT_FALSE(d.visuals.text_cursor_blink);
    // At one pixel per point, a one-pixel outline is a whole point wide; at two it was 0.5.
    EXPECT_EQ(d.visuals.inactive.bg_stroke.width, 1.0f);
    EXPECT_EQ(d.animation_time, 0.0f);
}

TEST(KitPalette, ReducedMotionVariable) {
    // The values 1 and 0 win over the flag passed beside them, which is why both lines pass the
    // opposite flag.
    EXPECT_TRUE(reduced_motion_from("1", false));
    EXPECT_FALSE(reduced_motion_from("0", true));
    EXPECT_TRUE(reduced_motion_from("yes", true));
    EXPECT_FALSE(reduced_motion_from(nullptr, false));
}

// A themed sample painted headless shows each theme's background.
TEST(KitPaletteRender, ThemedSampleShowsEachThemeBackground) {
    auto app = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(app) << app.error().message();
    auto& ctx = (*app)->context();
    // Starts at 1 because id 0 has no colours of its own; it follows the light or dark style.
    for (std::uint8_t id = 1; id < builtin_theme_count; ++id) {
        set_selected_theme_id(ctx, id);
        // Themes 2, 4, 5 and 6 are dark, and 1 and 3 are light. The last check of the loop
        // compares this with the palette's own flag.
        const bool dark = id == 2 || id >= 4;
        // Filled by the paint callback, so it holds real colours only after the step below has
        // run. The callback refers to this variable, and the window is closed at the end of the
        // pass, before the variable goes away.
        Palette shown{};
        auto w = (*app)->open_window({.title = "theme", .size = {120, 80}}, [&](ui_toolkit::Ui& ui) {
            apply_theme_style(ui, dark);
            shown = current_palette(ui.ctx());
            // The app background covers the whole window, and the surface rectangle spans (20, 20)
            // to (100, 60) of its 120 by 80 points. The order matters, as the second call paints
            // over the first.
            ui.painter().rect(ui.screen_rect(), 0, shown.bg_app);
            ui.painter().rect({{20, 20}, {100, 60}}, 6, shown.bg_surface, {1, shown.border});
        });
        (*app)->step(true);
        // The same content is captured at one and two pixels per point, so both densities must
        // show the same colours.
        for (float scale : {1.0f, 2.0f}) {
            auto img = (*app)->screenshot(w, scale);
            ASSERT_TRUE(img);
            // Pixel (2, 2) lies outside the rectangle at either scale; at scale 2 it is point (1,
            // 1).
            const Color corner = img->pixel(2, 2);
            // Taken from the image size, so it works for both scales: (60, 40) and (120, 80) are
            // the same point inside the rectangle, well clear of its border.
            const Color centre = img->pixel(img->width / 2, img->height / 2);
            EXPECT_EQ(hex(corner), hex(shown.bg_app)) << int(id);
            EXPECT_EQ(hex(centre), hex(shown.bg_surface)) << int(id);
        }
        EXPECT_EQ(shown.is_dark(), dark);
        (*app)->close_window(w);
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
