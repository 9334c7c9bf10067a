/*
 * Edits a name in place inside a table row. The text lives in the list model's rename state, while
 * selection and cancel flag live in the interface's memory under the editor's id, so both last
 * from frame to frame. show starts the edit on its first frame, feeds it events while it has the
 * focus, and ends it once the focus is gone. Enter and Escape therefore only give up the focus;
 * the same call of show then sees the loss and either reports the new name or drops it.
 */
#include "rename_editor.hpp"

#include <algorithm>

#include "kestrune_ui_kit/focus.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;

// Anchor and cursor count characters, not bytes, and are equal when nothing is selected. The
// cursor is the end that moves and may lie before the anchor.
struct EditorState {
    std::size_t anchor = 0;
    std::size_t cursor = 0;
    bool cancelled = false;
};

constexpr float editor_inset = 6;

// Counts the bytes that start a UTF-8 character; continuation bytes have the form 10xxxxxx and are
// left out, so "é" counts as one.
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
    // An index at or past the end gives the size, so the end of the text is a valid position. In
    // "aéb", index 2 is byte 3 and index 3 is byte 4.
    return s.size();
}

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Typing, pasting and deleting all come through here; with no selection it is a plain insertion.
// In "report" with 0 to 3 selected, "x" gives "xort" and the cursor stands at 1.
void replace_selection(std::string& text, EditorState& st, std::string_view with) {
    const std::size_t lo = std::min(st.anchor, st.cursor), hi = std::max(st.anchor, st.cursor);
    const std::size_t from = byte_of(text, lo);
    text.replace(from, byte_of(text, hi) - from, with);
    st.cursor = st.anchor = lo + char_count(with);
}

// Applies one key press; false when the editor has no use for it.
bool apply_key(const ui_toolkit::KeyEvent& k, std::string& text, EditorState& st, bool& finished) {
    const std::size_t n = char_count(text);
    const bool selection = st.anchor != st.cursor;
    const Modifiers m = k.modifiers;
    if (m == Modifiers{} && k.key == Key::Backspace) {
        // Without a selection, the character before the cursor is selected first and then removed
        // like any other selection. At the start of the text the selection stays empty and nothing
        // changes.
        if (!selection && st.cursor > 0) st.anchor = st.cursor - 1;
        replace_selection(text, st, "");
        return true;
    }
    if (m == Modifiers{} && k.key == Key::Delete) {
        if (!selection && st.cursor < n) st.anchor = st.cursor + 1;
        replace_selection(text, st, "");
        return true;
    }
    if (m == Modifiers::with_ctrl() && k.key == Key::A) {
        st.anchor = 0;
        st.cursor = n;
        return true;
    }
    if (m == Modifiers{} && (k.key == Key::Escape || k.key == Key::Enter)) {
        st.cancelled = k.key == Key::Escape;
        finished = true;
        return true;
    }
    // Past this point only plain keys and Shift count; other combinations are left for other
    // widgets.
    if (m != Modifiers{} && m != Modifiers::with_shift()) return false;
    auto move = [&](std::size_t to) {
        st.cursor = to;
        // With Shift the anchor stays where it is, which extends or shrinks the selection; without
        // it the selection collapses to the cursor.
        if (!m.shift) st.anchor = to;
    };
    switch (k.key) {
        case Key::ArrowLeft:
            move(st.cursor > 0 ? st.cursor - 1 : 0);
            return true;
        case Key::ArrowRight:
            move(std::min(st.cursor + 1, n));
            return true;
        case Key::Home:
            move(0);
            return true;
        case Key::End:
            move(n);
            return true;
        default:
            return false;
    }
}

const std::string* typed_text(const ui_toolkit::Event& e) {
    if (auto* t = std::get_if<ui_toolkit::TextEvent>(&e)) return &t->text;
    if (auto* c = std::get_if<ui_toolkit::ImeCommit>(&e)) return &c->text;
    if (auto* p = std::get_if<ui_toolkit::PasteEvent>(&e)) return &p->text;
    return nullptr;
}

