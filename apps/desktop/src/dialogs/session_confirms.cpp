/*
 * Asks for confirmation before a session action or a multi-line paste goes ahead. A pending action
 * is flattened into a request that holds session ids, and the modal looks those ids up in the
 * given session list on every call, so a session that has gone drops out of the dialog. The caller
 * keeps calling while a question is open: session actions report through a returned answer, pastes
 * by clearing the caller's optional. Both dialogs share one bounded scroll box and turn Enter off.
 * Disconnecting is left to the caller, with disconnect_order giving the order.
 */
#include <algorithm>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/dialog_pieces.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/dialogs/confirm_dialogs.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_sessions/session_lookup.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Ui;
using vorlinth_sessions::TerminalSession;

// The session list and the paste preview may grow to this height; beyond it they scroll.
constexpr float confirm_list_max_height = 240;

// Compares ids only, so a request that names the same id twice still matches that session just
// once in listed_session_indices.
bool action_names(const SessionActionRequest& action, const Uuid& id) {
    return std::ranges::find(action.sessions, id) != action.sessions.end();
}

// The heading, then the box with a bounded scroll area of `content_height`.
void confirm_scroll_box(Ui& ui, std::string_view id, float content_width, float content_height, float line_height,
                        const std::function<void(Ui&)>& content) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    framed_box(ui, std::string(id) + "-box", {.fill = palette.bg_inset, .stroke = palette.border, .radius = 6},
               [&](Ui& box) {
                   // Short content keeps its own height and long content stops at the limit: 90
                   // gives an area 90 high, 600 gives 240 with the rest reached by scrolling.
                   const float h = std::min(content_height, confirm_list_max_height);
                   const ui_toolkit::Rect area =
                       ui_toolkit::Rect::from_min_size(box.available().min, {box.available().width(), h});
                   // The scroll range takes the full content height, not h. The width is kept at 1
                   // or more so that empty content still has an extent.
                   box.scroll_area(box.make_id(id), area, {std::max(content_width, 1.0f), content_height}, line_height,
                                   content);
                   // The scroll area was placed by an explicit rectangle, so its room is claimed
                   // here for the frame to enclose it.
                   box.allocate(area.size());
               });
}

void paint_confirm_head_icon(ui_toolkit::Context& ctx, ui_toolkit::Painter& p, ui_toolkit::Rect r,
                             vorlinth_app_widgets::AppIcon icon, ui_toolkit::Color color) {
    vorlinth_app_widgets::paint_app_icon(ctx, p, r, icon, color);
}

}  // namespace

// --- Session actions ----------------------------------------------------------

SessionActionRequest session_action_request(const vorlinth_desktop::PendingSessionAction& pending) {
    // One overload for each kind of pending action. std::visit does not compile when an
    // alternative has no matching overload, so a newly added action has to be mapped here first.
    struct Visitor {
        SessionActionRequest operator()(const vorlinth_desktop::PendingSessionAction::Close& c) const {
            return {.kind = SessionActionKind::DisconnectSeveral, .sessions = c.sessions};
        }
        SessionActionRequest operator()(const vorlinth_desktop::PendingSessionAction::Disconnect& d) const {
            // A single session becomes a list of one, so the later steps handle lists only.
            return {.kind = SessionActionKind::DisconnectOne, .sessions = {d.session}};
        }
        SessionActionRequest operator()(const vorlinth_desktop::PendingSessionAction::Reconnect& r) const {
            // The trust_new_key choice travels with the request as 1 or 0; the other kinds leave
            // reconnect_flag at its default.
            return {.kind = SessionActionKind::ReconnectOne,
                    .sessions = {r.session},
                    .reconnect_flag = static_cast<std::uint8_t>(r.trust_new_key ? 1 : 0)};
        }
        SessionActionRequest operator()(const vorlinth_desktop::PendingSessionAction::Quit& q) const {
            // The SFTP row is added by the quit confirmation (quit_sftp_row),
            // which knows the browser's host.
            return {.kind = SessionActionKind::Quit, .sessions = q.sessions};
        }
        SessionActionRequest operator()(const vorlinth_desktop::PendingSessionAction::Broadcast& b) const {
            return {.kind = SessionActionKind::Broadcast, .sessions = b.sessions};
        }
    };
    return std::visit(Visitor{}, pending.action);
}

