// The SFTP page. Nothing here reads the disk or the network: the local
// pane shows the loader's listing, the remote pane the worker's, and what
// the user asks for waits in the frame's action list until all is drawn.
#include "vorlinth_desktop/sftp/sftp_screen.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "kestrune_ui_kit/lists/file_rows.hpp"
#include "kestrune_ui_kit/lists/table_view.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/text/text_case.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/split_panel.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_desktop/sftp/sftp_host_picker.hpp"
#include "vorlinth_desktop/sftp/sftp_list_view.hpp"
#include "vorlinth_desktop/sftp/sftp_page_header.hpp"
#include "vorlinth_desktop/sftp/sftp_quick_preview.hpp"
#include "vorlinth_desktop/sftp/sftp_row_source.hpp"
#include "vorlinth_desktop/sftp/sftp_session_opening.hpp"
#include "vorlinth_desktop/sftp/sftp_transfer_queue.hpp"
#include "vorlinth_desktop/sftp/sftp_transfers.hpp"
#include "vorlinth_desktop/sftp/sftp_widgets.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// The finite test comes first because std::clamp hands a NaN straight back. A stored 0.1 becomes
// 0.25, 0.9 becomes 0.75, and NaN or an infinity becomes the even split, 0.5.
float sftp_split_fraction(float stored) {
    return std::isfinite(stored) ? std::clamp(stored, 0.25f, 0.75f) : 0.5f;
}

// The inverse of sftp_column_of_sort: both hold the table's column order, so a column that moves
// has to move in both. An index past the last column is read as 3, Modified, so the array is never
// read out of range.
SftpSortColumn sftp_sort_of_column(std::size_t column) {
    constexpr SftpSortColumn by_column[] = {SftpSortColumn::Name, SftpSortColumn::Size, SftpSortColumn::Kind,
                                            SftpSortColumn::Modified};
    return by_column[std::min<std::size_t>(column, 3)];
}

std::size_t sftp_column_of_sort(SftpSortColumn sort) {
    switch (sort) {
        case SftpSortColumn::Name:
            return 0;
        case SftpSortColumn::Modified:
            return 3;
        case SftpSortColumn::Size:
            return 1;
        case SftpSortColumn::Kind:
            return 2;
    }
    // Reached only by a value outside the enumerators above; it falls back to the name column.
    return 0;
}

namespace {

std::string sftp_screen_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// A right or bottom edge that lies before its opposite is pulled up to it, so a pane too small for
// its parts gives an empty rectangle and not an inverted one. Left 100 with right 80 gives a width
// of 0 at 100.
ui_toolkit::Rect sftp_screen_rect(float left, float top, float right, float bottom) {
    return {{left, top}, {std::max(left, right), std::max(top, bottom)}};
}

// `height` counts only with `centre_y`, where `at.y` is the top of a strip that high: a text 15
// high in a strip of 27 starts 6 below `at.y`. Otherwise `at.y` is the top of the text itself.
void sftp_screen_label(ui_toolkit::Ui& ui, ui_toolkit::Vec2 at, std::string text, float size, ui_toolkit::Color color,
                       bool centre_y, float height) {
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::move(text), {.size = size, .color = color}));
    const float y = centre_y ? at.y + (height - galley->size.y) / 2 : at.y;
    ui.painter().text({at.x, y}, galley);
}

// Room below the transfer band's last height for a band that grew: what it
// draws there is thrown away and laid out again in the same frame.
constexpr float kSftpTransferAreaMost = 400;

float sftp_screen_row_height(vorlinth_desktop_prefs::Density density) {
    switch (density) {
        case vorlinth_desktop_prefs::Density::Comfortable:
            return 30;
        case vorlinth_desktop_prefs::Density::Compact:
            return 22;
        case vorlinth_desktop_prefs::Density::Default:
            break;
    }
    // Default leaves the switch by its break and gets this height, as does a value outside the
    // enumerators.
    return 26;
}

// The mouse's back and forward buttons step the active pane wherever the
// pointer is.
void sftp_screen_history_buttons(ui_toolkit::Ui& ui, const SftpState& state, std::vector<SftpScreenAction>& actions) {
    // Keep leaves an event in the queue for the widgets drawn later; Consume takes it out. Only
    // the press of the two side buttons is taken, so their releases and the other buttons pass
    // through untouched.
    ui.input().walk([&](const ui_toolkit::Event& event) {
        const auto* press = std::get_if<ui_toolkit::PointerButtonEvent>(&event);
        if (!press || !press->pressed) return ui_toolkit::EventUse::Keep;
        if (press->button != ui_toolkit::PointerButton::Back && press->button != ui_toolkit::PointerButton::Forward)
            return ui_toolkit::EventUse::Keep;
        // The step is only queued here, for the pane active at this moment;
        // sftp_screen_run_actions takes it up after drawing.
        actions.emplace_back(sftp_actions::History{.pane = state.active_pane,
                                                   .forward = press->button == ui_toolkit::PointerButton::Forward});
        return ui_toolkit::EventUse::Consume;
    });
}

