/*
 * Feeds refreshes, selection calls and key events to the list model without drawing anything, then
 * compares its cursor, anchor, selection and reported events. The selection is a set of item keys,
 * while cursor and anchor are row numbers, so a refresh, filter or sort has to map the rows again.
 * Keyboard tests go through press(), which builds one frame's input with a chosen time and returns
 * the events.
 */
#include "kestrune_ui_kit/lists/list_model.hpp"

#include <gtest/gtest.h>

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;
namespace ev = list_event;

struct Item {
    std::string key;
    std::string label;
    // Read only by the filters that the tests pass in; the model does not know about it.
    bool hidden = false;
};

struct Model : ListModel<Item> {
    // The key function returns a view into the item's own string, so the view is valid only as
    // long as the item is.
    Model() : ListModel<Item>([](const Item& i) -> std::string_view { return i.key; }) {}
};

// Holds a reference to the model, so it must not outlive it. The index counts into items, not into
// the filtered rows.
struct Labels : RowLabels {
    const Model& m;
    explicit Labels(const Model& m) : m(m) {}
    std::string label(std::size_t item) const override { return m.items[item].label; }
};

// The key is the label with a slash in front, so "a" has the key "/a" and a test can tell keys and
// labels apart.
std::vector<Item> items(std::initializer_list<const char*> labels) {
    std::vector<Item> out;
    for (const char* l : labels)
        out.push_back({std::string("/") + l, l});
    return out;
}

std::vector<Item> numbered(int n) {
    std::vector<Item> out;
    for (int i = 0; i < n; ++i)
        out.push_back({"/" + std::to_string(i), "row" + std::to_string(i)});
    return out;
}

// One frame's keys and text at a time on the input clock.
std::vector<ListEvent> press(Model& m, std::vector<ui_toolkit::Event> events, double time = 0,
                             const TreeRows* tree = nullptr) {
    // The time is the input clock that type-ahead compares with its last keystroke.
    ui_toolkit::FrameInput input(std::move(events), time, 1);
    // The Labels object is a temporary that lives until the call returns. A null tree means a flat
    // list.
    return m.handle_keyboard(input, Labels(m), tree);
}
ui_toolkit::Event key(Key k, Modifiers mods = {}) {
    return ui_toolkit::KeyEvent{k, mods, true, false};
}
ui_toolkit::Event text(const char* t) {
    return ui_toolkit::TextEvent{t};
}

std::optional<std::size_t> none = std::nullopt;

TEST(KitListModel, RefreshRestoresCursorAndSelection) {
    Model m;
    m.refresh(items({"a", "b", "c", "d"}), restore::Keep{});
    EXPECT_EQ(m.cursor, 0u);  // no cursor before: row 0
    EXPECT_EQ(m.anchor, none);

    // Keep follows the cursor's key ...
    m.select_index(2);
    // The cursor was on "/c" at row 2. The new first item moves it to row 3, and the anchor goes
    // along.
    m.refresh(items({"x", "a", "b", "c", "d"}), restore::Keep{});
    EXPECT_EQ(m.cursor, 3u);
    EXPECT_EQ(m.anchor, 3u);
    // ... and when the item is gone stays at its position, clamped.
    m.select_index(4);
    // "/d" was at row 4 and is gone. With two rows left, 4 is clamped to 1, and the anchor is
    // dropped because its item no longer exists.
    m.refresh(items({"a", "b"}), restore::Keep{});
    EXPECT_EQ(m.cursor, 1u);
    EXPECT_EQ(m.anchor, none);
    EXPECT_TRUE(m.selected.empty());  // "/d" no longer exists
    m.refresh({}, restore::Keep{});
    EXPECT_EQ(m.cursor, none);
    EXPECT_EQ(m.anchor, none);

    m.refresh(items({"a", "b", "c"}), restore::Keep{});
    m.select_index(1);
    // Focus moves the cursor and anchor to the key but leaves the selection alone, unlike Select
    // below.
    m.refresh(items({"a", "b", "c"}), restore::Focus{"/c"});
    EXPECT_EQ(m.cursor, 2u);
    EXPECT_EQ(m.anchor, 2u);
    EXPECT_EQ(m.selected, (std::unordered_set<std::string>{"/b"}));  // untouched
    m.refresh(items({"a", "b", "c"}), restore::Focus{"/missing"});
    EXPECT_EQ(m.cursor, 2u);  // the remembered cursor key

    m.refresh(items({"a", "b", "c"}), restore::Select{"/a"});
    EXPECT_EQ(m.cursor, 0u);
    EXPECT_EQ(m.selected, (std::unordered_set<std::string>{"/a"}));
    EXPECT_TRUE(m.reveal_cursor);
    // Cleared by hand so that the next refresh can show that a missing key does not ask for
    // scrolling.
    m.reveal_cursor = false;
    m.refresh(items({"a", "b", "c"}), restore::Select{"/missing"});
    EXPECT_EQ(m.cursor, 0u);
    EXPECT_FALSE(m.reveal_cursor);

    m.refresh(items({"a", "b", "c"}), restore::Reset{});
    EXPECT_EQ(m.cursor, 0u);
    EXPECT_EQ(m.anchor, none);

    // A rename whose item went away is cancelled.
    m.rename = RenameState{.key = "/b", .text = "b2", .initial_text = "b"};
    m.refresh(items({"a", "b"}), restore::Keep{});
    // "/b" is still in the list, so the rename goes on; the next refresh takes it away.
    EXPECT_TRUE(m.rename);
    m.refresh(items({"a"}), restore::Keep{});
    EXPECT_FALSE(m.rename);
}