// Takes the frame's keys and text in the order they came, up to the Enter or
// Escape that ends the edit; what follows it is left for other widgets.
void edit(ui_toolkit::Ui& ui, const RenameEditor& editor, std::string& text, EditorState& st) {
    bool finished = false;
    ui.walk_events([&](const ui_toolkit::Event& e) {
        using ui_toolkit::EventUse;
        // Events after the finishing key are kept, not consumed.
        if (finished) return EventUse::Keep;
        if (auto* k = std::get_if<ui_toolkit::KeyEvent>(&e)) {
            return k->pressed && apply_key(*k, text, st, finished) ? EventUse::Consume : EventUse::Keep;
        }
        const std::string* typed = typed_text(e);
        if (!typed) return EventUse::Keep;
        std::string line = *typed;
        // A name is a single line, so pasting "a" and "b" on two lines inserts "ab". Text made of
        // line breaks alone is consumed without touching the selection.
        std::erase_if(line, [](char c) { return c == '\n' || c == '\r'; });
        if (!line.empty()) replace_selection(text, st, line);
        return EventUse::Consume;
    });
    if (finished) ui.surrender_focus(editor.id);
}

}  // namespace

// The character position where the initial selection ends. With `stem_only`, "photo.tar.gz" gives
// 9, up to the last dot; ".profile" gives its full length, since a leading dot starts no
// extension.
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

// Must be called only while model.rename is set; it may clear it before returning.
void RenameEditor::show(ui_toolkit::Ui& ui, Rect rect, const TableStyle& style, ListState& model,
                        std::vector<ListEvent>& events) const {
    RenameState& r = *model.rename;
    EditorState& st = ui.memory().get_or_default<EditorState>(id);
    if (!r.started) {
        // The stem starts out selected, so typing at once replaces the name and keeps the
        // extension. Events are handled from the next frame on.
        st = {0, rename_stem_end(r.text, r.stem_only), false};
        ui.request_focus(id);
        r.started = true;
    } else if (ui.has_focus(id)) {
        edit(ui, *this, r.text, st);
    }
    // Enter finishes the rename, not the dialog around the table, and the
    // caret rather than a ring shows the focus.
    focus::mark_text_editor(ui.ctx(), id);
    // Any loss of focus ends the edit, a click elsewhere just like Enter. Only Escape sets the
    // cancel flag; an empty or unchanged name is dropped as well.
    if (!ui.has_focus(id)) {
        const std::string_view name = trim(r.text);
        if (!st.cancelled && !name.empty() && name != r.initial_text)
            events.emplace_back(list_event::Rename{r.key, std::string(name)});
        // `r` refers into the state destroyed here, and `name` views its text, so the event has to
        // be built with its own copy first. Removing the editor state ends the use of `st` too.
        model.rename.reset();
        ui.memory().remove<EditorState>(id);
        return;
    }
    auto painter = ui.painter();
    painter.rect(rect, 4, style.editor_fill, {1, style.edge_accent});
    auto galley = ui.layout(ui_toolkit::TextJob::simple(r.text, {.size = style.rename_font_size, .color = style.text}));
    const Vec2 pos{rect.min.x + editor_inset, rect.center().y - galley->size.y / 2};
    // The selection may run backwards, so its ends are put in order before drawing.
    const float a = galley->x_of_char(std::min(st.anchor, st.cursor));
    const float b = galley->x_of_char(std::max(st.anchor, st.cursor));
    if (b > a) painter.rect({{pos.x + a, pos.y}, {pos.x + b, pos.y + galley->size.y}}, 0, style.selection_active);
    painter.text(pos, galley);
    const float caret = pos.x + galley->x_of_char(st.cursor);
    painter.line({caret, pos.y}, {caret, pos.y + galley->size.y}, {1.5f, style.edge_accent});
    // The input method is told where the caret is, so that it can place its window there.
    ui.set_ime_rect({{caret, pos.y}, {caret + 1, pos.y + galley->size.y}});
}

// Gives anchor and cursor in that order, not sorted, or nothing while no state is stored. The
// lookup works only if the editor's id was made as `table.with("rename")`.
std::optional<std::pair<std::size_t, std::size_t>> rename_selection(ui_toolkit::Context& ctx, ui_toolkit::Id table) {
    auto* st = ctx.memory().get<EditorState>(table.with("rename"));
    if (!st) return std::nullopt;
    return std::pair{st->anchor, st->cursor};
}

}  // namespace kestrune_ui_kit
