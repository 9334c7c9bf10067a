/*
 * Paints four animated maths scenes: polygons closing in on π, a turning Möbius strip, a turning
 * Klein bottle and an Ising spin grid. The painters draw their caption first and work in the
 * rectangle it leaves. The first three compute their picture from the time t alone, sending points
 * from a parametric formula through a local projection where the shape is a surface. The Ising
 * scene instead carries a spin grid from paint to paint in the canvas's memory, filed by grid
 * size, and advances it by one sweep per paint.
 */
#include "vorlinth_desktop/scenes/math/surface_statistics_scenes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "vorlinth_desktop/scenes/math/curve_tiling_scenes.hpp"
#include "vorlinth_desktop/scenes/math/cyan_ring.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace surface_scenes {
namespace {

constexpr float kSurfacePi = std::numbers::pi_v<float>;
constexpr ui_toolkit::Color kSurfacePink{255, 111, 181, 255};
constexpr ui_toolkit::Color kSurfaceCyan{79, 224, 232, 255};
constexpr ui_toolkit::Color kSurfaceBlue{90, 168, 255, 255};
constexpr ui_toolkit::Color kSurfaceKleinLine{60, 61, 64, 64};
constexpr ui_toolkit::Color kIsingUp{67, 190, 197, 217};
constexpr ui_toolkit::Color kIsingDown{140, 61, 100, 140};
// Half the strip's width against a centre circle of radius 1. Staying under 1 keeps the ring
// distance in mobius_point between 0.62 and 1.38, so the strip never reaches its own axis.
constexpr float kMobiusHalfWidth = 0.38F;

struct SurfacePoint {
    float x = 0;
    float y = 0;
    float z = 0;
};

// A larger depth is nearer the viewer: it enlarges the point in the projection and brightens the
// strip's rulings.
struct SurfaceProjected {
    ui_toolkit::Vec2 at;
    float depth = 0;
};

// A NaN side also counts as unusable, because its comparison is false. Painters ask this after
// drawing the caption, so the caption still shows when no room is left below it.
bool surface_content_usable(ui_toolkit::Rect content) {
    return content.width() > 0 && content.height() > 0;
}

// u runs along the strip and b across it. The cross direction turns by only u / 2, so one lap
// gives half a twist: the point at (2π, b) is the point at (0, -b). With b = 0.38 both lie at x =
// 0.62.
SurfacePoint mobius_point(float u, float b) {
    const float ring = 1 + b * std::cos(u / 2);
    return {ring * std::cos(u), ring * std::sin(u), b * std::sin(u / 2)};
}

// Sweeps a figure eight, (sin v, sin 2v), round a circle of radius 2.2 while turning it by u / 2.
// After one lap the figure has made half a turn, so (2π, v) meets (0, -v) and the surface closes.
// The figure reaches at most 1.25 from its centre, which keeps rho at 0.95 or more.
SurfacePoint klein_point(float u, float v) {
    const float rho = 2.2F + std::cos(u / 2) * std::sin(v) - std::sin(u / 2) * std::sin(2 * v);
    return {rho * std::cos(u), rho * std::sin(u), std::sin(u / 2) * std::sin(v) + std::cos(u / 2) * std::sin(2 * v)};
}

// The Ising sizes in the order they were last painted, newest first.
struct IsingRecentGrids {
    std::vector<ui_toolkit::Id> ids;
};

// Moves `id` to the front of the painted sizes and drops the grid of a
// size that falls off the end.
void ising_note_painted(ui_toolkit::Memory& memory, ui_toolkit::Id id) {
    auto& recent = memory.get_or_default<IsingRecentGrids>(ui_toolkit::Id::from("math-ising"));
    // Erasing first keeps a size from being listed twice; the current size then sits at the front
    // and is the last one the loop could drop.
    std::erase(recent.ids, id);
    recent.ids.insert(recent.ids.begin(), id);
    while (recent.ids.size() > kIsingKeptGrids) {
        memory.remove<IsingState>(recent.ids.back());
        recent.ids.pop_back();
    }
}

// One rounded square per cell with a point of gap between cells. (The
// toolkit paints a small rounded rectangle once per size and colour and
// copies it, so a full grid costs copies; a mesh would lose the rounding.)
void ising_draw(SceneCanvas& canvas, const IsingState& state, ui_toolkit::Vec2 origin, float cell) {
    for (std::int64_t y = 0; y < state.rows; ++y) {
        for (std::int64_t x = 0; x < state.cols; ++x) {
            const ui_toolkit::Vec2 at{origin.x + static_cast<float>(x) * cell, origin.y + static_cast<float>(y) * cell};
            // Spins lie row by row, the same x + cols * y layout that ising_sweep uses.
            const ui_toolkit::Color color =
                state.spins[static_cast<std::size_t>(x + state.cols * y)] > 0 ? kIsingUp : kIsingDown;
            canvas.painter.rect({at, {at.x + cell - 1, at.y + cell - 1}}, 1, color);
        }
    }
}

}  // namespace

