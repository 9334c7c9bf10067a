// The built-in terminal colour sets keep text readable where full-screen
// programs draw on colour: mc's panels and dialog's boxes on blue, their
// selections and buttons on cyan and white, error boxes on red.
#include <gtest/gtest.h>

#include <string>

#include "kestrune_ui_kit/themes/library_palette.hpp"
#include "vorlinth_desktop/sessions/session_view.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::TermThemePref;
using vorlinth_terminal::Rgba;
using vorlinth_terminal::TerminalColors;

ui_toolkit::Color color_of(Rgba c) {
    return ui_toolkit::Color::rgb(c.r, c.g, c.b);
}

// WCAG 2.0's level for body text.
constexpr double kReadable = 4.5;

TEST(TerminalPalettes, TextOnTheColoursFullScreenProgramsDrawOnIsReadable) {
    const struct {
        const char* name;
        TerminalColors colors;
    } sets[] = {
        {"dark", builtin_terminal_colors(TermThemePref::Dark, true)},
        {"midnight", builtin_terminal_colors(TermThemePref::Midnight, true)},
        {"light", builtin_terminal_colors(TermThemePref::Light, false)},
        {"contrast", builtin_terminal_colors(TermThemePref::Contrast, true)},
        {"effect", effect_terminal_colors()},
    };
    // ANSI colours: 0 black, 1 red, 3 yellow, 4 blue, 6 cyan, 7 white; 8 and
    // up their bright forms.
    const struct {
        std::size_t text;
        std::size_t back;
        const char* what;
    } pairs[] = {
        {7, 4, "white on blue"},          {15, 4, "bright white on blue"}, {3, 4, "yellow on blue"},
        {11, 4, "bright yellow on blue"}, {6, 4, "cyan on blue"},          {14, 4, "bright cyan on blue"},
        {0, 6, "black on cyan"},          {0, 7, "black on white"},        {7, 1, "white on red"},
    };
    for (const auto& set : sets)
        for (const auto& pair : pairs) {
            const double ratio = kestrune_ui_kit::contrast_ratio(color_of(set.colors.palette[pair.text]),
                                                                 color_of(set.colors.palette[pair.back]));
            EXPECT_GE(ratio, kReadable) << set.name << ": " << pair.what;
        }
}

}  // namespace
}  // namespace vorlinth_desktop
