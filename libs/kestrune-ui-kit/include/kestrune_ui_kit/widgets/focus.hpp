#pragma once

#include <functional>
#include <optional>

#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

using ui_toolkit::Color;

namespace focus {

// Small facts about widgets and keyboard focus, kept in the context's memory
// under the widget's id salted with "kestrune_ui_kit::focus::..." so that
// widgets, dialogs and the app shell agree without knowing each other.

// The corner radius of a widget's own outline, for its focus ring.
void remember_radius(ui_toolkit::Context& ctx, ui_toolkit::Id id, float radius);
std::optional<float> ring_radius(ui_toolkit::Context& ctx, ui_toolkit::Id id);

// A text editor that takes several lines: Enter is its own.
void mark_multiline(ui_toolkit::Context& ctx, ui_toolkit::Id id);
bool is_multiline(ui_toolkit::Context& ctx, ui_toolkit::Id id);

// A widget that edits text: it keeps Enter and gets no focus ring. Text
// fields mark themselves in every frame they are drawn.
void mark_text_editor(ui_toolkit::Context& ctx, ui_toolkit::Id id);
bool is_text_editor(ui_toolkit::Context& ctx, ui_toolkit::Id id);

// Keyboard-navigation mode: on from a Tab press until a pointer press.
bool keyboard_mode(ui_toolkit::Context& ctx);
void set_keyboard_mode(ui_toolkit::Context& ctx, bool on);
// Turns the mode on when this frame's input holds a Tab press, else off when
// it holds a pointer press (Tab wins when both came); otherwise leaves it.
// Runs at the start of the frame: it reads the events without taking them.
void update_keyboard_mode(ui_toolkit::Ui& ui);

// True in the first frame of a new showing of `id`: it was not marked in the
// frame before. Marks it shown in this frame.
bool was_shown(ui_toolkit::Ui& ui, ui_toolkit::Id id);

// Gives a text field the keyboard focus in the first frame it is shown
// enabled; call in every frame the field is drawn, right after it.
void autofocus(ui_toolkit::Ui& ui, const ui_toolkit::Response& field, bool enabled = true);

// The activation key (Enter or Space, no modifiers) pressed while the
// widget has keyboard focus: taken from the input, so the widget acts on it
// as on a primary click.
bool take_activation(ui_toolkit::Ui& ui, const ui_toolkit::Response& response);

// Where a region was laid out, to draw into it later in the frame.
struct FocusSlot {
    ui_toolkit::Id id{};
    ui_toolkit::Rect max_rect{};
    ui_toolkit::Rect clip_rect{};
};
FocusSlot capture_slot(const ui_toolkit::Ui& ui);
// Draws `content` into the saved region, under the slot's id salted with
// "kestrune_ui_kit::focus::slot", clipped to the saved clip, on the caller's
// layer.
void slot(const FocusSlot& slot, ui_toolkit::Ui& parent, const std::function<void(ui_toolkit::Ui&)>& content);

// The ring around the focused widget while keyboard-navigation mode is on:
// the widget's rectangle grown by 4 points, its remembered radius + 2 (8
// without one), clipped to the widget's clip grown by 2, on its layer.
struct FocusRing {
    ui_toolkit::LayerId layer{};
    ui_toolkit::Rect clip{};
    ui_toolkit::Rect rect{};
    float radius = 0;
};
// None when the mode is off, nothing has focus, the focused widget edits
// text or was not shown with a rectangle.
std::optional<FocusRing> ring_geometry(ui_toolkit::Ui& ui);
// Paints the ring, 2 points wide; call after every widget of the frame.
void paint_ring(ui_toolkit::Ui& ui, Color color);

}  // namespace focus

namespace dialog {

// Whether the Enter key of this frame submits the open dialog: not when the
// dialog's Enter option is off, nor when a widget that is not a single-line
// text field has focus (a button, a list, a multiline editor keeps Enter).
// Otherwise every unmodified Enter press of the frame is taken; true when
// there was one.
bool enter_submits(ui_toolkit::Ui& ui, bool enabled);

}  // namespace dialog

}  // namespace kestrune_ui_kit
