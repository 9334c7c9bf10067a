#include "rename_editor.hpp"

#include <algorithm>
#include <utility>

#include "kestrune_ui_kit/widgets/focus.hpp"
#include "ui_toolkit/text_edit.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Key;

using CharSelection = std::pair<std::size_t, std::size_t>;

constexpr float editor_inset = 6;

bool is_lead_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
}

std::size_t chars_before(std::string_view s, std::size_t byte) {
    s = s.substr(0, std::min(byte, s.size()));
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), is_lead_byte));
}

// Byte offset of character `index`.
std::size_t byte_of_char(std::string_view s, std::size_t index) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!is_lead_byte(s[i])) continue;
        if (chars == index) return i;
        ++chars;
    }
    return s.size();
}

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

ui_toolkit::TextEditOptions rename_options(Rect rect, const TableStyle& style) {
    ui_toolkit::TextEditOptions o;
    o.font = {.size = style.rename_font_size, .color = style.text};
    o.margins = {editor_inset, editor_inset, 0, 0};
    o.desired_width = rect.width();
    o.min_size = rect.size();
    o.frame = false;
    o.selection_color = style.selection_active;
    o.caret_color = style.edge_accent;
    return o;
}

// The first Enter or Escape the editor left: Enter finishes the rename,
// Escape cancels it. None while neither came.
std::optional<Key> take_ending_key(ui_toolkit::Ui& ui) {
    std::optional<Key> ending;
    ui.walk_events([&](const ui_toolkit::Event& e) {
        auto* k = std::get_if<ui_toolkit::KeyEvent>(&e);
        if (ending || !k || !k->pressed || k->modifiers != ui_toolkit::Modifiers{}) return ui_toolkit::EventUse::Keep;
        if (k->key != Key::Enter && k->key != Key::Escape) return ui_toolkit::EventUse::Keep;
        ending = k->key;
        return ui_toolkit::EventUse::Consume;
    });
    return ending;
}

}  // namespace

std::size_t rename_stem_end(std::string_view text, bool stem_only) {
    const std::size_t all = chars_before(text, text.size());
    if (!stem_only) return all;
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return all;
    return chars_before(text, dot);
}

ui_toolkit::Response RenameEditor::interact(ui_toolkit::Ui& ui, Rect rect) const {
    return ui_toolkit::text_edit_interact(ui, rect, id, {});
}

void RenameEditor::show(ui_toolkit::Ui& ui, Rect rect, const ui_toolkit::Response& claimed, const TableStyle& style,
                        ListState& model, std::vector<ListEvent>& events) const {
    RenameState& r = *model.rename;
    ui_toolkit::Context& ctx = ui.ctx();
    if (!r.started) {
        ui_toolkit::set_text_edit_cursor(ctx, id, {0, byte_of_char(r.text, rename_stem_end(r.text, r.stem_only))});
        ui.request_focus(id);
        r.started = true;
    }
    // Enter finishes the rename, not the dialog around the table, and the
    // caret rather than a ring shows the focus.
    focus::mark_text_editor(ctx, id);
    bool cancelled = false;
    if (ui.has_focus(id)) {
        ui.painter().rect(rect, 4, style.editor_fill, {1, style.edge_accent});
        ui_toolkit::Response response = claimed;
        response.has_focus = true;
        ui_toolkit::text_edit_at(ui, rect, id, r.text, rename_options(rect, style), response);
        if (auto ending = take_ending_key(ui)) {
            cancelled = *ending == Key::Escape;
            ui.surrender_focus(id);
        }
        const ui_toolkit::TextCursor c = ui_toolkit::text_edit_cursor(ctx, id).value_or(ui_toolkit::TextCursor{});
        ctx.memory().insert(id, CharSelection{chars_before(r.text, c.anchor), chars_before(r.text, c.cursor)});
    }
    if (ui.has_focus(id)) return;
    const std::string_view name = trim(r.text);
    if (!cancelled && !name.empty() && name != r.initial_text)
        events.emplace_back(list_event::Rename{r.key, std::string(name)});
    model.rename.reset();
    ui_toolkit::forget_text_edit(ctx, id);
    ctx.memory().remove<CharSelection>(id);
}

std::optional<std::pair<std::size_t, std::size_t>> rename_selection(ui_toolkit::Context& ctx, ui_toolkit::Id table) {
    const CharSelection* s = ctx.memory().get<CharSelection>(table.with("rename"));
    return s ? std::optional<CharSelection>(*s) : std::nullopt;
}

}  // namespace kestrune_ui_kit
