/*
 * Keeps a list's cursor, anchor and selection, and changes them in answer to the keyboard and to
 * refreshed data. Cursor and anchor are row numbers in the displayed order, while the selection is
 * a set of keys, so the selection survives sorting but the other two must be carried over. For
 * that, remember is called before the rows change and after_refresh or restore_by_keys afterwards.
 * handle_keyboard tries tree keys, then navigation, then commands, then type-ahead, and reports
 * the results as events for the owner to act on.
 */
#include "kestrune_ui_kit/lists/list_model.hpp"

#include <cstdint>

#include "text/ascii.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::FrameInput;
using ui_toolkit::Key;
using ui_toolkit::KeyEvent;

constexpr std::size_t page_rows = 20;
// A longer pause than this between letters starts a new search word.
constexpr double type_ahead_reset_seconds = 0.9;

// Takes the first press of `key` with Ctrl exactly as asked and Shift when
// asked; an extra Shift or Alt on a bare key still counts as the bare key.
bool take_key(FrameInput& input, Key key, bool ctrl = false, bool shift = false) {
    const auto& events = input.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto* k = std::get_if<KeyEvent>(&events[i]);
        // Skipping consumed events is what lets several take_key calls run over the same input
        // without two of them acting on one press.
        if (!k || input.is_consumed(i) || !k->pressed || k->key != key) continue;
        if (k->modifiers.ctrl != ctrl || (shift && !k->modifiers.shift)) continue;
        input.consume(i);
        return true;
    }
    return false;
}

// Length of the UTF-8 sequence that starts with `lead`.
std::size_t utf8_length(unsigned char lead) {
    // The leading bits give the length: 0xED, which starts many Korean syllables, shifts to 0xE
    // and means 3. Stray bytes count as 1, so a loop stepping by this length always advances.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    return 1;
}

// The buffer's single character when it is that character repeated.
std::optional<std::string_view> repeated_character(std::string_view buffer) {
    if (buffer.empty()) return std::nullopt;
    const std::string_view first = buffer.substr(0, utf8_length(static_cast<unsigned char>(buffer[0])));
    // "aaa" gives "a", while "aba" fails at the second step. A buffer of one character counts as
    // repeated too.
    for (std::size_t at = 0; at < buffer.size(); at += first.size()) {
        if (buffer.substr(at, first.size()) != first) return std::nullopt;
    }
    return first;
}

}  // namespace

// Translates a displayed row to an index into the items. The second check covers an order that
// still names items beyond the current count, so the other methods can pass outdated rows and get
// nothing back.
std::optional<std::size_t> ListState::item_of_row(std::size_t row) const {
    if (row >= order.size() || order[row] >= item_count()) return std::nullopt;
    return order[row];
}

std::optional<std::string_view> ListState::key_of_row(std::size_t row) const {
    auto item = item_of_row(row);
    if (!item) return std::nullopt;
    return item_key(*item);
}

std::optional<std::size_t> ListState::row_of_key(std::string_view key) const {
    for (std::size_t row = 0; row < order.size(); ++row) {
        // A row without an item yields an empty optional, which never equals a key. The search is
        // linear in the number of rows.
        if (key_of_row(row) == key) return row;
    }
    return std::nullopt;
}

bool ListState::row_selected(std::size_t row) const {
    auto key = key_of_row(row);
    return key && selected.contains(std::string(*key));
}

// The row is not checked: past the end, cursor and anchor still move but the selection ends up
// empty.
void ListState::select_index(std::size_t row) {
    cursor = anchor = row;
    selected.clear();
    if (auto key = key_of_row(row)) selected.emplace(*key);
}

void ListState::toggle_index(std::size_t row) {
    if (auto key = key_of_row(row)) {
        std::string k(*key);
        // erase returns 0 when the key was absent, and only then is it inserted.
        if (!selected.erase(k)) selected.insert(std::move(k));
    }
    cursor = anchor = row;
}