// Gives positions in `sessions`, in the order of that list and not of the request. Ids that are
// not in the list are left out, so the result may be empty. With sessions A, B, C and a request
// for C and A, it returns 0 and 2. The positions hold only until the list changes.
std::vector<std::size_t> listed_session_indices(const SessionActionRequest& action,
                                                std::span<const TerminalSession> sessions) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (action_names(action, sessions[i].session_id)) out.push_back(i);
    return out;
}

// Tells whether the action can still be carried out. Quit needs no session at all, while a
// disconnect or reconnect needs at least one of its sessions to be present and goes on with those
// that are left.
bool session_action_valid(const SessionActionRequest& action, std::span<const TerminalSession> sessions) {
    if (action.kind == SessionActionKind::Quit) return true;
    if (action.kind != SessionActionKind::Broadcast) return !listed_session_indices(action, sessions).empty();
    // A broadcast to fewer than two targets is refused before any lookup; this also keeps all_of
    // from accepting an empty list.
    if (action.sessions.size() < 2) return false;
    // One missing target makes the whole broadcast invalid: if A, B and C were requested and B is
    // gone, the answer is false although two remain. The input would otherwise go to a different
    // set than the one chosen.
    return std::ranges::all_of(
        action.sessions, [&](const Uuid& id) { return vorlinth_sessions::find_session(sessions, id) != nullptr; });
}

// The same indices as listed_session_indices, highest first. A caller that erases sessions one by
// one can then use them as they are: for 0, 2 and 5, removing 5 and then 2 does not move entry 0,
// whereas starting at 0 would shift the others.
std::vector<std::size_t> disconnect_order(const SessionActionRequest& action,
                                          std::span<const TerminalSession> sessions) {
    auto indices = listed_session_indices(action, sessions);
    std::ranges::reverse(indices);
    return indices;
}

// Gives the untranslated text that session_action_modal uses both as the dialog title and as the
// label of its confirm button.
std::string_view session_action_label(SessionActionKind kind) {
    switch (kind) {
        case SessionActionKind::DisconnectSeveral:
        case SessionActionKind::DisconnectOne:
            return "연결 끊기";
        case SessionActionKind::ReconnectOne:
            return "다시 연결";
        case SessionActionKind::Broadcast:
            return "브로드캐스트";
        case SessionActionKind::Quit:
            return "끝내기";
    }
    // Reached only by a value outside the listed kinds; the label then matches the disconnect
    // wording.
    return "연결 끊기";
}

// The untranslated question above the list. Reconnecting shares the disconnect wording, since that
// text warns that the selected session's connection will be cut.
std::string_view session_action_question(SessionActionKind kind) {
    switch (kind) {
        case SessionActionKind::Broadcast:
            return "아래 세션에 같은 입력을 전송합니다. 새 세션은 자동으로 포함되지 않습니다.";
        case SessionActionKind::Quit:
            return "앱을 끝내면 아래 연결이 모두 끊깁니다. 끝낼까요?";
        case SessionActionKind::DisconnectSeveral:
        case SessionActionKind::DisconnectOne:
        case SessionActionKind::ReconnectOne:
            break;
    }
    return "선택한 세션의 연결이 끊깁니다. 계속할까요?";
}

