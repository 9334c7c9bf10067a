// Keyboard focus around the layers that take the keyboard while they show
// (dialogs, menus and popups, the command palette): one stack of them per
// window, the focus given back to what held it when one opened once it is
// no longer drawn, and focus requests kept for a few frames until their
// widget is laid out.
#include <algorithm>
#include <vector>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::focus {
namespace {

using ui_toolkit::Id;
using ui_toolkit::LayerId;
using ui_toolkit::Ui;

enum class LayerKind : std::uint8_t { Dialog, Popup, Other };

struct LayerEntry {
    std::uint64_t last_pass = 0;
    // What held the keyboard when the layer opened, and the layer it lay on.
    std::optional<Id> return_to{};
    std::optional<LayerId> return_layer{};
    // The last widget inside the layer that held the keyboard.
    std::optional<Id> inner_focus{};
    Id owner{};
    std::optional<LayerId> layer{};
    LayerKind kind = LayerKind::Dialog;
};
using KeyboardLayers = std::vector<LayerEntry>;

// Who held the keyboard at the end of the last pass shown, and on which
// layer: what a popup gives back, since by the end of the pass it opened
// in the keyboard may already be inside it.
struct SettledFocus {
    std::optional<Id> widget{};
    std::optional<LayerId> layer{};
};

struct PendingFocus {
    Id target{};
    std::uint64_t last_frame = 0;
    // Focus never goes behind a dialog that is still open.
    std::optional<LayerId> within{};
};

// A request lives in the frame it was made and the next four.
constexpr std::uint64_t pending_frames = 3;

Id stack_key(const Ui& ui) {
    return Id::from("kestrune.modal.focus-return").with(ui.viewport().id.value());
}

Id pending_key(const Ui& ui) {
    return Id::from("vorlinth.modal.pending-focus").with(ui.viewport().id.value());
}

Id settled_key(const Ui& ui) {
    return Id::from("kestrune.focus.settled").with(ui.viewport().id.value());
}

// The layer a widget was laid out on in this pass.
std::optional<LayerId> layer_of(const Ui& ui, Id widget) {
    const auto w = ui.widget(widget);
    return w ? std::optional<LayerId>(w->layer) : std::nullopt;
}

bool focus_target_ready(const Ui& ui, Id target, const std::optional<LayerId>& within) {
    const auto w = ui.widget(target);
    return w && w->enabled && w->rect.is_positive() && (!within || w->layer == *within);
}

void give_focus(Ui& ui, Id target) {
    ui.request_focus(target);
    ui.request_repaint();
}

void store_pending(Ui& ui, Id target, std::optional<LayerId> within) {
    ui.memory().insert(pending_key(ui), PendingFocus{target, ui.frame() + pending_frames, within});
}

LayerEntry* entry_of(Ui& ui, Id owner) {
    auto* stack = ui.memory().get<KeyboardLayers>(stack_key(ui));
    if (!stack) return nullptr;
    auto it = std::find_if(stack->begin(), stack->end(), [&](const LayerEntry& e) { return e.owner == owner; });
    return it == stack->end() ? nullptr : &*it;
}

// A layer drawn in this pass: refreshed, or put on the stack with what
// holds the keyboard now.
LayerEntry& enter_layer(Ui& ui, Id owner, LayerKind kind, const std::optional<Id>& holder,
                        const std::optional<LayerId>& holder_layer) {
    if (LayerEntry* e = entry_of(ui, owner)) {
        e->last_pass = ui.frame();
        return *e;
    }
    auto& stack = ui.memory().get_or_default<KeyboardLayers>(stack_key(ui));
    stack.push_back({ui.frame(), holder, holder_layer, std::nullopt, owner, std::nullopt, kind});
    return stack.back();
}

std::optional<LayerId> focused_layer(const Ui& ui) {
    const auto focused = ui.focused();
    return focused ? layer_of(ui, *focused) : std::nullopt;
}

// The toolkit's popups (menus, drop-down lists, small forms) join the stack
// as the end of each pass finds them open.
void track_popups(Ui& ui) {
    const SettledFocus settled = ui.memory().get_or<SettledFocus>(settled_key(ui), SettledFocus{});
    for (const Id popup : ui.open_popups()) {
        LayerEntry& e = enter_layer(ui, popup, LayerKind::Popup, settled.widget, settled.layer);
        e.layer = LayerId{ui_toolkit::Order::Foreground, popup};
    }
}

// The widget inside each layer still shown that holds the keyboard.
void track_inner_focus(Ui& ui) {
    auto* stack = ui.memory().get<KeyboardLayers>(stack_key(ui));
    const auto focused = ui.focused();
    if (!stack || !focused) return;
    const auto w = ui.widget(*focused);
    if (!w) return;
    for (LayerEntry& e : *stack)
        if (e.last_pass == ui.frame() && e.layer && w->layer == *e.layer) e.inner_focus = *focused;
}

bool belongs_to(const Ui& ui, Id focused, const LayerEntry& e) {
    if (e.inner_focus == focused) return true;
    const auto w = ui.widget(focused);
    return e.layer && w && w->layer == *e.layer;
}

// A layer still open that was opened from inside one that closed (a dialog
// a menu's entry opened) gives the keyboard back where the closed one would.
void hand_on_holders(KeyboardLayers& stack, const KeyboardLayers& closed) {
    for (auto c = closed.rbegin(); c != closed.rend(); ++c) {
        for (LayerEntry& e : stack) {
            const bool inside = e.return_to && (e.return_to == c->inner_focus ||
                                                (e.return_layer && c->layer && *e.return_layer == *c->layer));
            if (!inside) continue;
            e.return_to = c->return_to;
            e.return_layer = c->return_layer;
        }
    }
}

void return_focus(Ui& ui) {
    auto* stack = ui.memory().get<KeyboardLayers>(stack_key(ui));
    if (!stack || stack->empty()) return;
    KeyboardLayers closed;
    std::erase_if(*stack, [&](const LayerEntry& e) {
        if (e.last_pass == ui.frame()) return false;
        closed.push_back(e);
        return true;
    });
    if (closed.empty()) return;
    hand_on_holders(*stack, closed);
    if (const auto focused = ui.focused()) {
        // Focus the user put somewhere else before the layer closed stays.
        if (std::none_of(closed.begin(), closed.end(),
                         [&](const LayerEntry& e) { return belongs_to(ui, *focused, e); }))
            return;
    }
    std::optional<Id> target = closed.front().return_to;
    if (!target && !stack->empty()) target = stack->back().inner_focus;
    if (!target) return;
    const std::optional<LayerId> within = stack->empty() ? std::nullopt : stack->back().layer;
    if (focus_target_ready(ui, *target, within)) {
        give_focus(ui, *target);
    } else {
        // Laid out a little later (a page measured behind the dialog): the
        // same few frames as any pending request.
        store_pending(ui, *target, within);
    }
}

void apply_pending(Ui& ui) {
    const std::optional<PendingFocus> p = ui.memory().take<PendingFocus>(pending_key(ui));
    if (!p) return;
    if (focus_target_ready(ui, p->target, p->within)) {
        give_focus(ui, p->target);
    } else if (ui.frame() <= p->last_frame) {
        ui.memory().insert(pending_key(ui), *p);
        ui.request_repaint();
    }
}

void layers_end_of_pass(Ui& ui) {
    // A pass that is thrown away is laid out again: what opened and closed
    // is settled after the pass that is shown.
    if (ui.pass() == 0 && ui.discard_requested()) return;
    track_popups(ui);
    track_inner_focus(ui);
    return_focus(ui);
    apply_pending(ui);
    const auto focused = ui.focused();
    ui.memory().insert(settled_key(ui), SettledFocus{focused, focused_layer(ui)});
}

void install_hook(Ui& ui) {
    const Id flag = Id::from("kestrune.modal.focus-return-hook");
    if (bool* installed = ui.memory().get<bool>(flag); installed && *installed) return;
    ui.memory().insert(flag, true);
    // "kestrune modal focus return": one hook finds the layers that opened
    // and closed, gives the keyboard back and applies pending requests, in
    // that order, after every pass of every window.
    ui.ctx().on_end_pass(layers_end_of_pass);
}

}  // namespace