// Doubles the sides every 2.2 s from 6 up to 192, then starts again: t = 4.5 gives k = 2 and 24
// sides, and t = 13.2 gives k = 6, which wraps to 6 sides. Negative times count as step 0.
std::uint32_t pi_sides(double t) {
    // A time written as a multiple of 2.2 s lands on its own step, not on a
    // rounding just below it (13.2 / 2.2 is 5.999… in binary).
    const std::uint32_t k = scene_whole<std::uint32_t>(std::floor(std::max(t / 2.2, 0.0) + 1e-9));
    return 6U << (k % 6);
}

// For a circle of diameter 1, the inscribed polygon's perimeter is n sin(π/n) and the
// circumscribed one's is n tan(π/n), so π lies between them. Six sides give 3.00000 and 3.46410;
// 192 sides give 3.14145 and 3.14187.
std::string pi_subtitle(std::uint32_t sides) {
    const double n = sides;
    const double lower = n * std::sin(std::numbers::pi / n);
    const double upper = n * std::tan(std::numbers::pi / n);
    return fmt::format("{} sides: {:.5f} < π < {:.5f}", sides, lower, upper);
}

float mobius_ant_offset(double t) {
    return std::fmod(0.9 * t, 4 * std::numbers::pi) < 2 * std::numbers::pi ? 0.19F : -0.19F;
}

// A content of 960 by 480 gives cells of 10 points, 96 columns and 48 rows. One of 1000 by 100
// would give cells near 2 points, so the floor of 4 applies, and the 250 columns that would fit
// are cut to 160.
IsingGrid ising_grid(ui_toolkit::Rect content) {
    const float w = content.width();
    const float h = content.height();
    const float cell = std::max(std::min(w, h) / 48, 4.0F);
    // The lower limits keep the grid from being empty even when the content is, so the Ising
    // painter needs no check for room. The upper ones cap a sweep at 160 * 120 = 19200 attempts
    // per paint.
    const auto cols = std::clamp<std::int64_t>(scene_whole<std::uint32_t>(std::floor(w / cell)), 8, 160);
    const auto rows = std::clamp<std::int64_t>(scene_whole<std::uint32_t>(std::floor(h / cell)), 8, 120);
    return {cell, cols, rows};
}

// The absolute value halves the 24 s period: the temperature falls from 3.6 at t = 0 to 1.4 at 6 s
// and is back at 3.6 at 12 s. On the way it crosses about 2.27, the critical point of the
// square-grid model, so order forms and melts in turn.
float ising_temperature(double t) {
    const float phase = static_cast<float>(2 * std::numbers::pi * std::fmod(t, 24.0) / 24);
    return std::abs(std::cos(phase)) * 2.2F + 1.4F;
}

