/*
 * Turns one frame's input into keyboard control of a menu bar. bar_keys condenses the events into
 * a BarInputs, lets watch_modifiers track Alt and F10, and then hands over to title_mode while a
 * title has the focus or to open_mode while a menu opened by key is showing. What must survive
 * between frames lives in the caller's MenuBarState. A true result means that a key has just set
 * s.open, either to open a menu or to move to a neighbouring one.
 */
#include <algorithm>

#include "kestrune_ui_kit/menus/menu.hpp"

namespace kestrune_ui_kit::menu {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::KeyEvent;
using ui_toolkit::LayerId;

// open_mode compares entry layers with this id to tell the bar's own popup from a submenu.
Id keys_popup_id(Id bar) {
    return bar.with("popup");
}

// A press of `key` without Ctrl or the command key; an extra Shift or Alt
// still counts, as on a native menu bar.
bool take_bar_key(ui_toolkit::Ui& ui, Key key) {
    // Leaving before the scan keeps the press unconsumed for whoever may take it.
    if (!ui.layer_accepts_input()) return false;
    auto& input = ui.input();
    const auto& events = input.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto* k = std::get_if<KeyEvent>(&events[i]);
        if (!k || input.is_consumed(i) || !k->pressed || k->key != key || k->modifiers.ctrl || k->modifiers.meta)
            continue;
        // One call takes one press; a second press of the same key in this frame stays in the
        // queue.
        input.consume(i);
        return true;
    }
    return false;
}

// Snapshot of one frame. alt_alone implies alt_held; other_input is what spoils a plain Alt tap.
struct BarInputs {
    bool alt_alone = false;
    bool alt_held = false;
    bool other_input = false;
    bool f10 = false;
    bool pointer_pressed = false;
};

// The widget that claimed F10, and in which frame.
struct F10Claim {
    std::uint64_t widget = 0;
    std::uint64_t frame = 0;
};

Id f10_claim_key() {
    return Id::from("kestrune-menu-bar-f10-claim");
}

// Claimed in the frame before (the claimer is drawn after the bar) or in this
// one, by the widget that has the focus now.
bool f10_claimed(ui_toolkit::Ui& ui) {
    const auto* claim = ui.memory().get<F10Claim>(f10_claim_key());
    const auto focused = ui.focused();
    // A claim made in frame 9 holds in frames 9 and 10 and has lapsed in 11, so a widget has to
    // renew it each frame for as long as it wants F10.
    return claim && focused && focused->value() == claim->widget && claim->frame + 1 >= ui.frame();
}

// A modifier going down or up arrives as a key event without a key: that is
// Alt itself, not other input.
BarInputs read_bar_inputs(ui_toolkit::Ui& ui) {
    BarInputs in;
    const auto m = ui.input().modifiers();
    in.alt_held = m.alt;
    in.alt_alone = m.alt && !m.ctrl && !m.shift && !m.meta;
    // A window without focus counts as other input, so an Alt tap seen meanwhile does not activate
    // the titles.
    in.other_input = !ui.viewport().focused;
    for (const auto& e : ui.input().events()) {
        if (const auto* k = std::get_if<KeyEvent>(&e)) {
            // F10 sets this too, which is why watch_modifiers tests f10 beside other_input.
            if (k->key != Key::Unknown) in.other_input = true;
            // Stricter than take_bar_key: with Shift or Alt held, F10 is not the bar's key.
            if (k->pressed && k->key == Key::F10 && k->modifiers == ui_toolkit::Modifiers{} && !f10_claimed(ui))
                in.f10 = true;
        } else if (const auto* b = std::get_if<ui_toolkit::PointerButtonEvent>(&e)) {
            in.other_input = true;
            in.pointer_pressed |= b->pressed;
        } else if (std::holds_alternative<ui_toolkit::TextEvent>(e) || std::holds_alternative<ui_toolkit::WheelEvent>(e) ||
                   std::holds_alternative<ui_toolkit::ImeCommit>(e) || std::holds_alternative<ui_toolkit::PasteEvent>(e)) {
            in.other_input = true;
        }
    }
    return in;
}

void activate_titles(ui_toolkit::Ui& ui, MenuBarState& s) {
    // Running twice would overwrite return_focus with 0, since the first run has already given up
    // the focus.
    if (s.keyboard_focus) return;
    s.keyboard_focus = 0;
    const auto focused = ui.focused();
    s.return_focus = focused ? focused->value() : 0;
    if (focused) ui.surrender_focus(*focused);
}

// Alt acts on release, and only if nothing else happened since it went down. alt_down starts only
// with Alt alone, so Ctrl held first and Alt added begins no tap; adding Ctrl or Shift later keeps
// alt_down but clears alt_clean.
void watch_modifiers(ui_toolkit::Ui& ui, MenuBarState& s, const BarInputs& in) {
    const bool open = s.open.has_value();
    if (in.alt_alone && !s.alt_down) {
        s.alt_down = true;
        s.alt_clean = !in.other_input;
        return;
    }
    if (in.alt_alone && s.alt_down) {
        if (in.other_input) s.alt_clean = false;
        return;
    }
    if (in.alt_held && s.alt_down) {
        s.alt_clean = false;
        return;
    }
    if (!in.alt_held && s.alt_down) {
        s.alt_down = false;
        if (s.alt_clean) {
            // A clean release that arrives in one frame with F10 still activates once. The key is
            // consumed before `open` is looked at, so an open menu swallows F10 without effect.
            const bool f10 = in.f10 && ui.consume_key({}, Key::F10);
            if ((f10 || !in.other_input) && !open) activate_titles(ui, s);
            return;
        }
    }
    // Reached with no Alt tap under way, or on the release of a spoiled one.
    if (in.f10 && ui.consume_key({}, Key::F10) && !open) activate_titles(ui, s);
}

