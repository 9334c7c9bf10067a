#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/lists/columns.hpp"
#include "ui_toolkit/input.hpp"

namespace kestrune_ui_kit {

enum class ExpanderState : std::uint8_t { Leaf = 0, Collapsed = 1, Expanded = 2, Other = 3 };

// The owner's tree: which rows nest how deep and which are open.
class TreeRows {
public:
    virtual ~TreeRows() = default;
    virtual unsigned depth(std::size_t row) const = 0;
    // `Other` counts as collapsed.
    virtual ExpanderState expander(std::size_t row) const = 0;
    virtual bool highlighted(std::size_t row) const = 0;
};

// The display text of an item (by its index in the storage), for type-ahead
// and accessibility.
class RowLabels {
public:
    virtual ~RowLabels() = default;
    virtual std::string label(std::size_t item) const = 0;
};

struct SortKey {
    std::size_t column = 0;
    bool ascending = true;
    friend bool operator==(const SortKey&, const SortKey&) = default;
};

struct RenameState {
    std::string key{};
    std::string text{};
    std::string initial_text{};
    bool stem_only = false;  // select the part before the last "." when editing starts
    bool started = false;    // focus and initial selection applied
};

// How cursor and selection follow new items in `refresh`.
namespace restore {
struct Keep {};
struct Focus {
    std::string key{};
};
struct Select {
    std::string key{};
};
struct Reset {};
}  // namespace restore
using RestoreSelection = std::variant<restore::Keep, restore::Focus, restore::Select, restore::Reset>;

// What the model and the table view report to their owner.
namespace list_event {
struct Rename {
    std::string key{};
    std::string new_name{};
    friend bool operator==(const Rename&, const Rename&) = default;
};
struct Interacted {
    friend bool operator==(Interacted, Interacted) = default;
};
struct SelectionChanged {
    friend bool operator==(SelectionChanged, SelectionChanged) = default;
};
struct Activate {
    std::string key{};
    friend bool operator==(const Activate&, const Activate&) = default;
};
struct MiddleClick {
    std::string key{};
    friend bool operator==(const MiddleClick&, const MiddleClick&) = default;
};
struct Preview {
    friend bool operator==(Preview, Preview) = default;
};
struct SelectionCleared {
    friend bool operator==(SelectionCleared, SelectionCleared) = default;
};
struct ToggleExpand {
    std::string key{};
    friend bool operator==(const ToggleExpand&, const ToggleExpand&) = default;
};
struct SortChanged {
    std::size_t column = 0;
    bool ascending = true;
    friend bool operator==(const SortChanged&, const SortChanged&) = default;
};
struct ColumnsResized {
    friend bool operator==(ColumnsResized, ColumnsResized) = default;
};
}  // namespace list_event
using ListEvent =
    std::variant<list_event::Rename, list_event::Interacted, list_event::SelectionChanged, list_event::Activate,
                 list_event::MiddleClick, list_event::Preview, list_event::SelectionCleared, list_event::ToggleExpand,
                 list_event::SortChanged, list_event::ColumnsResized>;

// Rows, selection, cursor and keyboard handling of a list, whatever its
// items are. Rows are positions in `order`, which holds item indices; the
// selection holds keys, so it survives sorting, filtering and reloading.
class ListState {
public:
    virtual ~ListState() = default;

    std::optional<std::size_t> cursor{};
    std::optional<std::size_t> anchor{};
    std::vector<ColumnWidth> column_widths{};
    std::string type_ahead{};
    std::optional<RenameState> rename{};
    std::optional<float> pending_scroll{};
    std::optional<SortKey> sort{};
    std::unordered_set<std::string> selected{};
    double last_type_ahead = -std::numeric_limits<double>::infinity();
    bool reveal_cursor = false;
    bool reveal_centered = false;
    std::vector<std::size_t> order{};

    virtual std::size_t item_count() const = 0;
    virtual std::string_view item_key(std::size_t item) const = 0;

    std::size_t row_count() const { return order.size(); }
    // The item index of a row, when both row and item exist.
    std::optional<std::size_t> item_of_row(std::size_t row) const;
    std::optional<std::string_view> key_of_row(std::size_t row) const;
    std::optional<std::size_t> row_of_key(std::string_view key) const;
    bool row_selected(std::size_t row) const;

    void select_index(std::size_t row);
    void toggle_index(std::size_t row);
    void extend_selection(std::size_t row);
    std::vector<std::string> selected_keys() const;
    bool select_key(std::string_view key);
    // Clears selection, cursor, anchor, reveal flag and type-ahead.
    void clear_selection();

    // Keys of a focused list: tree keys, navigation, Enter, Space,
    // Ctrl+Space, Escape and type-ahead (timed by the input's clock).
    std::vector<ListEvent> handle_keyboard(ui_toolkit::FrameInput& input, const RowLabels& labels,
                                           const TreeRows* tree = nullptr);

protected:
    struct Remembered {
        std::optional<std::string> cursor_key{};
        std::optional<std::string> anchor_key{};
        std::optional<std::size_t> cursor{};
    };
    Remembered remember() const;
    // The rename and selection upkeep and the cursor restore after new items.
    void after_refresh(const RestoreSelection& how, const Remembered& before);
    void restore_by_keys(const Remembered& before);

private:
    std::optional<std::size_t> keep_cursor(const Remembered& before) const;
    bool tree_keys(ui_toolkit::FrameInput& input, const TreeRows& tree, std::vector<ListEvent>& events);
    bool navigation_keys(ui_toolkit::FrameInput& input, std::vector<ListEvent>& events);
    void type_ahead_text(ui_toolkit::FrameInput& input, const RowLabels& labels, std::vector<ListEvent>& events);
};

// The generic list model: items of type T, keyed by `key_of` (which must
// return a view into the item), with an optional filter and comparator.
template <class T>
class ListModel : public ListState {
public:
    using KeyOf = std::function<std::string_view(const T&)>;
    using Filter = std::function<bool(const T&)>;
    // Three-way: negative, zero or positive.
    using Comparator = std::function<int(const T&, const T&)>;

    explicit ListModel(KeyOf key_of) : key_of_(std::move(key_of)) {}

    std::vector<T> items{};

    std::size_t item_count() const override { return items.size(); }
    std::string_view item_key(std::size_t item) const override { return key_of_(items[item]); }

    void refresh(std::vector<T> new_items, const RestoreSelection& how) {
        const Remembered before = remember();
        items = std::move(new_items);
        sort_items();
        rebuild_order();
        after_refresh(how, before);
    }
    void set_filter(Filter filter) {
        const Remembered before = remember();
        filter_ = std::move(filter);
        rebuild_order();
        restore_by_keys(before);
    }
    void set_filter_and_sort(Filter filter, Comparator comparator) {
        const Remembered before = remember();
        filter_ = std::move(filter);
        comparator_ = std::move(comparator);
        sort_items();
        rebuild_order();
        restore_by_keys(before);
    }

private:
    void sort_items() {
        if (comparator_ && items.size() >= 2)
            std::stable_sort(items.begin(), items.end(),
                             [this](const T& a, const T& b) { return comparator_(a, b) < 0; });
    }
    void rebuild_order() {
        order.clear();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!filter_ || filter_(items[i])) order.push_back(i);
        }
    }

    KeyOf key_of_;
    Filter filter_{};
    Comparator comparator_{};
};

}  // namespace kestrune_ui_kit