// The loader's listing of the wanted folder goes into the local list once;
// while another folder loads the list shows nothing stale.
void sftp_screen_local_listing(ui_toolkit::Ui& ui, SftpState& state) {
    const std::string folder = state.local_folder.string();
    // The callback lets the loader ask for a later frame, since the page would otherwise be drawn
    // again only when something else causes it.
    const bool shown = state.local_loader.poll(folder, [&ui](double seconds) { ui.request_repaint_after(seconds); });
    SftpFileList& list = state.local_list();
    if (shown) {
        const std::uint64_t taken = state.local_loader.generation();
        // Both must match for the listing to count as taken. The same folder with a new generation
        // brings its entries in again, and a list whose path was reset below takes them even if
        // the generation stayed the same.
        if (list.listing_path == folder && state.local_taken_generation == taken) return;
        state.local_taken_generation = taken;
        list.set_entries(folder, state.local_loader.entries());
        // The exchange empties the wish as it reads it, so it applies to one listing only and a
        // later refresh leaves the user's selection alone. The parent folders are compared in
        // normal form: a wish for /srv/data/x.txt fits a folder written /srv/./data. A wish for
        // some other folder clears the selection.
        if (auto wanted = std::exchange(state.select_after_local_listing, std::nullopt)) {
            const std::filesystem::path path(*wanted);
            if (path.has_parent_path() &&
                std::filesystem::path(path.parent_path()).lexically_normal() ==
                    std::filesystem::path(folder).lexically_normal())
                list.select_key(*wanted);
            else
                list.clear_selection();
        }
        return;
    }
    // Nothing to show for the wanted folder yet. Resetting the path makes this run once and not in
    // each frame of the wait, and it also makes the early return above fail when the listing
    // arrives.
    if (list.listing_path) {
        reset_remote_listing(list);
        list.listing_path.reset();
    }
}

// `preview` is set when the list asked for the preview of its entry.
void sftp_screen_list_events(SftpState& state, SftpPane pane, const std::vector<kestrune_ui_kit::ListEvent>& events,
                            std::vector<SftpScreenAction>& actions, bool& preview) {
    namespace ev = kestrune_ui_kit::list_event;
    // The events of the table and those of the keyboard both come through here, so a key and a
    // click that ask for the same thing have the same effect. Folder changes and transfers are
    // only queued; the selection, the sort and the active pane change at once.
    SftpPaneState& side = state.pane(pane);
    const bool local = pane == SftpPane::Local;
    for (const auto& event : events) {
        if (std::holds_alternative<ev::Interacted>(event)) {
            state.active_pane = pane;
            // A press on a row does not take the focus from the button or
            // field that had it: the page asks for the keyboard.
            state.focus_requested = true;
        } else if (std::holds_alternative<ev::SelectionChanged>(event)) {
            state.active_pane = pane;
            if (!local) state.remote_flag = 0;
        } else if (const auto* activate = std::get_if<ev::Activate>(&event)) {
            state.active_pane = pane;
            const auto& items = side.list.model.items;
            // The event names its entry by key, which is the entry's path. A key that is no longer
            // among the items takes the same branch as a file.
            const auto found = std::ranges::find(items, activate->key, &SftpEntry::path);
            if (found != items.end() && found->is_dir) {
                if (local)
                    actions.emplace_back(sftp_actions::OpenLocalFolder{activate->key});
                else
                    actions.emplace_back(sftp_actions::OpenRemoteFolder{activate->key});
            } else {
                // The transfer actions carry no path, so the entry has to be selected before they
                // are queued. It also means a double-clicked file goes by the same route as one
                // sent from the row menu.
                side.list.select_key(activate->key);
                if (local)
                    actions.emplace_back(sftp_actions::UploadSelection{});
                else
                    actions.emplace_back(sftp_actions::DownloadSelection{});
            }
        } else if (std::holds_alternative<ev::Preview>(event)) {
            state.active_pane = pane;
            // Only noted, because the preview needs the whole app and reads the active pane. The
            // caller starts it after the loop, when the pane and the selection are settled.
            preview = true;
        } else if (const auto* sort = std::get_if<ev::SortChanged>(&event)) {
            // The pane's state holds the order, not the table. The list gets it from set_view,
            // which has already run in this frame, so the rows follow with the next one.
            side.sort = sftp_sort_of_column(sort->column);
            side.ascending = sort->ascending;
            actions.emplace_back(sftp_actions::Refresh{pane});
        } else if (std::holds_alternative<ev::ColumnsResized>(event)) {
            // This can come in many frames of one drag. The flag lets sftp_screen write the
            // preferences once, after the button is let go.
            state.columns_changed = true;
        }
    }
}

// A square icon button at `x` in the row, moving `x` past it.
bool sftp_screen_row_icon(ui_toolkit::Ui& ui, float& x, float top, vorlinth_app_widgets::AppIcon icon, std::string_view hover,
                   bool enabled, std::string_view salt) {
    constexpr float side = 34;
    const ui_toolkit::Rect slot = ui_toolkit::Rect::from_min_size({x, top}, {side, side});
    // Each button advances `x` by 36, so five of them and the gap of 4 put the path field 184 to
    // the right of the row's start. The salt has to differ between buttons of one row, since it
    // makes their ids.
    x += side + 2;
    bool clicked = false;
    ui.child(slot, ui.make_id(salt), [&](ui_toolkit::Ui& inner) {
        clicked = vorlinth_app_widgets::app_icon_button(inner, icon, sftp_screen_text(hover), enabled, side, false).clicked;
    });
    return clicked;
}

// Ctrl+A: every row the pane shows (its filter and hidden-file choice
// apply), the cursor and the scroll staying where they are.
void sftp_screen_select_all(kestrune_ui_kit::ListState& list) {
    const std::size_t rows = list.row_count();
    // Without this return, rows - 1 would wrap around to the largest size_t on an empty list.
    if (rows == 0) return;
    // Selecting the first row and extending to the last is what marks them all, but it moves the
    // cursor too. The old cursor is kept here and put back afterwards, or set to row 0 if there
    // was none; reveal_cursor is switched off so the table does not scroll to it.
    const auto cursor = list.cursor;
    list.select_index(0);
    list.extend_selection(rows - 1);
    list.cursor = cursor.value_or(0);
    list.reveal_cursor = false;
}

