#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The library browser: the colour themes of the account's library and of
// this machine, searched, as a list or a grid, with "Get theme" and
// "Apply". Drawn anew every frame from one snapshot; every action is a
// command posted to the account service, so it never waits.
namespace kestrune_ui_kit::account {

// theme_library, then installed_themes, the first item of each (pack id,
// version id) pair kept, in that order.
std::vector<const LibraryItem*> library_shown_items(const AccountSnapshot& snapshot);
// The items whose name contains the trimmed, lower-cased query (all of them
// for a blank one).
std::vector<const LibraryItem*> library_matching_items(std::span<const LibraryItem* const> shown,
                                                       std::string_view query);
// The colours of the first eight swatch entries that read as "#RRGGBB";
// the ones that do not read still count toward the eight.
std::vector<std::pair<Color, std::string>> library_swatches(const LibraryItem& item);

bool library_item_installed(const AccountSnapshot& snapshot, const LibraryItem& item);
// The applied theme, unless loading it failed.
bool library_item_applied(const AccountSnapshot& snapshot, const LibraryItem& item);
bool library_apply_enabled(const AccountSnapshot& snapshot, const LibraryItem& item);
bool library_get_enabled(const AccountSnapshot& snapshot, const LibraryItem& item);

struct LibraryEmptyText {
    std::string title;
    std::optional<std::string> message;
};
// What the items area says when nothing matches.
LibraryEmptyText library_empty_text(const AccountSnapshot& snapshot, std::string_view query,
                                    std::string_view language);

// The web library page of the account service.
std::string library_web_page();

// The whole browser; the language chooses its texts.
void library_view(ui_toolkit::Ui& ui, const WidgetTheme& palette, std::string_view language);
// The browser as a dialog's body at a content width.
void library_dialog_body(ui_toolkit::Ui& ui, float width, const WidgetTheme& palette, std::string_view language);

}  // namespace kestrune_ui_kit::account
