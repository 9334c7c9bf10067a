/*
 * Edits UTF-8 text in place for a text field: an Editor works on a string and cursor that its
 * caller owns, through references. Typing, pasting and erasing end in replace, which first has
 * remember store the old state, then changes the text, moves the cursor and drops the cached
 * breaks. Undo and redo move whole snapshots between two stacks. Offsets are in bytes, while the
 * length limit counts code points.
 */
#include "text_edit_model.hpp"

#include <algorithm>
#include <cstring>

namespace ui_toolkit {

void wipe_string(std::string& s) {
    // Bytes past the size may still hold text of an earlier, longer value.
    s.resize(s.capacity());
    // The volatile access keeps the compiler from dropping writes to a string that is about to be
    // cleared.
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

namespace text_edit_model {
namespace {

constexpr std::size_t max_undo_steps = 100;

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Typed text as the editor takes it: no control characters, line breaks
// only where lines may break.
std::string clean_typed(std::string_view typed, bool multiline) {
    std::string out;
    // Each input byte gives at most one output byte, so this buffer does not grow while it fills.
    out.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '\r') {
            // Of a \r\n pair only the \n counts, so "a\r\nb" gets one break, not two.
            if (i + 1 < typed.size() && typed[i + 1] == '\n') continue;
            out += multiline ? '\n' : ' ';
        } else if (c == '\n') {
            out += multiline ? '\n' : ' ';
        } else if (c == '\t') {
            out += multiline ? '\t' : ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::size_t code_points(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !is_continuation(c); }));
}

std::size_t byte_of_code_point(std::string_view s, std::size_t index) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (is_continuation(s[i])) continue;
        if (n == index) return i;
        ++n;
    }
    return s.size();
}

std::size_t clamp_to_char(std::string_view s, std::size_t pos) {
    pos = std::min(pos, s.size());
    while (pos > 0 && pos < s.size() && is_continuation(s[pos]))
        --pos;
    return pos;
}

Editor::Editor(std::string& text, TextCursor& cursor, History* history, std::optional<std::size_t> limit,
               bool multiline, bool secret)
    : text_(text), cursor_(cursor), history_(history), limit_(limit), multiline_(multiline), secret_(secret) {
    cursor_.anchor = clamp_to_char(text_, cursor_.anchor);
    cursor_.cursor = clamp_to_char(text_, cursor_.cursor);
}

const TextBreaks& Editor::breaks() {
    // Worked out on first use and kept until replace or restore changes the text.
    if (!breaks_) breaks_ = text_breaks(text_);
    return *breaks_;
}

void Editor::remember(History::Step step, std::size_t at) {
    if (!history_) return;
    History& h = *history_;
    // A step joins when it is of the same kind and starts where the last one ended: typing "a" at
    // 0 sets last_end to 1, so "b" typed at 1 adds no snapshot and one undo removes both.
    const bool joins = step != History::Step::Other && step == h.last && at == h.last_end && !h.undo.empty();
    if (!joins) {
        h.undo.push_back({text_, cursor_});
        if (h.undo.size() > max_undo_steps) h.undo.erase(h.undo.begin());
    }
    h.redo.clear();
    h.last = step;
}

void Editor::replace(std::size_t from, std::size_t to, std::string_view with, History::Step step) {
    if (from == to && with.empty()) return;
    remember(step, cursor_.cursor);
    if (secret_) {
        // Built in a fresh buffer so the old one can be wiped before it is
        // freed: no copy of the secret stays behind in freed memory.
        std::string next;
        // With the full length reserved, the appends do not reallocate and free a buffer that
        // holds part of the text.
        next.reserve(text_.size() - (to - from) + with.size());
        next.append(text_, 0, from).append(with).append(text_, to);
        wipe_string(text_);
        text_.swap(next);
    } else {
        text_.replace(from, to - from, with);
    }
    cursor_.anchor = cursor_.cursor = from + with.size();
    if (history_) history_->last_end = cursor_.cursor;
    breaks_.reset();
    changed_ = true;
}

