#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/wire_names.hpp"

// The decorative scenes a scene area of the workspace can play, named by
// their ids. Nothing here draws them.
namespace vorlinth_desktop_prefs::workspace {

enum class SceneKind : std::uint8_t {
    Deck,
    Rain,
    Network,
    Radar,
    Globe,
    Hex,
    Code,
    Crack,
    Scope,
    Gauges,
    Boot,
    Tunnel,
    Dragon,
    Pendulum,
    Sierpinski,
    MathStar,
    MathOrbits,
    MathGalton,
    MathCollatz,
    MathSunflower,
    MathTesseract,
    MathTusi,
    MathKoch,
    MathSlit,
    MathSpiro,
    MathChaos,
    MathSquareWheel,
    MathCorner,
    MathEllipse,
    MathPursuit,
    MathParabola,
    MathTautochrone,
    MathHoneycomb,
    MathCaustic,
    MathPi,
    MathMobius,
    MathKlein,
    MathIsing,
    SpaceBlackHole,
    SpaceSolar,
    SpaceRosette,
    SpaceAlignment,
    SpaceMyth,
};

inline constexpr std::size_t kSceneKindCount = 43;

// The scene whose id is exactly `id` (letter case included); "deck", the
// first, for any other text.
SceneKind parse_scene_id(std::string_view id);

}  // namespace vorlinth_desktop_prefs::workspace

namespace vorlinth_domain {

template <>
struct WireNames<vorlinth_desktop_prefs::workspace::SceneKind> {
    static constexpr std::string_view type_name = "SceneKind";
    static constexpr std::array<std::string_view, vorlinth_desktop_prefs::workspace::kSceneKindCount> names{
        "deck",
        "rain",
        "network",
        "radar",
        "globe",
        "hex",
        "code",
        "crack",
        "scope",
        "gauges",
        "boot",
        "tunnel",
        "dragon",
        "pendulum",
        "sierpinski",
        "math-star",
        "math-orbits",
        "math-galton",
        "math-collatz",
        "math-sunflower",
        "math-tesseract",
        "math-tusi",
        "math-koch",
        "math-slit",
        "math-spiro",
        "math-chaos",
        "math-square-wheel",
        "math-corner",
        "math-ellipse",
        "math-pursuit",
        "math-parabola",
        "math-tautochrone",
        "math-honeycomb",
        "math-caustic",
        "math-pi",
        "math-mobius",
        "math-klein",
        "math-ising",
        "space-black-hole",
        "space-solar",
        "space-rosette",
        "space-alignment",
        "space-myth"};
};

}  // namespace vorlinth_domain

namespace vorlinth_domain::json {

// Written as its id; read from any JSON value: a string by its id, anything
// else as "deck". Reading never fails on well-formed JSON.
template <>
struct Codec<vorlinth_desktop_prefs::workspace::SceneKind> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::workspace::SceneKind& out);
    static void write(Writer& w, vorlinth_desktop_prefs::workspace::SceneKind value);
};

}  // namespace vorlinth_domain::json
