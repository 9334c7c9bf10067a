#pragma once

#include <optional>

#include "ui_toolkit/input.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The interface zoom's limits and step; 1.0 is 100 %.
inline constexpr float kZoomMinimum = 0.7f;
inline constexpr float kZoomMaximum = 2.0f;
inline constexpr float kZoomStep = 0.1f;

// One step in or out, rounded to hundredths and kept within the limits.
float zoom_in_from(float zoom);
float zoom_out_from(float zoom);
// The toast that names the app's zoom in percent.
void show_zoom_toast(DesktopApp& app);

// A key chord of the app's shortcuts: the key with every modifier named
// held. An extra Shift or Alt still matches (so Ctrl+Shift+K is Ctrl+K);
// `exact` chords take no modifier beyond their own.
struct AppChord {
    ui_toolkit::Key key = ui_toolkit::Key::Unknown;
    ui_toolkit::Modifiers modifiers{};
    bool exact = false;
};
bool chord_matches(const AppChord& chord, const ui_toolkit::KeyEvent& event);

// Takes the frame's first unconsumed press of the chord; whether there was
// one.
bool consume_chord(ui_toolkit::Ui& ui, const AppChord& chord);

// Whether the current tab is a terminal (the workspace, the serial console
// or a session): its keys go to the terminal before the app's.
bool terminal_tab_current(const DesktopApp& app);

// The next (or previous) of the strip's tabs, wrapping at either end.
void cycle_tab(DesktopApp& app, bool previous);

// Ctrl+W: closes the current tab as its kind wants (a session through the
// frame's pending close, which may ask first).
void close_current_tab(DesktopApp& app);

// Takes this frame's press of the `lock_shortcut` preference's chord;
// whether there was one (never when the text is no chord).
bool take_lock_shortcut(DesktopApp& app, ui_toolkit::Ui& ui);

// The application's shortcuts of one unlocked frame, before any widget sees
// the keys: the lock hot key, the palette, the screen saver, tab switching, the side panels,
// new host and tab, closing a tab, settings, shortcut help, quit, zoom and
// the tab by number.
void run_app_shortcuts(DesktopApp& app, ui_toolkit::Ui& ui);

// Hands a changed zoom to the context (seen from the next frame on).
void apply_zoom(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
