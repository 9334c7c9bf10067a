// What surrounds a pane's table. The titles are translated here rather
// than in the kit, whose file columns carry only the Korean words: a window
// in another language would otherwise show Korean headers.
#include "vorlinth_desktop/sftp/sftp_list_view.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/icons/lucide.hpp"
#include "kestrune_ui_kit/lists/file_rows.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_desktop/sftp/sftp_widgets.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Supplies the controls around a pane's file table: column titles and widths, the row and actions
// menus, the action bar and the filter field. They are drawn and read in the same call, frame by
// frame. The row menu and the bar append to vectors that the caller carries out, while the actions
// menu writes its requests straight into SftpState. Column widths pass between table order and
// saved order through kSftpColumnSlots. Whether a filter is open depends on two places together: a
// flag in the UI memory and the pane's filter text.
std::array<std::string, 4> sftp_column_titles() {
    using vorlinth_i18n::translate_current;
    return {translate_current("이름"), translate_current("크기"), translate_current("종류"),
            translate_current("수정한 날짜")};
}

std::vector<kestrune_ui_kit::TableColumn> sftp_table_columns() {
    std::vector<kestrune_ui_kit::TableColumn> columns = kestrune_ui_kit::file_table_columns();
    const auto titles = sftp_column_titles();
    // Titles are matched to columns by position, so their order has to follow the kit's columns. A
    // column beyond the fourth would keep the kit's own title.
    for (std::size_t i = 0; i < columns.size() && i < titles.size(); ++i) columns[i].title = titles[i];
    return columns;
}

// Builds one width per table column, in table order, from preferences kept in saved order.
// kSftpColumnSlots is indexed by table column here, so it needs an entry for each column the kit
// returns.
std::vector<kestrune_ui_kit::ColumnWidth> default_sftp_columns(
    std::span<const vorlinth_desktop_prefs::SftpColumnPref> saved) {
    const auto columns = kestrune_ui_kit::file_table_columns();
    std::vector<kestrune_ui_kit::ColumnWidth> widths;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::size_t slot = kSftpColumnSlots[i];
        // A missing or non-finite saved width falls back to the default and makes the column
        // visible. The finite test has to come before the clamp, since std::clamp hands a NaN back
        // unchanged. A saved 5 with a minimum of 60 becomes 60.
        if (slot < saved.size() && std::isfinite(saved[slot].width))
            widths.push_back(
                {std::clamp(saved[slot].width, columns[i].min_width, columns[i].max_width), saved[slot].shown});
        else
            widths.push_back({columns[i].default_width, true});
    }
    return widths;
}

// The way back from default_sftp_columns: fills a complete list in table order, then lets
// persisted_sftp_columns reorder it. The kit must have at least as many columns as there are
// slots, because the fallback reads columns[i].
std::vector<vorlinth_desktop_prefs::SftpColumnPref> sftp_column_prefs(
    std::span<const kestrune_ui_kit::ColumnWidth> widths) {
    const auto columns = kestrune_ui_kit::file_table_columns();
    std::vector<vorlinth_desktop_prefs::SftpColumnPref> shown;
    for (std::size_t i = 0; i < kSftpColumnSlots.size(); ++i) {
        // A short input is padded with visible columns of default width, so the reordering finds
        // an entry for each table column.
        const auto width = i < widths.size() ? widths[i] : kestrune_ui_kit::ColumnWidth{columns[i].default_width, true};
        shown.push_back({.shown = width.visible, .width = width.width});
    }
    return persisted_sftp_columns(shown);
}

// Entry k of the result is the input's entry at kSftpColumnSlots[k]. Loading reads column i from
// saved entry kSftpColumnSlots[i], so saving and loading undo each other while the slot table is
// its own inverse, as a swap of two positions is.
std::vector<vorlinth_desktop_prefs::SftpColumnPref> persisted_sftp_columns(
    std::span<const vorlinth_desktop_prefs::SftpColumnPref> columns) {
    std::vector<vorlinth_desktop_prefs::SftpColumnPref> stored;
    // Positions past the end of the input are left out, not filled in, so a short input gives a
    // shorter result.
    for (const std::size_t position : kSftpColumnSlots)
        if (position < columns.size()) stored.push_back(columns[position]);
    return stored;
}

