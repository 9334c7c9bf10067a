#pragma once

#include <cstdint>

#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_terminal_view {

// A theme whose colours all differ: palette entry i is (i, i, i).
inline vorlinth_terminal::TerminalColors test_terminal_colors() {
    vorlinth_terminal::TerminalColors colors;
    colors.background = {10, 10, 10, 255};
    colors.foreground = {200, 200, 200, 255};
    colors.cursor = {100, 150, 250, 255};
    for (std::uint8_t i = 0; i < 16; ++i)
        colors.palette[i] = {i, i, i, 255};
    return colors;
}

}  // namespace vorlinth_terminal_view