void modal_enter(Ui& ui, Id dialog) {
    install_hook(ui);
    const auto focused = ui.focused();
    enter_layer(ui, dialog, LayerKind::Dialog, focused, focused_layer(ui));
}

void modal_track(Ui& ui, Id dialog, LayerId window_layer) {
    LayerEntry* e = entry_of(ui, dialog);
    if (!e) return;
    if (const auto focused = ui.focused()) {
        const auto w = ui.widget(*focused);
        if (w && w->layer == window_layer) e->inner_focus = *focused;
    }
    e->layer = window_layer;
}

void hold_keyboard(Ui& ui, Id owner, LayerId layer) {
    install_hook(ui);
    const auto focused = ui.focused();
    enter_layer(ui, owner, LayerKind::Other, focused, focused_layer(ui)).layer = layer;
}

void watch_layers(Ui& ui) {
    install_hook(ui);
}

bool is_top_modal(Ui& ui, Id dialog) {
    const auto* stack = ui.memory().get<KeyboardLayers>(stack_key(ui));
    if (!stack) return true;
    // Menus and the palette keep their own keys: only dialogs are ranked.
    const auto top =
        std::find_if(stack->rbegin(), stack->rend(), [](const LayerEntry& e) { return e.kind == LayerKind::Dialog; });
    return top == stack->rend() || top->owner == dialog;
}

void request_pending_focus(Ui& ui, Id target) {
    install_hook(ui);
    store_pending(ui, target, std::nullopt);
}

}  // namespace kestrune_ui_kit::focus