// Needs s.keyboard_focus set and n above 0; bar_keys checks both. Returns true only when a menu is
// opened.
bool title_mode(ui_toolkit::Ui& ui, MenuBarState& s, std::size_t n, const BarInputs& in) {
    if (in.pointer_pressed) {
        s.keyboard_focus.reset();
        return false;
    }
    // Refers to the value inside the optional, so s.open must copy it before the reset below.
    std::size_t& index = *s.keyboard_focus;
    if (take_bar_key(ui, Key::ArrowRight)) {
        index = (index + 1) % n;
    } else if (take_bar_key(ui, Key::ArrowLeft)) {
        // Adding n first keeps the unsigned value from wrapping: index 0 of 4 gives (0 + 4 - 1) %
        // 4 = 3.
        index = (index + n - 1) % n;
    } else if (take_bar_key(ui, Key::Escape)) {
        s.keyboard_focus.reset();
    } else if (take_bar_key(ui, Key::Enter) || take_bar_key(ui, Key::Space) || take_bar_key(ui, Key::ArrowDown)) {
        s.open = index;
        s.keyboard_focus.reset();
        // Marks the menu as opened by key; without this flag bar_keys never enters open_mode.
        s.keyboard_flags[0] = true;
        return true;
    }
    return false;
}

void step_entries(ui_toolkit::Ui& ui, const std::vector<NavItem>& items, const NavItem* focused, LayerId top,
                  bool down) {
    // Stepping stays within the layer of the focused entry, so an open submenu does not mix with
    // its parent's entries.
    const LayerId layer = focused ? focused->layer : top;
    std::vector<const NavItem*> list;
    for (const auto& e : items)
        if (e.layer == layer) list.push_back(&e);
    if (list.empty()) return;
    const auto at = std::find_if(list.begin(), list.end(), [&](const NavItem* e) { return focused && e->id == focused->id; });
    // With no entry focused, Down starts at the first and Up at the last. Otherwise the ends wrap:
    // in a list of 3, Down from index 2 goes to 0.
    std::size_t next = down ? 0 : list.size() - 1;
    if (at != list.end()) {
        const auto k = static_cast<std::size_t>(at - list.begin());
        next = down ? (k + 1) % list.size() : (k + list.size() - 1) % list.size();
    }
    ui.request_focus(list[next]->id);
}

bool open_mode(ui_toolkit::Ui& ui, Id bar, MenuBarState& s, std::size_t n) {
    const std::vector<NavItem> items = nav_items(ui.ctx(), ui.frame());
    const auto focused_id = ui.focused();
    const NavItem* focused = nullptr;
    for (const auto& e : items)
        if (focused_id && e.id == *focused_id) focused = &e;
    // Remembers the widget that had the focus before the first entry took it. The test for 0 keeps
    // an earlier value.
    if (!focused && s.return_focus == 0 && focused_id) s.return_focus = focused_id->value();
    const Id popup = keys_popup_id(bar);
    const LayerId top{ui_toolkit::Order::Foreground, popup};

    const bool down = take_bar_key(ui, Key::ArrowDown);
    if (down || take_bar_key(ui, Key::ArrowUp)) {
        step_entries(ui, items, focused, top, down);
        return false;
    }
    if (take_bar_key(ui, Key::ArrowRight)) {
        // Right enters a submenu if the focused entry has one, and otherwise moves to the next
        // title.
        if (focused && focused->has_submenu) {
            const Id sub = focused->id.with("submenu");
            open_submenu_state(ui, focused->parent, sub);
            set_focus_first(ui.ctx(), {ui_toolkit::Order::Foreground, sub});
            return false;
        }
        s.open = (*s.open + 1) % n;
        return true;
    }
    if (take_bar_key(ui, Key::ArrowLeft)) {
        if (focused && focused->layer != top) {
            // A submenu's layer id is its opener's id extended by "submenu", the same derivation
            // Right uses, so the opener is found by recomputing it. If none matches, Left falls
            // through to the previous title.
            const auto opener = std::find_if(items.begin(), items.end(), [&](const NavItem& e) {
                return e.has_submenu && e.id.with("submenu") == focused->layer.id;
            });
            if (opener != items.end()) {
                close_submenu_state(ui, opener->parent);
                ui.request_focus(opener->id);
                return false;
            }
        }
        s.open = (*s.open + n - 1) % n;
        return true;
    }
    return false;
}

}  // namespace

void claim_f10(ui_toolkit::Ui& ui, Id widget) {
    ui.memory().insert(f10_claim_key(), F10Claim{widget.value(), ui.frame()});
}

bool bar_keys(ui_toolkit::Ui& ui, Id bar, MenuBarState& s, std::size_t n) {
    // Both modes take indexes modulo n.
    if (n == 0) return false;
    const BarInputs in = read_bar_inputs(ui);
    // Runs before the mode is chosen, so titles activated in this frame already answer its arrow
    // keys.
    watch_modifiers(ui, s, in);
    if (s.keyboard_focus) return title_mode(ui, s, n, in);
    if (s.open && s.keyboard_flags[0]) return open_mode(ui, bar, s, n);
    return false;
}

}  // namespace kestrune_ui_kit::menu
