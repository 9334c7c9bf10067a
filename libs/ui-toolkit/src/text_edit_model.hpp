#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/input.hpp"
#include "ui_toolkit/text_breaks.hpp"
#include "ui_toolkit/text_edit.hpp"

namespace ui_toolkit::text_edit_model {

// Earlier states of an editor's text, for undo and redo. Typing into one
// place, or deleting there, joins the step before it.
struct History {
    enum class Step : std::uint8_t { None, Typing, Deleting, Other };
    struct Snapshot {
        std::string text;
        TextCursor cursor;
    };
    std::vector<Snapshot> undo{};
    std::vector<Snapshot> redo{};
    Step last = Step::None;
    std::size_t last_end = 0;
};

// One editor's text, selection and history for the length of a frame.
class Editor {
public:
    // `history` is null for a masked editor: it keeps none.
    Editor(std::string& text, TextCursor& cursor, History* history, std::optional<std::size_t> limit, bool multiline,
           bool secret);

    const TextBreaks& breaks();
    // Replaces the selection with typed or pasted text: line breaks become
    // spaces on a single line, other control characters are dropped, and
    // what exceeds the character limit is cut at a grapheme boundary.
    void insert(std::string_view typed, History::Step step = History::Step::Typing);
    void erase_selection();
    // Backspace and Delete: the selection, else one grapheme or to the
    // word's edge.
    void erase_backward(bool word);
    void erase_forward(bool word);
    void move_to(std::size_t pos, bool extend);
    void select(std::size_t from, std::size_t to);
    void select_word_at(std::size_t pos);
    // The paragraph (between line breaks) around `pos`.
    void select_line_at(std::size_t pos);
    bool undo() { return restore(false); }
    bool redo() { return restore(true); }
    std::string selected_text() const;
    bool changed() const { return changed_; }

private:
    bool restore(bool redo);
    void replace(std::size_t from, std::size_t to, std::string_view with, History::Step step);
    void remember(History::Step step, std::size_t at);
    std::string& text_;
    TextCursor& cursor_;
    History* history_;
    std::optional<std::size_t> limit_;
    bool multiline_;
    bool secret_;
    bool changed_ = false;
    std::optional<TextBreaks> breaks_{};
};

std::size_t code_points(std::string_view s);
// Byte offset of code point `index` (the size when beyond).
std::size_t byte_of_code_point(std::string_view s, std::size_t index);
// The offset moved back onto the start of a UTF-8 sequence, within the text.
std::size_t clamp_to_char(std::string_view s, std::size_t pos);

}  // namespace ui_toolkit::text_edit_model
