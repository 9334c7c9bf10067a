#include "vorlinth_desktop/frame/frame_once.hpp"

#include <cstdint>

namespace vorlinth_desktop {

bool once_per_frame(ui_toolkit::Ui& ui, ui_toolkit::Id id) {
    const ui_toolkit::Id key = id.with("acted-in-frame");
    const std::uint64_t frame = ui.frame();
    if (const std::uint64_t* last = ui.memory().get<std::uint64_t>(key); last && *last == frame) return false;
    ui.memory().insert(key, frame);
    return true;
}

}  // namespace vorlinth_desktop

namespace vorlinth_desktop {

namespace {

struct FlagAtFrameStart {
    std::uint64_t frame = 0;
    bool value = false;
};

}  // namespace

bool at_frame_start(ui_toolkit::Ui& ui, ui_toolkit::Id id, bool current) {
    const ui_toolkit::Id key = id.with("at-frame-start");
    if (ui.pass() == 0) {
        ui.memory().insert(key, FlagAtFrameStart{ui.frame(), current});
        return current;
    }
    const auto* first = ui.memory().get<FlagAtFrameStart>(key);
    return first && first->frame == ui.frame() ? first->value : current;
}

}  // namespace vorlinth_desktop
