#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

namespace field_kind {
struct Text {};
// Right-aligned.
struct Number {};
// Masked unless revealed by its eye button.
struct Password {
    std::string show_tooltip{};
    std::string hide_tooltip{};
};
// A search icon in front and a clear button while there is text.
struct Search {
    std::string clear_tooltip{};
};
struct Multiline {
    std::uint32_t rows = 1;
};
}  // namespace field_kind

using FieldKind =
    std::variant<field_kind::Text, field_kind::Number, field_kind::Password, field_kind::Search, field_kind::Multiline>;

// "text", "number", "password", "search" or "multiline", as field records
// name the kinds.
std::string_view kind_name(const FieldKind& kind);

// All the available width, at most `width`, or `width` exactly (both never
// more than is available).
enum class WidthMode : std::uint8_t { Fill, AtMost, Exact };

// What a caller hands to `field::text_edit`, built afresh every frame.
struct TextField {
    std::string& text;
    FieldKind kind = field_kind::Text{};
    // Without one the region's next automatic id is taken.
    std::optional<ui_toolkit::Id> id{};
    std::optional<std::string> hint{};
    // What assistive technology calls the field; a form row can give one.
    std::optional<std::string> label{};
    // 13-point proportional when none.
    std::optional<ui_toolkit::TextFormat> font{};
    std::optional<std::size_t> max_chars{};
    std::optional<WidthMode> width_mode{};
    float width = 0;
    std::optional<float> height{};
    // Present: a dropdown button at the right end; whether its list is open.
    std::optional<bool> dropdown{};
    std::string dropdown_tooltip{};
    IconCallback leading_icon{};
    // Text in the muted colour, no focus halo, edits not reported.
    bool muted = false;
    // No frame or halo, and no side margins of its own.
    bool frameless = false;
    bool error = false;
    bool enabled = true;
    bool fine_chevron = false;
    // The kit draws a non-empty hint itself instead of the editor.
    bool overlay_hint = false;
    // Square right corners and no halo to the right: a control follows.
    bool joined_right = false;

    static TextField multiline(std::string& text, std::uint32_t rows) {
        return {.text = text, .kind = field_kind::Multiline{rows == 0 ? 1 : rows}};
    }
    TextField& with_font(ui_toolkit::TextFormat f) {
        font = std::move(f);
        return *this;
    }
    // The 12-point monospace family.
    TextField& monospace() { return with_font({.family = ui_toolkit::monospace_family, .size = 12}); }
};

struct FieldOutput {
    // The whole field, frame included.
    ui_toolkit::Rect rect{};
    std::optional<ui_toolkit::Response> dropdown_response{};
    ui_toolkit::Response response{};
    // Edited (unless muted) or emptied by the clear button in this frame.
    bool changed = false;
    bool cleared = false;
};

// The field's size and the editor's margins between frame and text.
struct FieldGeometry {
    float width = 0;
    float height = 0;
    float left = 0;
    float right = 0;
    float vertical = 0;
};
FieldGeometry field_geometry(const TextField& field, float available_width, float row_height);

// What a form row hands the first field drawn inside it.
struct RowContext {
    std::string label{};
    ui_toolkit::Id row{};
    bool taken = false;
};

// Where a field (or a caption, kind "label") was drawn, while recording.
struct FieldRecord {
    std::string kind{};
    ui_toolkit::Id row{};    // the row's id, a caption's own; zero without
    ui_toolkit::Id field{};  // zero for a caption
    ui_toolkit::Rect rect{};
    bool from_row = false;
};

// The line under a field.
struct FieldMessage {
    enum class Kind : std::uint8_t { Help, Error };
    Kind kind = Kind::Help;
    std::string text{};
    static FieldMessage help(std::string text) { return {Kind::Help, std::move(text)}; }
    static FieldMessage error(std::string text) { return {Kind::Error, std::move(text)}; }
};

namespace field {

// The kit's framed text input, drawn into the region at its cursor.
FieldOutput text_edit(ui_toolkit::Ui& ui, TextField field, const WidgetTheme& theme);

// Masks the field's secret again the next time it is drawn.
void forget_reveal(ui_toolkit::Context& ctx, ui_toolkit::Id field);
bool is_revealed(ui_toolkit::Context& ctx, ui_toolkit::Id field);

ui_toolkit::Id row_id();
std::optional<RowContext> read_row(ui_toolkit::Context& ctx);
void take_row(ui_toolkit::Context& ctx);
// Runs `body` (a row's control) with a fresh row context and puts the
// previous one back afterwards.
void with_row(ui_toolkit::Context& ctx, RowContext row, const std::function<void()>& body);

// Appended to the records list only while recording is switched on.
void push_record(ui_toolkit::Context& ctx, FieldRecord record);
void set_recording(ui_toolkit::Context& ctx, bool on);
// Takes the records written so far, emptying the list.
std::vector<FieldRecord> take_records(ui_toolkit::Context& ctx);

// A button inside a field: a hover fill of radius 6 and a tooltip; the
// caller paints the icon.
ui_toolkit::Response inline_icon_button(ui_toolkit::Ui& ui, const WidgetTheme& theme, ui_toolkit::Rect rect,
                                        ui_toolkit::Id id, std::string_view tooltip, Color hover);
// The 24-point button at the field's right end with its separator and
// chevron.
ui_toolkit::Response dropdown_button(ui_toolkit::Ui& ui, const WidgetTheme& theme, ui_toolkit::Rect field,
                                     ui_toolkit::Id id, std::string_view tooltip, bool open, bool enabled,
                                     bool fine_chevron);

// A text field bound to a number within [lo, hi]: an unreadable or
// out-of-range text shows the error frame and leaves the value alone.
FieldOutput number_f64(ui_toolkit::Ui& ui, const WidgetTheme& theme, ui_toolkit::Id id, double& value,
                       std::pair<double, double> range, std::string_view label);
// The shortest decimal text that reads back as the value, never with an
// exponent ("NaN", "inf" and "-inf" for the special values).
std::string format_number(double value);
// A trimmed decimal or special number ("1e3", " 42 ", "inf"); none for
// anything else ("4,2").
std::optional<double> parse_number(std::string_view text);

// The caption above a field, 4 points above it.
ui_toolkit::Response label(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view text);
// The help or error line under a field; nothing for an empty text.
void message(ui_toolkit::Ui& ui, const WidgetTheme& theme, const FieldMessage& message);
void record_label(ui_toolkit::Context& ctx, ui_toolkit::Id caption, ui_toolkit::Rect rect);
// The widest text at 13 points, rounded up, at most 180.
float label_column_width(ui_toolkit::Context& ctx, const std::vector<std::string>& texts);

}  // namespace field

// A downward V of `width` by `height` about `centre`, its points on pixel
// centres.
void paint_chevron_line(ui_toolkit::Painter& painter, ui_toolkit::Vec2 centre, float width, float height, Color color,
                        float stroke_width);
void paint_chevron_line_in(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Color color);

namespace settings {

// The settings window's first size on a screen area of that size.
ui_toolkit::Vec2 default_size(float available_width, float available_height);

}  // namespace settings

}  // namespace kestrune_ui_kit
