#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/records/enums.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"

// The group cards at the top of the hosts page: one card per group with
// its tile, name, host count and defaults, the drag highlights, a click
// that opens the group and the card's menu; and the page's carrying out of
// what the cards asked for in the frame.
namespace vorlinth_desktop {

class DesktopApp;

// What the group cards asked for in one frame, each at most once.
struct GroupCardRequests {
    std::optional<vorlinth_domain::Uuid> open{};
    std::optional<vorlinth_domain::Uuid> connect_all{};
    std::optional<vorlinth_domain::Uuid> edit{};
    std::optional<vorlinth_domain::Uuid> duplicate{};
    // A group and its new colour (none: the default colour).
    std::optional<std::pair<vorlinth_domain::Uuid, std::optional<vorlinth_domain::HostColor>>> color{};
    // The group whose deletion the card's "삭제…" arms.
    std::optional<vorlinth_domain::Uuid> arm{};
};

struct GroupCardCells {
    // The groups as the page shows them, in order.
    std::span<const vorlinth_domain::Group> groups{};
    // How many hosts each of them holds, in the same order.
    std::span<const std::size_t> host_counts{};
    float card_width = 0;
    std::size_t columns = 1;
    kestrune_ui_kit::Palette palette{};
    GroupCardRequests* requests = nullptr;
};

// Every card in a grid of `columns`, 56 points high, 8 apart; returns the
// height the grid took.
float group_card_cells(ui_toolkit::Ui& ui, DesktopApp& app, const GroupCardCells& cells);

// The card's context menu body; at most one request per click, and the
// click closes the menu.
void group_card_menu(ui_toolkit::Ui& ui, const vorlinth_domain::Group& group, std::size_t host_count,
                     GroupCardRequests& requests);

// The colour row of the menu: the picked value ("기본" gives none), or
// nothing without a click.
std::optional<std::optional<vorlinth_domain::HostColor>> group_color_swatches(
    ui_toolkit::Ui& ui, std::optional<vorlinth_domain::HostColor> current);

// Carries out the frame's requests in the order connect all, duplicate,
// colour, edit, open (the open request is left for the page's router).
void apply_group_requests(DesktopApp& app, ui_toolkit::Ui& ui, GroupCardRequests& requests);

// --- Decisions on plain data ----------------------------------------------

// "호스트 {0}개", then " · " and the default user, then " · :" and the
// default port, as far as the group has them.
std::string group_card_subtitle_text(std::size_t host_count, const vorlinth_domain::Group& group);

// Whether the card of `target` takes the dragged group: another shown
// group of the same vault and the same parent.
bool group_reorder_target(std::optional<vorlinth_domain::Uuid> dragged, std::span<const vorlinth_domain::Group> shown,
                          const vorlinth_domain::Group& target);

// The name of a copy of `source`: "{0} 사본", else "{0} 사본 {n}" from 2 up,
// the first that no group of the same vault and parent has (ASCII letters
// compared without case).
std::string group_copy_name(const vorlinth_domain::Group& source, std::span<const vorlinth_domain::Group> groups);

// The colour of a group's tile: its own, else the folder colour.
ui_toolkit::Color group_tile_color(std::optional<vorlinth_domain::HostColor> color,
                                   const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
