// The session rail's pages: snippets, session information, monitoring and
// display settings.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/font_controls.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_app_widgets/terminal_choices.hpp"
#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_app_widgets/theme_preset_picker.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/library/builtin_snippets.hpp"
#include "vorlinth_desktop/library/snippet_catalog.hpp"
#include "vorlinth_desktop/library/snippet_rows.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"
#include "vorlinth_desktop/monitoring/session_monitor_panel.hpp"
#include "vorlinth_desktop/sessions/connection_overlay.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/sessions/session_rail.hpp"
#include "vorlinth_desktop/sessions/snippet_targets.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"
#include "vorlinth_desktop/settings/terminal_theme_choices.hpp"
#include "vorlinth_desktop/sftp/sftp_session_opening.hpp"
#include "vorlinth_desktop/shell/shell_utilities.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// The cursor shape's combo box.
constexpr float kRailCursorComboWidth = 120;

// Lays text out wrapped to the room left and allocates the whole row width, so the next label
// starts below it even when the text is short. The returned rectangle covers that row, not just
// the glyphs; card_text hands it to the accessibility description.
Rect page_label(Ui& ui, std::string text, ui_toolkit::TextFormat format) {
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::move(text), std::move(format));
    // Kept at 1 or more, so a rail with no width left still gives the layout a positive wrap
    // width.
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(job);
    const Rect rect = ui.allocate({std::max(ui.available().width(), galley->size.x), galley->size.y});
    ui.painter().text(rect.min, galley);
    return rect;
}

// A card's text, also told to assistive tools.
void card_text(Ui& ui, std::string_view text, ui_toolkit::TextFormat format) {
    const Rect rect = page_label(ui, std::string(text), std::move(format));
    // The id comes from the text itself, so two equal texts described under one Ui would share an
    // id.
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

// One label and value of the information card. The flags steer session_info_card: `monospace`
// picks the value's font and size, `state` paints it in the session's state colour, and `title`
// puts it under its label at any width.
struct InfoRow {
    std::string label;
    std::string value;
    bool monospace = false;
    bool state = false;
    bool title = false;
};

// Builds the card's rows afresh from the session and the app's settings; nothing is kept between
// calls, so the elapsed time follows the clock each time this runs.
std::vector<InfoRow> info_rows(const DesktopApp& app, const vorlinth_sessions::TerminalSession& session) {
    // Wall-clock time in milliseconds since the epoch, the unit of started_at_ms, because the
    // elapsed row is worked out from the two together.
    const auto now_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::vector<InfoRow> rows;
    rows.push_back({vorlinth_i18n::translate_current("종류"),
                    session.is_local ? vorlinth_i18n::translate_current("로컬") : std::string("SSH")});
    // The title the terminal's screen reports. The row is left out while it is empty; otherwise it
    // is monospace and flagged as a title, so a long one wraps below its label instead of being
    // cut to one row.
    const std::string_view reported = session.screen.title();
    if (!reported.empty())
        rows.push_back({vorlinth_i18n::translate_current("제목"), std::string(reported), true, false, true});
    // The last two values are monospace = false and state = true: this is the row that takes the
    // state colour.
    rows.push_back({vorlinth_i18n::translate_current("상태"),
                    vorlinth_i18n::translate_current(session_state_text(session.status)), false, true});
    const auto started = static_cast<std::int64_t>(session.started_at_ms);
    // The timestamp formatter is given seconds, hence the division: 90500 ms becomes 90 s, the
    // remainder dropped. The elapsed row below keeps milliseconds for both of its arguments.
    rows.push_back({vorlinth_i18n::translate_current("시작"), format_short_timestamp(started / 1000), true});
    rows.push_back({vorlinth_i18n::translate_current("경과"), session_elapsed_text(now_ms, started), true});
    // The scrollback setting shared by the app's terminals, not the number of lines this session
    // holds.
    rows.push_back({vorlinth_i18n::translate_current("스크롤백"),
                    vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} 줄",
                                                 std::to_string(app.session_registry.terminal.scrollback))});
    // Read from the vault view, so it tells whether recording is on for the app, not whether this
    // one session has a log.
    rows.push_back({vorlinth_i18n::translate_current("세션 로그"),
                    vorlinth_i18n::translate_current(app.vault_view.recording_enabled() ? "기록 중" : "꺼짐")});
    return rows;
}

