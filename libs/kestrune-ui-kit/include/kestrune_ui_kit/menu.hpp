#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit::menu {

inline constexpr float item_height = 22;

// Row geometry of an open menu, kept for the next frame.
struct MenuScrollMemory {
    std::vector<float> row_bottoms{};  // from the content's top, ascending; the content height last
    std::size_t first_row = 0;
    ui_toolkit::Rect viewport{};
    float content_height = 0;
    std::uint32_t nav_value = 0;  // kept for the kit's other menu code
    std::vector<ui_toolkit::Rect> visible_rows{};
    float max_height = 0;
    bool scrolling = false;
};

// Starts a new, empty collection of entry rectangles and returns the one it replaced.
std::vector<ui_toolkit::Rect> begin_fit_collect(ui_toolkit::Context& ctx);
// Puts `previous` back and returns what was collected since the start.
std::vector<ui_toolkit::Rect> end_fit_collect(ui_toolkit::Context& ctx, std::vector<ui_toolkit::Rect> previous);

// A menu entry of the full available width; it registers its rectangle in
// the current collection.
ui_toolkit::Response item(ui_toolkit::Ui& ui, std::string_view text, const KitColors& colors,
                          float height = item_height, bool submenu = false);

// Row bottoms relative to `top`, the content height last; near-zero and
// near-equal (within 0.25) values dropped.
std::vector<float> row_bottoms(std::span<const ui_toolkit::Rect> rects, float top, float content_height);
// The rectangles overlapping the viewport by more than half a point.
std::vector<ui_toolkit::Rect> visible_rows(std::span<const ui_toolkit::Rect> rects, ui_toolkit::Rect viewport);
// This frame's wheel as rows (downwards positive), at least one for any movement; consumes it.
int wheel_rows(ui_toolkit::Ui& ui);
// The lowest y a popup menu may reach, never less than 44.
float max_bottom(ui_toolkit::Ui& ui);

// The memory record of the popup `popup`.
ui_toolkit::Id scroll_memory_id(ui_toolkit::Id popup);

// Draws a menu's entries below the current position; a menu taller than
// the room down to the bottom limit shows whole rows that scroll by rows
// with the wheel and a thumb at its right edge.
void popup_body(ui_toolkit::Ui& ui, ui_toolkit::Id popup, const std::function<void(ui_toolkit::Ui&)>& content);

// Asks the menu of `owner` to focus its first entry when next drawn.
void request_focus_first(ui_toolkit::Context& ctx, ui_toolkit::Id owner, std::uint8_t mode);
// The entries the open menu registered in this frame, else in the previous one.
std::vector<ui_toolkit::Id> menu_widgets(ui_toolkit::Ui& ui);

// The menu bar.
enum class Placement : std::uint8_t { Header, Separate };

struct MenuBarState {
    std::optional<std::size_t> open{};
    std::optional<std::size_t> keyboard_focus{};
    std::uint64_t return_focus = 0;  // widget id; 0 for none
    // Owned by the keyboard navigation: [0] the open menu came from the keyboard.
    std::array<bool, 2> keyboard_flags{};
};

struct BarResult {
    std::optional<std::size_t> open{};
    std::vector<ui_toolkit::Response> titles{};
};

// Fills the popup of menu `index`.
using MenuContent = std::function<void(ui_toolkit::Ui&, std::size_t index)>;

inline constexpr std::string_view overflow_title = "\u2026";

// Sum of (text width at 13 points + 18) plus 2 between titles.
float titles_width(ui_toolkit::Ui& ui, std::span<const std::string> titles);
// (false, n) when all fit; else (true, k): the most titles that fit followed by "…".
std::pair<bool, std::size_t> fit_titles(ui_toolkit::Ui& ui, std::span<const std::string> titles, float width);
// The open menu, else the keyboard-focused title.
std::optional<std::size_t> highlighted_title(ui_toolkit::Context& ctx, ui_toolkit::Id bar);
// Applies this frame's menu keys; true when it has just opened a menu.
bool keyboard_nav(ui_toolkit::Ui& ui, ui_toolkit::Id bar, MenuBarState& state, std::size_t count);

BarResult bar(ui_toolkit::Ui& ui, ui_toolkit::Id id, std::span<const std::string> titles, const KitColors& colors,
              bool keyboard, Placement placement, const MenuContent& content);

}  // namespace kestrune_ui_kit::menu
