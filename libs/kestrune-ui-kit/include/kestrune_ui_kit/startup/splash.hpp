#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "ui_toolkit/ui.hpp"

// The splash screen shown in the borderless first window until the main
// screen is ready: the logo with a glow and a light sweep, the version, a
// moving bar, a status line and a footer. It first moves its window where
// the main window will open, and fades its content out at the end. Times are
// the context's clock.
namespace kestrune_ui_kit {

enum class SplashThemeMode : std::uint8_t { FollowSystem = 0, Light = 1, Dark = 2 };
// The app's theme preference (0 to 7) as the splash follows it.
SplashThemeMode splash_theme_mode(std::uint8_t preference);

struct SplashColors {
    Color background, border, version, track, bar, caption;
};
SplashColors splash_colors(bool dark);

struct SplashTextures {
    ui_toolkit::TextureId logo{};
    ui_toolkit::TextureId glow{};  // white with the logo's alpha
    ui_toolkit::Vec2 image_size{};
};

struct SplashState {
    std::optional<RestorePlan> restore{};  // the placement still to be done
    std::optional<SplashTextures> textures{};
    ui_toolkit::Rect content_uv{{0, 0}, {1, 1}};  // the logo's visible pixels
    bool textures_dark = false;
    std::optional<std::string> status{};
    double started = 0;
    double min_show = 0.9;
    std::optional<double> restore_deadline{};
    std::optional<double> ready_at{};
    std::string_view version{};
    std::span<const std::uint8_t> light_png{};
    std::span<const std::uint8_t> dark_png{};
    bool restore_applied = false;
    bool animate = true;  // glow, sweep and the moving bar
    bool shown = false;
    SplashThemeMode theme_mode = SplashThemeMode::FollowSystem;
};

namespace splash {

// The fixed notice at the foot of the splash.
inline constexpr std::string_view footer_notice = "\u00a9 Vorlinth";

// Version text and the built-in logos (PNG, for light and dark
// backgrounds), kept by reference. No animation with reduced motion or in
// capture mode.
SplashState create(ui_toolkit::Context& ctx, std::string_view version, std::span<const std::uint8_t> light_png,
                   std::span<const std::uint8_t> dark_png);
void set_status(SplashState& state, std::string text);
// Keeps a plan with a monitor key or a target work area, outside capture mode.
void take_restore(SplashState& state, const RestorePlan& plan);
// True once the app is ready, the splash was shown for its minimum time
// after its placement and its content faded out (0.18 s). Frees the logo's
// textures then.
bool finished(SplashState& state, ui_toolkit::Context& ctx, bool ready);
// One frame: the placement phase's blank frames, then the splash.
void show(SplashState& state, ui_toolkit::Ui& ui);
// A blank frame in the splash's background, for the frames after it.
void blank_frame(ui_toolkit::Ui& ui, bool dark);
// The cubic Bezier ease-out through (0, 0), (0, 0), (0.58, 1), (1, 1).
float ease_out(float x);
// Whether the splash shows its dark colours and logo.
bool dark_variant(SplashThemeMode mode, ui_toolkit::SystemTheme system);

}  // namespace splash

}  // namespace kestrune_ui_kit
