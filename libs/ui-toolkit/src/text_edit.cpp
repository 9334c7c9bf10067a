/*
 * Runs a text field for one frame: takes pointer and keyboard input, edits the caller's string,
 * then lays out and paints the result. Caret, scroll, composition and undo history live in the
 * context's memory under the field's id; the string stays the caller's. Editing comes before the
 * painted layout, so input shows in the same frame. Cursor offsets are bytes into the string while
 * galleys count code points, so positions are converted whenever they cross between the two.
 */
#include "ui_toolkit/text_edit.hpp"

#include <algorithm>
#include <cmath>

#include "text_edit_model.hpp"

namespace ui_toolkit {
namespace {

using text_edit_model::byte_of_code_point;
using text_edit_model::clamp_to_char;
using text_edit_model::code_points;
using text_edit_model::Editor;
using text_edit_model::History;

// Survives between frames, while EditSession and EditorLayout are rebuilt on each call.
struct TextEditState {
    TextCursor cursor{};
    // The input method's uncommitted text, drawn at the caret.
    std::string preedit{};
    // Not reset when the pre-edit is cleared, so it means something only while preedit is
    // non-empty.
    std::size_t preedit_cursor = 0;  // code points into the pre-edit
    Vec2 scroll{};
    bool dragging = false;
    History history{};
};

constexpr const char* mask_dot = "\u2022";

// One dot per code point keeps code point indices equal in the text and its mask. Byte offsets
// differ, as a dot takes three bytes.
std::string masked_copy(std::string_view text) {
    std::string dots;
    const std::size_t n = code_points(text);
    dots.reserve(n * 3);
    for (std::size_t i = 0; i < n; ++i)
        dots += mask_dot;
    return dots;
}

// What an editor paints, and where its text starts.
struct EditorLayout {
    // Held by reference: the options must outlive the layout.
    const TextEditOptions& options;
    Rect text_rect{};

    TextJob job(std::string_view shown) const { return with_preedit(shown, "", 0); }
    // The shown text with the pre-edit, underlined, at byte `at`.
    TextJob with_preedit(std::string_view shown, std::string_view preedit, std::size_t at) const {
        TextJob job;
        // Pushed even when empty, so a job for empty text still has a section with the editor's
        // font.
        job.sections.push_back({std::string(shown.substr(0, at)), options.font});
        if (!preedit.empty()) {
            TextFormat underlined = options.font;
            underlined.underline = true;
            job.sections.push_back({std::string(preedit), underlined});
        }
        if (at < shown.size()) job.sections.push_back({std::string(shown.substr(at)), options.font});
        job.overflow.clear();
        if (options.multiline) {
            // Margins wider than the field would otherwise give a zero or negative wrap width.
            job.wrap_width = std::max(text_rect.width(), 1.0f);
        } else {
            job.wrap = false;
        }
        return job;
    }
    // The galley's top left, before scrolling.
    Vec2 origin(const Galley& g) const {
        Vec2 pos = text_rect.min;
        // Right alignment holds only while the text fits. Longer text starts at the left edge,
        // which is what the scroll offset is measured from. With edges at 100 and 200, a galley 30
        // wide starts at 170.
        if (!options.multiline && options.align == TextAlign::Right && g.size.x < text_rect.width())
            pos.x = text_rect.max.x - g.size.x;
        if (!options.multiline && options.vertical_center) pos.y = text_rect.center().y - g.size.y * 0.5f;
        return pos;
    }
};

// Keeps the caret inside the text's rectangle by scrolling the text.
void follow_caret(TextEditState& st, const Galley& g, Rect caret, Rect text_rect, bool multiline) {
    const float w = text_rect.width(), h = text_rect.height();
    // One point is kept free for the caret. With w = 100 and the caret at 150, scroll becomes 51
    // and the caret shows at 99.
    if (caret.min.x - st.scroll.x > w - 1) st.scroll.x = caret.min.x - w + 1;
    if (caret.min.x < st.scroll.x) st.scroll.x = caret.min.x;
    // Pulls the text back after a deletion has made it shorter than the old scroll offset allows.
    st.scroll.x = std::clamp(st.scroll.x, 0.0f, std::max(0.0f, g.size.x - w + 1));
    if (!multiline) {
        st.scroll.y = 0;
        return;
    }
    if (caret.max.y - st.scroll.y > h) st.scroll.y = caret.max.y - h;
    // Checked after the bottom edge, so the top wins when the caret is taller than the area.
    if (caret.min.y < st.scroll.y) st.scroll.y = caret.min.y;
    st.scroll.y = std::clamp(st.scroll.y, 0.0f, std::max(0.0f, g.size.y - h));
}

// Applies one frame's input to the text. It holds references to the caller's string, state,
// options and layout, so it must not outlive the call that made it. Changes to the text go through
// editor_, which is what changed() is read from afterwards.
class EditSession {
public:
    EditSession(Ui& ui, std::string& text, TextEditState& st, const TextEditOptions& o, const EditorLayout& lay)
        : ui_(ui),
          text_(text),
          st_(st),
          o_(o),
          lay_(lay),
          secret_(o.masked || o.secret),
          editor_(text, st.cursor, secret_ ? nullptr : &st.history, o.char_limit, o.multiline, secret_) {}

