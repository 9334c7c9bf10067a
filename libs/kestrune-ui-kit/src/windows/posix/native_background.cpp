// X11 and Wayland windows have no class brush: the toolkit clears a window
// with its clear colour before it paints, so there is no window to find.
#include "kestrune_ui_kit/windows/native.hpp"

namespace kestrune_ui_kit {
namespace {

class NoBrushPlatform final : public BackgroundBrushPlatform {
public:
    std::optional<Handle> find_main_window() override { return std::nullopt; }
    std::optional<Handle> create_solid_brush(ColorRef) override { return std::nullopt; }
    std::optional<Handle> set_class_brush(Handle, Handle) override { return std::nullopt; }
    void delete_brush(Handle) override {}
};

}  // namespace

BackgroundBrushPlatform& system_background_platform() {
    static NoBrushPlatform platform;
    return platform;
}

}  // namespace kestrune_ui_kit
