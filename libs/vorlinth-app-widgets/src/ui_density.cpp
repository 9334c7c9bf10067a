/*
 * Keeps one density value per toolkit context, stored in the context's memory under a fixed id;
 * reading it gives nullopt until a value has been set in that context.
 */
#include "vorlinth_app_widgets/ui_density.hpp"

namespace vorlinth_app_widgets {
namespace {

ui_toolkit::Id density_key() {
    static const ui_toolkit::Id id = ui_toolkit::Id::from("vorlinth-density");
    return id;
}

}  // namespace

void set_density(ui_toolkit::Context& ctx, vorlinth_desktop_prefs::Density density) {
    ctx.memory().insert(density_key(), density);
}

std::optional<vorlinth_desktop_prefs::Density> current_density(ui_toolkit::Context& ctx) {
    if (const auto* stored = ctx.memory().get<vorlinth_desktop_prefs::Density>(density_key())) return *stored;
    return std::nullopt;
}

}  // namespace vorlinth_app_widgets