    Editor& editor() { return editor_; }

    // The text as shown (dots when masked), laid out without the pre-edit,
    // and its top left in the layer.
    std::shared_ptr<const Galley> plain_galley() {
        // Laid out anew on each call, because an earlier event in the same frame may have changed
        // the text.
        return ui_.layout(lay_.job(o_.masked ? masked_copy(text_) : std::string_view(text_)));
    }
    Vec2 plain_origin(const Galley& g) const { return lay_.origin(g) - st_.scroll; }

    // The byte offset of the boundary nearest to a point of the layer.
    std::size_t hit(Vec2 p) {
        auto g = plain_galley();
        // The galley gives a code point index, which holds for dots and real text alike; it then
        // becomes a byte offset into the real text. For "aé", index 2 is byte 3. Rounding down to
        // a grapheme start keeps the caret out of combined characters.
        const std::size_t ci = g->cursor_at(p - plain_origin(*g));
        return editor_.breaks().floor_grapheme(byte_of_code_point(text_, ci));
    }

    void pointer(const Response& r) {
        if (r.press_started) {
            // Hit testing uses the galley without the pre-edit, so a composition still on show
            // would shift the text from where it is tested.
            st_.preedit.clear();
            editor_.move_to(hit(r.press_pos), r.press_modifiers.shift);
            st_.dragging = true;
        } else if (st_.dragging && r.pressed && r.pointer_moved) {
            // Only a moved pointer extends the selection; otherwise a button held still after a
            // double click would overwrite the selected word.
            if (auto p = ui_.input().pointer()) editor_.move_to(hit(*p), true);
        }
        if (!r.pressed) st_.dragging = false;
        // Tested before the double click, so the wider selection wins if both are set.
        if (r.triple_clicked) {
            if (o_.multiline) {
                editor_.select_line_at(st_.cursor.cursor);
            } else {
                editor_.select(0, text_.size());
            }
        } else if (r.double_clicked) {
            editor_.select_word_at(st_.cursor.cursor);
        }
    }

    void events() {
        // Enter or Escape on a single line ends the edit for the form
        // around it: they and what came after them are left alone.
        bool ended = false;
        // Once ended is set it stays set for the rest of the walk: of "a", Enter, "b", only "a" is
        // inserted. Shift+Enter does not end the edit, since the modifiers must be empty.
        ui_.walk_events([&](const Event& e) {
            if (!ended && !o_.multiline) {
                if (auto* k = std::get_if<KeyEvent>(&e); k && k->pressed && k->modifiers == Modifiers{})
                    ended = k->key == Key::Enter || k->key == Key::Escape;
            }
            return !ended && take(e) ? EventUse::Consume : EventUse::Keep;
        });
    }

private:
    // Returns whether the event was used; a false result leaves it for others.
    bool take(const Event& e) {
        // Key releases are left alone, as are presses that key() turns down.
        if (auto* k = std::get_if<KeyEvent>(&e)) return k->pressed && key(*k);
        if (auto* t = std::get_if<TextEvent>(&e)) {
            editor_.insert(t->text);
            return true;
        }
        if (auto* c = std::get_if<ImeCommit>(&e)) {
            // The committed text takes the place of the composition, so leaving the pre-edit would
            // show both.
            st_.preedit.clear();
            editor_.insert(c->text);
            return true;
        }
        if (auto* p = std::get_if<ImePreedit>(&e)) {
            preedit(*p);
            return true;
        }
        if (std::holds_alternative<ImeEnabled>(e) || std::holds_alternative<ImeDisabled>(e)) {
            st_.preedit.clear();
            // Only noted here, not consumed, so others still see the change.
            return false;
        }
        if (std::holds_alternative<CopyEvent>(e)) {
            // Consumed even when there is nothing to copy or the field is secret, so the event
            // does not reach another handler.
            if (!secret_ && st_.cursor.has_selection()) ui_.copy_text(editor_.selected_text());
            return true;
        }
        if (std::holds_alternative<CutEvent>(e)) {
            if (!secret_ && st_.cursor.has_selection()) {
                ui_.copy_text(editor_.selected_text());
                editor_.erase_selection();
            }
            return true;
        }
        if (auto* p = std::get_if<PasteEvent>(&e)) {
            editor_.insert(p->text, History::Step::Other);
            return true;
        }
        return false;
    }

