/*
 * Gives the main window's class a background brush and remembers the colour, so repeated calls
 * with the same colour do no platform work.
 */
#include "kestrune_ui_kit/windows/native.hpp"

namespace kestrune_ui_kit {

void BackgroundBrushCache::paint(BackgroundBrushPlatform& platform, ColorRef color) {
    std::lock_guard lock(mutex_);
    if (cached_ && cached_->color == color) return;
    // Before the window exists nothing is kept: a later call tries again.
    const auto window = platform.find_main_window();
    if (!window) return;
    const auto brush = platform.create_solid_brush(color);
    if (!brush) return;
    // The new brush goes in before the old one is deleted, so the class does not hold a deleted
    // brush. A previous brush that this cache did not create is left alone.
    const auto previous = platform.set_class_brush(*window, *brush);
    if (cached_ && previous && *previous == cached_->brush) platform.delete_brush(*previous);
    cached_ = Entry{color, *brush};
}

std::optional<ColorRef> BackgroundBrushCache::color() const {
    std::lock_guard lock(mutex_);
    return cached_ ? std::optional(cached_->color) : std::nullopt;
}

void paint_native_window_background(ColorRef color) {
    static BackgroundBrushCache cache;
    cache.paint(system_background_platform(), color);
}

}  // namespace kestrune_ui_kit