// Replaces the selection with the range between anchor and row. The anchor stays put, so with
// anchor 3, extending to 6 selects 3 to 6 and then extending to 1 selects 1 to 3. Without an
// anchor just the given row is selected.
void ListState::extend_selection(std::size_t row) {
    const std::size_t rows = row_count();
    if (rows == 0) return;
    const std::size_t a = anchor.value_or(row);
    const std::size_t lo = std::min(a, row);
    // The anchor may lie beyond a list that has shrunk: with 5 rows, anchor 8 and row 2, the range
    // becomes 2 to 4.
    const std::size_t hi = std::min(std::max(a, row), rows - 1);
    selected.clear();
    for (std::size_t r = lo; r <= hi && lo <= hi; ++r) {
        if (auto key = key_of_row(r)) selected.emplace(*key);
    }
    cursor = row;
}

// Returns keys in displayed order, because the set itself has none. With nothing selected the
// cursor's row stands in, so an action can apply to it. Selected keys that have no row at present
// are left out.
std::vector<std::string> ListState::selected_keys() const {
    std::vector<std::string> out;
    if (selected.empty()) {
        if (cursor) {
            if (auto key = key_of_row(*cursor)) out.emplace_back(*key);
        }
        return out;
    }
    for (std::size_t row = 0; row < order.size(); ++row) {
        if (auto key = key_of_row(row); key && selected.contains(std::string(*key))) out.emplace_back(*key);
    }
    return out;
}

bool ListState::select_key(std::string_view key) {
    auto row = row_of_key(key);
    if (!row) return false;
    select_index(*row);
    reveal_cursor = true;
    return true;
}

// Also drops the type-ahead word; the time of minus infinity makes the next letter start afresh.
void ListState::clear_selection() {
    selected.clear();
    cursor.reset();
    anchor.reset();
    reveal_cursor = false;
    type_ahead.clear();
    last_type_ahead = -std::numeric_limits<double>::infinity();
}

// Copies the keys into strings, since views into the items could dangle once the items are
// replaced. It has to run while the old order still matches the items.
ListState::Remembered ListState::remember() const {
    Remembered r;
    if (cursor) {
        if (auto key = key_of_row(*cursor)) r.cursor_key = std::string(*key);
    }
    if (anchor) {
        if (auto key = key_of_row(*anchor)) r.anchor_key = std::string(*key);
    }
    r.cursor = cursor;
    return r;
}

// Tries the same key first, then the same row number, then the first row. If the cursor was on row
// 7 and its item is gone from a list that now has 5 rows, the result is row 4.
std::optional<std::size_t> ListState::keep_cursor(const Remembered& before) const {
    if (before.cursor_key) {
        if (auto row = row_of_key(*before.cursor_key)) return row;
    }
    const std::size_t rows = row_count();
    if (rows == 0) return std::nullopt;
    if (before.cursor) return std::min(*before.cursor, rows - 1);
    return 0;
}

// Unlike keep_cursor, a lost key sends the cursor to the first row and not to the old row number.
void ListState::restore_by_keys(const Remembered& before) {
    cursor = before.cursor_key ? row_of_key(*before.cursor_key) : std::nullopt;
    if (!cursor && row_count() > 0) cursor = 0;
    anchor = before.anchor_key ? row_of_key(*before.anchor_key) : std::nullopt;
}