// Wraps the kit's menu item so that it can draw an application icon, and gives the menus here one
// row height and one theme.
ui_toolkit::Response sftp_menu_item(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view label,
                                    bool danger, bool enabled) {
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui_toolkit::Context& ctx = ui.ctx();
    // The icon is captured by value and the context by reference, so the callback must not be kept
    // beyond the context's life.
    const kestrune_ui_kit::IconCallback paint = [&ctx, icon](ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                                                             ui_toolkit::Color color) {
        vorlinth_app_widgets::paint_app_icon(ctx, painter, rect, icon, color);
    };
    const auto r = kestrune_ui_kit::menu::item(
        ui, theme, {.icon = paint, .label = std::string(label), .height = 26, .danger = danger, .enabled = enabled});
    // Marking needs the id from the response, so it can happen only after the item is drawn.
    if (!enabled) ui.mark_access_disabled(r.id);
    return r;
}

namespace {

void sftp_list_view_close_menu(ui_toolkit::Ui& ui) {
    // Closes the popup opened last, which is the menu itself as long as nothing was opened on top
    // of it. The empty test matters because back() on an empty list is undefined.
    if (!ui.open_popups().empty()) ui.close_popup(ui.open_popups().back());
}

}  // namespace

// Draws the context menu for a row or for the empty area of a list. Choices become events for the
// caller; copying the path is done on the spot and produces none.
void sftp_row_menu(ui_toolkit::Ui& ui, const SftpFileList& list, std::optional<std::size_t> row, bool local,
                   std::vector<SftpRowEvent>& events) {
    using vorlinth_i18n::translate_current;
    ui.set_spacing(0);
    const auto& model = list.model;
    // The row is a position in the displayed order. No row, or one past the end because the list
    // became shorter, gives the menu of the empty area.
    const bool on_row = row && *row < model.order.size();
    if (!on_row) {
        if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::FolderPlus, translate_current("새 폴더…"), false, true)
                .clicked) {
            events.emplace_back(sftp_row_events::NewFolder{});
            sftp_list_view_close_menu(ui);
        }
        if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Refresh, translate_current("새로 고침"), false, true)
                .clicked) {
            events.emplace_back(sftp_row_events::Refresh{});
            sftp_list_view_close_menu(ui);
        }
        return;
    }
    // The order list translates a displayed position into an index of items: with order {2, 0},
    // row 0 is items[2]. Indexing items with the row directly would act on another file once the
    // list is sorted or filtered.
    const SftpEntry& entry = model.items[model.order[*row]];
    std::optional<SftpRowEvent> chosen;
    bool close = false;
    // Folders get no transfer item, since transfers move files only.
    if (!entry.is_dir) {
        const auto r =
            local ? sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Upload, translate_current("업로드"), false, true)
                  : sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Download, translate_current("다운로드"), false,
                                   true);
        if (r.clicked) chosen = sftp_row_events::Transfer{entry.path};
    }
    if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::FolderPlus, translate_current("새 폴더…"), false, true)
            .clicked)
        chosen = sftp_row_events::NewFolder{};
    if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Rename, translate_current("이름 바꾸기…"), false, true)
            .clicked)
        chosen = sftp_row_events::Rename{entry.path, entry.name};
    if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Link, translate_current("경로 복사"), false, true).clicked) {
        ui.copy_text(entry.path);
        close = true;
    }
    (void)kestrune_ui_kit::menu::separator(ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())));
    if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Trash, translate_current("삭제…"), true, true).clicked)
        chosen = sftp_row_events::Delete{entry.path, entry.name};
    // The choice is held until all items are drawn, so the menu keeps its full layout in the frame
    // of the click and one event is sent at the end.
    if (chosen) {
        events.push_back(std::move(*chosen));
        close = true;
    }
    if (close) sftp_list_view_close_menu(ui);
}