void Editor::insert(std::string_view typed, History::Step step) {
    std::string clean = clean_typed(typed, multiline_);
    if (limit_) {
        // The selection is about to go, so it does not count: with a limit of 10, 9 code points
        // and 3 of them selected, 6 are kept and 4 fit. Text already over the limit gives 0 rather
        // than wrapping below zero.
        const std::size_t kept =
            code_points(text_) - code_points(std::string_view(text_).substr(cursor_.lo(), cursor_.hi() - cursor_.lo()));
        const std::size_t room = *limit_ > kept ? *limit_ - kept : 0;
        if (code_points(clean) > room) {
            // Cut where a character ends, not inside a syllable or an emoji.
            const TextBreaks b = text_breaks(clean);
            clean.resize(b.floor_grapheme(byte_of_code_point(clean, room)));
        }
    }
    // Input that is cleaned or cut down to nothing still deletes the selection, but an empty input
    // leaves it alone.
    if (!clean.empty() || (cursor_.has_selection() && !typed.empty())) replace(cursor_.lo(), cursor_.hi(), clean, step);
    if (secret_) wipe_string(clean);
}

void Editor::erase_selection() {
    replace(cursor_.lo(), cursor_.hi(), "", History::Step::Other);
}

void Editor::erase_backward(bool word) {
    if (cursor_.has_selection()) return erase_selection();
    const std::size_t from = word ? breaks().prev_word_start(cursor_.cursor) : breaks().prev_grapheme(cursor_.cursor);
    replace(from, cursor_.cursor, "", History::Step::Deleting);
}

void Editor::erase_forward(bool word) {
    if (cursor_.has_selection()) return erase_selection();
    const std::size_t to = word ? breaks().next_word_end(cursor_.cursor) : breaks().next_grapheme(cursor_.cursor);
    replace(cursor_.cursor, to, "", History::Step::Deleting);
}

void Editor::move_to(std::size_t pos, bool extend) {
    cursor_.cursor = clamp_to_char(text_, pos);
    if (!extend) cursor_.anchor = cursor_.cursor;
    // Ends the run of joined steps, so typing after a cursor move can be undone by itself.
    if (history_) history_->last = History::Step::None;
}

void Editor::select(std::size_t from, std::size_t to) {
    cursor_.anchor = clamp_to_char(text_, from);
    cursor_.cursor = clamp_to_char(text_, to);
    if (history_) history_->last = History::Step::None;
}

void Editor::select_word_at(std::size_t pos) {
    const TextBreaks& b = breaks();
    // A click past the last character takes the word it ends.
    if (pos >= text_.size() && pos > 0) pos = b.prev_grapheme(text_.size());
    // The item around the click: a word, or the run of spaces between two.
    std::vector<std::size_t> edges = b.word_starts;
    edges.insert(edges.end(), b.word_ends.begin(), b.word_ends.end());
    edges.push_back(0);
    edges.push_back(text_.size());
    std::sort(edges.begin(), edges.end());
    // For "ab  cd" the edges are 0, 0, 2, 4, 6, 6; position 3 lies between 2 and 4, so the two
    // spaces are selected.
    auto after = std::upper_bound(edges.begin(), edges.end(), pos);
    const std::size_t to = after == edges.end() ? text_.size() : *after;
    const std::size_t from = after == edges.begin() ? 0 : *std::prev(after);
    select(from, to);
}

void Editor::select_line_at(std::size_t pos) {
    // Searching from pos - 1 keeps a break at pos itself out: in "ab\ncd", position 2 gives 0 to 2
    // and position 4 gives 3 to 5. Position 0 is handled apart because the subtraction would wrap.
    const std::size_t start = pos == 0 ? 0 : text_.rfind('\n', pos - 1);
    const std::size_t from = start == std::string::npos || pos == 0 ? 0 : start + 1;
    const std::size_t end = text_.find('\n', pos);
    select(from, end == std::string::npos ? text_.size() : end);
}

bool Editor::restore(bool redo) {
    if (!history_) return false;
    auto& from = redo ? history_->redo : history_->undo;
    auto& to = redo ? history_->undo : history_->redo;
    if (from.empty()) return false;
    // The present state goes to the other stack first, so the opposite call can bring it back.
    to.push_back({text_, cursor_});
    History::Snapshot s = std::move(from.back());
    from.pop_back();
    text_ = std::move(s.text);
    cursor_ = s.cursor;
    history_->last = History::Step::None;
    breaks_.reset();
    changed_ = true;
    return true;
}

std::string Editor::selected_text() const {
    return text_.substr(cursor_.lo(), cursor_.hi() - cursor_.lo());
}

}  // namespace text_edit_model
}  // namespace ui_toolkit