// Draws the question, the session count, the scrolling list and, for a broadcast that is no longer
// valid, a hint. It only reads the state; the answer comes from the dialog's buttons.
void session_confirm_dialog_body(Ui& ui, const SessionConfirmState& state) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const bool broadcast = state.kind == SessionActionKind::Broadcast;
    ui.set_spacing(12);
    kestrune_ui_kit::settings::wrapped_label(ui, dialog_text(session_action_question(state.kind)),
                                             {.size = 13, .color = palette.text});
    kestrune_ui_kit::settings::wrapped_label(
        ui,
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "세션 {0}개",
                                     std::to_string(state.listed.size() + state.others.size())),
        {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text});
    // Rows are measured by drawing them once invisibly, so the scroll area
    // knows its content before it is shown.
    const float width = std::max(ui.available().width() - 24, 1.0f);
    // This one lambda serves both the measuring pass and the visible pass. The two must lay out
    // the same rows, or the scroll height would not fit what is shown.
    auto rows = [&](Ui& list) {
        list.set_spacing(6);
        const auto row_at = [&](std::size_t i, ui_toolkit::Id id, std::string_view title, std::string_view detail,
                                vorlinth_app_widgets::SessionRowState row_state, bool ssh) {
            // Separators go between rows, so the first row has none above it.
            if (i > 0) {
                const ui_toolkit::Rect sep = list.allocate({list.available().width(), 1});
                list.painter().line({sep.min.x, sep.center().y}, {sep.max.x, sep.center().y},
                                    {.width = 1, .color = palette.separator});
            }
            const ui_toolkit::Rect used = list.child(list.available(), id, [&](Ui& row) {
                vorlinth_app_widgets::session_row(
                    row, {.position = i + 1,
                          .title = std::string(title),
                          .detail = std::string(detail),
                          .state = row_state,
                          .ssh = ssh,
                          .number_color = palette.text_faint,
                          .title_color = palette.text,
                          .detail_color = palette.text_muted,
                          .status_color = palette.text_muted,
                          .dot_colors = {palette.caution, palette.success, palette.text_faint, palette.danger}});
            });
            // The child is laid out in the free space first, and the height it used is then
            // claimed here, so that the next row starts below it.
            list.allocate({list.available().width(), std::max(used.height(), 0.0f)});
        };
        for (std::size_t i = 0; i < state.listed.size(); ++i) {
            const TerminalSession& s = *state.listed[i];
            // The id is salted with the session's own id, so a row keeps its identity when
            // sessions above it disappear.
            row_at(i, salted_with(list.make_id("session-row"), s.session_id), s.title, s.subtitle,
                   session_row_state(s.status), !s.is_local);
        }
        // The other connections continue the numbering: after three listed sessions the first of
        // them has index 3 and shows position 4. They bring no session id, so their row ids come
        // from j.
        for (std::size_t j = 0; j < state.others.size(); ++j) {
            const OtherConnectionRow& other = state.others[j];
            row_at(state.listed.size() + j, list.make_id("other-connection-row").with(static_cast<std::uint64_t>(j)),
                   other.title, other.detail, vorlinth_app_widgets::SessionRowState::Connected, true);
        }
    };
    // The measuring child is given a height of 1e6 so that the rows are not limited by the room in
    // the dialog; the height they really use is what comes back.
    const float content_height =
        ui.child(ui_toolkit::Rect::from_min_size(ui.available().min, {width, 1e6f}), ui.make_id("session-measure"),
                 [&](Ui& m) {
                     m.set_visible(false);
                     rows(m);
                 })
            .height();
    confirm_scroll_box(ui, "session-confirmation-list", width, std::max(content_height, 1.0f), 20, rows);
    // Only a broadcast gets this hint, because it can turn invalid while some of its sessions are
    // still listed.
    if (broadcast && !state.valid)
        vorlinth_app_widgets::form_hint_text(
            ui, dialog_text("확인 대상의 연결 상태가 바뀌었습니다. 취소한 뒤 다시 선택하세요."));
}

// Draws the dialog for one frame and reports the answer. Validity and rows are worked out again
// from `sessions` on each call. Confirmed is only a report: the caller carries out the action.
SessionActionAnswer session_action_modal(Ui& ui, const SessionActionRequest& action,
                                         std::span<const TerminalSession> sessions) {
    const bool broadcast = action.kind == SessionActionKind::Broadcast;
    const bool valid = session_action_valid(action, sessions);
    // These pointers lead into the caller's span, so the session list must not be changed while
    // the dialog is being drawn.
    std::vector<const TerminalSession*> listed;
    for (std::size_t i : listed_session_indices(action, sessions))
        listed.push_back(&sessions[i]);
    // The focus request names the cancel button by id, so the id given to that button below has to
    // stay the same.
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("session-action-shown")))
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from("session-action-cancel"));
    const std::string label = dialog_text(session_action_label(action.kind));
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("session-action-confirm");
    auto& ctx = ui.ctx();
    const vorlinth_app_widgets::AppIcon head_icon =
        broadcast ? vorlinth_app_widgets::AppIcon::Broadcast : vorlinth_app_widgets::AppIcon::Disconnect;
    // The icon callback keeps a reference to the context and its own copy of the icon choice.
    o.head = {.title = label,
              .close_label = dialog_text("닫기 (Esc)"),
              .title_icon = [&ctx, head_icon](ui_toolkit::Painter& p, ui_toolkit::Rect r, ui_toolkit::Color c) {
                  paint_confirm_head_icon(ctx, p, r, head_icon, c);
              }};
    // The order matters: the answer is read from the button's index, and confirm has to stay at 0.
    // It is disabled while the action is not valid.
    o.buttons = {{.label = label,
                  .kind = broadcast ? ButtonKind::Primary : ButtonKind::Danger,
                  .role = ButtonRole::Submit,
                  .enabled = valid},
                 {.label = dialog_text("취소"),
                  .id = ui_toolkit::Id::from("session-action-cancel"),
                  .kind = ButtonKind::Secondary,
                  .role = ButtonRole::Trailing}};
    o.width = 560;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    // These actions cut connections or send input to several sessions, so Enter alone does not
    // confirm.
    o.enter = false;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const SessionConfirmState state{.kind = action.kind, .valid = valid, .listed = listed, .others = action.others};
    const auto r =
        kestrune_ui_kit::dialog::open(ui, o, theme, [&](Ui& body) { session_confirm_dialog_body(body, state); });
    // Validity is checked again next to the button index. A choice of button 0 without it falls to
    // the next line and counts as Cancelled.
    if (r.chosen == 0u && valid) return SessionActionAnswer::Confirmed;
    if (r.chosen || r.close_requested) return SessionActionAnswer::Cancelled;
    return SessionActionAnswer::Open;
}