// Whether the primary button went down outside `place` in this frame.
bool sftp_screen_pressed_outside(ui_toolkit::Ui& ui, ui_toolkit::Rect place) {
    // The events are only looked at, not consumed, so the press that ends the typing still reaches
    // the row or button under it.
    return std::ranges::any_of(ui.input().events(), [&](const ui_toolkit::Event& event) {
        const auto* press = std::get_if<ui_toolkit::PointerButtonEvent>(&event);
        return press && press->pressed && press->button == ui_toolkit::PointerButton::Primary &&
               !place.contains(press->pos);
    });
}

void sftp_screen_path_row(ui_toolkit::Ui& ui, SftpState& state, SftpPane pane, ui_toolkit::Rect row, bool session,
                   std::vector<SftpScreenAction>& actions) {
    const bool local = pane == SftpPane::Local;
    SftpPaneState& side = state.pane(pane);
    // Centres the 34-high buttons in the row: for a row from 40 to 82 the centre is 61 and they
    // start at 44, with 4 points free above and below.
    const float top = row.center().y - 17;
    float x = row.min.x;
    const bool can_change = local || session;
    if (sftp_screen_row_icon(ui, x, top, vorlinth_app_widgets::AppIcon::Back, "뒤로", !side.history.back.empty(),
                             "back"))
        actions.emplace_back(sftp_actions::History{pane, false});
    if (sftp_screen_row_icon(ui, x, top, vorlinth_app_widgets::AppIcon::Forward, "앞으로",
                             !side.history.forward.empty(), "forward"))
        actions.emplace_back(sftp_actions::History{pane, true});
    if (sftp_screen_row_icon(ui, x, top, vorlinth_app_widgets::AppIcon::FolderUp, "상위 폴더", true, "parent"))
        actions.emplace_back(sftp_actions::Parent{pane});
    if (sftp_screen_row_icon(ui, x, top, vorlinth_app_widgets::AppIcon::Refresh, "새로 고침", can_change, "refresh"))
        actions.emplace_back(sftp_actions::Refresh{pane});
    if (sftp_screen_row_icon(ui, x, top, vorlinth_app_widgets::AppIcon::FolderPlus, "새 폴더", can_change,
                             "new-folder")) {
        // The name is emptied so that the text of an earlier request does not come back. Setting
        // the side is what asks for the new folder; the row menu does the same.
        state.new_folder_name.clear();
        state.new_folder_side = pane;
    }
    x += 4;
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const ui_toolkit::Rect field = sftp_screen_rect(x, top, row.max.x, top + 34);
    ui.child(field, ui.make_id("path"), [&](ui_toolkit::Ui& inner) {
        // Enter and the focus are both read before the field is drawn, so they tell how the frame
        // began and do not depend on what the edit does with the events.
        const bool enter = std::ranges::any_of(inner.input().events(), [](const ui_toolkit::Event& event) {
            const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
            return key && key->pressed && key->key == ui_toolkit::Key::Enter;
        });
        const std::string hint = sftp_screen_text(local ? "로컬 폴더" : "원격 폴더");
        const ui_toolkit::Id id = inner.make_id("sftp-path-field");
        const bool had_focus = inner.has_focus(id);
        (void)kestrune_ui_kit::field::text_edit(inner,
                                                           {.text = side.path_text,
                                                            .id = id,
                                                            .hint = hint,
                                                            .label = hint,
                                                            .font = ui_toolkit::TextFormat{.size = 12},
                                                            .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                                            .width = field.width(),
                                                            .height = 34},
                                                           theme);
        // A single-line field keeps its focus on Enter and leaves the key to
        // the form around it: Enter while it had the focus goes to the path,
        // and the keyboard goes back to the lists.
        if (had_focus && enter) {
            // The action names only the pane; the typed text stays in the pane's `path_text`,
            // which the field edits directly.
            actions.emplace_back(sftp_actions::PathEntered{pane});
            inner.surrender_focus(id);
        }
        // Escape gives up the typing: the field shows the folder again.
        if (had_focus && inner.input().consume_key({}, ui_toolkit::Key::Escape)) {
            // The focus test stands before consume_key in the condition, so Escape is taken from
            // the queue only while the path is being typed and is otherwise left for the lists or
            // a menu.
            show_pane_folder_path(state, pane);
            inner.surrender_focus(id);
        }
        // A press anywhere else (a row of a list claims its press without
        // taking the focus) ends the typing too.
        if (inner.has_focus(id) && sftp_screen_pressed_outside(inner, field)) inner.surrender_focus(id);
    });
}

// The remote pane before a session: the search, the chip that drops the
// group filter, and the picker of saved hosts in a scroll area.
void sftp_screen_host_chooser(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect body, std::vector<SftpScreenAction>& actions) {
    SftpState& state = app.sftp;
    ui.child(body, ui_toolkit::Id::from("sftp-select-host-body"), [&](ui_toolkit::Ui& column) {
        column.set_spacing(4);
        vorlinth_app_widgets::search_field(column, state.host_search, sftp_screen_text("검색"), body.width(), 34);
        column.add_space(6);
        if (state.group_filter) {
            const ToolbarButtonSpec chip{.leading = kestrune_ui_kit::Icon::ChevronUp,
                                         .height = 28,
                                         .kind = kestrune_ui_kit::ButtonKind::Secondary};
            // A click drops the filter before the view below is worked out, so the full list of
            // hosts appears in the same frame.
            if (toolbar_button(column, chip, sftp_screen_text("모든 호스트"), true).clicked) state.group_filter.reset();
        }
        // Trimmed and lowered once, then given to both the view that counts the rows and the
        // picker that draws them: "  Web " becomes "web" for both. Two different queries would
        // make the scroll height disagree with the rows.
        const std::string query = kestrune_ui_kit::lower_text(vorlinth_domain::trim_ws(state.host_search));
        const auto& groups = app.vault_view.groups;
        const auto& hosts = app.vault_view.hosts;
        const SftpPickerView view = sftp_picker_view(groups, hosts, state.group_filter, query);
        // The scroll area needs its height before the rows are drawn, so it is added up here: a 24
        // heading and 44 for each row, with 8 more for the groups. Three hosts and two groups give
        // 24 + 132 + 24 + 88 + 8 = 276. A change to the row heights in sftp_host_picker has to be
        // made here too.
        float content = 24 + 44 * static_cast<float>(view.hosts.size()) + (view.empty_text ? 56 : 0);
        if (!view.groups.empty()) content += 24 + 44 * static_cast<float>(view.groups.size()) + 8;
        const ui_toolkit::Rect rest = column.available();
        column.scroll_area(ui_toolkit::Id::from("sftp-select-host"), rest, {rest.width(), content}, 18,
                           [&](ui_toolkit::Ui& list) {
                               if (auto host = sftp_host_picker(list, state.group_filter, query, groups, hosts))
                                   actions.emplace_back(sftp_actions::OpenHost{*host});
                           });
    });
}

