#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

// The system's own background of the main window, shown where the program
// has not painted yet (the first appearance, a resize). On Windows it is the
// window class's brush, kept at the app's clear colour; on Linux the
// toolkit's clear colour covers it and the platform finds no window, so the
// brush is never made.
namespace kestrune_ui_kit {

// A colour as 0x00BBGGRR: red in the low byte.
using ColorRef = std::uint32_t;
constexpr ColorRef color_ref(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<ColorRef>(r) | static_cast<ColorRef>(g) << 8 | static_cast<ColorRef>(b) << 16;
}

// What the brush needs of the system; handles are opaque numbers.
class BackgroundBrushPlatform {
public:
    using Handle = std::uintptr_t;
    virtual ~BackgroundBrushPlatform() = default;
    // The calling thread's main window (the toolkit's window class), if any.
    virtual std::optional<Handle> find_main_window() = 0;
    virtual std::optional<Handle> create_solid_brush(ColorRef color) = 0;
    // Sets the class background brush of the window's class; the previous one.
    virtual std::optional<Handle> set_class_brush(Handle window, Handle brush) = 0;
    virtual void delete_brush(Handle brush) = 0;
};

// This system's platform.
BackgroundBrushPlatform& system_background_platform();

// The one brush made for the current colour: a call with the same colour does
// nothing; a new colour makes a new brush and deletes the replaced one when it
// was made here (never the brush the class was registered with).
class BackgroundBrushCache {
public:
    void paint(BackgroundBrushPlatform& platform, ColorRef color);
    std::optional<ColorRef> color() const;

private:
    mutable std::mutex mutex_;
    struct Entry {
        ColorRef color = 0;
        BackgroundBrushPlatform::Handle brush = 0;
    };
    std::optional<Entry> cached_{};
};

// Called once per frame with the app's clear colour; works only when it changes.
void paint_native_window_background(ColorRef color);

}  // namespace kestrune_ui_kit
