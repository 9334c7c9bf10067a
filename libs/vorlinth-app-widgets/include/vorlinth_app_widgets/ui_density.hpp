#pragma once
#include <optional>

#include "ui_toolkit/context.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"

namespace vorlinth_app_widgets {

// The UI density of this frame, published once per frame from the
// preference ("vorlinth-density") for the screens that space rows by it.
void set_density(ui_toolkit::Context& ctx, vorlinth_desktop_prefs::Density density);
// None until the frame published one.
std::optional<vorlinth_desktop_prefs::Density> current_density(ui_toolkit::Context& ctx);

}  // namespace vorlinth_app_widgets