void ListState::after_refresh(const RestoreSelection& how, const Remembered& before) {
    std::unordered_set<std::string_view> keys;
    // The set is needed only to check the rename and the selection, so building it is skipped when
    // there is neither. Its views refer to the current items and are used only within this call.
    if (rename || !selected.empty()) {
        for (std::size_t i = 0; i < item_count(); ++i)
            keys.insert(item_key(i));
    }
    if (rename && !keys.contains(rename->key)) rename.reset();
    // Checked against the items, not the rows, so an item that is merely filtered out stays
    // selected.
    std::erase_if(selected, [&](const std::string& k) { return !keys.contains(k); });

    auto keep = [&] {
        cursor = keep_cursor(before);
        anchor = before.anchor_key ? row_of_key(*before.anchor_key) : std::nullopt;
    };
    std::visit(
        [&](const auto& h) {
            using H = std::decay_t<decltype(h)>;
            if constexpr (std::is_same_v<H, restore::Keep>) {
                keep();
            } else if constexpr (std::is_same_v<H, restore::Focus>) {
                auto row = row_of_key(h.key);
                // If the wanted key has no row, the old cursor's key is tried and then its row
                // number. Focus moves cursor and anchor but leaves the selection as it is.
                if (!row && before.cursor_key) row = row_of_key(*before.cursor_key);
                if (!row) row = keep_cursor(before);
                cursor = anchor = row;
            } else if constexpr (std::is_same_v<H, restore::Select>) {
                if (auto row = row_of_key(h.key)) {
                    select_index(*row);
                    reveal_cursor = true;
                } else {
                    keep();
                }
            } else {
                // Any other choice starts at the top; the selection keeps the keys that survived
                // the pruning above.
                cursor = row_count() > 0 ? std::optional<std::size_t>(0) : std::nullopt;
                anchor.reset();
            }
        },
        how);
}

// Handles Right and Left for a tree shown as flat rows with depths. True means the key was used,
// even if nothing moved, so that handle_keyboard stops there.
bool ListState::tree_keys(FrameInput& input, const TreeRows& tree, std::vector<ListEvent>& events) {
    if (!cursor || !key_of_row(*cursor)) return false;
    const std::size_t c = *cursor;
    auto move_to = [&](std::size_t row) {
        select_index(row);
        reveal_cursor = true;
        events.emplace_back(list_event::SelectionChanged{});
    };
    if (take_key(input, Key::ArrowRight)) {
        const ExpanderState s = tree.expander(c);
        if (s == ExpanderState::Expanded) {
            // The first child is the next row if it is deeper; an expanded node without children
            // leaves the cursor in place.
            if (c + 1 < row_count() && tree.depth(c + 1) > tree.depth(c)) move_to(c + 1);
        } else if (s != ExpanderState::Leaf) {
            // Only asks for the change: the rows stay as they are until the owner handles the
            // event.
            events.emplace_back(list_event::ToggleExpand{std::string(*key_of_row(c))});
        }
        return true;
    }
    if (take_key(input, Key::ArrowLeft)) {
        if (tree.expander(c) == ExpanderState::Expanded) {
            events.emplace_back(list_event::ToggleExpand{std::string(*key_of_row(c))});
            return true;
        }
        const unsigned depth = tree.depth(c);
        // The parent is the nearest row above with a smaller depth. With depths 0, 1, 2, 2, Left
        // on the last row goes to the second. Testing before the decrement lets the unsigned index
        // reach 0 without wrapping.
        for (std::size_t r = c; r-- > 0;) {
            if (tree.depth(r) < depth) {
                move_to(r);
                break;
            }
        }
        return true;
    }
    return false;
}

bool ListState::navigation_keys(FrameInput& input, std::vector<ListEvent>& events) {
    const std::size_t rows = row_count();
    if (rows == 0) return false;
    const std::size_t l = cursor.value_or(0);
    const std::size_t last = rows - 1;
    // Targets are worked out up front and kept within the rows even if the cursor is outdated:
    // with 5 rows and a cursor of 9, Up gives min(8, 4) = 4. Down without a cursor starts at row
    // 0.
    const std::pair<Key, std::size_t> targets[] = {
        {Key::ArrowDown, cursor ? std::min(l + 1, last) : 0},
        {Key::ArrowUp, l > 0 ? std::min(l - 1, last) : 0},
        {Key::PageDown, std::min(l + page_rows, last)},
        {Key::PageUp, l >= page_rows ? std::min(l - page_rows, last) : 0},
        {Key::Home, 0},
        {Key::End, last},
    };
    for (auto [key, target] : targets) {
        // Shift has to be tried first, because the bare form also accepts a press with Shift held
        // and would replace the selection instead of extending it.
        if (take_key(input, key, false, true)) {
            extend_selection(target);
            events.emplace_back(list_event::SelectionChanged{});
        } else if (take_key(input, key, true)) {
            // Ctrl moves the cursor without touching the selection, so there is no
            // SelectionChanged event. Ctrl with Shift ends up here as well, since the Shift form
            // requires Ctrl to be up.
            cursor = anchor = target;
        } else if (take_key(input, key)) {
            select_index(target);
            events.emplace_back(list_event::SelectionChanged{});
        } else {
            continue;
        }
        reveal_cursor = true;
        return true;
    }
    return false;
}

