#include "kestrune_ui_kit/widgets/focus.hpp"

#include <cstdint>

namespace kestrune_ui_kit {
namespace focus {
namespace {

using ui_toolkit::Id;

const Id keyboard_key = Id::from("kestrune_ui_kit::focus::keyboard");

// Stores this frame's number under `key`; true when the key was not marked
// in the frame before (nor earlier in this one).
bool newly_shown(ui_toolkit::Ui& ui, Id key) {
    const std::uint64_t now = ui.frame();
    std::uint64_t* last = ui.memory().get<std::uint64_t>(key);
    const bool fresh = !last || *last + 1 < now;
    ui.memory().insert(key, now);
    return fresh;
}

}  // namespace

void remember_radius(ui_toolkit::Context& ctx, Id id, float radius) {
    ctx.memory().insert(id.with("kestrune_ui_kit::focus::radius"), radius);
}

std::optional<float> ring_radius(ui_toolkit::Context& ctx, Id id) {
    const float* r = ctx.memory().get<float>(id.with("kestrune_ui_kit::focus::radius"));
    return r ? std::optional<float>(*r) : std::nullopt;
}

void mark_multiline(ui_toolkit::Context& ctx, Id id) {
    ctx.memory().insert(id.with("kestrune_ui_kit::focus::multiline"), true);
}

bool is_multiline(ui_toolkit::Context& ctx, Id id) {
    const bool* m = ctx.memory().get<bool>(id.with("kestrune_ui_kit::focus::multiline"));
    return m && *m;
}

void mark_text_editor(ui_toolkit::Context& ctx, Id id) {
    ctx.memory().insert(id.with("kestrune_ui_kit::focus::text_editor"), true);
}

bool is_text_editor(ui_toolkit::Context& ctx, Id id) {
    const bool* m = ctx.memory().get<bool>(id.with("kestrune_ui_kit::focus::text_editor"));
    return m && *m;
}

bool keyboard_mode(ui_toolkit::Context& ctx) {
    const bool* on = ctx.memory().get<bool>(keyboard_key);
    return on && *on;
}

void set_keyboard_mode(ui_toolkit::Context& ctx, bool on) {
    ctx.memory().insert(keyboard_key, on);
}

void update_keyboard_mode(ui_toolkit::Ui& ui) {
    bool tab = false;
    bool pointer = false;
    for (const ui_toolkit::Event& e : ui.input().events()) {
        if (auto* k = std::get_if<ui_toolkit::KeyEvent>(&e)) tab |= k->pressed && k->key == ui_toolkit::Key::Tab;
        if (auto* b = std::get_if<ui_toolkit::PointerButtonEvent>(&e)) pointer |= b->pressed;
    }
    if (tab) {
        set_keyboard_mode(ui.ctx(), true);
    } else if (pointer) {
        set_keyboard_mode(ui.ctx(), false);
    }
}

bool was_shown(ui_toolkit::Ui& ui, Id id) {
    return newly_shown(ui, id.with("kestrune_ui_kit::focus::shown"));
}

void autofocus(ui_toolkit::Ui& ui, const ui_toolkit::Response& field, bool enabled) {
    // A disabled field leaves no mark, so it takes the focus in the first
    // frame it is enabled.
    if (!enabled) return;
    const Id key = field.id.with("kestrune_ui_kit::focus::autofocus").with("kestrune_ui_kit::focus::shown");
    if (newly_shown(ui, key)) ui.request_focus(field.id);
}

bool take_activation(ui_toolkit::Ui& ui, const ui_toolkit::Response& response) {
    if (!ui.has_focus(response.id)) return false;
    const bool enter = ui.consume_key({}, ui_toolkit::Key::Enter);
    const bool space = ui.consume_key({}, ui_toolkit::Key::Space);
    return enter || space;
}

FocusSlot capture_slot(const ui_toolkit::Ui& ui) {
    return {ui.id(), ui.max_rect(), ui.clip_rect()};
}

void slot(const FocusSlot& slot, ui_toolkit::Ui& parent, const std::function<void(ui_toolkit::Ui&)>& content) {
    parent.scope(slot.id.with("kestrune_ui_kit::focus::slot"), slot.max_rect, slot.clip_rect, content);
}

}  // namespace focus

namespace dialog {

bool enter_submits(ui_toolkit::Ui& ui, bool enabled) {
    if (!enabled) return false;
    if (auto focused = ui.focused()) {
        // A button, a check box or a list acts on Enter itself; a multiline
        // editor makes a new line of it.
        if (!focus::is_text_editor(ui.ctx(), *focused)) return false;
        if (focus::is_multiline(ui.ctx(), *focused)) return false;
    }
    // The dialog asks before its own widgets run and from its caller's
    // layer, which its scrim blocks: it reads the frame's input directly.
    int taken = 0;
    while (ui.input().consume_key({}, ui_toolkit::Key::Enter))
        ++taken;
    return taken > 0;
}

}  // namespace dialog
}  // namespace kestrune_ui_kit