// The head of a pane with a folder: its caption, on the remote pane the
// connected host and the disconnect button, then the actions bar.
// Returns true when the session was closed.
bool sftp_screen_pane_head(ui_toolkit::Ui& ui, DesktopApp& app, SftpPane pane, ui_toolkit::Rect head,
                           std::vector<SftpScreenAction>& actions) {
    SftpState& state = app.sftp;
    const bool local = pane == SftpPane::Local;
    const bool session = state.has_session();
    bool disconnect = false;
    // Replaced inside the child by the left edge of the space that is still free, so the actions
    // bar starts after the caption, the chip and the disconnect button, however wide they came
    // out.
    float x = head.min.x;
    ui.child(head, ui.make_id("sftp-pane-head").with(local ? 1u : 0u), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(8);
        pane_caption(row, sftp_screen_text(local ? "로컬" : "원격"));
        if (!local && session) {
            if (const auto& host_id = state.connected_host()) {
                const auto& hosts = app.vault_view.hosts;
                const auto host = std::ranges::find(hosts, *host_id, &vorlinth_vault_service::Host::id);
                // A connected host that is no longer in the vault just has no chip; the disconnect
                // button below is drawn all the same.
                if (host != hosts.end()) (void)host_chip(row, host->name);
            }
            disconnect = vorlinth_app_widgets::app_icon_button(row, vorlinth_app_widgets::AppIcon::Disconnect,
                                                               sftp_screen_text("연결 끊기"), true, 28, false)
                             .clicked;
        }
        x = row.available().min.x;
    });
    ui.child(sftp_screen_rect(x, head.min.y, head.max.x, head.max.y), ui.make_id("sftp-pane-actions").with(local ? 1u : 0u),
             [&](ui_toolkit::Ui& bar) { sftp_actions_bar(bar, state, pane, session, actions); });
    // Acted on only after both halves of the head are drawn, so they see the same session state.
    // The worker's handle is cancelled before the connection is marked as lost; a link without a
    // handle gets only the mark.
    if (disconnect) {
        if (state.link.handle) state.link.handle->cancel.cancel();
        mark_sftp_connection_lost(state, app.busy_text);
        // Tells sftp_screen_pane to stop, because the path row and list that follow were chosen
        // for a session that has just been given up.
        return true;
    }
    return false;
}

// What the row menu asked, for its pane.
void sftp_screen_row_events(SftpState& state, SftpPane pane, std::vector<SftpRowEvent>& events,
                            std::vector<SftpScreenAction>& actions) {
    const bool local = pane == SftpPane::Local;
    for (auto& event : events) {
        state.active_pane = pane;
        if (const auto* transfer = std::get_if<sftp_row_events::Transfer>(&event)) {
            // Selected first because the queued transfer works from the pane's selection and
            // carries no key of its own.
            state.pane(pane).list.select_key(transfer->key);
            if (local)
                actions.emplace_back(sftp_actions::UploadSelection{});
            else
                actions.emplace_back(sftp_actions::DownloadSelection{});
        } else if (const auto* rename = std::get_if<sftp_row_events::Rename>(&event)) {
            // Nothing is renamed here: the request is left in the state with its path, side and
            // present name. The delete below works the same way, and neither goes through the
            // action list.
            state.rename = SftpItemRequest{.path = rename->key, .remote = !local, .name = rename->name};
        } else if (const auto* remove = std::get_if<sftp_row_events::Delete>(&event)) {
            state.remove = SftpItemRequest{.path = remove->key, .remote = !local, .name = remove->name};
        } else if (std::holds_alternative<sftp_row_events::NewFolder>(event)) {
            state.new_folder_name.clear();
            state.new_folder_side = pane;
        } else if (std::holds_alternative<sftp_row_events::Refresh>(event)) {
            actions.emplace_back(sftp_actions::Refresh{pane});
        }
    }
    events.clear();
}

// The saved widths of a pane's columns, taken once into its list.
std::vector<vorlinth_desktop_prefs::SftpColumnPref>& sftp_screen_saved_columns(DesktopApp& app, SftpPane pane) {
    return pane == SftpPane::Local ? app.kept.sftp_local_columns : app.kept.sftp_remote_columns;
}

