#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/lists/columns.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/sftp/sftp_navigation.hpp"
#include "vorlinth_desktop/sftp/sftp_state.hpp"
#include "vorlinth_desktop_prefs/nested_records.hpp"

// How a pane's file list is operated around the kit's table: the column
// titles in the UI language and their saved widths, the row and actions
// menus, the actions bar, the name filter and the hidden-files switch.
namespace vorlinth_desktop {

// The four titles (name, size, kind, modified) in the current language.
std::array<std::string, 4> sftp_column_titles();
// The kit's file columns with those titles.
std::vector<kestrune_ui_kit::TableColumn> sftp_table_columns();

// Which saved slot each display column takes its width from: the name
// column slot 3, size 1, kind 2, modified 0.
inline constexpr std::array<std::size_t, 4> kSftpColumnSlots{3, 1, 2, 0};
// The display columns' widths from a saved list: a saved, finite width is
// clamped to its column's range with the saved shown flag; anything else
// takes the default width, shown.
std::vector<kestrune_ui_kit::ColumnWidth> default_sftp_columns(
    std::span<const vorlinth_desktop_prefs::SftpColumnPref> saved);
// The list to save for the display columns' widths, slot by slot.
std::vector<vorlinth_desktop_prefs::SftpColumnPref> sftp_column_prefs(
    std::span<const kestrune_ui_kit::ColumnWidth> widths);
// The stored order of a pane's column preferences given in display order:
// positions 3, 1, 2, 0, those past the list's end left out.
std::vector<vorlinth_desktop_prefs::SftpColumnPref> persisted_sftp_columns(
    std::span<const vorlinth_desktop_prefs::SftpColumnPref> columns);

// What a row menu asked; the screen runs it for the pane.
namespace sftp_row_events {
struct Transfer {
    std::string key;
};
struct Rename {
    std::string key;
    std::string name;
};
struct Delete {
    std::string key;
    std::string name;
};
struct NewFolder {};
struct Refresh {};
}  // namespace sftp_row_events
using SftpRowEvent = std::variant<sftp_row_events::Transfer, sftp_row_events::Rename, sftp_row_events::Delete,
                                  sftp_row_events::NewFolder, sftp_row_events::Refresh>;

// A kit menu entry 26 points high with an app icon.
ui_toolkit::Response sftp_menu_item(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view label,
                                    bool danger, bool enabled);

// The context menu of a row (or, with no row, of the empty area).
void sftp_row_menu(ui_toolkit::Ui& ui, const SftpFileList& list, std::optional<std::size_t> row, bool local,
                   std::vector<SftpRowEvent>& events);

// The actions menu: new folder, rename, copy path and delete for the
// active pane's primary selected entry.
void sftp_actions_menu(ui_toolkit::Ui& ui, const std::optional<std::pair<std::string, std::string>>& primary,
                       SftpState& state);

// The transfer button's label for a pane and a number of targets.
std::string sftp_transfer_label(bool local, std::size_t targets);

// The transfer button, the actions menu button and the filter toggle, laid
// out right to left in the region.
void sftp_actions_bar(ui_toolkit::Ui& ui, SftpState& state, SftpPane pane, bool connected,
                      std::vector<SftpScreenAction>& actions);
// Whether the filter row shows: the toggle is on or the text is not empty.
bool sftp_filter_open(ui_toolkit::Ui& ui, const SftpState& state, SftpPane pane);
ui_toolkit::Id sftp_filter_open_id(bool local);

ui_toolkit::Response sftp_filter_box(ui_toolkit::Ui& ui, std::string& text);
void show_hidden_files_row(ui_toolkit::Ui& ui, bool& show_hidden);
void icon_caption_row(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view caption,
                      const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
