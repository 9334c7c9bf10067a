#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// Label column beside the control, or the label above it.
enum class FormMode : std::uint8_t { SideBySide, Stacked };

// The layout of one form, built once per frame and handed to every row.
struct FormLayout {
    FormMode mode = FormMode::Stacked;
    float label_width = 0;  // side by side only
    ui_toolkit::Id id{};
    float gap = 6;
    float width = 560;  // the widest a control may be
    float row_height = 34;
};

// Connection password, group, forward rule, snippet and credential forms:
// controls at most 560 points wide.
FormLayout fixed_stacked_layout(std::string_view form_id);
// The host form: controls as wide as the form when it starts.
FormLayout full_width_stacked_layout(const ui_toolkit::Ui& ui, std::string_view form_id);
// Quick connect and the host form's login tab: side by side from 440
// points, the label column fitting the longest login label, else stacked.
FormLayout login_form_layout(ui_toolkit::Ui& ui, std::string_view form_id);

// The vertical gap a form names (12, 8, 6, 20 points), whatever the
// region's item spacing: max(0, points - spacing) on a 1/32 point grid.
float form_gap_points(float points, float spacing);
void form_gap(ui_toolkit::Ui& ui, float points);

// The kinds of text control a form row holds.
// Technical texts, scripts, paths and numbers are 12-point monospace; a
// number field is right-aligned and at most 96 points wide.
enum class ControlKind : std::uint8_t { Plain, Technical, Script, Secret, Path, Number };

struct FormControl {
    ControlKind kind = ControlKind::Plain;
    std::string* text = nullptr;
    std::optional<std::string> hint{};
    // Secrets: the reveal state is kept under this id (the field's own).
    std::optional<ui_toolkit::Id> id{};
    // Secrets: the eye button's hover texts, already translated.
    std::string show_text{};
    std::string hide_text{};
    bool autofocus = false;
    bool error = false;
};

struct FormRowOutput {
    kestrune_ui_kit::FieldOutput field{};
    // The path control's "찾아보기…" was pressed.
    bool browse = false;
};

// The optional line under a field.
using RowMessage = std::optional<kestrune_ui_kit::FieldMessage>;

// A labelled row with a text control of one of the kinds.
FormRowOutput form_row(ui_toolkit::Ui& ui, const FormLayout& layout, std::string_view label, const RowMessage& message,
                       const FormControl& control);

// Where a control sits in its row's area: centred in the row's height (one
// line controls), or at its top (the multi-line script).
enum class RowAlign : std::uint8_t { Center, Top };

// A labelled row whose control the caller draws into a region of the
// control's width (drop-downs, segmented choices); a centred control's
// region lays its widgets out left to right.
void form_row_with(ui_toolkit::Ui& ui, const FormLayout& layout, std::string_view label, const RowMessage& message,
                   const std::function<void(ui_toolkit::Ui&)>& control, RowAlign align = RowAlign::Center);

// The kit's field caption (13 points, text colour).
void form_label(ui_toolkit::Ui& ui, std::string_view text);
// The form's error line: the alert icon and a wrapped 12-point text in the
// danger colour; nothing (not even space) without a text. Help texts go
// through the row's help message instead.
void form_hint_text(ui_toolkit::Ui& ui, std::optional<std::string_view> text);
// A wrapped line of text at a size in a colour (and weight), across the
// available width.
void form_note(ui_toolkit::Ui& ui, std::string_view text, float size, ui_toolkit::Color color,
               ui_toolkit::FontWeight weight = ui_toolkit::FontWeight::Regular);

// Forgets the shown state of secret fields, so that the next opening of
// their dialog starts masked.
void clear_reveal_states(ui_toolkit::Context& ctx, std::span<const std::string_view> ids);

// A drop-down button with a list of entries: the closed text, the entries,
// and the index chosen this frame.
std::optional<std::size_t> form_dropdown(ui_toolkit::Ui& ui, ui_toolkit::Id id, std::string_view closed_text,
                                         std::span<const std::string> entries, float width);

// A check box bound to a flag.
bool form_check_box(ui_toolkit::Ui& ui, bool& value, std::string_view label);

}  // namespace vorlinth_app_widgets
