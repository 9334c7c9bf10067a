#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/hosts/hosts_listing.hpp"
#include "vorlinth_domain/uuid.hpp"

// The frame the hosts page runs around the hosts screen every frame: its
// layout, the arrow keys between hosts, the requests the screen hands back
// (select, arm, delete, rename a group) and the drop end of card drags.
namespace vorlinth_desktop {

class DesktopApp;
using vorlinth_domain::Uuid;

// A card dropped this frame: what was dragged and where it was let go.
struct CatalogDrop {
    Uuid item{};
    ui_toolkit::Vec2 point{};
};

// A card grid's columns and the width of its cards (see `card_grid`).
struct CardGrid {
    std::size_t columns = 1;
    float card_width = 0;
    friend bool operator==(const CardGrid&, const CardGrid&) = default;
};

// What the frame keeps between frames; the hosts screen fills the card
// rectangles while it draws and starts the drags.
struct HostsFrameState {
    // A group waiting for the confirmation of its deletion.
    std::optional<Uuid> armed_group{};
    std::vector<std::pair<Uuid, ui_toolkit::Rect>> host_card_rects{};
    std::vector<std::pair<Uuid, ui_toolkit::Rect>> group_card_rects{};
    // The card being dragged, from its press to its release.
    std::optional<Uuid> dragging_host{};
    std::optional<Uuid> dragging_group{};
    std::optional<CatalogDrop> host_drop{};
    std::optional<CatalogDrop> group_drop{};
    // The page's lists, kept until the data, the search, the sort or the
    // page shown changes.
    HostsListingCache listing{};
    // What the quick-target card's field holds, on every group's page.
    std::string quick_target_text{};
    // The visible part of the card grid this frame (none in the list view):
    // where a press and release of one frame can drop a card.
    std::optional<ui_toolkit::Rect> card_area{};
    // The host cards' grid the page last showed: the cards of a search's
    // next result are laid out for it before they show.
    std::optional<CardGrid> card_grid{};
    // How many of the cards the first key will show were laid out ahead
    // since the header's search took the focus: a row more each frame.
    std::size_t cards_ahead = 0;
};

// What the hosts screen asks of the frame in one frame.
struct HostsPageRequests {
    // Present: select this group (or none).
    std::optional<std::optional<Uuid>> select_group{};
    // Present: arm this group (or disarm with none).
    std::optional<std::optional<Uuid>> arm_group{};
    std::optional<Uuid> delete_group{};
    // Present: open the group editor on this group.
    std::optional<Uuid> edit_group{};
};

enum class HostsArrow : std::uint8_t { Up, Down };

// The arrow keys' walk over the hosts the page lists: the next or previous
// from the selected host, staying at the ends; the first (Down) or the last
// (Up) without a selection among them. The details drawer opens as for a
// click. Nothing without a listed host.
void move_host_selection(DesktopApp& app, HostsArrow arrow, float window_width);

// Carries out the screen's requests in their order. Deleting a group moves
// its hosts out and removes it in one store operation: the status line says
// "그룹을 삭제했습니다" or the error; the group is disarmed either way.
void apply_hosts_page_requests(DesktopApp& app, ui_toolkit::Context& ctx, const HostsPageRequests& requests);

// A dropped group card: the first other group card under the point is the
// target, the dragged group goes before or after it by the target's centre,
// and a new group order is stored and saved at once.
void apply_group_drop(DesktopApp& app, const CatalogDrop& drop);
// A dropped host card or row: on another host of its group the manual order
// changes (after the target from its middle on: across for cards, down for
// rows) and the sort becomes manual; on no host but a group card the host
// moves into that group unless it is in it already. The new order holds every
// host of the data, in the order the page sorted them with the one move made,
// also those a search hides.
void apply_host_drop(DesktopApp& app, const CatalogDrop& drop);

// How far a press may move and still be a click on a card.
inline constexpr float kCardClickTolerance = 3;

// The cancel rules of a catalogue drag: Escape, a lost window focus, the
// pointer leaving the window, or a modal or popup. A cancelled press drops
// nothing until the button is released.
bool catalog_drag_cancelled(ui_toolkit::Ui& ui, bool modal_or_popup);
void end_catalog_drag(ui_toolkit::Ui& ui, HostsFrameState& state, bool button_down);

// The drop end of card drags, each frame after the page: cancels, takes a
// drop that ended over a card (also a press and release of this one frame),
// applies it, paints the ghost, and forgets the drag once the button is up.
void hosts_drop_end(ui_toolkit::Ui& ui, DesktopApp& app);

// The hosts page as the content router draws it.
void hosts_page_frame(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
