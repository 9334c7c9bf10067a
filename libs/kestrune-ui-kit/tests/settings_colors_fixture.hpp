/*
 * Fills the settings colours from a kit theme, so that tests paint with the same colours as a real
 * palette.
 */
#pragma once

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"

namespace kestrune_ui_kit::testing {

// The settings colours a test paints with, taken from a kit theme.
inline settings::SettingsColors settings_colors_from(const WidgetTheme& t) {
    settings::SettingsColors c;
    c.surface = t.surface;
    c.base = t.inset;
    c.hover = t.hover;
    // One theme colour serves surface_alt, border and divider, so a test using these colours
    // cannot tell the three apart.
    c.surface_alt = t.border;
    c.border = t.border;
    c.divider = t.border;
    c.text = t.text;
    c.text_muted = t.text_muted;
    c.text_faint = t.text_subtle;
    c.accent = t.accent;
    c.accent_strong = t.accent_strong;
    c.accent_tint = t.accent_soft;
    c.on_accent = t.on_accent;
    c.danger = t.danger;
    c.success = t.success;
    c.warning = t.warning;
    return c;
}

}  // namespace kestrune_ui_kit::testing