void ListState::type_ahead_text(FrameInput& input, const RowLabels& labels, std::vector<ListEvent>& events) {
    std::string text = input.consume_text();
    // Leading spaces never begin a search; text made only of spaces is dropped.
    const std::size_t start_of_text = text.find_first_not_of(' ');
    if (start_of_text == std::string::npos) return;
    const std::size_t rows = row_count();
    if (rows == 0) return;
    const double now = input.time();
    if (now - last_type_ahead > type_ahead_reset_seconds) type_ahead.clear();
    type_ahead += ascii_lower(std::string_view(text).substr(start_of_text));
    last_type_ahead = now;

    const bool on_row = cursor && *cursor < rows;
    std::string_view prefix = type_ahead;
    std::size_t start = on_row ? *cursor : 0;
    // One letter, typed once or repeated, looks from the row after the cursor, so pressing "b"
    // again steps through the names with b. A longer word such as "ba" starts at the cursor's own
    // row, which may still match. As a result "bb" searches for "b" and not for names starting
    // with "bb".
    if (auto single = repeated_character(type_ahead)) {
        prefix = *single;
        start = on_row ? (*cursor + 1) % rows : 0;
    }
    for (std::size_t i = 0; i < rows; ++i) {
        // Wraps past the end, so every row is tried once, whatever the start.
        const std::size_t row = (start + i) % rows;
        auto item = item_of_row(row);
        if (item && ascii_lower(labels.label(*item)).starts_with(prefix)) {
            select_index(row);
            reveal_cursor = true;
            events.emplace_back(list_event::SelectionChanged{});
            return;
        }
    }
}

// Takes at most one navigation or command key per call, and an earlier return leaves the rest of
// the input unread here. The tree is optional; without it Left and Right are not handled.
std::vector<ListEvent> ListState::handle_keyboard(FrameInput& input, const RowLabels& labels, const TreeRows* tree) {
    std::vector<ListEvent> events;
    if (tree && tree_keys(input, *tree, events)) return events;
    if (navigation_keys(input, events)) return events;
    if (take_key(input, Key::Enter)) {
        if (cursor) {
            if (auto key = key_of_row(*cursor)) events.emplace_back(list_event::Activate{std::string(*key)});
        }
        return events;
    }
    if (take_key(input, Key::Space)) {
        events.emplace_back(list_event::Preview{});
        return events;
    }
    if (take_key(input, Key::Space, true)) {
        // Toggles the cursor's row but, unlike toggle_index, leaves the anchor where it was.
        if (auto key = cursor ? key_of_row(*cursor) : std::nullopt) {
            std::string k(*key);
            if (!selected.erase(k)) selected.insert(std::move(k));
            events.emplace_back(list_event::SelectionChanged{});
        }
    } else if (take_key(input, Key::Escape)) {
        clear_selection();
        events.emplace_back(list_event::SelectionChanged{});
        events.emplace_back(list_event::SelectionCleared{});
    }
    // Reached after Ctrl+Space and Escape too, so text from the same frame is still read; after
    // Escape it starts a new word.
    type_ahead_text(input, labels, events);
    return events;
}

}  // namespace kestrune_ui_kit