// The same file operations as the row menu, reached from the action bar. Instead of events it
// fills the request fields of the state, with the side taken from state.active_pane. The primary
// pair holds the path first and the name second.
void sftp_actions_menu(ui_toolkit::Ui& ui, const std::optional<std::pair<std::string, std::string>>& primary,
                       SftpState& state) {
    using vorlinth_i18n::translate_current;
    ui.set_spacing(0);
    const SftpPane pane = state.active_pane;
    const bool remote = pane == SftpPane::Remote;
    bool close = false;
    if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::FolderPlus, translate_current("새 폴더…"), false, true)
            .clicked) {
        state.new_folder_side = pane;
        // The name is emptied so that text from an earlier new-folder request does not reappear.
        state.new_folder_name.clear();
        close = true;
    }
    const bool selected = primary.has_value();
    // Without a selection the item is drawn disabled. The extra test of primary guards the
    // dereference below whatever the item's response says.
    if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Rename, translate_current("이름 바꾸기…"), false, selected)
            .clicked &&
        primary) {
        state.rename = SftpItemRequest{.path = primary->first, .remote = remote, .name = primary->second};
        close = true;
    }
    if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Link, translate_current("경로 복사"), false, selected)
            .clicked &&
        primary) {
        ui.copy_text(primary->first);
        close = true;
    }
    (void)kestrune_ui_kit::menu::separator(ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())));
    if (sftp_menu_item(ui, vorlinth_app_widgets::AppIcon::Trash, translate_current("삭제…"), true, selected).clicked &&
        primary) {
        state.remove = SftpItemRequest{.path = primary->first, .remote = remote, .name = primary->second};
        close = true;
    }
    if (close) sftp_list_view_close_menu(ui);
}

// Zero and one target both give the bare verb, so the number appears from two on: three uploads
// read "업로드 3개".
std::string sftp_transfer_label(bool local, std::size_t targets) {
    const auto language = vorlinth_i18n::current_language();
    if (local)
        return targets < 2 ? vorlinth_i18n::translate_current("업로드")
                           : vorlinth_i18n::translate_fmt(language, "업로드 {0}개", targets);
    return targets < 2 ? vorlinth_i18n::translate_current("다운로드")
                       : vorlinth_i18n::translate_fmt(language, "다운로드 {0}개", targets);
}

namespace {

// Lucide's arrow-right and arrow-left, drawn beside the transfer label.
constexpr ui_toolkit::Vec2 sftp_list_view_right_shaft[] = {{5, 12}, {19, 12}};
// The head is one stroke bent at (19, 12), the end of the shaft. Shaft and head are separate
// subpaths, as a single path would add a line joining them.
constexpr ui_toolkit::Vec2 sftp_list_view_right_head[] = {{12, 5}, {19, 12}, {12, 19}};
constexpr ui_toolkit::Vec2 sftp_list_view_left_shaft[] = {{19, 12}, {5, 12}};
// The mirror image of the right head on the 24-unit grid, x becoming 24 - x: the tip at 19 moves
// to 5.
constexpr ui_toolkit::Vec2 sftp_list_view_left_head[] = {{12, 19}, {5, 12}, {12, 5}};
constexpr kestrune_ui_kit::GlyphSubpath sftp_list_view_right_paths[] = {{sftp_list_view_right_shaft},
                                                                        {sftp_list_view_right_head}};
constexpr kestrune_ui_kit::GlyphSubpath sftp_list_view_left_paths[] = {{sftp_list_view_left_shaft},
                                                                       {sftp_list_view_left_head}};
// The button spec takes the address of this record, so it has to live at namespace scope and not
// inside the drawing function.
constexpr kestrune_ui_kit::GlyphRecord sftp_list_view_arrow_right{"arrow-right", sftp_list_view_right_paths};
constexpr kestrune_ui_kit::GlyphRecord sftp_list_view_arrow_left{"arrow-left", sftp_list_view_left_paths};

// The transfer button's hover text: what it does, or while it is disabled
// why, as the other disabled controls say. A selection of folders alone
// would otherwise be greyed with no word that transfers move files only.
std::string sftp_transfer_hover(bool connected, std::size_t files, const SftpFileList& list) {
    using vorlinth_i18n::translate_current;
    // The connection is tested first, so a disconnected pane gives that reason even when files are
    // selected.
    if (!connected) return translate_current("파일을 보내기 전에 SFTP 를 연결하세요");
    if (files > 0) return translate_current("선택(표시)한 파일을 반대쪽 현재 폴더로 보냅니다");
    // Reached with no file selected. Two files together with a folder take the branch above, and
    // the folder is not mentioned.
    if (selected_folder_count(list) > 0) return translate_current("폴더는 옮기지 않습니다(파일만 옮깁니다)");
    return translate_current("보낼 파일을 고르세요");
}

}  // namespace