TEST(KitListModel, FilteredOutSelectionStaysButIsNotReported) {
    Model m;
    auto list = items({"a", "b", "c"});
    list[1].hidden = true;
    m.refresh(list, restore::Keep{});
    m.select_index(1);
    m.set_filter([](const Item& i) { return !i.hidden; });
    EXPECT_EQ(m.row_count(), 2u);
    // The selection set still holds the hidden key, but selected_keys() goes over the visible rows
    // and does not report it. Removing the filter brings it back.
    EXPECT_TRUE(m.selected.contains("/b"));
    EXPECT_TRUE(m.selected_keys().empty());
    m.set_filter(nullptr);
    EXPECT_EQ(m.selected_keys(), std::vector<std::string>{"/b"});
    // The cursor's item was filtered out: it went to row 0 and follows "/a".
    EXPECT_EQ(m.cursor, 0u);

    // With nothing selected, the cursor row stands in.
    m.selected.clear();
    EXPECT_EQ(m.selected_keys(), std::vector<std::string>{"/a"});

    // A refresh without the item drops it from the selection, filtered or not.
    m.select_index(1);
    m.set_filter([](const Item& i) { return !i.hidden; });
    m.refresh(items({"a", "c"}), restore::Keep{});
    EXPECT_TRUE(m.selected.empty());

    // Sorting goes through the comparator, stably.
    m.refresh(items({"b", "a", "c"}), restore::Keep{});
    m.select_key("/b");
    // The comparator returns a negative, zero or positive number. Sorting reorders items itself,
    // and the cursor follows "/b" from row 0 to row 1.
    m.set_filter_and_sort(nullptr, [](const Item& x, const Item& y) { return x.label.compare(y.label); });
    EXPECT_EQ(m.items[0].key, "/a");
    EXPECT_EQ(m.cursor, 1u);
    EXPECT_FALSE(m.select_key("/zz"));
}

TEST(KitListModel, RangesAndToggles) {
    Model m;
    m.refresh(numbered(6), restore::Reset{});
    // A reset puts the cursor on row 0. Clearing it leaves neither cursor nor anchor for the range
    // to start from.
    m.cursor.reset();
    m.extend_selection(3);  // no anchor: only the target
    EXPECT_EQ(m.selected_keys(), std::vector<std::string>{"/3"});
    EXPECT_EQ(m.anchor, none);
    EXPECT_EQ(m.cursor, 3u);

    m.select_index(1);
    m.extend_selection(4);
    EXPECT_EQ(m.selected_keys(), (std::vector<std::string>{"/1", "/2", "/3", "/4"}));
    EXPECT_EQ(m.anchor, 1u);
    // The anchor stays at 1, so the new range is rows 0 to 1 and replaces the old one instead of
    // adding to it.
    m.extend_selection(0);
    EXPECT_EQ(m.selected_keys(), (std::vector<std::string>{"/0", "/1"}));
    m.anchor = 9;  // stale anchor: clamped to the last row
    // With six rows the anchor 9 counts as row 5, which gives the range 4 to 5.
    m.extend_selection(4);
    EXPECT_EQ(m.selected_keys(), (std::vector<std::string>{"/4", "/5"}));

    m.toggle_index(2);
    // Row 4 was selected by the range before, so this toggle takes it out, and the anchor still
    // moves there.
    m.toggle_index(4);
    EXPECT_EQ(m.selected_keys(), (std::vector<std::string>{"/2", "/5"}));
    EXPECT_EQ(m.anchor, 4u);
    m.toggle_index(40);  // no row: cursor moves anyway
    EXPECT_EQ(m.cursor, 40u);
    m.select_index(40);
    // The set is checked directly because selected_keys() lets the cursor row stand in when
    // nothing is selected.
    EXPECT_TRUE(m.selected.empty());
}