// Paints each row in one of two shapes: label and value side by side when there is room, else the
// label above a value that may wrap. The caller measures the result to learn the card's height.
void session_info_card(Ui& ui, const kestrune_ui_kit::Palette& palette, const std::vector<InfoRow>& rows,
                       ui_toolkit::Color state_color) {
    ui.set_spacing(6);
    const float width = ui.available().width();
    for (const InfoRow& row : rows) {
        const ui_toolkit::TextFormat label{.size = 12, .color = palette.text_muted};
        const ui_toolkit::TextFormat value{
            .family = row.monospace ? ui_toolkit::monospace_family : ui_toolkit::proportional_family,
            .size = row.monospace ? 12.0f : 13.0f,
            .color = row.state ? state_color : palette.text};
        // From 240 up, the label has a 96-wide column and the value at least 240 - 96 = 144. Below
        // that the value column would get too narrow, so the pair is stacked. Title rows are
        // stacked whatever the width.
        if (width >= 240 && !row.title) {
            const Rect line = ui.allocate({width, 18});
            auto label_galley = ui.layout(ui_toolkit::TextJob::simple(row.label, label));
            ui_toolkit::TextJob value_job = ui_toolkit::TextJob::simple(row.value, value);
            value_job.wrap_width = std::max(1.0f, width - 96);
            // The allocated line is 18 high, so a second row of the value would run into the next
            // line.
            value_job.max_rows = 1;
            auto value_galley = ui.layout(value_job);
            auto painter = ui.painter();
            painter.text({line.min.x, line.center().y - label_galley->size.y / 2}, label_galley);
            painter.text({line.min.x + 96, line.center().y - value_galley->size.y / 2}, value_galley);
        } else {
            page_label(ui, row.label, label);
            page_label(ui, row.value, value);
        }
    }
}

// One shortcut row: icon, label and a chevron; whether it acted.
bool rail_action_row(Ui& ui, const kestrune_ui_kit::Palette& palette, vorlinth_app_widgets::AppIcon icon,
                     std::string_view label) {
    const Rect rect = ui.allocate({ui.available().width(), 32});
    // The id is made from the untranslated label, so it stays the same when the interface language
    // changes. Rows under one Ui therefore need different labels.
    const ui_toolkit::Id id = ui.make_id(label);
    const auto response = ui.interact(rect, id, ui_toolkit::Sense::focusable());
    const bool focused = ui.has_focus(id);
    auto painter = ui.painter();
    // Keyboard focus gets the same background as the pointer, so someone moving by keys can see
    // which row Enter or Space will act on.
    if (response.hovered || focused) painter.rect(rect, 6, palette.bg_hover);
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter,
                                         Rect::from_min_size({rect.min.x + 4, rect.center().y - 8}, {16, 16}), icon,
                                         palette.text_muted);
    auto galley = ui.layout(
        ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current(label), {.size = 13, .color = palette.text}));
    painter.text({rect.min.x + 28, rect.center().y - galley->size.y / 2}, galley);
    // The chevron is 14 wide and ends 18 short of the row's right edge.
    kestrune_ui_kit::paint_icon(ui.ctx(), painter,
                                Rect::from_min_size({rect.max.x - 18 - 14, rect.center().y - 7}, {14, 14}),
                                kestrune_ui_kit::Icon::ChevronRight, palette.text_faint);
    ui.describe(id, ui_toolkit::AccessRole::Button, vorlinth_i18n::translate_current(label), rect);
    // A click returns at once without touching the keyboard. Enter and Space are consumed just
    // while this row has focus, so an unfocused row leaves them to whatever else reads keys in the
    // frame.
    return response.clicked || (focused && (ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Enter) ||
                                            ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Space)));
}