// From the top: a head of 40, the path row down to 82, the filter strip when it is open, the
// table, and a foot of 28 with the counts. The table takes what the others leave. The list's
// events are collected while it is drawn and applied once it is done.
void sftp_screen_pane(ui_toolkit::Ui& ui, DesktopApp& app, SftpPane pane, ui_toolkit::Rect p, std::vector<SftpScreenAction>& actions) {
    SftpState& state = app.sftp;
    SftpPaneState& side = state.pane(pane);
    const bool local = pane == SftpPane::Local;
    const bool session = state.has_session();
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect head = sftp_screen_rect(p.min.x + 12, p.min.y, p.max.x - 8, p.min.y + 40);
    // A remote pane without a session has no folder to show, so the host chooser takes all the
    // room under the caption and the rest of this function is skipped.
    if (!local && !session) {
        ui.child(head, ui.make_id("sftp-pane-head").with(0u), [&](ui_toolkit::Ui& row) {
            row.set_horizontal(true);
            pane_caption(row, sftp_screen_text("호스트 선택"));
        });
        sftp_screen_host_chooser(ui, app, sftp_screen_rect(p.min.x + 12, p.min.y + 40, p.max.x - 12, p.max.y - 12), actions);
        return;
    }
    if (sftp_screen_pane_head(ui, app, pane, head, actions)) return;
    sftp_screen_path_row(ui, state, pane, sftp_screen_rect(p.min.x + 6, p.min.y + 40, p.max.x - 8, p.min.y + 82), session,
                  actions);
    float list_top = p.min.y + 82;
    // The open filter takes 28 points and a gap of 8, so the table starts at 118 instead of 82.
    // Its text is stored in the pane and reaches the list through set_view in the next frame.
    if (sftp_filter_open(ui, state, pane)) {
        ui.child(sftp_screen_rect(p.min.x + 12, p.min.y + 82, p.max.x - 8, p.min.y + 110),
                 ui_toolkit::Id::from("sftp-pane-filter").with(local ? 1u : 0u),
                 [&](ui_toolkit::Ui& row) { (void)sftp_filter_box(row, side.filter_text); });
        list_top = p.min.y + 118;
    }
    const float list_bottom = p.max.y - 28;
    const bool active = state.active_pane == pane;
    kestrune_ui_kit::TableStyle style = kestrune_ui_kit::file_table_style(palette, active);
    style.row_height = sftp_screen_row_height(app.density);
    const std::vector<kestrune_ui_kit::TableColumn> columns = sftp_table_columns();
    // The saved widths are used only while the list has none. From then on the list's own widths
    // count, and sftp_screen copies them back to the preferences after a drag.
    if (side.list.model.column_widths.empty())
        side.list.model.column_widths = default_sftp_columns(sftp_screen_saved_columns(app, pane));
    // Written from the pane's state in each frame, so the header's mark cannot drift from the
    // order that set_view was given.
    side.list.model.sort = kestrune_ui_kit::SortKey{sftp_column_of_sort(side.sort), side.ascending};
    const SftpRowSource rows(side.list.model, palette);
    std::vector<kestrune_ui_kit::ListEvent> events;
    std::vector<SftpRowEvent> menu_events;
    // The table calls this while it is being drawn. The menu therefore only adds to `menu_events`;
    // changing the selection or the state from in here would alter the list under the table that
    // is showing it.
    const kestrune_ui_kit::RowMenu row_menu = [&](ui_toolkit::Ui& menu, std::optional<std::size_t> row) {
        const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
        const ui_toolkit::Id popup = ui_toolkit::Id::from("sftp-list").with(local ? 1u : 0u).with("row_menu");
        // The background has to be painted before the body to lie under it, when the body's size
        // is not known yet. It takes the rectangle the popup had last time; with none known, no
        // background is painted.
        if (auto last = menu.last_area_rect(popup)) menu.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(menu, popup, [&](ui_toolkit::Ui& body) {
            sftp_row_menu(body, side.list, row, local, menu_events);
        });
    };
    const ui_toolkit::Rect list_rect = sftp_screen_rect(p.min.x, list_top, p.max.x, list_bottom);
    ui.child(list_rect, ui.make_id("sftp-pane-list"), [&](ui_toolkit::Ui& inner) {
        inner.set_spacing(0);
        kestrune_ui_kit::TableSpec spec{.id = ui_toolkit::Id::from("sftp-list").with(local ? 1u : 0u),
                                        .columns = columns,
                                        .style = &style,
                                        .edge_hint = sftp_screen_text("끌어서 열 폭 조절 · 더블클릭하면 기본 폭"),
                                        .reset_widths_label = sftp_screen_text("열 폭 기본값으로")};
        // The events are taken out and handled below, after the table is finished with the model
        // they refer to.
        events = kestrune_ui_kit::show_table(spec, inner, rows, side.list.model, nullptr, &row_menu).events;
    });
    bool preview = false;
    sftp_screen_list_events(state, pane, events, actions, preview);
    // Runs after all the list's events, because quick_preview reads the active pane and its
    // primary selection, and those events may have changed both.
    if (preview) quick_preview(app);
    sftp_screen_row_events(state, pane, menu_events, actions);
    auto painter = ui.painter();
    const float ppp = ui.pixels_per_point();
    // Rounded to whole physical pixels so that the line, one pixel thick, stays sharp. With 1.5
    // pixels to a point and a list ending at 101, 101.5 * 1.5 = 152.25 goes to pixel 152, which is
    // 101.33 points.
    const float line_y = std::round((list_bottom + 0.5f) * ppp) / ppp;
    painter.line({p.min.x, line_y}, {p.max.x, line_y}, {1.0f / ppp, palette.border});
    const std::string counts = sftp_counts_line(side.list.counts(), state.show_hidden);
    sftp_screen_label(ui, {p.min.x + 12, list_bottom + 1}, counts, 12, palette.text_muted, true, 27);
    // The counts above are painted as plain text with no widget behind them; this gives
    // accessibility tools the same string as a label.
    ui.describe(ui.make_id("sftp-pane-count").with(local ? 1u : 0u), ui_toolkit::AccessRole::Label, counts,
                sftp_screen_rect(p.min.x + 12, list_bottom + 1, p.max.x - 12, p.max.y));
    // Files dragged over the window would go into this folder: only a
    // connected remote pane invites the drop, below its header strip.
    if (!local && session && !ui.input().hovered_files().empty())
        drop_overlay(ui, sftp_screen_rect(p.min.x, list_top + 28, p.max.x, list_bottom), palette);
}