// Built from a fixed text and the side, not from the calling Ui, so the bar and sftp_filter_open
// find the same flag wherever each is called from.
ui_toolkit::Id sftp_filter_open_id(bool local) { return ui_toolkit::Id::from("sftp-filter-open").with(local ? 1u : 0u); }

// Looks the flag up without creating it; a null result means it was never stored and counts as
// closed. Filter text alone also keeps the filter open, so a list is not narrowed by a field
// nobody can see.
bool sftp_filter_open(ui_toolkit::Ui& ui, const SftpState& state, SftpPane pane) {
    const bool local = pane == SftpPane::Local;
    const bool* stored = ui.memory().get<bool>(sftp_filter_open_id(local));
    return (stored && *stored) || !state.pane(pane).filter_text.empty();
}

void sftp_actions_bar(ui_toolkit::Ui& ui, SftpState& state, SftpPane pane, bool connected,
                      std::vector<SftpScreenAction>& actions) {
    using vorlinth_i18n::translate_current;
    const bool local = pane == SftpPane::Local;
    SftpPaneState& side = state.pane(pane);
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // Right to left: the filter toggle at the far right, then the actions
    // menu button, then the transfer button.
    const ui_toolkit::Rect area = ui.max_rect();
    float right = area.max.x;
    const float top = area.center().y - 14;
    // Measures a button, gives it the next slot from the right and moves the edge on by its width
    // plus 8. With the edge at 400 and a width of 90, the slot is 310 to 400 and the next one ends
    // at 302. The order of the calls is therefore the order on screen, and each button needs its
    // own salt.
    const auto place = [&](const ToolbarButtonSpec& spec, const std::string& label, bool enabled,
                           std::string_view salt) {
        auto galley = ui.layout(ui_toolkit::TextJob::simple(label, {.size = 13}));
        const float width = toolbar_button_width(spec, galley->size.x);
        const ui_toolkit::Rect slot{{right - width, top}, {right, top + 28}};
        right -= width + 8;
        ui_toolkit::Response r{};
        ui.child(slot, ui.make_id(salt), [&](ui_toolkit::Ui& inner) { r = toolbar_button(inner, spec, label, enabled); });
        return r;
    };

    const ui_toolkit::Id open_id = sftp_filter_open_id(local);
    bool& stored = ui.memory().get_or(open_id, false);
    // Taken before the button is drawn, so in the frame of a click the button still shows the old
    // state.
    const bool filter_on = stored || !side.filter_text.empty();
    const ToolbarButtonSpec filter_spec{.leading = kestrune_ui_kit::Icon::Filter,
                                        .height = 28,
                                        .selected = filter_on,
                                        .kind = kestrune_ui_kit::ButtonKind::Ghost};
    const auto filter = place(filter_spec, translate_current("거르기"), true, "sftp-filter-toggle");
    if (filter.hovered) kestrune_ui_kit::hover_tooltip(ui, filter, theme, translate_current("이름으로 거르기"));
    if (filter.clicked) {
        // Clearing the text is part of closing. With the flag false and "log" typed, the filter
        // counts as open; storing false alone would leave it open.
        if (filter_on) side.filter_text.clear();
        stored = !filter_on;
    }

    const ToolbarButtonSpec menu_spec{.custom_icon_size = true,
                                      .icon_size = 14,
                                      .trailing = vorlinth_app_widgets::AppIcon::ChevronDown,
                                      .height = 28,
                                      .kind = kestrune_ui_kit::ButtonKind::Ghost};
    const auto menu = place(menu_spec, translate_current("작업"), true, "sftp-actions-button");
    const ui_toolkit::Id popup = ui_toolkit::Id::from("sftp-actions").with(local ? 1u : 0u);
    if (menu.clicked) ui.open_popup(popup);
    std::optional<std::pair<std::string, std::string>> primary;
    // The primary selection is read again each frame, so an open menu acts on the current
    // selection and not on the one from when it was opened.
    if (const auto selected = side.list.selection().primary) primary = std::pair{selected->path, selected->name};
    ui.popup(popup, {menu.rect.min.x, menu.rect.max.y + 4}, [&](ui_toolkit::Ui& body) {
        // The background is painted before the rows so that they lie on top. It uses the area
        // already recorded for this popup, and with none recorded nothing is painted behind the
        // rows.
        if (auto last = body.last_area_rect(popup)) body.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(body, popup, [&](ui_toolkit::Ui& rows) { sftp_actions_menu(rows, primary, state); });
    });

    // Counts files, not folders, so selecting folders alone leaves the transfer button disabled.
    const std::size_t targets = selected_file_paths(side.list).size();
    ToolbarButtonSpec transfer_spec{.height = 28, .kind = kestrune_ui_kit::ButtonKind::Secondary};
    // The arrow stands on the side it points to: after the label for an upload, before it for a
    // download.
    if (local)
        transfer_spec.trailing = &sftp_list_view_arrow_right;
    else
        transfer_spec.leading = &sftp_list_view_arrow_left;
    const auto transfer =
        place(transfer_spec, sftp_transfer_label(local, targets), targets > 0 && connected, "sftp-transfer");
    if (transfer.hovered)
        kestrune_ui_kit::hover_tooltip(ui, transfer, theme, sftp_transfer_hover(connected, targets, side.list));
    if (transfer.clicked) {
        if (local)
            actions.emplace_back(sftp_actions::UploadSelection{});
        else
            actions.emplace_back(sftp_actions::DownloadSelection{});
    }
}

