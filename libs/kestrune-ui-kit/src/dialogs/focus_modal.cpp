// Keyboard focus around modal dialogs: the stack of open dialogs per window,
// the focus given back when one is no longer drawn, focus requests kept for
// a few frames until their widget is laid out, and the page's keyboard home
// that takes the focus once nothing covers the page any more.
#include <algorithm>
#include <vector>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::focus {
namespace {

using ui_toolkit::Id;
using ui_toolkit::LayerId;
using ui_toolkit::Ui;

struct ModalEntry {
    std::uint64_t last_pass = 0;
    std::optional<Id> return_to{};
    std::optional<Id> inner_focus{};
    Id dialog{};
    std::optional<LayerId> layer{};
};
using ModalStack = std::vector<ModalEntry>;

struct PendingFocus {
    Id target{};
    std::uint64_t last_frame = 0;
    // Focus never goes behind a dialog that is still open.
    std::optional<LayerId> within{};
};

// A request lives in the frame it was made and the next four.
constexpr std::uint64_t pending_frames = 3;

// The widget a page offered as its keyboard home, and the frame it did.
struct KeyboardHome {
    Id widget{};
    std::uint64_t frame = 0;
};

Id stack_key(const Ui& ui) {
    return Id::from("kestrune.modal.focus-return").with(ui.viewport().id.value());
}

Id pending_key(const Ui& ui) {
    return Id::from("vorlinth.modal.pending-focus").with(ui.viewport().id.value());
}

Id home_key(const Ui& ui) {
    return Id::from("kestrune.focus.keyboard-home").with(ui.viewport().id.value());
}

// Whether a dialog or popup covered the page at the end of the last pass.
Id covered_key(const Ui& ui) {
    return Id::from("kestrune.focus.page-covered").with(ui.viewport().id.value());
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

bool belongs_to(const Ui& ui, Id focused, const ModalEntry& e) {
    if (e.inner_focus == focused) return true;
    const auto w = ui.widget(focused);
    return e.layer && w && w->layer == *e.layer;
}

void return_modal_focus(Ui& ui) {
    auto* stack = ui.memory().get<ModalStack>(stack_key(ui));
    if (!stack || stack->empty()) return;
    ModalStack closed;
    std::erase_if(*stack, [&](const ModalEntry& e) {
        if (e.last_pass == ui.frame()) return false;
        closed.push_back(e);
        return true;
    });
    if (closed.empty()) return;
    if (const auto focused = ui.focused()) {
        // Focus the user put somewhere else before the dialog closed stays.
        if (std::none_of(closed.begin(), closed.end(),
                         [&](const ModalEntry& e) { return belongs_to(ui, *focused, e); }))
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

// The pass in which the last dialog, menu or popup over the page is gone:
// the keyboard goes to the page's home, whatever the dialog gave it back to
// (the button that opened it would take the next Enter), unless a text
// field the page shows holds it.
void settle_keyboard_home(Ui& ui) {
    const auto* stack = ui.memory().get<ModalStack>(stack_key(ui));
    const bool covered = (stack && !stack->empty()) || !ui.open_popups().empty();
    const bool* was = ui.memory().get<bool>(covered_key(ui));
    const bool uncovered = was && *was && !covered;
    ui.memory().insert(covered_key(ui), covered);
    if (!uncovered) return;
    const auto* home = ui.memory().get<KeyboardHome>(home_key(ui));
    if (!home || home->frame != ui.frame()) return;
    const Id widget = home->widget;
    const auto focused = ui.focused();
    if (focused == widget) return;
    if (focused && is_text_editor(ui.ctx(), *focused) && ui.widget(*focused)) return;
    // A field laid out a little later still gets what it asked for; a
    // button's turn is over.
    if (const auto* p = ui.memory().get<PendingFocus>(pending_key(ui)); p && is_text_editor(ui.ctx(), p->target))
        return;
    ui.memory().remove<PendingFocus>(pending_key(ui));
    if (focus_target_ready(ui, widget, std::nullopt)) give_focus(ui, widget);
}

void modal_end_of_pass(Ui& ui) {
    // A pass that is thrown away is laid out again: what closed is settled
    // after the pass that is shown.
    if (ui.pass() == 0 && ui.discard_requested()) return;
    return_modal_focus(ui);
    apply_pending(ui);
    settle_keyboard_home(ui);
}

void install_hook(Ui& ui) {
    const Id flag = Id::from("kestrune.modal.focus-return-hook");
    if (bool* installed = ui.memory().get<bool>(flag); installed && *installed) return;
    ui.memory().insert(flag, true);
    // "kestrune modal focus return": one hook gives focus back, applies
    // pending requests and hands the keyboard to the page's home, in that
    // order, after every pass of every window.
    ui.ctx().on_end_pass(modal_end_of_pass);
}

ModalEntry* entry_of(Ui& ui, Id dialog) {
    auto* stack = ui.memory().get<ModalStack>(stack_key(ui));
    if (!stack) return nullptr;
    auto it = std::find_if(stack->begin(), stack->end(), [&](const ModalEntry& e) { return e.dialog == dialog; });
    return it == stack->end() ? nullptr : &*it;
}

}  // namespace

void modal_enter(Ui& ui, Id dialog) {
    install_hook(ui);
    if (ModalEntry* e = entry_of(ui, dialog)) {
        e->last_pass = ui.frame();
        return;
    }
    ui.memory().get_or_default<ModalStack>(stack_key(ui)).push_back({ui.frame(), ui.focused(), std::nullopt, dialog});
}

void modal_track(Ui& ui, Id dialog, LayerId window_layer) {
    ModalEntry* e = entry_of(ui, dialog);
    if (!e) return;
    if (const auto focused = ui.focused()) {
        const auto w = ui.widget(*focused);
        if (w && w->layer == window_layer) e->inner_focus = *focused;
    }
    e->layer = window_layer;
}

bool is_top_modal(Ui& ui, Id dialog) {
    const auto* stack = ui.memory().get<ModalStack>(stack_key(ui));
    return !stack || stack->empty() || stack->back().dialog == dialog;
}

void request_pending_focus(Ui& ui, Id target) {
    install_hook(ui);
    store_pending(ui, target, std::nullopt);
}

void offer_keyboard_home(Ui& ui, Id widget) {
    install_hook(ui);
    ui.memory().insert(home_key(ui), KeyboardHome{widget, ui.frame()});
}

}  // namespace kestrune_ui_kit::focus