// The Metropolis rule: a flip that costs no energy is taken at once, a costly one with probability
// exp(-delta_e / temperature). For delta_e = 4 that is about 0.33 at temperature 3.6 and 0.06 at
// 1.4. It expects u in [0, 1) and a temperature above zero.
bool ising_flips(int delta_e, float temperature, float u) {
    return delta_e <= 0 || std::exp(-static_cast<float>(delta_e) / temperature) > u;
}

// The start depends on nothing but the size: spins come from a hash of the cell index and the
// generator from a fixed seed, so equal sizes begin alike and, given the same temperatures, evolve
// alike.
IsingState ising_fresh_state(std::int64_t cols, std::int64_t rows) {
    IsingState state{{}, cols, rows, 0x12345678};
    const auto cells = static_cast<std::size_t>(cols * rows);
    state.spins.resize(cells);
    for (std::size_t i = 0; i < cells; ++i)
        state.spins[i] = unit_hash(i) >= 0.5F ? -1 : 1;
    return state;
}

// Makes as many flip attempts as there are cells, at randomly drawn cells. A cell may be drawn
// several times in one sweep or not at all, and each attempt sees the flips made before it.
void ising_sweep(IsingState& state, float temperature) {
    const auto n = static_cast<std::uint64_t>(state.cols * state.rows);
    // Guards the modulo by n below and keeps indices derived from cols and rows inside the spin
    // array.
    if (n == 0 || state.spins.size() != n) return;
    const auto spin = [&](std::int64_t x, std::int64_t y) {
        return state.spins[static_cast<std::size_t>(x + state.cols * y)];
    };
    for (std::uint64_t attempt = 0; attempt < n; ++attempt) {
        const std::uint64_t z1 = splitmix64(state.rng);
        const auto i = static_cast<std::int64_t>(z1 % n);
        const std::int64_t x = i % state.cols;
        const std::int64_t y = i / state.cols;
        // Edges wrap round, so each cell has four neighbours. Adding cols - 1 instead of
        // subtracting 1 keeps the remainder non-negative: with 96 columns, the left neighbour of x
        // = 0 is x = 95.
        const int neighbours = spin((x + 1) % state.cols, y) + spin((x + state.cols - 1) % state.cols, y) +
                               spin(x, (y + 1) % state.rows) + spin(x, (y + state.rows - 1) % state.rows);
        auto& s = state.spins[static_cast<std::size_t>(i)];
        // The energy change of flipping this spin. An up spin with three up neighbours and one
        // down has a sum of 2 and a cost of 4; one with four down neighbours gives -8 and flips at
        // once.
        const int delta_e = 2 * s * neighbours;
        // The second draw is taken whether or not the decision needs it.
        const std::uint64_t z2 = splitmix64(z1);
        // The top 24 bits fit a float exactly, and dividing by 2^24 keeps u below 1; rounding a
        // wider number could reach 1.
        const float u = static_cast<float>(z2 >> 40) * (1.0F / 16777216.0F);
        if (ising_flips(delta_e, temperature, u)) s = static_cast<std::int8_t>(-s);
        // The next attempt, or the next paint's sweep, goes on from the second draw, so the random
        // sequence continues across paints.
        state.rng = z2;
    }
}

// Both dimensions are part of the key, so a resize that changes the grid selects another stored
// state, not one whose spin count no longer fits.
ui_toolkit::Id ising_state_id(std::int64_t cols, std::int64_t rows) {
    return ui_toolkit::Id::from("math-ising").with(static_cast<std::uint64_t>(cols)).with(static_cast<std::uint64_t>(rows));
}

}  // namespace surface_scenes

