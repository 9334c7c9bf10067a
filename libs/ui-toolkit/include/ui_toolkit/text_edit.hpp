#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit {

// A selection in an edited text, as byte offsets on character boundaries:
// `anchor` stays where the selection began, `cursor` moves.
struct TextCursor {
    std::size_t anchor = 0;
    std::size_t cursor = 0;

    std::size_t lo() const { return anchor < cursor ? anchor : cursor; }
    std::size_t hi() const { return anchor < cursor ? cursor : anchor; }
    bool has_selection() const { return anchor != cursor; }
    bool operator==(const TextCursor&) const = default;
};

struct TextEditOptions {
    bool multiline = false;
    // Rows a multi-line editor is high (at least 1).
    std::uint32_t rows = 1;
    // Family, size and colour of the text (the style's text colour when the
    // format names none).
    TextFormat font{};
    // Shown while the text is empty; in `hint_color`, else the text colour
    // at half opacity.
    std::string hint{};
    std::optional<Color> hint_color{};
    // Between the editor's edge and its text.
    Margin margins = Margin::same(4);
    float desired_width = 280;
    // The editor is at least this large.
    Vec2 min_size{};
    // The toolkit's own frame and fill; off when the caller draws its own.
    bool frame = true;
    // Left or right (a single line only; centre counts as left).
    TextAlign align = TextAlign::Left;
    // A single line sits in the middle of its height; else at the top.
    bool vertical_center = true;
    // Each character shows as a dot. The text is never copied to the
    // clipboard, kept for undo or handed to an input method, and the
    // editor's edits wipe the memory they free.
    bool masked = false;
    // The same care without the dots: a secret shown on request.
    bool secret = false;
    // Characters (code points) the text may reach; typing and pastes are
    // cut to fit, never mid-character.
    std::optional<std::size_t> char_limit{};
    // A disabled editor takes no input and gives up the focus; a disabled
    // region disables it too.
    bool enabled = true;
    // What assistive technology calls the editor, and the hint it reads for
    // an empty one (the `hint` when none).
    std::string label{};
    std::string placeholder{};
    // The style's selection fill and caret colour unless given.
    std::optional<Color> selection_color{};
    std::optional<Color> caret_color{};
};

struct TextEditOutput {
    // `changed` when the text changed in this frame.
    Response response{};
    // The text as painted and where: its top left in the layer.
    std::shared_ptr<const Galley> galley{};
    Vec2 galley_pos{};
    TextCursor cursor{};
};

// A single- or multi-line text editor in the region, editing `text` (UTF-8):
// typing, deleting, moving and selecting by grapheme, word and line, by keys
// and pointer (a double click takes a word, a triple click the line), the
// clipboard events, undo and redo, and the input method's pre-edit drawn
// underlined at the caret. While it has focus it reports its caret to the
// input method, which stays off for a secret. A single line leaves Enter
// and Escape, and the events after them, to the form around it.
TextEditOutput text_edit(Ui& ui, Id id, std::string& text, const TextEditOptions& options);
// The same editor in a rectangle of the caller's. Where the editor lies
// over a widget that senses presses too (a table row), the caller takes
// the editor's presses first with `text_edit_interact` and hands its
// response in here.
TextEditOutput text_edit_at(Ui& ui, Rect rect, Id id, std::string& text, const TextEditOptions& options,
                            std::optional<Response> claimed = std::nullopt);
Response text_edit_interact(Ui& ui, Rect rect, Id id, const TextEditOptions& options);

// The editor's selection, none when it keeps no state; and setting it (a
// caller that opens an editor with part of its text selected).
std::optional<TextCursor> text_edit_cursor(Context& ctx, Id id);
void set_text_edit_cursor(Context& ctx, Id id, TextCursor cursor);
// Drops the editor's state (selection, pre-edit, undo history).
void forget_text_edit(Context& ctx, Id id);

// Overwrites the string's whole allocation with zeros and empties it.
void wipe_string(std::string& s);

}  // namespace ui_toolkit
