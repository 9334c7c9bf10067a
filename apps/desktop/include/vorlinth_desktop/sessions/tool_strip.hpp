#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// The short row of buttons after the session tabs: the tool panel switch
// on the workspace tab, the session broadcast and the split picker on a
// session tab, the list of all tabs when they overflow, and the pill of a
// running broadcast. Apart from the tool panel flag it changes nothing:
// every other button writes the frame's one request.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr float kToolStripButton = 28;
inline constexpr float kToolStripSpacing = 2;
inline constexpr std::size_t kSplitTitleChars = 32;

struct ToolStripInput {
    // The "모든 탭 보기" button, with the tabs its list shows in strip order.
    bool all_tabs = false;
    std::span<const TabItem> entries{};
    // The pill of a running broadcast.
    std::optional<std::string> pill{};
};

void tool_strip(ui_toolkit::Ui& ui, DesktopApp& app, TabActionSlot& slot, const ToolStripInput& input);

// How wide the strip is with `buttons` square buttons and a pill
// `pill_width` wide.
float tool_strip_width(std::size_t buttons, std::optional<float> pill_width);

// The session broadcast button takes clicks while the broadcast runs, or
// else while two sessions are connected and take input.
bool session_broadcast_button_enabled(const DesktopApp& app);

// The all-tabs list's height limit: the room from the button's bottom to
// the screen's, less 40 points, within 120..420.
float all_tabs_max_height(float button_bottom, float screen_bottom);

// Where a strip popup `width` wide starts under `button`: at the button's
// left, unless it would then pass the screen's right edge less a margin;
// then it ends at the button's right instead (the strip's buttons stand at
// the window's right, where a left-aligned popup would be pushed against
// the edge).
float strip_popup_left(ui_toolkit::Rect button, float width, float screen_right);

// The split picker's session rows: every session but the current one and
// those an extra workspace window shows, its title cut at 32 characters,
// checked when it is the current session's partner in the split.
struct SplitPickerRow {
    std::size_t index = 0;
    std::string label;
    bool checked = false;
};
std::vector<SplitPickerRow> split_picker_rows(const DesktopApp& app, std::size_t current);
void split_picker(ui_toolkit::Ui& ui, const DesktopApp& app, std::size_t current, TabActionSlot& slot);

// The lines of the all-tabs list: a group caption before the first of a
// run of one group's tabs, a separator where a run ends next to another
// entry. A tab whose group no longer exists stands in none.
struct AllTabsLine {
    enum class Kind : std::uint8_t { Separator, Caption, Entry };
    Kind kind = Kind::Entry;
    // The entry, or the caption's group's index in the desktop's groups.
    std::size_t index = 0;
};
std::vector<AllTabsLine> all_tabs_lines(std::span<const TabItem> entries,
                                        const vorlinth_desktop_prefs::workspace::Desktop& desktop,
                                        const std::vector<vorlinth_sessions::TerminalSession>& sessions);
// Whether the entry is the current tab: by kind, and for a session by its
// index, for a host monitor by its host, for the workspace by its space.
bool all_tabs_entry_current(const TabItem& entry, const DesktopTab& current, const std::optional<Uuid>& current_space);
void all_tabs_list(ui_toolkit::Ui& ui, std::span<const TabItem> entries, const DesktopApp& app,
                   const std::array<ui_toolkit::Color, 6>& colours, TabActionSlot& slot);
// A group's caption in that list: its colour's dot and its name.
void group_header_row(ui_toolkit::Ui& ui, ui_toolkit::Color colour, std::string_view name);

// A pill 22 points high, as wide as the text and 34 points, tinted with the
// accent, with the broadcast icon and the text at 12 points.
ui_toolkit::Response status_pill(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view text);

}  // namespace vorlinth_desktop