void paint_archimedes_pi(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const std::uint32_t sides = surface_scenes::pi_sides(t);
    const std::string subtitle = surface_scenes::pi_subtitle(sides);
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "How many sides to find π?", SceneSubtitle{subtitle});
    if (!surface_scenes::surface_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    const float radius = 0.42F * std::min(content.width(), content.height());
    draw_cyan_ring(canvas, center, radius);
    const float n = static_cast<float>(sides);
    const auto polygon = [&](float r) {
        std::vector<ui_toolkit::Vec2> points;
        points.reserve(sides + 1);
        // Runs one step past the last corner to repeat the first, which joins up the outline. The
        // quarter turn taken off puts the first corner at the top.
        for (std::uint32_t i = 0; i <= sides; ++i) {
            const float angle = 2 * surface_scenes::kSurfacePi * static_cast<float>(i) / n - surface_scenes::kSurfacePi / 2;
            points.push_back({center.x + r * std::cos(angle), center.y + r * std::sin(angle)});
        }
        return points;
    };
    canvas.painter.path(polygon(radius), false, {}, {1.6F, surface_scenes::kSurfacePink});
    // Dividing by cos(π/n) moves the corners out until the middles of the sides touch the ring.
    // The hexagon is the largest case: 0.42 / cos(30°) is about 0.485 of the shorter side, so it
    // still fits the content.
    canvas.painter.path(polygon(radius / std::cos(surface_scenes::kSurfacePi / n)), false, {}, {1.6F, kSceneGold});
}

void paint_mobius_strip(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "How many sides does this strip have?", SceneSubtitle{"one"});
    if (!surface_scenes::surface_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    const float scale = 0.36F * std::min(content.width(), content.height());
    const float turn = 0.35F * static_cast<float>(t);
    const float cos_turn = std::cos(turn);
    const float sin_turn = std::sin(turn);
    const auto project = [&](surface_scenes::SurfacePoint p) {
        const float x = p.x * cos_turn - p.y * sin_turn;
        const float y = p.y * cos_turn + p.x * sin_turn;
        const float v = 0.5F * y - 0.87F * p.z;
        // The point is turned about the vertical axis, then tilted by roughly 30 degrees; v is the
        // tilted screen height and depth the distance towards the viewer.
        const float depth = 0.87F * y + 0.5F * p.z;
        // Strip points lie within about 1.39 of the centre, so the divisor stays above 2.2 and
        // cannot reach zero. A wider strip needs this checked again, as does the brightness factor
        // of the rulings, which comes close to zero at the far side.
        const float perspective = 3 / (3.6F - depth);
        return surface_scenes::SurfaceProjected{
            {center.x + scale * perspective * x, center.y + scale * perspective * v}, depth};
    };
    const float half = surface_scenes::kMobiusHalfWidth;
    for (int i = 0; i < 48; ++i) {
        const float u = 2 * surface_scenes::kSurfacePi * static_cast<float>(i) / 48;
        const auto from = project(surface_scenes::mobius_point(u, -half));
        const auto to = project(surface_scenes::mobius_point(u, half));
        // Nearer rulings are brighter.
        canvas.painter.line(from.at, to.at, {1.0F, scale_color(surface_scenes::kSurfaceBlue, 0.35F + 0.25F * to.depth)});
    }
    // Because of the half twist, the curve for one sign of b ends where the curve for the other
    // begins, so the two strokes together form the strip's single edge.
    for (const float b : {-half, half}) {
        std::vector<ui_toolkit::Vec2> edge;
        edge.reserve(97);
        for (int i = 0; i <= 96; ++i)
            edge.push_back(project(surface_scenes::mobius_point(2 * surface_scenes::kSurfacePi * static_cast<float>(i) / 96, b)).at);
        canvas.painter.path(std::move(edge), false, {}, {1.6F, surface_scenes::kSurfaceCyan});
    }
    const auto along = static_cast<float>(std::fmod(0.9 * t, 4 * std::numbers::pi));
    const auto ant = project(surface_scenes::mobius_point(along, surface_scenes::mobius_ant_offset(t)));
    draw_glow_dot(canvas, ant.at, 5.0F, surface_scenes::kSurfacePink);
}

