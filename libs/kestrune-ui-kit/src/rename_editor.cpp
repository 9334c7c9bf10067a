#include "rename_editor.hpp"

#include <algorithm>

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;

struct EditorState {
    std::size_t anchor = 0;
    std::size_t cursor = 0;
    bool cancelled = false;
};

constexpr float editor_inset = 6;

std::size_t char_count(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xc0) != 0x80; }));
}

// Byte offset of character `index`.
std::size_t byte_of(std::string_view s, std::size_t index) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((s[i] & 0xc0) != 0x80) {
            if (chars == index) return i;
            ++chars;
        }
    }
    return s.size();
}

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

void replace_selection(std::string& text, EditorState& st, std::string_view with) {
    const std::size_t lo = std::min(st.anchor, st.cursor), hi = std::max(st.anchor, st.cursor);
    const std::size_t from = byte_of(text, lo);
    text.replace(from, byte_of(text, hi) - from, with);
    st.cursor = st.anchor = lo + char_count(with);
}

void edit(ui_toolkit::Ui& ui, const RenameEditor& editor, std::string& text, EditorState& st) {
    const std::size_t n = char_count(text);
    const bool selection = st.anchor != st.cursor;
    if (ui.consume_key({}, Key::Backspace)) {
        if (!selection && st.cursor > 0) st.anchor = st.cursor - 1;
        replace_selection(text, st, "");
    }
    if (ui.consume_key({}, Key::Delete)) {
        if (!selection && st.cursor < n) st.anchor = st.cursor + 1;
        replace_selection(text, st, "");
    }
    for (bool shift : {false, true}) {
        const Modifiers m{.shift = shift};
        auto move = [&](std::size_t to) {
            st.cursor = to;
            if (!shift) st.anchor = to;
        };
        if (ui.consume_key(m, Key::ArrowLeft)) move(st.cursor > 0 ? st.cursor - 1 : 0);
        if (ui.consume_key(m, Key::ArrowRight)) move(std::min(st.cursor + 1, n));
        if (ui.consume_key(m, Key::Home)) move(0);
        if (ui.consume_key(m, Key::End)) move(n);
    }
    if (ui.consume_key(Modifiers::with_ctrl(), Key::A)) {
        st.anchor = 0;
        st.cursor = n;
    }
    std::string typed = ui.consume_text();
    std::erase_if(typed, [](char c) { return c == '\n' || c == '\r'; });
    if (!typed.empty()) replace_selection(text, st, typed);
    // The frame's text and keys go in before Enter or Escape ends the edit.
    if (ui.consume_key({}, Key::Escape)) {
        st.cancelled = true;
        ui.surrender_focus(editor.id);
    } else if (ui.consume_key({}, Key::Enter)) {
        ui.surrender_focus(editor.id);
    }
}

}  // namespace

std::size_t rename_stem_end(std::string_view text, bool stem_only) {
    const std::size_t all = char_count(text);
    if (!stem_only) return all;
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return all;
    return char_count(text.substr(0, dot));
}

ui_toolkit::Response RenameEditor::interact(ui_toolkit::Ui& ui, Rect rect) const {
    return ui.interact(rect, id, ui_toolkit::Sense::focusable());
}

void RenameEditor::show(ui_toolkit::Ui& ui, Rect rect, const TableStyle& style, ListState& model,
                        std::vector<ListEvent>& events) const {
    RenameState& r = *model.rename;
    EditorState& st = ui.memory().get_or_default<EditorState>(id);
    if (!r.started) {
        st = {0, rename_stem_end(r.text, r.stem_only), false};
        ui.request_focus(id);
        r.started = true;
    } else if (ui.has_focus(id)) {
        edit(ui, *this, r.text, st);
    }
    if (!ui.has_focus(id)) {
        const std::string_view name = trim(r.text);
        if (!st.cancelled && !name.empty() && name != r.initial_text)
            events.emplace_back(list_event::Rename{r.key, std::string(name)});
        model.rename.reset();
        ui.memory().remove<EditorState>(id);
        return;
    }
    auto painter = ui.painter();
    painter.rect(rect, 4, style.editor_fill, {1, style.edge_accent});
    auto galley = ui.layout(ui_toolkit::TextJob::simple(r.text, {.size = style.rename_font_size, .color = style.text}));
    const Vec2 pos{rect.min.x + editor_inset, rect.center().y - galley->size.y / 2};
    const float a = galley->x_of_char(std::min(st.anchor, st.cursor));
    const float b = galley->x_of_char(std::max(st.anchor, st.cursor));
    if (b > a) painter.rect({{pos.x + a, pos.y}, {pos.x + b, pos.y + galley->size.y}}, 0, style.selection_active);
    painter.text(pos, galley);
    const float caret = pos.x + galley->x_of_char(st.cursor);
    painter.line({caret, pos.y}, {caret, pos.y + galley->size.y}, {1.5f, style.edge_accent});
    ui.set_ime_rect({{caret, pos.y}, {caret + 1, pos.y + galley->size.y}});
}

std::optional<std::pair<std::size_t, std::size_t>> rename_selection(ui_toolkit::Context& ctx, ui_toolkit::Id table) {
    auto* st = ctx.memory().get<EditorState>(table.with("rename"));
    if (!st) return std::nullopt;
    return std::pair{st->anchor, st->cursor};
}

}  // namespace kestrune_ui_kit