// Edits the caller's string in place and fills the available width exactly, so the caller sets the
// size through the Ui it passes.
ui_toolkit::Response sftp_filter_box(ui_toolkit::Ui& ui, std::string& text) {
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const std::string hint = vorlinth_i18n::translate_current("이름으로 거르기");
    auto out = kestrune_ui_kit::field::text_edit(
        ui,
        {.text = text,
         .kind = kestrune_ui_kit::field_kind::Search{vorlinth_i18n::translate_current("검색어 지우기")},
         .id = ui.make_id("sftp-filter-field"),
         .hint = hint,
         .label = hint,
         .width_mode = kestrune_ui_kit::WidthMode::Exact,
         .width = ui.available().width(),
         .height = 28,
         .leading_icon = kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Filter)},
        theme);
    return out.response;
}

void show_hidden_files_row(ui_toolkit::Ui& ui, bool& show_hidden) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string label = vorlinth_i18n::translate_current("숨김 파일 표시");
    auto galley = ui.layout(ui_toolkit::TextJob::simple(label, {.size = 12.5f, .color = palette.text}));
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    const ui_toolkit::Id id = ui.make_id("sftp-hidden-label");
    const auto r = ui.interact(rect, id, ui_toolkit::Sense::clickable());
    ui.painter().text(rect.min, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, label, rect);
    // The label toggles the value as the switch does. This comes before the switch is drawn, so
    // the switch already shows the new value in the same frame.
    if (r.clicked) show_hidden = !show_hidden;
    (void)kestrune_ui_kit::choice::switch_bare(ui, kestrune_ui_kit::widget_theme(palette), show_hidden);
}

// Switches the Ui to horizontal layout with a spacing of 8 and does not restore it, so the caller
// should pass a Ui meant for this row alone.
void icon_caption_row(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view caption,
                      const kestrune_ui_kit::Palette& palette) {
    ui.set_horizontal(true);
    ui.set_spacing(8);
    const ui_toolkit::Rect square = ui.allocate({16, 16});
    auto painter = ui.painter();
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, square, icon, palette.text_muted);
    auto galley =
        ui.layout(ui_toolkit::TextJob::simple(std::string(caption), {.size = 12, .color = palette.text_muted}));
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
}

}  // namespace vorlinth_desktop
