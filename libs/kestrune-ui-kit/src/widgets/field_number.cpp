/*
 * Turns numbers into text and back, and builds the number field, its captions and its messages
 * from that. Each frame the number field picks a text to show, checks it against the range, lets
 * the text editor change it and copies it back into the value only if it parses and lies in range.
 * The typed text is kept in the toolkit's memory between frames, so a half-finished entry survives
 * without touching the value.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "kestrune_ui_kit/widgets/field.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::TextJob;

// Text of nothing but spaces gives an empty view. For "  42 " the first kept index is 2 and the
// last is 3, so two characters remain.
std::string_view trim_space(std::string_view s) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Both ends belong to the range. NaN fails each comparison and so is never within.
bool within(double v, std::pair<double, double> range) {
    return v >= range.first && v <= range.second;
}

}  // namespace

namespace field {

std::string format_number(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Fixed notation in its shortest form that reads back as the same
    // number: 1e21 is written out in full, 0.1 stays "0.1".
    char buf[400];
    // Fixed notation of a double stays under 330 characters even for the largest and tiniest
    // values, so the buffer always holds it and the error code needs no check.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

std::optional<double> parse_number(std::string_view text) {
    text = trim_space(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes no leading plus, so one is dropped first. Without this test "+-5" would
        // then be read as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12px" stops at the "p" and is rejected, as is a number too
    // large for a double.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

FieldOutput number_f64(ui_toolkit::Ui& ui, const WidgetTheme& theme, ui_toolkit::Id id, double& value,
                       std::pair<double, double> range, std::string_view label) {
    const ui_toolkit::Id key = ui_toolkit::Id::from("kestrune_ui_kit::field::number_f64").with(id.value());
    const std::string* buffered = ui.memory().get<std::string>(key);
    // While the user types, the field shows what was typed; otherwise the
    // value itself, so an invalid text is replaced once focus leaves.
    std::string shown = ui.has_focus(id) && buffered ? *buffered : format_number(value);
    const std::optional<double> parsed = parse_number(shown);
    const bool valid = parsed && within(*parsed, range);
    FieldOutput out = text_edit(
        ui,
        TextField{.text = shown, .kind = field_kind::Number{}, .id = id, .label = std::string(label), .error = !valid},
        theme);
    // The editor may have changed the text since the first parse, so it is parsed again. With a
    // range of 0 to 10, typing "42" leaves the value alone while the field goes on showing "42".
    if (out.changed) {
        if (auto typed = parse_number(shown); typed && within(*typed, range)) value = *typed;
    }
    // Stored without focus too, so that the buffer already holds the value's current text when the
    // field gains focus, not an old entry.
    ui.memory().insert(key, std::move(shown));
    return out;
}

ui_toolkit::Response label(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view text) {
    const float spacing = ui.spacing();
    // The narrower spacing applies to this allocation alone; the caller's spacing is put back
    // right after it.
    ui.set_spacing(4);
    TextJob job = TextJob::simple(std::string(text), {.size = 13, .color = theme.text});
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(job);
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.set_spacing(spacing);
    const ui_toolkit::Id id = ui.make_id("kestrune_ui_kit::field::label").with(text);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), rect);
    return ui.interact(rect, id, ui_toolkit::Sense::hover_only());
}

void message(ui_toolkit::Ui& ui, const WidgetTheme& theme, const FieldMessage& message) {
    // Returns before the gap is added, so an empty message takes no room.
    if (message.text.empty()) return;
    ui.add_space(4);
    const Color colour = message.kind == FieldMessage::Kind::Error ? theme.danger : theme.text_muted;
    TextJob job = TextJob::simple(message.text, {.size = 12, .color = colour});
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(job);
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id("kestrune_ui_kit::field::message").with(message.text), ui_toolkit::AccessRole::Label,
                message.text, rect);
}

void record_label(ui_toolkit::Context& ctx, ui_toolkit::Id caption, Rect rect) {
    push_record(ctx, {"label", caption, ui_toolkit::Id{}, rect, false});
}

float label_column_width(ui_toolkit::Context& ctx, const std::vector<std::string>& texts) {
    float widest = 0;
    for (const std::string& text : texts) {
        TextJob job = TextJob::simple(text, {.size = 13});
        job.wrap = false;
        widest = std::max(widest, ctx.text().layout(job)->size.x);
    }
    // A widest text of 92.3 gives 93, one of 240 gives 180, and an empty list gives 0.
    return std::clamp(std::ceil(widest), 0.0f, 180.0f);
}

}  // namespace field

namespace settings {

ui_toolkit::Vec2 default_size(float available_width, float available_height) {
    // 1000 by 800 gives 876 by 600, and 700 by 500 gives 660 by 428. The lower limits win even
    // where less room is available.
    return {std::clamp(available_width - 40, 614.0f, 876.0f), std::clamp(available_height - 72, 380.0f, 600.0f)};
}

}  // namespace settings
}  // namespace kestrune_ui_kit
