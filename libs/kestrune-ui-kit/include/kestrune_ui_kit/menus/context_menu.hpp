#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit::menu {

// Which widget Shift+F10 opens the context menu of while nothing has focus:
// the widget clicked or focused last, for as long as it is drawn every frame.
struct ContextMenuOwner {
    std::optional<std::uint64_t> seen_frame{};
    std::uint64_t confirmed = 0;
    ui_toolkit::Id owner_id{};
    std::optional<ui_toolkit::LayerId> owner_layer{};  // none: no owner
};

// A widget's context menu for this frame: its popup, whether the keyboard
// opened it now, and the fixed point it opens at after a keyboard opening
// (none: at the pointer).
struct ContextMenuPopup {
    ui_toolkit::Id id{};
    bool open_now = false;
    std::optional<ui_toolkit::Vec2> anchor{};
};

std::optional<ContextMenuOwner> read_context_owner(ui_toolkit::Context& ctx);
void update_context_owner(ui_toolkit::Context& ctx, std::uint64_t frame, bool any_pointer_press, bool claim,
                          bool weak, ui_toolkit::Id widget, ui_toolkit::LayerId layer);

// Whether Shift+F10 (or the Menu key) opens this widget's menu now, and at
// which point: the widget's bottom-left corner. Consumes the key.
std::optional<ui_toolkit::Vec2> keyboard_context_request(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget,
                                                         ui_toolkit::Id id, bool allow_keyboard);
ContextMenuPopup record_context_anchor(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget, ui_toolkit::Id id,
                                       bool allow_keyboard);
ContextMenuPopup track_context_anchor(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget);

// A table registers itself weakly: it owns the menu only while `wanted`,
// nothing has focus and nobody else owns it.
void note_context_owner(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::LayerId layer, bool wanted);
// Shift+F10 came this frame and `id` owns the menu; the key is left in place.
bool context_key_for(ui_toolkit::Ui& ui, ui_toolkit::Id id);

// The widget's context menu: opened by a secondary click at the pointer or
// from the keyboard at the widget's corner; `body` draws its entries. True
// while it is shown.
bool context_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget,
                  const std::function<void(ui_toolkit::Ui&)>& body);

}  // namespace kestrune_ui_kit::menu
