#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_terminal {

// 8-bit RGBA, premultiplied by alpha.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The colour set a terminal is drawn with.
struct TerminalColors {
    std::optional<Rgba> selection;
    Rgba background;
    Rgba foreground;
    Rgba cursor;
    std::array<Rgba, 16> palette{};  // ANSI 0-15

    friend bool operator==(const TerminalColors&, const TerminalColors&) = default;
};

struct TerminalTheme {
    std::string id;
    std::string name;
    std::string source;  // "classic" or "vscode"
    std::string source_url;
    TerminalColors colors;
};

// "#rrggbb" or "#rrggbbaa" (either letter case), premultiplied; none for
// anything else.
std::optional<Rgba> parse_theme_color(std::string_view text);

// The 164 built-in themes: the "classic" ones, then the "vscode" ones. Built
// on first use (from any thread) and shared read-only afterwards.
const std::vector<TerminalTheme>& terminal_theme_catalogue();

// The theme whose id is exactly `id`, or null.
const TerminalTheme* find_terminal_theme(std::string_view id);

// Themes matching a search text, in catalogue order: the query trimmed and
// lower-cased is found in the lower-cased name, in the id (with spaces as
// hyphens), or in the source (with white space removed). An empty query
// matches every theme.
std::vector<const TerminalTheme*> find_terminal_themes(std::string_view query);

}  // namespace vorlinth_terminal