// Each case starts with its cursor row selected and sends one key. A page is 20 rows: 25 goes up
// to 5, 19 stops at 0, and 5 of 12 stops at the last row, 11.
TEST(KitListModel, NavigationKeys) {
    const Modifiers shift = Modifiers::with_shift(), ctrl = Modifiers::with_ctrl();
    struct Case {
        const char* name;
        int rows;
        std::optional<std::size_t> cursor;
        ui_toolkit::Event key;
        std::optional<std::size_t> want_cursor;
        std::vector<std::string> want_selected;
        // An event is expected when a key sets the selection, even if the row stays the same. Ctrl
        // moves only the cursor and reports nothing.
        bool want_event;
    };
    const Case cases[] = {
        {"down without cursor", 12, none, key(Key::ArrowDown), 0, {"/0"}, true},
        {"down", 12, 3, key(Key::ArrowDown), 4, {"/4"}, true},
        {"down at the end", 12, 11, key(Key::ArrowDown), 11, {"/11"}, true},
        {"up at the top", 12, 0, key(Key::ArrowUp), 0, {"/0"}, true},
        {"page down from 5 of 12", 12, 5, key(Key::PageDown), 11, {"/11"}, true},
        {"page up from 19", 30, 19, key(Key::PageUp), 0, {"/0"}, true},
        {"page up from 25", 30, 25, key(Key::PageUp), 5, {"/5"}, true},
        {"home", 12, 7, key(Key::Home), 0, {"/0"}, true},
        {"end", 12, 7, key(Key::End), 11, {"/11"}, true},
        {"shift+down extends", 12, 3, key(Key::ArrowDown, shift), 4, {"/3", "/4"}, true},
        {"ctrl+end moves only the cursor", 12, 3, key(Key::End, ctrl), 11, {"/3"}, false},
        {"alt+down counts as down", 12, 3, key(Key::ArrowDown, {.alt = true}), 4, {"/4"}, true},
        {"no rows", 0, none, key(Key::ArrowDown), none, {}, false},
    };
    for (const Case& c : cases) {
        Model m;
        m.refresh(numbered(c.rows), restore::Reset{});
        if (c.cursor) m.select_index(*c.cursor);
        // Set again for the cases without a cursor, because the reset above has put it on row 0.
        m.cursor = c.cursor;
        m.reveal_cursor = false;
        auto events = press(m, {c.key});
        EXPECT_EQ(m.cursor, c.want_cursor) << c.name;
        EXPECT_EQ(m.selected_keys(), c.want_selected) << c.name;
        EXPECT_EQ(events.size(), c.want_event ? 1u : 0u) << c.name;
        // With rows present the key asks to scroll to the cursor, including ctrl+end, which
        // reports no event.
        EXPECT_EQ(m.reveal_cursor, c.rows > 0) << c.name;
    }
}

TEST(KitListModel, EnterSpaceEscape) {
    Model m;
    m.refresh(numbered(5), restore::Reset{});
    m.select_index(2);
    EXPECT_EQ(press(m, {key(Key::Enter)}), (std::vector<ListEvent>{ev::Activate{"/2"}}));
    // A space arrives as a key and as text in the same frame. It must give one preview and not
    // start a type-ahead search.
    EXPECT_EQ(press(m, {key(Key::Space), text(" ")}), (std::vector<ListEvent>{ev::Preview{}}));
    EXPECT_EQ(press(m, {key(Key::Space, Modifiers::with_ctrl())}), (std::vector<ListEvent>{ev::SelectionChanged{}}));
    // Ctrl+Space toggled the cursor row off. The set is read directly, since selected_keys() would
    // still name "/2" for the cursor.
    EXPECT_TRUE(m.selected.empty());
    EXPECT_EQ(m.cursor, 2u);
    press(m, {key(Key::Space, Modifiers::with_ctrl())});
    EXPECT_EQ(m.selected_keys(), std::vector<std::string>{"/2"});

    // These three are given values that Escape has to clear, so the checks below cannot pass by
    // default.
    m.type_ahead = "ro";
    m.last_type_ahead = 1;
    m.reveal_cursor = true;
    EXPECT_EQ(press(m, {key(Key::Escape)}), (std::vector<ListEvent>{ev::SelectionChanged{}, ev::SelectionCleared{}}));
    EXPECT_EQ(m.cursor, none);
    EXPECT_EQ(m.anchor, none);
    EXPECT_FALSE(m.reveal_cursor);
    EXPECT_TRUE(m.type_ahead.empty());
    // Minus infinity makes the next typed text start a new buffer whatever its time is.
    EXPECT_EQ(m.last_type_ahead, -std::numeric_limits<double>::infinity());
    // Escape on an empty selection still reports both.
    EXPECT_EQ(press(m, {key(Key::Escape)}), (std::vector<ListEvent>{ev::SelectionChanged{}, ev::SelectionCleared{}}));
    // Enter without a cursor is taken but reports nothing.
    EXPECT_TRUE(press(m, {key(Key::Enter)}).empty());
}

