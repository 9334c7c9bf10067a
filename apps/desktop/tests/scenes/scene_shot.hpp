#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "kestrune_ui_kit/scene_packs.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"

// Scene pictures for tests: one scene kind at a scene time, theme and scale
// rendered through the headless application, and many joined into one
// contact sheet to look at.
namespace vorlinth_desktop::scene_testing {

struct SceneShotSpec {
    std::uint8_t kind = 0;
    double time = 0;  // host seconds; the theme's speed applies
    const kestrune_ui_kit::SceneTheme* theme = nullptr;
    float scale = 1;
    ui_toolkit::Vec2 size{480, 270};
    const SceneFeed* feed = nullptr;  // none: the empty feed
};

inline ui_toolkit::Image scene_shot(ui_toolkit::Application& app, const SceneShotSpec& spec) {
    const SceneFeed empty{};
    const SceneFeed& feed = spec.feed ? *spec.feed : empty;
    const auto window = app.open_window({.title = "scene shot", .size = spec.size}, [&](ui_toolkit::Ui& ui) {
        SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
        paint_scene(canvas, {{0, 0}, spec.size}, spec.kind, spec.time, *spec.theme, feed);
    });
    app.step(true);
    auto image = app.screenshot(window, spec.scale);
    app.close_window(window);
    return image ? std::move(*image) : ui_toolkit::Image{};
}

// The pictures in rows of `columns`, each in a cell as large as the
// largest, on a mid grey with `gap` pixels between cells.
inline ui_toolkit::Image contact_sheet(std::span<const ui_toolkit::Image> shots, int columns, int gap = 8) {
    int cell_w = 1, cell_h = 1;
    for (const auto& shot : shots) {
        cell_w = std::max(cell_w, shot.width);
        cell_h = std::max(cell_h, shot.height);
    }
    const int count = static_cast<int>(shots.size());
    const int rows = std::max(1, (count + columns - 1) / columns);
    ui_toolkit::Image sheet;
    sheet.width = gap + columns * (cell_w + gap);
    sheet.height = gap + rows * (cell_h + gap);
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 96);
    for (std::size_t i = 3; i < sheet.rgba.size(); i += 4)
        sheet.rgba[i] = 255;
    for (int i = 0; i < count; ++i) {
        const auto& shot = shots[static_cast<std::size_t>(i)];
        const int x0 = gap + (i % columns) * (cell_w + gap);
        const int y0 = gap + (i / columns) * (cell_h + gap);
        for (int y = 0; y < shot.height; ++y) {
            const auto* from = &shot.rgba[static_cast<std::size_t>(y) * shot.width * 4];
            auto* to = &sheet.rgba[(static_cast<std::size_t>(y0 + y) * sheet.width + x0) * 4];
            std::copy(from, from + static_cast<std::size_t>(shot.width) * 4, to);
        }
    }
    return sheet;
}

}  // namespace vorlinth_desktop::scene_testing