// One 36-high row: the label, then the control in a cell `control_width` wide.
void rail_setting_row(Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view label, float control_width,
                      const std::function<void(Ui&)>& control) {
    const float width = ui.available().width();
    const Rect row = ui.allocate({width, 36});
    // The label keeps to its cell, cut short when the row is narrow.
    ui_toolkit::TextJob job =
        ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current(label), {.size = 13, .color = palette.text});
    // The label gets what the control and a gap of 12 leave: with a row of 300 and a control of
    // 180 that is 108. It never falls below 40, which the cell below respects.
    job.wrap_width = std::max(40.0f, width - control_width - 12);
    job.max_rows = 1;
    auto galley = ui.layout(job);
    ui.painter().text({row.min.x, row.center().y - galley->size.y / 2}, galley);
    // Normally the cell is control_width wide at the right edge. In a narrow row it starts 40 in,
    // after the label's minimum: with a row of 200 and a control of 180 it starts at 40, not 20,
    // and is 160 wide. The control may thus get less than the width it asked for.
    const Rect cell{{std::max(row.max.x - control_width, row.min.x + 40), row.min.y}, row.max};
    ui.child(cell, ui.make_id(label), [&](Ui& inner) {
        inner.set_horizontal(true);
        inner.set_spacing(0);
        control(inner);
    });
}

// The host's own theme preference in the data file, no longer taken from
// its group; a failure shows on the status line.
void rail_store_host_theme(DesktopApp& app, const Uuid& id, std::uint8_t theme) {
    // Without an open store there is nothing to write to, and a host missing from the vault view
    // has no settings to carry over; both cases return without a message.
    if (!app.store) return;
    const auto& hosts = app.vault_view.hosts;
    const auto found = std::ranges::find(hosts, id, &vorlinth_domain::Host::id);
    if (found == hosts.end()) return;
    // The store call takes the host's terminal settings together, so protocol, environment and
    // their inherit flags are passed back as they stand. Only the theme changes: its value is set
    // and its inheritance turned off. Leaving out the other flags would change what the host takes
    // from its group.
    auto stored = app.store->set_host_terminal_settings(
        id.hyphenated(), found->default_protocol, found->environment,
        static_cast<vorlinth_domain::HostTerminalTheme>(std::min<std::uint8_t>(theme, 4)),
        {.protocol = found->inherit_protocol, .environment = found->inherit_environment, .terminal_theme = false});
    // On failure the view is left as it is; the refresh below runs just after a successful write,
    // so that the lists show the new theme.
    if (!stored) {
        app.set_status(vorlinth_i18n::user_error_text(stored.error()), true);
        return;
    }
    app.refresh_vault_view();
}

// An icon button that reports itself disabled when it is.
bool rail_icon_button(Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view hover, bool enabled) {
    const auto response =
        vorlinth_app_widgets::app_icon_button(ui, icon, vorlinth_i18n::translate_current(hover), enabled, 28, false);
    // The flag given to the button governs how it looks and reacts; the accessibility tree is told
    // separately, under the id the button returned.
    if (!enabled) ui.mark_access_disabled(response.id);
    return response.clicked && enabled;
}

// The session's theme: a host's catalogue theme and own preference, else
// the session's own choice or the app's catalogue theme. What belongs to
// the preferences or the data file is written at once.
void rail_theme_choice(Ui& ui, DesktopApp& app, std::size_t index, bool tall) {
    auto& session = app.session_registry.sessions[index];
    auto& terminal = app.session_registry.terminal;
    // A host counts here when the session is remote and has a stored id. Local sessions and remote
    // ones without a host take the session-or-app path throughout this function.
    const std::optional<Uuid> host =
        !session.is_local && session.host_id ? session.host_id : std::optional<Uuid>{};
    // The catalogue theme now in force, empty when there is none. For a session without a host the
    // app's theme counts only while theme_choice is 0, which means following the app; with a
    // choice of its own the selection stays empty and the picker shows that choice.
    std::optional<std::string> selection;
    if (host) {
        if (const auto found = terminal.host_theme_catalogs.find(*host); found != terminal.host_theme_catalogs.end())
            selection = found->second;
    } else if (session.theme_choice == 0) {
        selection = terminal.theme_catalog_id;
    }
    // The picker edits `selection` in place, so the comparison with this copy is how a newly
    // picked preset is noticed. The return value reports a built-in choice separately.
    const std::optional<std::string> before = selection;
    const bool dark = theme_is_dark(static_cast<std::uint8_t>(app.theme), ui.viewport().system_theme);
    const auto choices =
        terminal_theme_pref_label(vorlinth_i18n::translate_current("앱 기본"), terminal, dark, true);
    const std::uint8_t picked = vorlinth_app_widgets::choose_terminal_theme_pref(
        ui, selection, session.theme_choice, choices, "rail-theme-catalog-search", tall);
    // Collected over both branches below, so that the preferences are saved at most once however
    // many of them changed.
    bool write_prefs = false;
    if (picked != vorlinth_app_widgets::kNoThemePref) {
        // A catalogue theme stored for the host is removed when a built-in one is picked, since
        // the lookup above would otherwise go on finding it. Preferences need saving only if there
        // was an entry to remove.
        if (host && terminal.host_theme_catalogs.erase(*host) > 0) write_prefs = true;
        session.theme_choice = picked;
        if (host) rail_store_host_theme(app, *host, picked);
    }
    // A preset picked for a session without a stored host becomes the app's
    // and the session follows the app again; a built-in choice stays the
    // session's own and leaves the app's theme as it is.
    if (selection != before) {
        // For a host, the preset is kept under its id in the preferences, while the built-in
        // choice above goes to the data file.
        if (host) {
            if (selection)
                terminal.host_theme_catalogs.insert_or_assign(*host, *selection);
            else
                terminal.host_theme_catalogs.erase(*host);
        } else if (selection) {
            terminal.theme_catalog_id = selection;
            session.theme_choice = 0;
        }
        write_prefs = true;
    }
    if (write_prefs) app.save_prefs();
}

}  // namespace

