#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/library/snippet_rows.hpp"

// The roomy form of a snippet: a framed card that opens to offer every
// action, for lists with space (the library's catalogue).
namespace vorlinth_desktop {

// The card keyed `key` (its open state lives in the GUI memory under the
// parent's id and the key; closed at first): title, description, the
// script (1 row closed, 4 open), the header's run button and, open, the
// action bar laid out from the right.
std::optional<SnippetCardAction> show_snippet_card(ui_toolkit::Ui& ui, std::string_view key, std::string_view title,
                                                   std::string_view script, bool has_target,
                                                   const SnippetRowOptions& options);

// Where `widths` go in a bar `width` wide laid out from the right, wrapping
// onto further lines of `height`: each button's left edge and line.
struct SnippetCardButtonPlace {
    float x = 0;
    std::size_t line = 0;
};
std::vector<SnippetCardButtonPlace> snippet_card_bar_places(std::span<const float> widths, float width, float gap);

}  // namespace vorlinth_desktop
