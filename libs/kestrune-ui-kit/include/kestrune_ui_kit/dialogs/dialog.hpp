#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {
namespace dialog {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Where a footer button sits: the left group, the right group, or the right
// group left of the trailing ones; the first `Submit` button is Enter's.
enum class ButtonRole : std::uint8_t { Leading = 0, Trailing = 1, Submit = 2 };

struct DialogButton {
    std::string label{};
    Id id{};  // null: made from the footer's id and the label
    ButtonKind kind = ButtonKind::Primary;
    ButtonRole role = ButtonRole::Trailing;
    bool enabled = true;
};

// The kit's head: title, subtitle and the close button (none without a
// label, which is also its tooltip).
struct HeadArgs {
    std::string title{};
    std::string subtitle{};
    std::optional<std::string> close_label{};
    IconCallback close_icon{};  // empty: the kit's Close icon
    // Styled layout: an icon in the accent colour before the title.
    IconCallback title_icon{};
};

// The distances of the styled layout, in points.
struct DialogStyle {
    float body_left = 16;
    float body_right = 16;
    float head_gap = 14;  // head to body
    float body_gap = 16;  // body to the footer's separator
    float head_left = 16;
    float head_right = 8;
    float head_height = 44;   // the separator included
    float head_text_gap = 8;  // title to subtitle, text to close button
    float head_reserved = 16;
    float title_size = 14;
    float close_size = 28;
    float footer_inset = 16;
    float footer_pad = 8;
    float footer_bottom = 12;
};

enum class SizeMode : std::uint8_t { AutoHeight = 0, FixedHeight = 1, FixedBodyHeight = 2, UserSized = 3 };

// Draws the head instead of the kit's: the head region and rectangle; true
// asks to close.
using CustomHead = std::function<bool(ui_toolkit::Ui&, Rect)>;

struct DialogOptions {
    Id id{};
    std::optional<CustomHead> custom_head{};
    HeadArgs head{};
    std::vector<DialogButton> buttons{};
    std::string grip_label{};
    std::optional<Id> body_id{};
    float top_inset = 0;  // a strip along the top that neither scrim nor placement covers
    SizeMode size_mode = SizeMode::AutoHeight;
    float width = 400;
    float height = 0;
    float min_width = 0;
    float min_height = 0;
    std::optional<DialogStyle> style{};          // none: the default (movable) layout
    std::optional<ui_toolkit::Stroke> stroke{};  // none: 1 point of `pressed`
    std::optional<Vec2> position{};
    std::optional<Vec2> head_size{};           // default layout: (height, gap below)
    std::optional<ui_toolkit::Order> layer{};  // none: foreground with a scrim, else middle
    std::optional<bool> enter{};               // none: the first Submit button's enabled flag
    bool scrim = true;                         // modal: dimmed behind, focus returns on close
    bool movable = true;
    // A user-sized dialog has left and top handles when it is movable or
    // when this is set; one that is not movable stays centred either way.
    bool all_sides = false;
    bool head_drag = false;  // default layout: the head moves the dialog, the window does not
    bool keep_geometry = false;
    bool keys = true;
    bool interactive = true;
    bool head_accent = true;
    bool wide_head = false;
};

// The empty rectangle of a body that was not laid out.
inline constexpr Rect no_rect{{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
                              {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}};

struct DialogResponse {
    std::optional<std::size_t> chosen{};
    Rect window_rect{};
    Rect body_rect = no_rect;
    Id close_id{};
    bool close_requested = false;
    bool submitted = false;
    bool scrim_clicked = false;
};

using Body = std::function<void(ui_toolkit::Ui&)>;

// One frame of a dialog: call it in every frame the dialog is open, with the
// same id; stop calling it to close it.
DialogResponse open(ui_toolkit::Ui& ui, const DialogOptions& options, const WidgetTheme& theme, const Body& body);

// --- Geometry ---------------------------------------------------------------

// A user-sized dialog's size on a screen: the remembered size (or the
// default), each side between min(minimum, bound) and bound = max(side - 40,
// 200).
Vec2 fit_remembered(Rect screen, Vec2 default_size, Vec2 minimum, std::optional<Vec2> remembered);
Vec2 fit_size(ui_toolkit::Ui& ui, Id dialog, Vec2 default_size, Vec2 minimum);
// Forgets that the user moved the dialog: it is placed automatically again.
void reset_position(ui_toolkit::Ui& ui, Id dialog);

struct DialogPlacement {
    bool height_fixed = false;
    float content_height = 0;
    float content_width = 0;
    Rect rect{};
};
// The default layout's content size and window rectangle in `area`;
// `last_outer_height` is the window's height in its last frame (auto height),
// `remembered` the size the user gave a user-sized one.
DialogPlacement place(const DialogOptions& options, Rect area, std::optional<float> last_outer_height,
                      std::optional<Vec2> remembered = std::nullopt);

struct StyledPlacement {
    float window_width = 0;
    std::optional<float> body_height{};  // none: the body shrinks to its content
    float max_body_height = 0;
    Vec2 top_left{};
};
StyledPlacement place_styled(const DialogOptions& options, const DialogStyle& style, Rect screen, float stroke,
                             float footer_height, std::optional<Vec2> remembered,
                             std::optional<float> last_outer_height);

// --- Resize handles -----------------------------------------------------------

enum class ResizeHandle : std::uint8_t {
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,  // the grip
};
inline constexpr std::uint8_t no_handle = 255;

struct ResizeEvent {
    float new_width = 0;
    float new_height = 0;
    float start_width = 0;
    float start_height = 0;
    std::uint8_t handle = no_handle;
};

Vec2 resize_step(Vec2 size, ResizeHandle handle, Vec2 delta, Vec2 minimum, Vec2 maximum);
// The handle's zone over `outer` (edge strips 6 points, corners 14).
Rect handle_rect(Rect outer, ResizeHandle handle);
Id edge_id(Id dialog, ResizeHandle handle);

struct ResizeSettings {
    Id dialog{};
    std::string grip_label{};
    Rect screen{};
    Vec2 minimum{};
    bool all_sides = false;
};
// Runs the handles over `outer` (the grip icon 3 points inside its corner)
// and sets the cursor; a drag resizes `size` (the size the dialog keeps for
// itself). The event's handle is `no_handle` when none was dragged.
ResizeEvent resize_handles(ui_toolkit::Ui& ui, const ResizeSettings& settings, Rect outer, Vec2 size,
                           const WidgetTheme& theme);

// --- Chrome -------------------------------------------------------------------

// The footer button's width: the label in the button font + 28, at least 72.
float button_width(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view label);

struct FooterSlot {
    std::size_t row = 0;
    float x = 0;
};
// Rows and offsets of footer buttons in `width`: leading ones from the left,
// submit then trailing ones from the right, breaking into rows when they do
// not fit (the last buttons stay on the bottom row at the right).
std::vector<FooterSlot> footer_layout(float width, std::span<const float> widths, std::span<const ButtonRole> roles);
std::size_t footer_rows(ui_toolkit::Ui& ui, const WidgetTheme& theme, float width,
                        std::span<const DialogButton> buttons);
// The default layout's footer band (its separator band included); 0 without
// buttons.
float footer_height(ui_toolkit::Ui& ui, const WidgetTheme& theme, float width, std::span<const DialogButton> buttons);
// The styled layout's footer band, from the separator row to the bottom.
float styled_footer_height(const DialogStyle& style, ui_toolkit::Ui& ui, const WidgetTheme& theme, float width,
                           std::span<const DialogButton> buttons);

// Draws the buttons in the region's available width; the index of the one
// activated this frame.
std::optional<std::size_t> footer_buttons(ui_toolkit::Ui& ui, const WidgetTheme& theme,
                                          std::span<const DialogButton> buttons);
// Where the last footer drew its buttons, in button order.
std::vector<Rect> button_rects(ui_toolkit::Ui& ui);

Id close_id(Id head_region);

// A drop shadow: offset, blur, spread (points) and a premultiplied colour.
struct Shadow {
    Vec2 offset{};
    float blur = 0;
    float spread = 0;
    ui_toolkit::Color color{};
    friend bool operator==(const Shadow&, const Shadow&) = default;
};
Shadow dialog_shadow(const WidgetTheme& theme);
Shadow popup_shadow(const WidgetTheme& theme);
// Black at alpha 150 on a dark theme, 70 on a light one.
ui_toolkit::Color scrim_color(const WidgetTheme& theme);

struct ScrimResponse {
    ui_toolkit::Response response{};
    ui_toolkit::LayerId layer{};
};
// The modal scrim: the screen below `top_inset` dimmed and claimed, so no
// press reaches what lies under it.
ScrimResponse scrim(ui_toolkit::Ui& ui, Id id, ui_toolkit::Color color, float top_inset);

}  // namespace dialog

namespace focus {

// One stack per window of the layers that take the keyboard while they show
// (dialogs, the toolkit's menus and popups, the command palette): each
// remembers the widget that held the keyboard when it opened (the same
// pane of a split, the same text field) and, once a pass no longer draws
// it, gives the keyboard back there, unless the user put it somewhere else
// meanwhile. A layer opened from inside one that has closed since gives it
// back where that one would. The keyboard is back by the end of the first
// pass that does not draw the layer, so the keys of every later frame reach
// the widget.

// A dialog joins the stack in every frame it is drawn.
void modal_enter(ui_toolkit::Ui& ui, ui_toolkit::Id dialog);
// After the dialog's window is drawn: the widget inside it that has focus.
void modal_track(ui_toolkit::Ui& ui, ui_toolkit::Id dialog, ui_toolkit::LayerId window_layer);
// Any other layer that takes the keyboard (the command palette): call in
// every frame it is drawn, before its widgets ask for the focus.
void hold_keyboard(ui_toolkit::Ui& ui, ui_toolkit::Id owner, ui_toolkit::LayerId layer);
// The toolkit's popups join the stack by themselves once this has run in a
// window's frame (the app shell calls it in every frame).
void watch_layers(ui_toolkit::Ui& ui);
// True when no dialog is stacked or `dialog` is the top one.
bool is_top_modal(ui_toolkit::Ui& ui, ui_toolkit::Id dialog);

// Gives `target` the keyboard focus at the end of the first of this and the
// next four frames in which it is laid out enabled with a size; a newer
// request replaces it. One per window.
void request_pending_focus(ui_toolkit::Ui& ui, ui_toolkit::Id target);

}  // namespace focus
}  // namespace kestrune_ui_kit