// Draws one snippet as a 28-high row, with its details below when `open` is set, and returns what
// the user asked for. It changes neither the expanded set nor a terminal itself: the caller
// carries the action out. Should several parts act in one frame, the last assignment wins.
std::optional<SnippetCardAction> snippet_card_view(Ui& ui, const kestrune_ui_kit::Palette& palette,
                                                   const SnippetCardView& view, bool open, bool has_targets) {
    std::optional<SnippetCardAction> action;
    // The row's own height: a taller region would centre the row in it.
    const Rect row = Rect::from_min_size(ui.available().min, {ui.available().width(), 28});
    ui.child(row, ui.make_id(view.key), [&](Ui& card) {
        card.set_horizontal(true);
        card.set_spacing(6);
        // The title takes what the tag and the two buttons leave.
        ui_toolkit::TextJob title_job =
            ui_toolkit::TextJob::simple(std::string(view.title), {.size = 13, .color = palette.text});
        title_job.wrap = false;
        title_job.max_rows = 1;
        const float tag = view.built_in ? 60 : 0;
        // Room for two 28-wide buttons, two gaps of 6, the tag and the title's padding of 8 on
        // each side. In a card of 300, an own snippet's title gets 300 - 56 - 12 - 16 = 216; a
        // built-in one gets 60 less, which has to hold the badge and its extra gap.
        title_job.wrap_width = std::max(1.0f, card.available().width() - 2 * 28 - 2 * 6 - tag - 16);
        const auto title_galley = card.layout(title_job);
        // As wide as the text plus its padding, not the whole remainder, so the hover background
        // hugs the title and the buttons follow it directly.
        const Rect title_rect = card.allocate({title_galley->size.x + 16, 28});
        // The plain word is enough as an id here because the enclosing child is keyed by the
        // snippet's key.
        const ui_toolkit::Id title_id = card.make_id("title");
        const auto title = card.interact(title_rect, title_id, ui_toolkit::Sense::focusable());
        if (title.hovered || card.has_focus(title_id)) card.painter().rect(title_rect, 6, palette.bg_hover);
        card.painter().text({title_rect.min.x + 8, title_rect.center().y - title_galley->size.y / 2}, title_galley);
        // Announced as a button whose selected state tells whether the details are open.
        card.describe_selectable(title_id, ui_toolkit::AccessRole::Button, std::string(view.title), open, title_rect);
        // The action carries its own copy of the key: the caller's key text lives for one turn of
        // its loop, while the action is run after it.
        if (title.clicked ||
            (card.has_focus(title_id) && (card.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Enter) ||
                                          card.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Space))))
            action = snippet_card::ToggleExpanded{std::string(view.key)};
        if (view.built_in) {
            auto badge = card.layout(ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current("기본 제공"),
                                                                 {.size = 11, .color = palette.text_faint}));
            const Rect cell = card.allocate({badge->size.x, 28});
            card.painter().text({cell.min.x, cell.center().y - badge->size.y / 2}, badge);
            card.describe(card.make_id("built-in"), ui_toolkit::AccessRole::Label,
                          vorlinth_i18n::translate_current("기본 제공"), cell);
        }
        // Running passes the script through normalize_snippet_text first; typing, below, hands it
        // over unchanged. Without a target both buttons are disabled and yield no action.
        if (rail_icon_button(card, vorlinth_app_widgets::AppIcon::Play, "실행", has_targets))
            action = snippet_card::RunText{normalize_snippet_text(view.script, true)};
        if (rail_icon_button(card, vorlinth_app_widgets::AppIcon::Paste, "터미널에 입력", has_targets))
            action = snippet_card::TypeText{std::string(view.script)};
    });
    // The child was placed at a rectangle without taking room in this Ui, so the same 28 are
    // allocated here. Without it the details, or the next card, would be drawn over the row.
    ui.allocate({ui.available().width(), 28});
    if (open) {
        if (!view.description.empty()) card_text(ui, view.description, {.size = 12, .color = palette.text_muted});
        script_preview(ui, view.script, true);
        ui.add_space(4);
        const Rect actions = Rect::from_min_size(ui.available().min, {ui.available().width(), 28});
        // The extra "actions" part keeps this strip's id apart from the title row's, which uses
        // the same key.
        ui.child(actions, ui.make_id(view.key).with("actions"), [&](Ui& strip) {
            if (auto chosen = snippet_row_actions(strip, view.title, view.script,
                                                  {.description = view.description, .edit_id = view.edit_id}))
                action = std::move(chosen);
        });
        ui.allocate({actions.width(), 28});
        ui.add_space(6);
    }
    return action;
}

