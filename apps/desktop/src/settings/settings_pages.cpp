/*
 * Turns page numbers into pages and keeps the settings window's state in the context's memory
 * under one id; the getter returns a copy, so changes last only once they are handed back to the
 * setter.
 */
#include "vorlinth_desktop/settings/settings_pages.hpp"

namespace vorlinth_desktop {

std::optional<SettingsPage> settings_page_at(std::size_t index) {
    if (index >= kSettingsPages.size()) return std::nullopt;
    return static_cast<SettingsPage>(index);
}

ui_toolkit::Id settings_ui_state_id() {
    return ui_toolkit::Id::from("vorlinth-settings-ui");
}

SettingsUiState get_settings_ui_state(ui_toolkit::Context& ctx) {
    const auto* stored = ctx.memory().get<SettingsUiState>(settings_ui_state_id());
    return stored ? *stored : SettingsUiState{};
}

void set_settings_ui_state(ui_toolkit::Context& ctx, SettingsUiState state) {
    ctx.memory().insert(settings_ui_state_id(), std::move(state));
}

}  // namespace vorlinth_desktop
