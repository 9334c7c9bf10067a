#pragma once

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal/search.hpp"
#include "vorlinth_terminal_view/search_view.hpp"

namespace vorlinth_terminal_view {

// What the bar asked for this frame: a step up (older lines) or down, and
// whether to close.
struct SearchBarRequests {
    SearchStep step = SearchStep::None;
    bool close = false;

    friend bool operator==(const SearchBarRequests&, const SearchBarRequests&) = default;
};

// The search field's id inside the bar of the terminal `widget`.
ui_toolkit::Id search_field_id(ui_toolkit::Id widget);

// The row of the bar: query field, result label, up and down buttons, a
// separator and the close button, laid out from the region's top left.
SearchBarRequests search_bar(ui_toolkit::Ui& ui, ui_toolkit::Id widget, vorlinth_terminal::TerminalSearchState& search,
                             const kestrune_ui_kit::Palette& palette);

// The bar's card at the top right of the terminal `widget_rect`, with the
// row inside it.
SearchBarRequests search_bar_frame(ui_toolkit::Ui& ui, ui_toolkit::Rect widget_rect, ui_toolkit::Id widget,
                                   vorlinth_terminal::TerminalSearchState& search,
                                   const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_terminal_view
