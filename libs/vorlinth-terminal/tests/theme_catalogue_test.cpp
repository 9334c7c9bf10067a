/*
 * Checks the built-in terminal themes from colour parsing to lookup and search. Colours are stored
 * premultiplied by their alpha, which is why expected channel values can differ from the hex
 * digits in a theme. Lookup by id is exact, while search turns the query into several forms and
 * compares each with a different field of a theme. The counts and positions asserted here pin the
 * catalogue's contents and order, so adding, removing or moving a theme means updating them.
 */
#include "vorlinth_terminal/theme_catalogue.hpp"
#include "vorlinth_terminal/theme_search.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "printers.hpp"

namespace vorlinth_terminal {
namespace {

std::vector<std::string> ids_of(const std::vector<const TerminalTheme*>& themes) {
    std::vector<std::string> ids;
    for (const auto* theme : themes)
        ids.push_back(theme->id);
    return ids;
}

TEST(ThemeColor, ParsesSixAndEightDigitsPremultiplied) {
    // Each channel is scaled by alpha / 255 and rounded to nearest: 0xb5 gives 181 * 128 / 255 =
    // 90.9 -> 91. At alpha 0 even white becomes all zeros. The "#" is required, and so are exactly
    // six or eight hex digits.
    const struct {
        const char* text;
        std::optional<Rgba> color;
    } cases[] = {
        {"#21b568", Rgba{0x21, 0xb5, 0x68, 255}},
        {"#21B568FF", Rgba{0x21, 0xb5, 0x68, 255}},
        {"#21b56880", Rgba{17, 91, 52, 128}},  // 0x21 * 128 / 255 = 16.56 -> 17
        {"#ffffff00", Rgba{0, 0, 0, 0}},
        {"#1234567", std::nullopt},
        {"#12345g", std::nullopt},
        {"123456", std::nullopt},
        {"#12345", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_theme_color(c.text), c.color) << c.text;
}

TEST(ThemeCatalogue, HoldsTheIdsInTheirOrder) {
    const auto& themes = terminal_theme_catalogue();
    // An assertion that stops the test, since the fixed indexes below need this many entries.
    ASSERT_EQ(themes.size(), 164u);
    EXPECT_EQ(themes.front().id, "classic-classic-dark");
    EXPECT_EQ(themes[63].id, "classic-nord-dark");
    EXPECT_EQ(themes[64].id, "vscode-catppuccin-mocha");
    EXPECT_EQ(themes.back().id, "vscode-zenburn");
    std::set<std::string> unique;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        EXPECT_EQ(themes[i].source, i < 64 ? "classic" : "vscode") << themes[i].id;
        // insert() reports false for an id already in the set, so a duplicate is named in the
        // failure.
        EXPECT_TRUE(unique.insert(themes[i].id).second) << themes[i].id;
        EXPECT_TRUE(themes[i].colors.selection) << themes[i].id;
    }
    EXPECT_EQ(&terminal_theme_catalogue(), &themes);  // built once
}

TEST(ThemeCatalogue, SelectionColourRules) {
    const TerminalTheme* dracula = find_terminal_theme("vscode-dracula");
    ASSERT_NE(dracula, nullptr);
    // An opaque selection colour would hide the text's background entirely, so it gets alpha 90:
    // 0x44 gives 68 * 90 / 255 = 24, 0x47 gives 25 and 0x5a gives 32.
    EXPECT_EQ(dracula->colors.selection, (Rgba{24, 25, 32, 90}));  // opaque #44475a at alpha 90
    EXPECT_EQ(dracula->colors.background, (Rgba{0x28, 0x2a, 0x36, 255}));
    EXPECT_EQ(dracula->colors.palette[15], (Rgba{255, 255, 255, 255}));
    const TerminalTheme* classic = find_terminal_theme("classic-classic-dark");
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(classic->name, "Classic Dark");
    // A colour that brings its own alpha, here 0x80 = 128, is not changed to 90.
    EXPECT_EQ(classic->colors.selection, parse_theme_color("#21b56880"));  // its own alpha stays
    EXPECT_EQ(classic->colors.selection->a, 128);
    EXPECT_EQ(classic->colors.palette[1], (Rgba{0xf2, 0x4e, 0x50, 255}));
    const TerminalTheme* mocha = find_terminal_theme("vscode-catppuccin-mocha");
    ASSERT_NE(mocha, nullptr);
    EXPECT_EQ(mocha->colors.cursor, (Rgba{0xf5, 0xe0, 0xdc, 255}));
    EXPECT_EQ(find_terminal_theme("VSCODE-DRACULA"), nullptr);  // exact, byte for byte
    EXPECT_EQ(find_terminal_theme("vscode-dracula "), nullptr);
}

TEST(ThemeCatalogue, Search) {
    const auto solarized = ids_of(find_terminal_themes("Solarized Dark"));
    EXPECT_EQ(solarized,
              (std::vector<std::string>{"classic-solarized-dark", "vscode-iterm2-solarized-dark",
                                        "vscode-solarized-dark-higher-contrast", "vscode-solarized-dark-patched"}));
    const auto vscode = find_terminal_themes("vs code");
    // Without its blank the query is "vscode", the source of every theme after the first 64: 164 -
    // 64 = 100.
    EXPECT_EQ(vscode.size(), 100u);
    // A blank query filters nothing out.
    EXPECT_EQ(find_terminal_themes("   ").size(), 164u);
    EXPECT_EQ(find_terminal_themes("").size(), 164u);
    // Outer blanks are ignored, and case folding must cover É as well as ASCII letters.
    EXPECT_EQ(ids_of(find_terminal_themes("  ROSÉ PINE DAWN ")),
              (std::vector<std::string>{"classic-rose-pine-dawn", "vscode-rose-pine-dawn"}));
    EXPECT_TRUE(find_terminal_themes("no such theme").empty());
}

// Each form of the query against one field: the name ignoring case, the id
// with the query's spaces as hyphens, the source with its blanks dropped.
TEST(ThemeCatalogue, EntryMatchReadsEachFormOfTheQuery) {
    // The three fields share no words, so each matching query that isn't blank can succeed through
    // just one of them.
    TerminalTheme theme;
    theme.id = "classic-one-dark";
    theme.name = "Atom Night";
    theme.source = "vscode";
    struct Case {
        const char* query;
        bool matches;
    };
    // "one dark" matches the id as "one-dark", but "classic dark" becomes "classic-dark", which is
    // not a contiguous part of it. Hyphens in a query are not turned into blanks, so "atom-night"
    // misses the name.
    for (const Case& c : {Case{"", true}, Case{"  \t ", true}, Case{"ATOM night", true}, Case{"one dark", true},
                          Case{"One Dark", true}, Case{"VS Code", true}, Case{"vs  code", true},
                          Case{"atom-night", false}, Case{"classic dark", false}, Case{"code vs", false}}) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(theme_entry_matches(theme, theme_query(c.query)), c.matches);
    }
    // Outer blanks are trimmed but inner ones are kept one for one, so two blanks become two
    // hyphens and "one--dark" would miss the id above; the compact form drops them all.
    const auto forms = theme_query("  One  Dark ");
    EXPECT_EQ(forms.lower, "one  dark");
    EXPECT_EQ(forms.dashed, "one--dark");
    EXPECT_EQ(forms.compact, "onedark");
}

}  // namespace
}  // namespace vorlinth_terminal
