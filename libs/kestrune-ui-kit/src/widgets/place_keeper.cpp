#include "kestrune_ui_kit/widgets/place_keeper.hpp"

#include <cmath>
#include <cstdint>
#include <variant>

namespace kestrune_ui_kit {
namespace {

// Less than this is the rounding of a layout, not a move.
constexpr float kPlaceKeeperSlack = 0.25F;

struct KeptPlace {
    // The control's top below the page's top when it was last kept.
    float within = 0;
    std::uint64_t frame = 0;
};

bool place_keeper_any_press(ui_toolkit::Ui& ui) {
    for (const auto& event : ui.input().events())
        if (const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event); button && button->pressed)
            return true;
    return false;
}

}  // namespace

void keep_pressed_in_place(ui_toolkit::Ui& ui, ui_toolkit::Id id, float page_top, ui_toolkit::Rect control,
                           bool pressed) {
    const ui_toolkit::Id key = id.with("kestrune_ui_kit::kept_place");
    const float within = control.min.y - page_top;
    if (pressed) {
        ui.memory().insert(key, KeptPlace{within, ui.frame()});
        return;
    }
    KeptPlace* kept = ui.memory().get<KeptPlace>(key);
    if (!kept) return;
    // A pass laid out again runs in the same frame as the one before it.
    if (kept->frame + 1 < ui.frame() || place_keeper_any_press(ui)) {
        ui.memory().remove<KeptPlace>(key);
        return;
    }
    kept->frame = ui.frame();
    const float moved = within - kept->within;
    if (std::abs(moved) <= kPlaceKeeperSlack) return;
    kept->within = within;
    ui.scroll_by({0, moved});
    ui.request_discard();
}

}  // namespace kestrune_ui_kit