// --- Multi-line paste -----------------------------------------------------------

std::size_t paste_line_count(std::string_view text) {
    // Trailing carriage returns add no line of their own, so they are dropped before counting.
    // "ls\rpwd\r" becomes "ls\rpwd", which has one break and counts as 2. Empty text, or text of
    // nothing but breaks, counts as 1.
    while (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return static_cast<std::size_t>(std::ranges::count(text, '\r')) + 1;
}

std::string paste_preview_text(std::string_view text) {
    // Trimmed in the same way as in paste_line_count, so that the preview shows as many lines as
    // the count above it says.
    while (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    std::string out(text);
    // The pasted text separates lines with '\r', while the preview layout gets '\n'. Only this
    // copy is changed; the text that is pasted keeps its '\r'.
    std::ranges::replace(out, '\r', '\n');
    return out;
}

void multiline_paste_dialog_body(Ui& ui, std::size_t lines, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(12);
    kestrune_ui_kit::settings::wrapped_label(
        ui, dialog_text("붙여넣는 내용이 여러 줄입니다. 줄마다 명령이 바로 실행될 수 있습니다."),
        {.size = 13, .color = palette.text});
    kestrune_ui_kit::settings::wrapped_label(
        ui, vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0}줄", std::to_string(lines)),
        {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text});
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
        paste_preview_text(text), {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text});
    // Without wrapping, one pasted line stays one row and a long command is reached by scrolling
    // sideways.
    job.wrap = false;
    auto galley = ui.layout(job);
    confirm_scroll_box(ui, "paste-confirm-preview", galley->size.x, galley->size.y, 16, [&](Ui& area) {
        const ui_toolkit::Rect r = area.allocate(galley->size);
        area.painter().text(r.min, galley);
    });
}

// Runs one frame of the paste question. `pending` holds the text and also decides whether the
// dialog is open: an empty optional draws nothing, and either answer resets it.
void multiline_paste_step(Ui& ui, std::optional<PendingPaste>& pending) {
    if (!pending) return;
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("paste-confirm-shown")))
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from("paste-confirm-cancel"));
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("paste-confirm");
    o.head = {.title = dialog_text("여러 줄 붙여넣기"),
              .close_label = dialog_text("닫기 (Esc)"),
              .title_icon = kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Paste)};
    o.buttons = {{.label = dialog_text("붙여넣기"), .kind = ButtonKind::Primary, .role = ButtonRole::Submit},
                 {.label = dialog_text("취소"),
                  .id = ui_toolkit::Id::from("paste-confirm-cancel"),
                  .kind = ButtonKind::Secondary,
                  .role = ButtonRole::Trailing}};
    o.width = 560;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    // Each line may run as a command: a stray Enter must not paste.
    o.enter = false;
    const std::size_t lines = paste_line_count(pending->text);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(
        ui, o, theme, [&](Ui& body) { multiline_paste_dialog_body(body, lines, pending->text); });
    if (r.chosen == 0u) {
        // The text is moved out only after the dialog, whose body reads it, has been drawn. The
        // reset comes last because the target is read from the same object.
        vorlinth_terminal_view::set_terminal_paste_confirmed(ui.ctx(), pending->target, std::move(pending->text));
        pending.reset();
    } else if (r.chosen || r.close_requested) {
        // Cancelling or closing drops the text without handing it to the terminal.
        pending.reset();
    }
}

}  // namespace vorlinth_desktop::dialogs
