#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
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

// One menu entry.
struct MenuItem {
    IconCallback icon{};  // empty: no icon
    std::string label{};
    std::string detail{};    // drawn right after the label
    std::string shortcut{};  // right-aligned; alternatives separated by " / "
    float height = 26;
    // Present: the trailing column is reserved, with a check mark when true.
    std::optional<bool> check_state{};
    bool danger = false;
    bool submenu = false;  // reserves the trailing column for an arrow
    bool enabled = true;
};

// Draws one entry across the available width (at least as wide as it asks
// for), records it for the popup's width and, when enabled, for keyboard
// navigation. The caller acts on the click.
ui_toolkit::Response item(ui_toolkit::Ui& ui, const WidgetTheme& theme, const MenuItem& entry);
// The kit's older call form: a plain entry from the kit colours.
ui_toolkit::Response item(ui_toolkit::Ui& ui, std::string_view text, const KitColors& colors,
                          float height = item_height, bool submenu = false);
// A 7-point divider row.
ui_toolkit::Response separator(ui_toolkit::Ui& ui, const WidgetTheme& theme);

// The width-fit collection of a menu body: entry rectangles drawn on the
// owning layer, so a submenu drawn meanwhile does not widen its parent.
struct FitCollection {
    std::vector<ui_toolkit::Rect> rects{};
    std::optional<ui_toolkit::LayerId> owner{};
};
// Opens a collection owned by `layer`; hand the result back to `end_fit`.
std::optional<FitCollection> begin_fit(ui_toolkit::Context& ctx, ui_toolkit::LayerId layer);
void record_fit(ui_toolkit::Context& ctx, ui_toolkit::LayerId layer, ui_toolkit::Rect rect);
// The open collection's rectangles; `saved` becomes the open one again.
std::vector<ui_toolkit::Rect> end_fit(ui_toolkit::Context& ctx, std::optional<FitCollection> saved);
ui_toolkit::Id last_fit_id();

// A focusable entry as keyboard navigation sees it.
struct NavItem {
    ui_toolkit::LayerId layer{};
    ui_toolkit::Id id{};
    ui_toolkit::Id parent{};  // the popup the entry was drawn in
    bool has_submenu = false;
    bool operator==(const NavItem&) const = default;
};
// Records the entry for `frame`; true when it must take keyboard focus now.
bool register_nav_item(ui_toolkit::Context& ctx, std::uint64_t frame, const NavItem& entry);
// The complete list of the last finished frame (`frame` is the current one).
std::vector<NavItem> nav_items(ui_toolkit::Context& ctx, std::uint64_t frame);
// The first entry drawn on `layer` takes keyboard focus.
void set_focus_first(ui_toolkit::Context& ctx, ui_toolkit::LayerId layer);

// Shortcut text as entries show it: each " / " alternative a normalised chord.
std::string shortcut_label(std::string_view text);
// The text, or its head and tail around "…", as wide as `max_width` at most.
std::string middle_ellipsis(ui_toolkit::Ui& ui, std::string_view text, const ui_toolkit::TextFormat& font,
                            float max_width);
// One section in the proportional font, cut with "…" at the width and row
// limit the caller sets.
ui_toolkit::TextJob elided_line_job(std::string text, float size, Color color);
// Paints an icon into the 16-point square at the row's left edge plus the
// style's indent, centred vertically.
void paint_icon_slot(ui_toolkit::Ui& ui, const ui_toolkit::Response& row, const IconCallback& icon, Color color);

// Row bottoms relative to `top`, the content height last; near-zero and
// near-equal (within 0.25) values dropped.
std::vector<float> row_bottoms(std::span<const ui_toolkit::Rect> rects, float top, float content_height);
// The rectangles overlapping the viewport by more than half a point.
std::vector<ui_toolkit::Rect> visible_rows(std::span<const ui_toolkit::Rect> rects, ui_toolkit::Rect viewport);
// This frame's wheel as whole entry steps (downwards positive), at least one
// for any movement; consumes it.
std::int64_t wheel_steps(ui_toolkit::Ui& ui);
// The lowest y a popup menu may reach, never less than 44.
float max_bottom(ui_toolkit::Ui& ui);

// The memory record of the popup `popup`.
ui_toolkit::Id scroll_memory_id(ui_toolkit::Id popup);

// Draws a menu's entries below the current position; a menu taller than
// the room down to the bottom limit shows whole rows that scroll by rows
// with the wheel and a thumb at its right edge.
void popup_body(ui_toolkit::Ui& ui, ui_toolkit::Id popup, const std::function<void(ui_toolkit::Ui&)>& content);

// Marks `sub` as the open submenu of the popup `parent` (closing deeper ones).
void open_submenu_state(ui_toolkit::Ui& ui, ui_toolkit::Id parent, ui_toolkit::Id sub);
// Closes whatever submenu the popup `parent` has open.
void close_submenu_state(ui_toolkit::Ui& ui, ui_toolkit::Id parent);

// The menu bar.
enum class Placement : std::uint8_t { Header, Separate };

struct MenuBarState {
    std::optional<std::size_t> open{};
    std::optional<std::size_t> keyboard_focus{};
    std::uint64_t return_focus = 0;  // widget id; 0 for none
    // Owned by the keyboard navigation: [0] the open menu came from the keyboard.
    std::array<bool, 2> keyboard_flags{};
    bool alt_down = false;   // Alt was held alone in the previous frame
    bool alt_clean = false;  // nothing else came since Alt went down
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
// Applies this frame's menu keys (Alt tap, F10, arrows, Enter, Space,
// Escape); true when it has just opened a menu or moved to another one, whose
// first entry should then take focus.
bool bar_keys(ui_toolkit::Ui& ui, ui_toolkit::Id bar, MenuBarState& state, std::size_t count);
// A widget that takes F10 itself (a terminal, where it is a program's key)
// claims it in each frame in which it has the keyboard focus; while it keeps
// the focus, menu bars leave F10 to it (an Alt tap still opens them).
void claim_f10(ui_toolkit::Ui& ui, ui_toolkit::Id widget);

// Inside a disabled region (`Ui::set_enabled(false)`) the titles are drawn
// muted and open nothing, and an open menu closes.
BarResult bar(ui_toolkit::Ui& ui, ui_toolkit::Id id, std::span<const std::string> titles, const KitColors& colors,
              bool keyboard, Placement placement, const MenuContent& content);

}  // namespace kestrune_ui_kit::menu