void sftp_screen_switch_tabs(ui_toolkit::Ui& ui, SftpState& state, ui_toolkit::Rect c) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // One point between the tabs is left for the separator. A width of 401 gives 200 and 200; a
    // width of 400 gives 199 to the first, and the second runs to the right edge and takes 200.
    const float half = std::floor((c.width() - 1) / 2);
    const ui_toolkit::Rect tabs[2] = {sftp_screen_rect(c.min.x, c.min.y, c.min.x + half, c.min.y + 28),
                                      sftp_screen_rect(c.min.x + half + 1, c.min.y, c.max.x, c.min.y + 28)};
    auto painter = ui.painter();
    for (std::size_t i = 0; i < 2; ++i) {
        const SftpPane pane = i == 0 ? SftpPane::Local : SftpPane::Remote;
        const bool active = state.active_pane == pane;
        const ui_toolkit::Id id = ui_toolkit::Id::from("sftp-switch").with(static_cast<std::uint64_t>(i));
        const auto response = ui.interact(tabs[i], id, ui_toolkit::Sense::clickable());
        const ui_toolkit::Rect fill = ui_toolkit::Rect{{tabs[i].min.x + 2, tabs[i].min.y + 3}, {tabs[i].max.x - 2, tabs[i].max.y - 3}};
        if (active)
            painter.rect(fill, 6, palette.accent_soft);
        else if (response.hovered)
            painter.rect(fill, 6, palette.bg_hover);
        const std::string label = sftp_screen_text(i == 0 ? "로컬" : "원격");
        auto galley = ui.layout(
            ui_toolkit::TextJob::simple(label, {.size = 13, .color = active ? palette.text : palette.text_muted}));
        painter.text(tabs[i].center() - galley->size / 2, galley);
        ui.describe_selectable(id, ui_toolkit::AccessRole::Button, label, active, tabs[i]);
        // The page draws the active pane after these tabs, so a click shows the other pane in the
        // same frame.
        if (response.clicked) state.active_pane = pane;
    }
    const float ppp = ui.pixels_per_point();
    const float x = std::round((tabs[0].max.x + 0.5f) * ppp) / ppp;
    painter.line({x, c.min.y + 6}, {x, c.min.y + 22}, {1.0f / ppp, palette.separator});
}

// Whether a pointer button is held, followed through the frames' presses
// and releases: a column width is saved once the drag let go.
bool sftp_screen_pointer_held(ui_toolkit::Ui& ui) {
    // The reference points into the interface's memory, so the value lasts from frame to frame.
    // The function has to run in each frame: a press or release in a frame that skipped it would
    // be missed. Any button counts, and the last event of a frame decides.
    bool& held = ui.memory().get_or(ui_toolkit::Id::from("sftp-pointer-held"), false);
    for (const auto& event : ui.input().events())
        if (const auto* press = std::get_if<ui_toolkit::PointerButtonEvent>(&event)) held = press->pressed;
    return held;
}

// The running transfer and the session's jobs at the foot of the page,
// between `left` and `right` and ending at `bottom`, while there is anything
// to show; the top of the band it takes (`bottom` when none). Below the
// panes, so that the lists never move under the pointer when it comes, grows
// or goes: only their foot does. The band is as high as its content was
// last drawn; a change is laid out again at once.
float sftp_screen_transfer_area(ui_toolkit::Ui& ui, SftpState& state, float left, float right, float bottom,
                                std::vector<SftpScreenAction>& actions) {
    std::vector<vorlinth_sessions::SharedTransfer> jobs;
    if (state.link.handle) jobs = vorlinth_sessions::sftp_transfers(*state.link.handle);
    // Counted before the early return below, so the number falls to zero when the jobs are gone or
    // there is no handle, and does not keep its last value.
    state.unfinished_jobs = static_cast<std::uint64_t>(std::ranges::count_if(jobs, [](const auto& job) {
        return !vorlinth_sessions::is_finished(job->snapshot().status);
    }));
    const ui_toolkit::Id height_key = ui_toolkit::Id::from("sftp-transfer-area").with("height");
    if (!state.current_transfer && jobs.empty()) {
        // Forgets the height, so the next band is measured from nothing and does not reserve the
        // room of one that is gone.
        ui.memory().insert(height_key, 0.0f);
        return bottom;
    }
    const float last = ui.memory().get_or<float>(height_key, 0.0f);
    // With `bottom` at 800 and a last height of 60, the band starts at 740 and may run on to 1200.
    // If its content now needs 100, that is stored and the frame is laid out again, this time
    // starting at 700.
    const ui_toolkit::Rect room = sftp_screen_rect(left, bottom - last, right, bottom + kSftpTransferAreaMost);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect used = ui.child(room, ui_toolkit::Id::from("sftp-transfer-area"), [&](ui_toolkit::Ui& area) {
        area.set_spacing(8);
        if (state.current_transfer) transfer_activity_line(area, *state.current_transfer, state.unfinished_jobs);
        if (jobs.empty()) return;
        // The frame is drawn under the list once the list tells its height.
        const ui_toolkit::Rect frame = area.available();
        auto background = area.painter();
        // Keeps a place in the painting order ahead of the job rows. The box is put there once its
        // height is known and so lies under them, though it is made after them.
        const std::size_t slot = background.reserve();
        const auto list_used = area.child(frame.expand(-8), area.make_id("jobs"), [&](ui_toolkit::Ui& inner) {
            if (auto retry = transfer_job_list(inner, jobs, palette))
                actions.emplace_back(sftp_actions::RetryTransfer{*retry});
        });
        const ui_toolkit::Rect box{frame.min, {frame.max.x, list_used.max.y + 8}};
        background.replace(slot, ui_toolkit::RectShape{.rect = kestrune_ui_kit::snap_rect(box, area.pixels_per_point()),
                                                       .fill = palette.bg_surface,
                                                       .stroke = {.width = 1, .color = palette.border}});
        // The list was drawn in a child inset by 8, so the full box is claimed here; the used
        // height measured below then includes the lower margin.
        area.allocate({frame.width(), box.height()});
    });
    // Measured from the top of the room, so the result is the content's own height and does not
    // depend on where the band was placed.
    const float measured = std::max(0.0f, used.max.y - room.min.y);
    // The half-point tolerance keeps a rounding difference from asking for another layout again
    // and again.
    if (std::abs(measured - last) > 0.5f) {
        ui.memory().insert(height_key, measured);
        ui.request_discard();
    }
    // Still the old height, so that the panes end where this pass drew the band. After a change
    // the pass is discarded, and the next one returns the new top.
    return bottom - last;
}