// The session's facts, then shortcuts when it belongs to a stored host. `index` must name an
// existing session, since it is used unchecked.
void rail_info_page(Ui& ui, DesktopApp& app, std::size_t index, const kestrune_ui_kit::Palette& palette) {
    auto& session = app.session_registry.sessions[index];
    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate_current("세션"), false);
    const auto rows = info_rows(app, session);
    const ui_toolkit::Color state_color = session_state_color(session.status, palette);
    // The card's height is unknown until its rows are laid out, so it is drawn into all the room
    // left and the height it reports is allocated afterwards.
    const Rect card = ui.child(ui.available(), ui.make_id("session-info-card"),
                               [&](Ui& inner) { session_info_card(inner, palette, rows, state_color); });
    ui.allocate({ui.available().width(), card.height()});
    const auto& registry = app.session_registry;
    // The note needs all three: a live connection, selection mode on, and this session among the
    // selected ones.
    if (session.status == vorlinth_sessions::SessionState::Connected && registry.selection_mode &&
        std::ranges::find(registry.selected_sessions, session.session_id) != registry.selected_sessions.end())
        page_label(ui, vorlinth_i18n::translate_current("브로드캐스트 켜짐"), {.size = 12, .color = palette.warning});
    // What follows works on the stored host, so local sessions and those without a host id end
    // here.
    if (session.is_local || !session.host_id) return;
    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate_current("바로가기"), true);
    ui.set_spacing(0);
    // Decides the last row's icon and words as well as its action, so what the row says and what
    // it does cannot differ.
    const bool ended = session.status == vorlinth_sessions::SessionState::Closed ||
                       session.status == vorlinth_sessions::SessionState::Failed;
    // Held by value, so the steps after a reconnect or disconnect need not read it through the
    // session reference.
    const Uuid host = *session.host_id;
    // The first three results are stored and acted on after the fourth row, so that every row is
    // drawn in the frame in which one of them is clicked.
    const bool sftp = rail_action_row(ui, palette, vorlinth_app_widgets::AppIcon::Convert, "SFTP 열기");
    const bool edit = rail_action_row(ui, palette, vorlinth_app_widgets::AppIcon::Rename, "호스트 편집…");
    const bool logs = rail_action_row(ui, palette, vorlinth_app_widgets::AppIcon::History, "세션 로그 화면");
    if (rail_action_row(ui, palette,
                        ended ? vorlinth_app_widgets::AppIcon::Refresh : vorlinth_app_widgets::AppIcon::Disconnect,
                        ended ? "다시 연결" : "연결 끊기")) {
        if (ended)
            reconnect_session_action(app, ui, index, false);
        else
            disconnect_session_action(app, index);
    }
    // The SFTP browser and the host editor belong to screens of their own:
    // the rail selects the host and opens them.
    if (sftp) {
        // Set before the call, which is given no host and works on the selected one.
        app.selected_host = host;
        open_sftp_for_selected_host(app, session_gui_context(ui));
    }
    // The editor the host card's pencil opens, filled from the stored host.
    if (edit && !app.any_modal_open()) {
        // Filling the editor while another dialog is open is avoided by the check above; the click
        // is then ignored, and the selected host stays as it was.
        app.selected_host = host;
        load_host_into_editor(app, host);
    }
    if (logs) {
        app.current_tab = DesktopTab{};
        app.vault_section = VaultSection::Logs;
    }
}

