#pragma once

// The connection card a failed session lays over its terminal, read from a
// picture of the window.
#include <algorithm>
#include <optional>
#include <vector>

#include "ui_toolkit/context.hpp"

namespace vorlinth_desktop::testing {

// Where the card lies and what it holds, read from the window's picture: the
// blue "다시 연결" button, the light card around it, and the card's rows of
// text (the runs of rows with ink, darker than the card's face).
struct FailureCardLook {
    int left = 0, right = 0, top = 0, bottom = 0;
    int button_left = 1 << 20, button_right = -1, button_top = 1 << 20, button_bottom = -1;
    struct Band {
        int top, bottom, left, right;
    };
    std::vector<Band> bands;
    // The right end of the status row's ink left of the button.
    int status_right = -1;
};

inline bool failure_card_ink(ui_toolkit::Color c) {
    return c.r + c.g + c.b < 600 && c.b <= c.r + 60;
}

inline std::optional<FailureCardLook> failure_card_look(const ui_toolkit::Image& shot) {
    FailureCardLook look;
    // The terminal's columns, left of the rail.
    for (int py = 100; py < 720; ++py)
        for (int px = 0; px < 815; ++px) {
            const auto c = shot.pixel(px, py);
            if (c.b > c.r + 60 && c.r < 120) {
                look.button_left = std::min(look.button_left, px);
                look.button_right = std::max(look.button_right, px);
                look.button_top = std::min(look.button_top, py);
                look.button_bottom = std::max(look.button_bottom, py);
            }
        }
    if (look.button_right - look.button_left < 40) return std::nullopt;
    // The card's edges: where the terminal's own background begins around
    // the button (text is drawn on the card's light face, never in exactly
    // that colour).
    const ui_toolkit::Color ground = shot.pixel(20, 300);
    const auto terminal = [&](int px, int py) {
        const auto c = shot.pixel(px, py);
        return c.r == ground.r && c.g == ground.g && c.b == ground.b;
    };
    const int middle = (look.button_top + look.button_bottom) / 2;
    for (look.left = look.button_left; look.left > 0 && !terminal(look.left - 1, middle);)
        --look.left;
    for (look.right = look.button_right; look.right < 815 && !terminal(look.right + 1, middle);)
        ++look.right;
    const int inside = look.left + 3;
    for (look.top = look.button_top; look.top > 90 && !terminal(inside, look.top - 1);)
        --look.top;
    for (look.bottom = look.button_bottom; look.bottom < shot.height - 1 && !terminal(inside, look.bottom + 1);)
        ++look.bottom;
    std::optional<FailureCardLook::Band> band;
    for (int py = look.top + 2; py < look.bottom - 2; ++py) {
        int first = -1, last = -1;
        for (int px = look.left + 4; px < look.right - 4; ++px) {
            if (!failure_card_ink(shot.pixel(px, py))) continue;
            if (first < 0) first = px;
            last = px;
            if (py <= look.button_bottom && px < look.button_left) look.status_right = std::max(look.status_right, px);
        }
        if (first >= 0) {
            if (!band) band = FailureCardLook::Band{py, py, first, last};
            band->bottom = py;
            band->left = std::min(band->left, first);
            band->right = std::max(band->right, last);
        } else if (band) {
            look.bands.push_back(*band);
            band.reset();
        }
    }
    if (band) look.bands.push_back(*band);
    return look;
}

}  // namespace vorlinth_desktop::testing
