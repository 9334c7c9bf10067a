#pragma once

#include <cstddef>
#include <optional>

#include "ui_toolkit/ui.hpp"

// Which pane of the session split takes the keys: the split remembers the
// pane whose terminal held the keyboard last, and either of its tabs chosen
// again (clicked, by key, or its page shown again) gives the keyboard back
// to that pane rather than to the tab's own session's.
namespace vorlinth_desktop {

class DesktopApp;

// The session index whose pane takes the keys on the page of the session
// tab `current` (itself when its page shows no split or nothing was kept).
std::size_t split_keyboard_pane(ui_toolkit::Context& ctx, const DesktopApp& app, std::size_t current);

// After the split's panes are drawn on the page of the tab `current`: the
// pane whose terminal holds the keyboard now is the one to give it back to.
void remember_split_keyboard(ui_toolkit::Ui& ui, const DesktopApp& app, std::size_t current);

}  // namespace vorlinth_desktop