void rail_monitoring_page(Ui& ui, DesktopApp& app, std::size_t index, bool has_stored_host,
                          const kestrune_ui_kit::Palette& palette) {
    const auto& host = app.session_registry.sessions[index].host_id;
    if (has_stored_host && host) {
        // A copy, because the panel is handed the whole app by reference while it uses the id.
        const vorlinth_domain::Uuid shown = *host;
        const float top = ui.available().min.y;
        const Rect used = ui.child(ui.available(), ui.make_id("rail-monitor"),
                                   [&](Ui& panel) { session_monitor_panel(app, shown, index, panel); });
        // Takes the height from the starting top to the lowest point the panel used, and never a
        // negative one, so content placed after it starts below.
        ui.allocate({ui.available().width(), std::max(used.max.y - top, 0.0f)});
        return;
    }
    page_label(ui, vorlinth_i18n::translate_current("연결된 SSH 세션을 선택하세요"),
               {.size = 13, .color = palette.text_muted});
}

// Display settings for one session. The font rows edit the host's own entry where it has one and
// the app's values otherwise; the behaviour rows edit the app's terminal settings, shared by all
// sessions.
void rail_display_page(Ui& ui, DesktopApp& app, std::size_t index, const kestrune_ui_kit::Palette& palette,
                       bool tall) {
    auto& session = app.session_registry.sessions[index];
    auto& terminal = app.session_registry.terminal;
    const bool has_stored_host = !session.is_local && session.host_id.has_value();
    // Points at the stored entry itself, so the pickers below change it in place. It stays null
    // for a session without a stored host and for a host without a font of its own.
    vorlinth_desktop_prefs::HostTerminalFont* entry = nullptr;
    if (has_stored_host)
        if (auto found = terminal.host_fonts.find(*session.host_id); found != terminal.host_fonts.end())
            entry = &found->second;
    // The value before the controls run, kept to tell whether they changed the entry.
    const std::optional<vorlinth_desktop_prefs::HostTerminalFont> before = entry ? std::optional(*entry) : std::nullopt;
    ui.set_spacing(0);
    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate_current("글꼴"), false);
    // The family: the host's own entry, else the app's, which is installed
    // at once when it changes.
    rail_setting_row(ui, palette, "글꼴", 180, [&](Ui& cell) {
        const auto choices = vorlinth_app_widgets::mono_font_choices(app.intake.terminal_fonts);
        // A host's own family is edited without asking for a font load here; only a change of the
        // app's family requests one.
        if (entry) {
            vorlinth_app_widgets::show_mono_font_picker(cell, "rail-host-font", 180, entry->family, choices);
        } else if (vorlinth_app_widgets::show_mono_font_picker(cell, "rail-term-font", 180, terminal.font_family,
                                                               choices)) {
            request_terminal_font(app.intake, cell, terminal.font_family);
        }
    });
    rail_setting_row(ui, palette, "글자 크기", 104, [&](Ui& cell) {
        vorlinth_app_widgets::show_font_size_stepper(cell, entry ? entry->size : terminal.font_size);
    });
    // Compares by value, so the preferences are not written on each frame the page is shown. With
    // no host entry the condition is false.
    if (entry && before && !(*entry == *before)) app.save_prefs();

    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate_current("동작"), true);
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    rail_setting_row(ui, palette, "드래그로 선택하면 복사", 34,
                     [&](Ui& cell) { kestrune_ui_kit::choice::switch_bare(cell, theme, terminal.copy_on_select); });
    rail_setting_row(ui, palette, "굵은 글자를 밝은 색으로", 34,
                     [&](Ui& cell) { kestrune_ui_kit::choice::switch_bare(cell, theme, terminal.bright_bold); });
    rail_setting_row(ui, palette, "커서 모양", kRailCursorComboWidth, [&](Ui& cell) {
        vorlinth_app_widgets::terminal_cursor_combo(cell, "rail-term-cursor", kRailCursorComboWidth, terminal.cursor);
    });
    ui.add_space(4);
    page_label(ui,
               vorlinth_i18n::translate_current(
                   "크기·복사 옵션은 설정 > 터미널과 같은 값입니다. 터미널에서 Ctrl+휠로도 크기를 바꿉니다."),
               {.size = 12, .color = palette.text_faint});

    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate_current("터미널 테마"), true);
    ui.add_space(4);
    rail_theme_choice(ui, app, index, tall);
}

