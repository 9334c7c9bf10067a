/*
 * Repairs the current and every saved layout, with their desktops where present, and then clears
 * the active id unless a saved configuration has it, so a remaining active id can be looked up.
 */
#include "vorlinth_workspace/settings_repair.hpp"

#include <algorithm>

namespace vorlinth_workspace {

namespace ws = vorlinth_desktop_prefs::workspace;

void repair_settings(ws::Settings& settings) {
    settings.current.sanitize();
    if (settings.desktop) settings.desktop->sanitize();
    for (ws::SavedLayout& saved : settings.saved) {
        saved.layout.sanitize();
        if (saved.desktop) saved.desktop->sanitize();
    }
    const bool active_exists =
        settings.active && std::ranges::any_of(settings.saved, [&](const ws::SavedLayout& s) { return s.id == *settings.active; });
    if (!active_exists) settings.active.reset();
}

}  // namespace vorlinth_workspace