    void preedit(const ImePreedit& p) {
        // A secret turns the input method off; a composition that
        // still arrives is not shown.
        if (secret_) return;
        // The first non-empty update replaces the selection, as typing would. Later updates find a
        // pre-edit already there and leave the text alone.
        if (!p.text.empty() && st_.preedit.empty() && st_.cursor.has_selection()) editor_.erase_selection();
        st_.preedit.clear();
        // Drops control characters. The unsigned comparison lets UTF-8 bytes from 0x80 up through,
        // where a signed char would be negative and lost.
        for (char c : p.text)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) st_.preedit += c;
        // A negative cursor becomes 0, and one beyond the filtered text moves to its end.
        st_.preedit_cursor =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(p.cursor, 0)), code_points(st_.preedit));
    }

    // A caret position on another row of a multi-line text: `rows` up
    // (negative) or down, or the row's start or end.
    std::size_t on_row(int rows, std::optional<bool> row_end) {
        // Uses the caret's current x each time, so passing through a shorter row loses the earlier
        // column.
        auto g = plain_galley();
        const Rect caret = g->caret_rect(code_points(std::string_view(text_).substr(0, st_.cursor.cursor)));
        const float row = std::max(caret.height(), 1.0f);
        // Aims at the middle of the target row. With rows 20 high and the caret on the first, its
        // centre is 10: one row down gives 30, one up gives -10 and so the start of the text.
        const float y = caret.center().y + static_cast<float>(rows) * row;
        if (y < 0) return 0;
        if (y > g->size.y) return text_.size();
        // Just past the row's ends: the text engine's fixed-point positions
        // overflow far beyond them.
        const float x = row_end ? (*row_end ? g->size.x + 1 : -1.0f) : caret.min.x;
        return editor_.breaks().floor_grapheme(byte_of_code_point(text_, g->cursor_at({x, y})));
    }

    bool key(const KeyEvent& k) {
        const Modifiers m = k.modifiers;
        // Alt and Meta combinations are left for shortcuts elsewhere; the cases below need to
        // check only Ctrl and Shift.
        if (m.alt || m.meta) return false;
        const bool extend = m.shift;
        const bool word = m.ctrl;
        const TextCursor c = st_.cursor;
        switch (k.key) {
            case Key::Backspace:
                // Shift with Backspace or Delete is not treated as an edit.
                if (extend) return false;
                editor_.erase_backward(word);
                return true;
            case Key::Delete:
                if (extend) return false;
                editor_.erase_forward(word);
                return true;
            case Key::ArrowLeft:
                // A plain arrow collapses a selection to its edge rather than stepping from the
                // caret. With 2 to 5 selected, Left goes to 2 and Right to 5.
                if (c.has_selection() && !extend && !word) {
                    editor_.move_to(c.lo(), false);
                } else {
                    editor_.move_to(
                        word ? editor_.breaks().prev_word_start(c.cursor) : editor_.breaks().prev_grapheme(c.cursor),
                        extend);
                }
                return true;
            case Key::ArrowRight:
                if (c.has_selection() && !extend && !word) {
                    editor_.move_to(c.hi(), false);
                } else {
                    editor_.move_to(
                        word ? editor_.breaks().next_word_end(c.cursor) : editor_.breaks().next_grapheme(c.cursor),
                        extend);
                }
                return true;
            case Key::ArrowUp:
            case Key::ArrowDown:
                // A single-line field leaves the vertical arrows to whatever surrounds it.
                if (!o_.multiline || word) return false;
                editor_.move_to(on_row(k.key == Key::ArrowUp ? -1 : 1, std::nullopt), extend);
                return true;
            case Key::Home:
            case Key::End: {
                const bool end = k.key == Key::End;
                // Ctrl, or a single line, goes to the ends of the whole text; otherwise on_row
                // with 0 rows stays on the caret's visual row, which wrapping may have made
                // shorter than the line.
                const std::size_t to = word || !o_.multiline ? (end ? text_.size() : 0) : on_row(0, end);
                editor_.move_to(to, extend);
                return true;
            }
            case Key::A:
                // An exact match, so Ctrl+Shift+A is not taken.
                if (m != Modifiers::with_ctrl()) return false;
                editor_.select(0, text_.size());
                return true;
            case Key::Z:
                if (!m.ctrl) return false;
                // Ctrl+Shift+Z redoes, the same as Ctrl+Y.
                if (m.shift) {
                    editor_.redo();
                } else {
                    editor_.undo();
                }
                return true;
            case Key::Y:
                if (m != Modifiers::with_ctrl()) return false;
                editor_.redo();
                return true;
            case Key::Enter:
                // A single line leaves Enter to the form around it.
                if (!o_.multiline || m.ctrl) return false;
                editor_.insert("\n");
                return true;
            default:
                return false;
        }
    }

    Ui& ui_;
    std::string& text_;
    TextEditState& st_;
    const TextEditOptions& o_;
    const EditorLayout& lay_;
    // Must stay declared before editor_, whose initializer reads it: members are initialized in
    // declaration order.
    bool secret_;
    // Gets a null history for a secret, so no earlier versions of the text are recorded there.
    Editor editor_;
};