void sftp_screen_run_actions(ui_toolkit::Ui& ui, DesktopApp& app, std::vector<SftpScreenAction>& actions) {
    // Runs in the order the actions were queued. Navigation is tried first and returns true for
    // what it handled; the branches below take the transfers and the opening of a host.
    for (auto& action : actions) {
        if (run_sftp_navigation_action(app, action)) continue;
        if (std::holds_alternative<sftp_actions::UploadSelection>(action)) {
            upload_sftp_selection(app);
        } else if (std::holds_alternative<sftp_actions::DownloadSelection>(action)) {
            download_sftp_selection(app);
        } else if (const auto* dropped = std::get_if<sftp_actions::UploadDropped>(&action)) {
            upload_dropped_files(app, dropped->paths);
        } else if (const auto* retry = std::get_if<sftp_actions::RetryTransfer>(&action)) {
            retry_sftp_job(app, retry->job);
        } else if (const auto* open = std::get_if<sftp_actions::OpenHost>(&action)) {
            // The host has to be selected first: the call that follows gets only the app and not
            // the host of the action.
            app.selected_host = open->host;
            open_sftp_for_selected_host(app, session_gui_context(ui));
        }
    }
}

}  // namespace

// Hands the keyboard to the lists once the way is free. A request on another page is dropped,
// while one held up by a dialog or an open menu stays set and is tried again at the next call.
void take_sftp_focus_request(DesktopApp& app, ui_toolkit::Ui& ui) {
    SftpState& state = app.sftp;
    if (!state.focus_requested) return;
    if (!app.current_tab.is<DesktopTab::Sftp>()) {
        state.focus_requested = false;
        return;
    }
    // A menu the press opened (a row's own menu) keeps the keys it moves
    // through; the grant waits for it, as for a dialog.
    if (app.any_modal_open() || !ui.open_popups().empty()) return;
    // Whatever widget has the focus must give it up, or the next frame of sftp_screen would see it
    // and take the keyboard from the lists again.
    if (const auto focused = ui.focused()) ui.surrender_focus(*focused);
    state.lists_have_keyboard = true;
    state.focus_requested = false;
}