// Draws the search field and two buttons, and reports whether stop was pressed. The interrupt is
// left to the caller; the new-snippet command is queued rather than run in the middle of drawing.
bool rail_snippet_toolbar(Ui& ui, DesktopApp& app, bool has_targets) {
    bool stop = false;
    ui.child(Rect::from_min_size(ui.available().min, {ui.available().width(), 28}), ui.make_id("snippet-toolbar"),
             [&](Ui& row) {
                 row.set_horizontal(true);
                 row.set_spacing(6);
                 vorlinth_app_widgets::search_field(row, app.snippet_search,
                                                    vorlinth_i18n::translate_current("스니펫 검색"),
                                                    rail_snippet_search_width(row.available().width()), 28);
                 stop = rail_icon_button(row, vorlinth_app_widgets::AppIcon::Stop, "실행 중단 (Ctrl+C)", has_targets);
                 // An empty form for a new snippet, whatever was edited before.
                 if (rail_icon_button(row, vorlinth_app_widgets::AppIcon::Plus, "새 스니펫", true))
                     queue_app_command(app, {.command = AppCommand::NewSnippet, .subject = SnippetTexts{}});
             });
    ui.allocate({ui.available().width(), 28});
    return stop;
}

float rail_snippet_search_width(float available) {
    // The 68 are the two 28-wide buttons and the two gaps of 6 beside them: 300 leaves 232 for the
    // field. A toolbar narrower than 68 gives 0 instead of a negative width.
    return std::max(0.0f, available - 68);
}

// The rails' source choice: 0 the user's own snippets, 1 the built-in list.
constexpr std::string_view kRailSnippetSourceId = "rail-snippet-source";

// The order is the stored choice's meaning: position 0 is the user's list, position 1 the built-in
// one.
std::array<std::string, 2> rail_snippet_source_labels() {
    return {vorlinth_i18n::translate_current("내 스니펫"), vorlinth_i18n::translate_current("기본 제공")};
}

float rail_snippet_source_width(Ui& ui) {
    return kestrune_ui_kit::choice::segmented_width(ui.ctx(), rail_snippet_source_labels(), 0);
}

void show_user_snippets_on_rails(ui_toolkit::Context& ctx) {
    // Written under the id and with the type the switch reads, so the switch shows the user's list
    // when it is next drawn.
    ctx.memory().insert(ui_toolkit::Id::from(kRailSnippetSourceId), std::size_t{0});
}

bool rail_snippet_source_switch(Ui& ui) {
    // Made from the constant rather than from this Ui, so every rail shares one choice, and
    // show_user_snippets_on_rails can reach it with just a context.
    const ui_toolkit::Id id = ui_toolkit::Id::from(kRailSnippetSourceId);
    // Defaults to the user's list and caps a remembered value at the last segment: 5 would become
    // 1.
    std::size_t selected = std::min<std::size_t>(ui.memory().get_or<std::size_t>(id, 0), 1);
    const auto labels = rail_snippet_source_labels();
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const float width = rail_snippet_source_width(ui);
    // `selected` is updated by the control, so the return below already reflects a click made in
    // this frame.
    if (kestrune_ui_kit::choice::segmented(ui, theme, labels, selected, width, 28)) ui.memory().insert(id, selected);
    return selected == 0;
}

