#include "vorlinth_desktop/frame_once.hpp"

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

bool at_frame_start(ui_toolkit::Ui& ui, ui_toolkit::Id id, bool current) {
    const ui_toolkit::Id key = id.with("at-frame-start");
    if (ui.pass() == 0) {
        ui.memory().insert(key, current);
        return current;
    }
    const bool* first = ui.memory().get<bool>(key);
    return first ? *first : current;
}

}  // namespace vorlinth_desktop