// Three rows of 16 with margins of 4 above and below make 56, unless min_size is larger. A row
// count of 0 is treated as 1, and a single-line field ignores the count.
Vec2 editor_size(Ui& ui, const TextEditOptions& o) {
    const float row = ui.layout(TextJob::simple("Ag", o.font))->size.y;
    const float rows = o.multiline ? static_cast<float>(std::max<std::uint32_t>(o.rows, 1)) : 1;
    return {std::max(o.desired_width, o.min_size.x),
            std::max(rows * row + o.margins.top + o.margins.bottom, o.min_size.y)};
}

Color text_color_of(const TextEditOptions& o, const Visuals& v) {
    // style_text_color is a marker meaning the theme's colour, not a colour to paint with.
    return o.font.color == style_text_color ? v.text_color() : o.font.color;
}

void paint_editor_frame(Painter& painter, Rect rect, const Visuals& v, bool focused) {
    painter.rect(rect, v.inactive.corner_radius, v.extreme_bg, focused ? v.selection_stroke : v.inactive.bg_stroke);
}

Sense editor_sense(bool enabled) {
    // A disabled field still reports hovering but cannot be clicked, dragged or focused.
    return enabled ? Sense{.click = true, .drag = true, .focus = true, .focus_on_press = true} : Sense::hover_only();
}

}  // namespace

// Claims the field's input ahead of drawing it. Passing the response to text_edit_at as claimed
// keeps that call from interacting a second time under the same id.
Response text_edit_interact(Ui& ui, Rect rect, Id id, const TextEditOptions& options) {
    return ui.interact(rect, id, editor_sense(options.enabled && ui.enabled()));
}

TextEditOutput text_edit(Ui& ui, Id id, std::string& text, const TextEditOptions& options) {
    const Rect rect = ui.allocate(editor_size(ui, options));
    return text_edit_at(ui, rect, id, text, options, std::nullopt);
}

