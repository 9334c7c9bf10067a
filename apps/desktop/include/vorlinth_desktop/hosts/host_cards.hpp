#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/hosts/host_action.hpp"
#include "vorlinth_desktop/hosts/host_card_widgets.hpp"
#include "vorlinth_desktop/hosts/hosts_page.hpp"

// The hosts page's card view: the quick-target card that turns a typed
// "user@host:port" into a new host, then one card per host.
namespace vorlinth_desktop {

class DesktopApp;

struct HostCardCells {
    // No search runs: the quick-target card comes first.
    bool show_quick_target = false;
    CardGrid grid{};
    // The open group (none at the top level): each page has its own grid
    // and quick-target field.
    std::optional<Uuid> salt{};
    kestrune_ui_kit::Palette palette{};
    // Positions in the app's host list, in display order.
    std::span<const std::size_t> hosts{};
    // The dragged host as the drop targets compare it, while it is shown.
    std::optional<HostOrderEntry> dragged{};
    HostClickRequest* click = nullptr;
    std::optional<HostAction>* action = nullptr;
};

// The grid's height: rows of 96-point cards with 8 points between them.
float host_card_grid_height(std::size_t cells, std::size_t columns);
// Where cell `index` (the quick-target card is cell 0 when shown) lies.
ui_toolkit::Rect host_card_cell(ui_toolkit::Vec2 origin, const CardGrid& grid, std::size_t index);

// Allocates the whole grid and builds the cards in view (and the dragged
// one wherever it is, so that its release is seen).
void host_card_cells(ui_toolkit::Ui& ui, DesktopApp& app, const HostCardCells& in);

// Lays out the texts of the cards the grid would show first, as the grid
// last seen lays them out, for the hosts at `order`'s positions (in the
// app's host list) that `listed` keeps: the frame before a page of new
// cards shows does their texts, the frame that shows them paints. At most
// the first `most` of those cards; whether that was all of them.
bool lay_out_host_cards_ahead(ui_toolkit::Ui& ui, const DesktopApp& app, std::span<const std::size_t> order,
                              const std::function<bool(std::size_t)>& listed, std::size_t most = SIZE_MAX);

// What Enter in the quick-target field does with its text: a target that
// reads as one is taken out of the field and opens the new-host dialog
// with it, in the open group; any other text stays. Whether it opened.
bool submit_quick_target(DesktopApp& app);

}  // namespace vorlinth_desktop
