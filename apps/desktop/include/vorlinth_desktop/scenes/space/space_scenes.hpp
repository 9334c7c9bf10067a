#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Four astronomy scenes: stars on Kepler ellipses around an unseen mass,
// the eight planets at their true distances under a breathing zoom, a
// precessing orbit drawing a rosette, and planets whose periods divide 12
// lining up every 12 years. Each is a pure function of its rect and time.
namespace vorlinth_desktop {

void paint_black_hole(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_solar_system(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_rosette_orbit(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_planet_alignment(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

namespace space_scenes {

// Semi-major axis (in orbit units), eccentricity, orientation, period (s).
struct BlackHoleStar {
    float a;
    float e;
    float omega;
    double period;
};
inline constexpr std::array<BlackHoleStar, 6> kBlackHoleStars{{
    {0.55F, 0.88F, 0.6F, 16},
    {0.80F, 0.42F, 2.1F, 30},
    {0.35F, 0.70F, 4.0F, 9},
    {0.95F, 0.60F, 5.2F, 40},
    {0.68F, 0.25F, 1.2F, 22},
    {0.45F, 0.93F, 3.1F, 12},
}};
// Where star `star` stands at time tau, from the hole, for orbit unit `unit`.
ui_toolkit::Vec2 black_hole_star_offset(std::size_t star, float unit, double tau);

struct SolarPlanet {
    std::string_view name;
    float distance;  // astronomical units
    float period;    // years
};
inline constexpr std::array<SolarPlanet, 8> kSolarPlanets{{
    {"Mercury", 0.39F, 0.24F},
    {"Venus", 0.72F, 0.62F},
    {"Earth", 1.0F, 1.0F},
    {"Mars", 1.52F, 1.88F},
    {"Jupiter", 5.2F, 11.86F},
    {"Saturn", 9.58F, 29.46F},
    {"Uranus", 19.2F, 84.0F},
    {"Neptune", 30.05F, 164.8F},
}};
// The view radius in astronomical units: 1.8 up to 34 and back every 24 s.
float solar_view_radius(double t);

inline constexpr std::array<float, 4> kRosetteFactors{0.86F, 0.8F, 0.9F, 0.75F};
// The shape factor shown at t, a new one every 20 s.
float rosette_factor(double t);

inline constexpr std::array<float, 5> kAlignmentPeriods{2, 3, 4, 6, 12};
// The year shown at t: 0.8 s a year, 12 years a cycle.
float alignment_year(double t);

}  // namespace space_scenes
}  // namespace vorlinth_desktop
