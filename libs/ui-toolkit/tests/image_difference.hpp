#pragma once

#include <cstdio>
#include <string>

#include "ui_toolkit/context.hpp"

namespace ui_toolkit::testing {

// Where two pictures differ: empty when they are the same, else how many
// pixels differ and the first ("x,y: r g b a, want r g b a").
inline std::string image_difference(const Image& got, const Image& want) {
    if (got.width != want.width || got.height != want.height)
        return "sizes " + std::to_string(got.width) + "x" + std::to_string(got.height) + " and " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    std::string first;
    long n = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const Color g = got.pixel(x, y), w = want.pixel(x, y);
            if (g == w || n++ > 0) continue;
            char text[96];
            std::snprintf(text, sizeof text, "%d,%d: %d %d %d %d, want %d %d %d %d", x, y, g.r, g.g, g.b, g.a, w.r, w.g,
                          w.b, w.a);
            first = text;
        }
    return n == 0 ? std::string{} : std::to_string(n) + " pixels, the first at " + first;
}

}  // namespace ui_toolkit::testing