TextEditOutput text_edit_at(Ui& ui, Rect rect, Id id, std::string& text, const TextEditOptions& options,
                            std::optional<Response> claimed) {
    const Visuals& visuals = style(ui.ctx()).visuals;
    const bool enabled = options.enabled && ui.enabled();
    // With a claimed response, both the interaction and the space for rect are the caller's
    // responsibility.
    if (!claimed) ui.mark_used(rect);
    TextEditOutput out;
    out.response = claimed ? *claimed : ui.interact(rect, id, editor_sense(enabled));
    Response& r = out.response;
    if (!enabled && ui.has_focus(id)) {
        ui.surrender_focus(id);
        // The response was taken before focus was given up, so it is corrected by hand; the code
        // below relies on it.
        r.has_focus = false;
    }
    TextEditState& st = ui.memory().get_or_default<TextEditState>(id);
    if (!r.has_focus) {
        // An unfinished composition is dropped with the focus, not inserted.
        st.preedit.clear();
        st.dragging = false;
    }
    const bool secret = options.masked || options.secret;
    if (secret) {
        // Kept from before it was a secret's, or by nothing: no history at all.
        st.history = {};
    }
    const Margin& m = options.margins;
    const EditorLayout lay{options,
                           {{rect.min.x + m.left, rect.min.y + m.top}, {rect.max.x - m.right, rect.max.y - m.bottom}}};
    {
        EditSession session(ui, text, st, options, lay);
        // The pointer goes first, so text typed in the same frame lands where the click put the
        // caret.
        if (enabled) session.pointer(r);
        if (r.has_focus) session.events();
        r.changed = session.editor().changed();
    }

    // The text as painted: dots for a masked one, the pre-edit at the caret.
    const std::string shown = options.masked ? masked_copy(text) : text;
    // An offset into shown, not into text. With the caret after "aé" it is byte 3 of the text but
    // byte 6 of the dots.
    const std::size_t caret_byte =
        options.masked ? byte_of_code_point(shown, code_points(std::string_view(text).substr(0, st.cursor.cursor)))
                       : clamp_to_char(text, st.cursor.cursor);
    auto galley = ui.layout(lay.with_preedit(shown, st.preedit, caret_byte));
    // The multiplication by a bool ignores a leftover preedit_cursor when no pre-edit exists. With
    // 3 code points before the caret and a pre-edit cursor of 2, the result is 5.
    const std::size_t caret_char =
        code_points(std::string_view(shown).substr(0, caret_byte)) + st.preedit_cursor * !st.preedit.empty();
    const Rect caret = galley->caret_rect(caret_char);
    // Without focus the scroll offset stays as it was.
    if (r.has_focus) follow_caret(st, *galley, caret, lay.text_rect, options.multiline);
    const Vec2 pos = lay.origin(*galley) - st.scroll;
    out.galley = galley;
    out.galley_pos = pos;
    out.cursor = st.cursor;

    Painter painter = ui.painter();
    if (options.frame) paint_editor_frame(painter, rect, visuals, r.has_focus);
    const Rect clip = painter.clip();
    // One point wider than the text on each side, so a caret at the very edge is not cut off.
    painter.set_clip(clip.intersect({{lay.text_rect.min.x - 1, rect.min.y}, {lay.text_rect.max.x + 1, rect.max.y}}));
    if (r.has_focus && st.cursor.has_selection()) {
        // Code points counted in the real text index the dots of a masked field equally well.
        const std::size_t lo = code_points(std::string_view(text).substr(0, st.cursor.lo()));
        const std::size_t hi = code_points(std::string_view(text).substr(0, st.cursor.hi()));
        for (const Rect& s : galley->selection_rects(lo, hi))
            painter.rect(s.translate(pos), 0, options.selection_color.value_or(visuals.selection_fill));
    }
    const Color text_color = text_color_of(options, visuals);
    painter.set_text_color(text_color);
    if (text.empty() && st.preedit.empty() && !options.hint.empty()) {
        TextFormat hint_format = options.font;
        hint_format.color = options.hint_color.value_or(text_color.faded(0.5f));
        TextJob hint_job = lay.job(options.hint);
        // Replaces the formats that lay.job took from the options, so the hint gets its own colour
        // while sharing the field's wrapping and alignment.
        for (auto& section : hint_job.sections)
            section.format = hint_format;
        auto hint = ui.layout(hint_job);
        // Placed without the scroll offset, as the hint is not the text being scrolled.
        painter.text(lay.origin(*hint), hint);
    } else if (!shown.empty() || !st.preedit.empty()) {
        painter.text(pos, galley);
    }
    if (r.has_focus) {
        const Rect at = caret.translate(pos);
        // An explicit option wins, then the theme's cursor colour unless its alpha is 0, then the
        // text colour.
        const Color caret_color =
            options.caret_color.value_or(visuals.text_cursor_color.a ? visuals.text_cursor_color : text_color);
        painter.line({at.min.x, at.min.y}, {at.min.x, at.max.y},
                     {visuals.text_cursor_width * 0.5f + 0.5f, caret_color});
        // No input method for a secret: a composition would show it in the
        // method's own window and keep it there.
        if (!secret) ui.set_ime_rect({at.min, {at.min.x + 1, at.max.y}});
    }
    painter.set_clip(clip);
    if (enabled && r.hovered) ui.set_cursor(CursorShape::Text);
    // Falls back to the hint when no placeholder is set; the field's content is not passed on.
    ui.describe_text_field(id, options.label, options.placeholder.empty() ? options.hint : options.placeholder, rect);
    return out;
}

// Only looks the state up: an id with none gives nullopt and creates nothing.
std::optional<TextCursor> text_edit_cursor(Context& ctx, Id id) {
    auto* st = ctx.memory().get<TextEditState>(id);
    return st ? std::optional<TextCursor>(st->cursor) : std::nullopt;
}

void set_text_edit_cursor(Context& ctx, Id id, TextCursor cursor) {
    // Creates the state if needed, so the caret can be set before the field is first shown.
    // Offsets are bytes into the text.
    ctx.memory().get_or_default<TextEditState>(id).cursor = cursor;
}

void forget_text_edit(Context& ctx, Id id) {
    // Drops caret, scroll, composition and undo history together; the next use of the id starts
    // from defaults.
    ctx.memory().remove<TextEditState>(id);
}

}  // namespace ui_toolkit