TEST(KitListModel, TypeAheadWithItsResetTime) {
    Model m;
    m.refresh(items({"apple", "banana", "Berry", "bread", "cherry"}), restore::Reset{});
    m.cursor.reset();
    struct Step {
        double time;
        const char* typed;
        std::size_t want_cursor;
        const char* want_buffer;
    };
    // The steps build on each other. At 2.6 the cursor is on row 3 and "b" repeats, so the search
    // passes cherry and apple and ends at row 1. The next step comes 1.4 s later, so the buffer is
    // emptied before "br".
    const Step steps[] = {
        {1.0, "b", 1, "b"},      // first row starting with b
        {1.5, "b", 2, "bb"},     // repeated: next b after the cursor
        {2.3, "B", 3, "bbb"},    // within 0.9 s of the last one
        {2.6, "b", 1, "bbbb"},   // wraps round to the first b
        {4.0, "br", 3, "br"},    // a pause starts over; whole prefix from the cursor on
        {4.5, "e", 3, "bre"},    // still bread, the cursor row itself
        {5.5, "  ch", 4, "ch"},  // leading spaces skipped, buffer reset
        {6.0, "zz", 4, "chzz"},  // no match: nothing moves
    };
    for (const Step& s : steps) {
        auto events = press(m, {text(s.typed)}, s.time);
        EXPECT_EQ(m.cursor, s.want_cursor) << s.typed << " at " << s.time;
        EXPECT_EQ(m.type_ahead, s.want_buffer) << s.typed << " at " << s.time;
        // The time is stored even when nothing matches, so a failed letter also delays the reset.
        EXPECT_EQ(m.last_type_ahead, s.time);
        // A match reports an event even if the cursor stays, as for "e" at 4.5; only the text
        // without a match reports none.
        EXPECT_EQ(events.empty(), std::string(s.typed) == "zz");
    }
}

// Both vectors need one entry per row of the model, because the rows index them directly.
struct Tree : TreeRows {
    std::vector<unsigned> depths;
    std::vector<ExpanderState> states;
    unsigned depth(std::size_t row) const override { return depths[row]; }
    ExpanderState expander(std::size_t row) const override { return states[row]; }
    bool highlighted(std::size_t) const override { return false; }
};

TEST(KitListModel, TreeKeys) {
    using E = ExpanderState;
    Tree tree;
    // Rows 1 and 2 are children of row 0, and rows 3 and 4 are at the top level.
    tree.depths = {0, 1, 1, 0, 0};
    tree.states = {E::Expanded, E::Leaf, E::Collapsed, E::Expanded, E::Other};
    Model m;
    m.refresh(numbered(5), restore::Reset{});
    // Selecting the row first makes each check independent of where the last key left the cursor.
    auto at = [&](std::size_t row, Key k) {
        m.select_index(row);
        return press(m, {key(k)}, 0, &tree);
    };
    // Row 0 is already expanded and row 1 is deeper, so Right steps into the child instead of
    // toggling.
    EXPECT_EQ(at(0, Key::ArrowRight), (std::vector<ListEvent>{ev::SelectionChanged{}}));
    EXPECT_EQ(m.cursor, 1u);
    EXPECT_TRUE(at(1, Key::ArrowRight).empty());  // a leaf
    EXPECT_EQ(at(2, Key::ArrowRight), (std::vector<ListEvent>{ev::ToggleExpand{"/2"}}));
    EXPECT_TRUE(at(3, Key::ArrowRight).empty());  // expanded, next row not deeper
    EXPECT_EQ(m.cursor, 3u);
    EXPECT_EQ(at(4, Key::ArrowRight), (std::vector<ListEvent>{ev::ToggleExpand{"/4"}}));
    EXPECT_EQ(at(3, Key::ArrowLeft), (std::vector<ListEvent>{ev::ToggleExpand{"/3"}}));
    // Row 2 is collapsed, so Left looks upward for a smaller depth: row 1 has the same depth and
    // is passed over, and row 0 is taken.
    EXPECT_EQ(at(2, Key::ArrowLeft), (std::vector<ListEvent>{ev::SelectionChanged{}}));
    EXPECT_EQ(m.cursor, 0u);                     // the parent
    EXPECT_TRUE(at(4, Key::ArrowLeft).empty());  // nothing shallower
    EXPECT_EQ(m.cursor, 4u);
}

}  // namespace
}  // namespace kestrune_ui_kit
