#include "kestrune_ui_kit/menus/context_menu.hpp"

#include <limits>

namespace kestrune_ui_kit::menu {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::KeyEvent;
using ui_toolkit::LayerId;
using ui_toolkit::Vec2;

const Id context_owner_id = Id::from("kestrune-context-menu-owner");

// Shift+F10 without Ctrl, Alt or the command key, or the Menu key alone; an
// auto-repeat opens nothing.
bool is_context_key(const KeyEvent& k) {
    if (!k.pressed || k.repeat) return false;
    if (k.key == Key::F10) return k.modifiers == ui_toolkit::Modifiers::with_shift();
    return k.key == Key::Menu && k.modifiers == ui_toolkit::Modifiers{};
}

std::optional<std::size_t> context_key_event(ui_toolkit::Ui& ui) {
    const auto& events = ui.input().events();
    for (std::size_t i = 0; i < events.size(); ++i)
        if (const auto* k = std::get_if<KeyEvent>(&events[i]); k && !ui.input().is_consumed(i) && is_context_key(*k))
            return i;
    return std::nullopt;
}

bool any_pointer_press(ui_toolkit::Ui& ui) {
    for (const auto& e : ui.input().events())
        if (const auto* b = std::get_if<ui_toolkit::PointerButtonEvent>(&e); b && b->pressed) return true;
    return false;
}

Id anchor_key(Id id) {
    return id.with("keyboard-context-anchor");
}

Id pointer_key(Id popup) {
    return popup.with("kestrune_ui_kit::menu::context_pointer");
}

}  // namespace

std::optional<ContextMenuOwner> read_context_owner(ui_toolkit::Context& ctx) {
    if (const auto* o = ctx.memory().get<ContextMenuOwner>(context_owner_id)) return *o;
    return std::nullopt;
}

void update_context_owner(ui_toolkit::Context& ctx, std::uint64_t frame, bool pointer_press, bool claim, bool weak,
                          Id widget, LayerId layer) {
    auto& o = ctx.memory().get_or_default<ContextMenuOwner>(context_owner_id);
    if (o.seen_frame != frame) {
        o.seen_frame = frame;
        const std::uint64_t next =
            o.confirmed == std::numeric_limits<std::uint64_t>::max() ? o.confirmed : o.confirmed + 1;
        if (pointer_press || (o.owner_layer && next < frame)) o.owner_layer.reset();
    }
    const auto take = [&] {
        o.owner_id = widget;
        o.owner_layer = layer;
        o.confirmed = frame;
    };
    if (claim) {
        take();
    } else if (weak || o.owner_layer) {
        if (!o.owner_layer)
            take();
        else if (o.owner_id == widget)
            o.confirmed = frame;
    }
}

std::optional<Vec2> keyboard_context_request(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget, Id id,
                                             bool allow_keyboard) {
    const bool window_focus = ui.viewport().focused;
    const bool focused_here = widget.has_focus && window_focus;
    const bool claim = widget.clicked || widget.secondary_clicked || focused_here;
    update_context_owner(ui.ctx(), ui.frame(), any_pointer_press(ui), claim, false, id, ui.layer());

    if (!allow_keyboard || !ui.enabled() || !ui.layer_accepts_input() || !ui.open_popups().empty()) return std::nullopt;
    const auto key = context_key_event(ui);
    if (!key) return std::nullopt;
    const auto focused = ui.focused();
    if (focused && window_focus && *focused != id) return std::nullopt;
    if (!focused_here) {
        const auto owner = read_context_owner(ui.ctx());
        if (!owner || !owner->owner_layer || owner->owner_id != id || *owner->owner_layer != ui.layer())
            return std::nullopt;
    }
    ui.input().consume(*key);
    return Vec2{widget.rect.min.x, widget.rect.max.y};
}

ContextMenuPopup record_context_anchor(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget, Id id,
                                       bool allow_keyboard) {
    if (widget.secondary_clicked) ui.memory().remove<Vec2>(anchor_key(id));
    const auto request = keyboard_context_request(ui, widget, id, allow_keyboard);
    ContextMenuPopup popup{.id = id.with("context_menu")};
    if (request) {
        ui.memory().insert(anchor_key(id), *request);
        popup.open_now = true;
    }
    if (const auto* stored = ui.memory().get<Vec2>(anchor_key(id))) popup.anchor = *stored;
    return popup;
}

ContextMenuPopup track_context_anchor(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget) {
    return record_context_anchor(ui, widget, widget.id, true);
}

void note_context_owner(ui_toolkit::Ui& ui, Id id, LayerId layer, bool wanted) {
    const bool weak = wanted && !ui.focused();
    update_context_owner(ui.ctx(), ui.frame(), any_pointer_press(ui), false, weak, id, layer);
}

bool context_key_for(ui_toolkit::Ui& ui, Id id) {
    if (!context_key_event(ui)) return false;
    const auto owner = read_context_owner(ui.ctx());
    return owner && owner->owner_layer && owner->owner_id == id;
}

bool context_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget,
                  const std::function<void(ui_toolkit::Ui&)>& body) {
    const ContextMenuPopup popup = track_context_anchor(ui, widget);
    if (widget.secondary_clicked) {
        ui.memory().insert(pointer_key(popup.id), ui.input().pointer().value_or(widget.rect.min));
        ui.open_popup(popup.id);
    }
    if (popup.open_now) ui.open_popup(popup.id);
    const Vec2* at_pointer = ui.memory().get<Vec2>(pointer_key(popup.id));
    const Vec2 pos = popup.anchor ? *popup.anchor : at_pointer ? *at_pointer : widget.rect.min;
    // Near the window's bottom it opens upwards from the point.
    return ui.anchored_popup(popup.id, ui_toolkit::Rect{pos, pos}, 0, body);
}

}  // namespace kestrune_ui_kit::menu
