#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The toolbar and the list frame of the account's theme and scene library.
namespace kestrune_ui_kit::account {

struct LibraryToolbarTexts {
    std::string search_hint{};
    std::string refresh_tooltip{};
    std::string marketplace_tooltip{};
    std::string list_caption{};
};

// What the library view lends both pieces for one frame.
struct LibraryView {
    const LibraryToolbarTexts& texts;
    std::string& search;
    ui_toolkit::Id search_id{};
    bool has_account_state = false;
    bool busy = false;
    const WidgetTheme& theme;
    // The maker's web site, without a trailing slash.
    std::string_view marketplace_site{};
};

// The marketplace's library page on the maker's site.
std::string marketplace_library_url(std::string_view site);

struct LibraryToolbarClicks {
    // The caller posts the account service's refresh command.
    bool refresh = false;
    // The library page was handed to the URL opener.
    bool marketplace = false;
};

// The search field (its width: what is left after the two 34-point buttons
// and their 8-point gaps, at least 40), Refresh (only with an account state
// and not busy) and the marketplace button, in one row 34 points high.
LibraryToolbarClicks library_toolbar(ui_toolkit::Ui& ui, const LibraryView& view);

// The list caption, then the rows the view draws into a container below it.
void library_list(ui_toolkit::Ui& ui, const LibraryView& view, const std::function<void(ui_toolkit::Ui&)>& rows);

}  // namespace kestrune_ui_kit::account