void sftp_screen(ui_toolkit::Ui& ui, DesktopApp& app) {
    SftpState& state = app.sftp;
    // Lives for one frame. The parts of the page add to it while they are drawn, and it is run
    // once at the end, so no folder or session changes halfway through the drawing.
    std::vector<SftpScreenAction> actions;
    const ui_toolkit::Rect area = ui.max_rect();
    // Come to from another page (whose widget may hold the focus), the page
    // asks for the keyboard.
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("sftp-page-shown"))) state.focus_requested = true;
    // A focused widget takes the keyboard from the lists; only take_sftp_focus_request gives the
    // mark back.
    if (ui.focused()) state.lists_have_keyboard = false;
    sftp_screen_history_buttons(ui, state, actions);
    // F3 previews from anywhere; Space only while no widget has the focus,
    // so a field still types it.
    bool preview = ui.input().consume_key({}, ui_toolkit::Key::F3);
    // Space is tried only if F3 did not already ask, so both keys in one frame give one preview
    // and the Space stays in the queue.
    if (!preview && !ui.focused()) preview = ui.input().consume_key({}, ui_toolkit::Key::Space);
    if (preview) quick_preview(app);
    // Taken here, whatever pane the pointer is over: the drop is for the
    // remote folder, and its upload runs with the frame's other actions.
    if (std::vector<std::string> dropped = ui.input().take_dropped_files(); !dropped.empty())
        actions.emplace_back(sftp_actions::UploadDropped{{dropped.begin(), dropped.end()}});
    const float header_height = sftp_page_header_height(ui, area.width());
    sftp_page_header(ui, app, sftp_screen_rect(area.min.x, area.min.y, area.max.x, area.min.y + header_height));
    ui.set_spacing(0);
    // A new listing is put in before set_view runs below, so it is filtered and sorted in the
    // frame it arrives. Both come ahead of the keys, which then move through the rows that will be
    // drawn.
    sftp_screen_local_listing(ui, state);
    for (auto& side : state.panes)
        side.list.set_view(side.filter_text, state.show_hidden,
                           side.sort, side.ascending);
    // An open menu takes Escape and the arrows for itself: the list would
    // otherwise clear its selection and leave the menu open.
    const bool lists_take_keys = (state.lists_have_keyboard || !ui.focused()) && !app.any_modal_open() &&
                                 ui.open_popups().empty() &&
                                 (state.active_pane == SftpPane::Local || state.has_session());
    if (lists_take_keys) {
        SftpPaneState& active = state.pane(state.active_pane);
        // F2 is consumed even with nothing selected; a rename request is made only when there is a
        // primary entry. The branches exclude each other, so F2 or Ctrl+A keeps the list's own
        // keys from being handled in that frame.
        if (ui.input().consume_key({}, ui_toolkit::Key::F2)) {
            if (const auto primary = active.list.selection().primary)
                state.rename = SftpItemRequest{.path = primary->path,
                                               .remote = state.active_pane == SftpPane::Remote,
                                               .name = primary->name};
        } else if (ui.input().consume_key(ui_toolkit::Modifiers::with_ctrl(), ui_toolkit::Key::A)) {
            sftp_screen_select_all(active.list.model);
        } else {
            const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
            const SftpRowSource rows(active.list.model, palette);
            // Handled before the panes are drawn, so a moved cursor shows in this frame. The row
            // source is made just for this call; sftp_screen_pane makes its own to paint with.
            const auto events = active.list.model.handle_keyboard(ui.input(), rows);
            bool preview = false;
            sftp_screen_list_events(state, state.active_pane, events, actions, preview);
            if (preview) quick_preview(app);
        }
    }
    // The transfer band's top, with the page's 16-point foot below it and
    // 8 points between it and the panes.
    const float transfer_top =
        sftp_screen_transfer_area(ui, state, area.min.x + 16, area.max.x - 16, area.max.y - 16, actions);
    // With the page ending at 800 and no band, the top comes back as 784 and the panes' area runs
    // to 800, so their box ends at 784. A band 60 high has its top at 724: the area ends at 732
    // and the box at 716, which leaves the 8 points between.
    const float panes_bottom = transfer_top < area.max.y - 16 ? transfer_top + 8 : area.max.y;
    const ui_toolkit::Rect r = sftp_screen_rect(area.min.x, area.min.y + header_height, area.max.x, panes_bottom);
    ui_toolkit::Rect c = sftp_screen_rect(r.min.x + 16, r.min.y, r.max.x - 16, r.max.y - 16);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // Decided by the width of the whole screen rectangle and not by the area this page was given.
    const bool split = sftp_split_mode(ui.screen_rect().width());
    if (!split) {
        sftp_screen_switch_tabs(ui, state, c);
        // The box starts below the tabs, so the background, the border and the pane all leave them
        // uncovered.
        c.min.y += 28;
    }
    ui.painter().rect(c, 8, palette.bg_surface);
    const auto draw_pane = [&](SftpPane pane, ui_toolkit::Rect rect) {
        const bool local = pane == SftpPane::Local;
        ui.child(rect, ui_toolkit::Id::from("sftp-pane").with(local ? 1u : 0u),
                 [&](ui_toolkit::Ui& inner) { sftp_screen_pane(inner, app, pane, rect, actions); });
    };
    // One point inside the box, which keeps the panes off its border.
    const ui_toolkit::Rect inner = c.expand(-1);
    if (split) {
        const vorlinth_app_widgets::Splitter splitter{.value_min = 0.25f,
                                                      .value_max = 0.75f,
                                                      .id = ui_toolkit::Id::from("sftp-split"),
                                                      .default_value = 0.5f,
                                                      .first_min = 280,
                                                      .second_min = 280,
                                                      .mode = vorlinth_app_widgets::SplitMode::Fraction};
        const vorlinth_app_widgets::SplitPanel panel{
            .minimum = 0.25f, .maximum = 0.75f, .id = ui_toolkit::Id::from("sftp-split"), .default_width = 0.5f};
        // Put in range before it is used, since a stored preference may hold any number. It is
        // done again after a drag, before saving.
        app.panels.sftp_split = sftp_split_fraction(app.panels.sftp_split);
        const float position = panel.stored_width(ui, app.panels.sftp_split);
        const vorlinth_app_widgets::SplitRects rects = splitter.handle_rect(inner, position);
        draw_pane(SftpPane::Local, rects.first);
        draw_pane(SftpPane::Remote, rects.second);
        // Shown after both panes, so the handle lies over them. The rectangles were already worked
        // out, so a move made here reaches the panes in the next frame.
        const auto moved = panel.show(ui, splitter, inner, app.panels.sftp_split, palette.border, palette.accent,
                                      kestrune_ui_kit::widget_theme(palette));
        // Saved only when the drag ends, so the preferences are not written in each frame of it.
        if (moved.finished) {
            app.panels.sftp_split = sftp_split_fraction(app.panels.sftp_split);
            (void)app.save_prefs();
        }
    } else {
        draw_pane(state.active_pane, inner);
    }
    // Painted after the panes, so that nothing drawn in them covers the border.
    ui.painter().rect(c, 8, ui_toolkit::Color{}, {1, palette.border});
    ui.mark_used(sftp_screen_rect(c.min.x, c.min.y, c.max.x, c.max.y + 16));
    // Runs when the panes are fully drawn: an action may replace the listing or the session that
    // the drawing code was still reading.
    sftp_screen_run_actions(ui, app, actions);
    // Called on its own line and not inside the condition, where a false `columns_changed` would
    // skip it and lose a press.
    const bool held = sftp_screen_pointer_held(ui);
    // While a column is dragged the flag is set but the button is held, so nothing is written; the
    // first frame after the release saves. Both lists are stored, whichever of them changed.
    if (state.columns_changed && !held) {
        state.columns_changed = false;
        app.kept.sftp_local_columns = sftp_column_prefs(state.local_list().model.column_widths);
        app.kept.sftp_remote_columns = sftp_column_prefs(state.remote_list().model.column_widths);
        (void)app.save_prefs();
    }
}

}  // namespace vorlinth_desktop
