#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/hosts/host_action.hpp"
#include "vorlinth_desktop/hosts/host_card_widgets.hpp"
#include "vorlinth_desktop/hosts/hosts_frame.hpp"
#include "vorlinth_desktop/hosts/hosts_listing.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"

// The hosts page inside the frame's scroll area: its header, the group
// section, the hosts as cards or rows, and what the user asked of them in
// the frame. Only the cards and rows in view are built.
namespace vorlinth_desktop {

class DesktopApp;

// A card or row asks to select its host, or to open it (a double click).
enum class HostClickKind : std::uint8_t { None, Select, Open };
struct HostClickRequest {
    Uuid host{};
    HostClickKind kind = HostClickKind::None;
};

// Where a card or row writes what the user asked of its host this frame.
struct HostCellRequests {
    HostClickRequest* click = nullptr;
    std::optional<HostAction>* action = nullptr;
};

// A card's or row's input, the same for both: a double click opens, a click
// or the focused cell's activation selects, an edit or delete button
// writes its action and cancels the click, the cell's context menu writes
// the action of its row; a drag past the click tolerance
// marks the host dragged and carries its payload, and its end leaves the
// drop for the frame to resolve.
void take_host_cell_input(ui_toolkit::Ui& cell, DesktopApp& app, const ui_toolkit::Response& response,
                          ui_toolkit::Rect rect, const vorlinth_domain::Host& host,
                          const std::optional<HostAction>& strip, HostCellRequests requests);

// What the page draws from in a frame. The hosts and groups are the
// listing's positions in the app's lists, in the page's order.
struct HostsPageInput {
    bool search_active = false;
    const HostsListing* listing = nullptr;
    kestrune_ui_kit::Palette palette{};
    // What the header and the group section ask of the frame; carried out
    // after the page.
    HostsPageRequests* requests = nullptr;
};

// The page, its requests carried out: a click selects its host (opening
// the drawer in a narrow window) and a double click opens it; a card's edit
// and delete buttons and its context menu's rows ask for one host action,
// carried out by `apply_host_action` once the list is drawn.
void hosts_page(ui_toolkit::Ui& ui, DesktopApp& app, const HostsPageInput& input);

// The header row: "검색 결과" while searching, else on a group's page the
// way back to all hosts, the group's tile and title, else "모든 호스트".
void hosts_page_header(ui_toolkit::Ui& ui, DesktopApp& app, const HostsPageInput& input);

// --- The page's decisions on plain data ------------------------------------

// The one-line text under an empty list: none at the top level without
// groups (the quick-target card stands there).
std::optional<std::string_view> hosts_empty_text(bool search_active, bool group_open, bool has_groups);

// Whether the host section is drawn at all.
bool host_section_shown(bool list_empty, bool search_active, bool card_view);

// The card grids' columns for a width: 248 points a column with 8 between,
// at least one; and the card's width.
CardGrid card_grid(float width);

// The list view's columns for a frame `width` wide: the status column is a
// quarter (100 to 180); the tags column gives way first, then the name
// column by up to 60 points, and the address takes what is left.
struct HostListColumns {
    float status = 0;
    float name = 0;
    float address = 0;
    float tags = 0;
    friend bool operator==(const HostListColumns&, const HostListColumns&) = default;
};
HostListColumns host_list_columns(float width);

// A row's height by the UI density: 30, 26 or 22 (26 when never set).
float host_row_height(std::optional<vorlinth_desktop_prefs::Density> density);

// Whether selecting a host opens the details drawer over the page: below
// 1100 points, and from 860 only while the vaults tab is current.
bool selection_opens_drawer(float window_width, bool vaults_tab_current);

// The rows (or grid rows) of a list that lie in the clip: [first, last).
struct RowSpan {
    std::size_t first = 0;
    std::size_t last = 0;
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};
RowSpan rows_in_view(float top, float pitch, std::size_t rows, float clip_top, float clip_bottom);

// Where a host dropped on a card or row goes: after it from the middle on
// (across for cards, down for rows).
bool drop_after_target(ui_toolkit::Rect target, ui_toolkit::Vec2 point, bool list_view);

}  // namespace vorlinth_desktop