void paint_klein_bottle(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "What is a Klein bottle?", SceneSubtitle{"no inside, no outside"});
    if (!surface_scenes::surface_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    const float scale = 0.13F * std::min(content.width(), content.height());
    const float turn = 0.3F * static_cast<float>(t);
    const float cos_turn = std::cos(turn);
    const float sin_turn = std::sin(turn);
    const auto project = [&](surface_scenes::SurfacePoint p) {
        const float x = p.x * cos_turn - p.z * sin_turn;
        const float z = p.z * cos_turn + p.x * sin_turn;
        // The weights 0.6 and 0.8 form a true rotation (0.36 + 0.64 = 1), so the tilt does not
        // stretch the shape.
        const float v = 0.6F * p.y - 0.8F * z;
        const float depth = 0.8F * p.y + 0.6F * z;
        // The surface reaches at most 2.2 + 1.25 = 3.45 from its centre, so the divisor stays
        // above 4.
        const float perspective = 6 / (7.5F - depth);
        return ui_toolkit::Vec2{center.x + scale * perspective * x, center.y + scale * perspective * v};
    };
    const float full = 2 * surface_scenes::kSurfacePi;
    // Draws 28 figure-eight cross sections, coloured by their place along the ring; the 41st point
    // repeats the first to close each one.
    for (int j = 0; j < 28; ++j) {
        const float u = full * static_cast<float>(j) / 28;
        std::vector<ui_toolkit::Vec2> section;
        section.reserve(41);
        for (int i = 0; i <= 40; ++i)
            section.push_back(project(surface_scenes::klein_point(u, full * static_cast<float>(i) / 40)));
        canvas.painter.path(std::move(section), false, {},
                            {1.0F, scale_color(rainbow(static_cast<float>(j) / 28), 0.55F)});
    }
    for (int m = 0; m < 10; ++m) {
        const float v = full * static_cast<float>(m) / 10;
        std::vector<ui_toolkit::Vec2> line;
        line.reserve(81);
        for (int i = 0; i <= 80; ++i)
            line.push_back(project(surface_scenes::klein_point(full * static_cast<float>(i) / 80, v)));
        canvas.painter.path(std::move(line), false, {}, {1.0F, surface_scenes::kSurfaceKleinLine});
    }
}

void paint_ising(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const float temperature = surface_scenes::ising_temperature(t);
    const std::string subtitle = fmt::format("temperature: {:.2f}", temperature);
    const ui_toolkit::Rect content = draw_scene_caption(canvas, rect, "Ising model", SceneSubtitle{subtitle});
    const surface_scenes::IsingGrid grid = surface_scenes::ising_grid(content);
    const ui_toolkit::Id id = surface_scenes::ising_state_id(grid.cols, grid.rows);

    // Used when the canvas has no memory: the grid then starts afresh at every paint and shows the
    // fixed start after a single sweep.
    IsingState fresh;
    IsingState* state = nullptr;
    if (canvas.memory) {
        state = canvas.memory->get<IsingState>(id);
        if (!state) {
            canvas.memory->insert(id, surface_scenes::ising_fresh_state(grid.cols, grid.rows));
            // Fetched again because the sweep must change the stored grid, so that the next paint
            // continues from it.
            state = canvas.memory->get<IsingState>(id);
        }
        surface_scenes::ising_note_painted(*canvas.memory, id);
    } else {
        fresh = surface_scenes::ising_fresh_state(grid.cols, grid.rows);
        state = &fresh;
    }
    // One sweep per paint ties the pace of the spins to the repaint rate, while the temperature
    // follows t.
    surface_scenes::ising_sweep(*state, temperature);
    const ui_toolkit::Vec2 center = content.center();
    // Centres the grid, since rounding down and the column and row limits can leave it smaller
    // than the content.
    const ui_toolkit::Vec2 origin{center.x - static_cast<float>(grid.cols) * grid.cell / 2,
                                  center.y - static_cast<float>(grid.rows) * grid.cell / 2};
    surface_scenes::ising_draw(canvas, *state, origin, grid.cell);
}

}  // namespace vorlinth_desktop
