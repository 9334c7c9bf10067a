#pragma once

#include "kestrune_ui_kit/startup/splash.hpp"

namespace kestrune_ui_kit {

// The splash frame after its placement phase.
void paint_splash(SplashState& state, ui_toolkit::Ui& ui);
void release_textures(SplashState& state, ui_toolkit::Context& ctx);

}  // namespace kestrune_ui_kit