void rail_snippets_page(Ui& ui, DesktopApp& app, std::size_t index) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto& sessions = app.session_registry.sessions;
    // The current target has to be set before the toolbar, which enables its stop button from the
    // target list. An index past the end, as when there is no session, clears it rather than
    // leaving an earlier one.
    if (index < sessions.size())
        app.snippet_targets.current = sessions[index].session_id;
    else
        app.snippet_targets.current.reset();
    const bool stop = rail_snippet_toolbar(ui, app, !snippet_target_sessions(app.snippet_targets, sessions).empty());
    // The byte 3 is what Ctrl+C sends; a terminal in its usual mode turns it into an interrupt for
    // the running program.
    if (stop) type_into_target_terminals(app, std::string(1, '\x03'));
    const float ppp = ui.pixels_per_point();
    // One unit of height is reserved, but the line is one physical pixel thick: at 2 pixels per
    // point that is 0.5. It reaches 14 past the content on both sides.
    const Rect separator = ui.allocate({ui.available().width(), 1});
    ui.painter().line({separator.min.x - 14, separator.center().y}, {separator.max.x + 14, separator.center().y},
                      {1.0f / ppp, palette.separator});
    ui.add_space(6);
    bool own = true;
    // Filled in by the target selector, which runs once per frame in one of two places depending
    // on the width, and needed by the cards further down. The selector must therefore be drawn
    // before them.
    bool has_targets = false;
    // The target goes under the source switch when both do not fit on one
    // row whole (longer words than Korean's, a narrow rail).
    constexpr float kRowGap = 6;
    const float row_width = ui.available().width();
    // With a switch of 150 and a selector of 120, the row needs 276: at 280 they share it, at 270
    // the selector moves to a row of its own.
    const bool one_row =
        rail_snippet_source_width(ui) + kRowGap + snippet_target_compact_width(app, ui) <= row_width;
    ui.child(Rect::from_min_size(ui.available().min, {row_width, 28}), ui.make_id("snippet-source-row"), [&](Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(kRowGap);
        own = rail_snippet_source_switch(row);
        if (one_row) has_targets = snippet_target_selector(app, row, true);
    });
    ui.allocate({row_width, 28});
    ui.add_space(kRowGap);
    if (!one_row) {
        ui.child(Rect::from_min_size(ui.available().min, {row_width, 28}), ui.make_id("snippet-target-row"),
                 [&](Ui& row) { has_targets = snippet_target_selector(app, row, true); });
        ui.allocate({row_width, 28});
        ui.add_space(kRowGap);
    }
    // The built-in catalogue takes the search text as typed and handles its own cards and actions,
    // so nothing below applies to it.
    if (!own) {
        builtin_snippet_catalog(app, ui, index, has_targets, app.snippet_search, true);
        return;
    }
    std::optional<SnippetCardAction> action;
    // Prepared once, outside the loop, since each snippet is matched against the same query.
    const std::string query = vorlinth_app_widgets::prepare_search_query(app.snippet_search);
    // Pointers into the vault view's list: they hold only as long as that list is not changed,
    // which is why no action runs while the cards are being drawn.
    std::vector<const vorlinth_vault_service::Snippet*> shown;
    for (const auto& snippet : app.vault_view.snippets)
        if (user_snippet_matches(snippet, query)) shown.push_back(&snippet);
    if (shown.empty()) {
        page_label(ui, vorlinth_i18n::translate_current("스니펫이 없습니다."),
                   {.size = 12, .color = palette.text_faint});
    } else {
        const auto& expanded = app.session_registry.terminal.snippet_expanded;
        for (const auto* snippet : shown) {
            const std::string id_text = snippet->id.hyphenated();
            const SnippetCardView view{.key = id_text,
                                       .title = snippet->name,
                                       .script = snippet->script,
                                       .description = snippet->description,
                                       .built_in = false,
                                       .edit_id = snippet->id};
            // Just one action survives the loop; if two cards acted in one frame, the later one
            // would replace the earlier.
            if (auto card = snippet_card_view(ui, palette, view, expanded.contains(id_text), has_targets))
                action = std::move(card);
        }
    }
    // Called after the loop, when the pointers and the expanded set are no longer in use, since it
    // receives the whole app. It is also called when no card acted, with an empty action.
    run_snippet_action(app, true, index, std::move(action));
}

}  // namespace vorlinth_desktop
