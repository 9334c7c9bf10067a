/*
 * Draws the bodies and button rows of the host editor, the quick connect form, the connection
 * password prompt and the unsaved changes question. The body functions draw from a form the caller
 * owns and write edits straight back into it. What must outlast a call, namely the chosen editor
 * tab and whether a save was refused, lives in the context's memory under the two ids declared at
 * the top. host_dialog_try_save ties these together: a refused save stores the flag and the tab of
 * the problem, and the next new_host_dialog_body call reads both to open that tab and show the
 * error.
 */
#include <algorithm>

#include "form_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/forms/host_terminal_page.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop::forms {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Ui;
using vorlinth_app_widgets::ControlKind;
using vorlinth_app_widgets::form_gap;
using vorlinth_app_widgets::form_row;
using vorlinth_app_widgets::FormControl;
using vorlinth_app_widgets::FormLayout;

// Used bare for a host not created yet and extended with the host's uuid for an existing one, so
// each host keeps its own tab.
const ui_toolkit::Id host_page_id = ui_toolkit::Id::from("host-editor-page");
// One flag for whichever editor is open, not one per host as with the page. A value left set would
// therefore show in the next host's editor too, which is why a successful check clears it.
const ui_toolkit::Id host_attempt_id = ui_toolkit::Id::from("host-editor-attempt");

DialogButton host_button(std::string_view label, ButtonKind kind, ButtonRole role, bool enabled) {
    return {.label = ui_text(label), .kind = kind, .role = role, .enabled = enabled};
}

// The body's problem line at the bottom, in the danger colour.
void host_problem_line(Ui& ui, std::string_view problem) {
    form_gap(ui, 12);
    vorlinth_app_widgets::form_note(ui, ui_text(problem), 12, kestrune_ui_kit::current_palette(ui.ctx()).danger);
}

// Passing true for host_editor lets the port stay empty without an error mark and adds the help
// line under the endpoint. Address is requested as the focus on each call here, while quick
// connect works out its field once.
void general_tab(Ui& ui, const HostDialogInput& in, const FormLayout& layout) {
    NewHostForm& f = *in.form;
    endpoint_fields(ui, f, true, EndpointFocus::Address);
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("표시 이름"), {}, {.kind = ControlKind::Plain, .text = &f.display_name});
    form_gap(ui, 12);
    vorlinth_app_widgets::form_row_with(ui, layout, ui_text("그룹"), {},
                                        [&](Ui& c) { group_picker_field(c, f.group_id, in.groups); });
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("태그 (쉼표로 구분)"), {}, {.kind = ControlKind::Plain, .text = &f.tags});
    form_gap(ui, 12);
    vorlinth_app_widgets::form_label(ui, ui_text("배지"));
    form_gap(ui, 6);
    badge_row(ui, f.appearance_color, f.appearance_icon);
}

// Returns the browse and key generation results of the credential fields, because the picker and
// the panel only report them; new_host_dialog_body copies them into its own output.
LoginFieldsOutput credentials_tab(Ui& ui, const HostDialogInput& in, bool attempted) {
    NewHostForm& f = *in.form;
    const FormLayout login = vorlinth_app_widgets::login_form_layout(ui, "host-login-form");
    vorlinth_app_widgets::RowMessage message;
    // The error waits for a refused save, so an untouched form opens without red. The name is
    // trimmed first: two spaces count as empty, while the text in the form itself is left as
    // typed.
    if (attempted && vorlinth_domain::trim_ws(f.username).empty())
        message = kestrune_ui_kit::FieldMessage::error(ui_text("사용자 이름을 비워 둘 수 없습니다"));
    form_row(ui, login, ui_text("사용자 이름"), message,
             {.kind = ControlKind::Technical, .text = &f.username, .error = message.has_value()});
    form_gap(ui, 12);
    const auto out = login_credential_fields(ui, login, f, in.keys, in.editing);
    form_gap(ui, 12);
    return out;
}

void terminal_tab(Ui& ui, NewHostForm& f, const HostTerminalFontInput& fonts) {
    const FormLayout mode = vorlinth_app_widgets::full_width_stacked_layout(ui, "host-session-mode");
    const auto colors = kestrune_ui_kit::to_kit_colors(kestrune_ui_kit::current_palette(ui.ctx()));
    vorlinth_app_widgets::form_row_with(ui, mode, ui_text("연결 방식"), {}, [&](Ui& c) {
        // The selector works on a number, so the bool becomes 0 or 1 for this call and is written
        // back only when the selector reports a change. With tmux off, picking the second option
        // sets code to 1 and use_tmux to true.
        std::uint8_t code = f.use_tmux ? 1 : 0;
        const std::array<kestrune_ui_kit::choice::Option, 2> options = {{
            {0, ui_text("일반 SSH")},
            {1, ui_text("영속 세션 (tmux)")},
        }};
        if (kestrune_ui_kit::choice::segmented_select(c, colors, code, options)) f.use_tmux = code == 1;
    });
    // Only the drawing depends on the mode. A session name typed earlier stays in the form when
    // the mode goes back to plain SSH and shows again when tmux is chosen once more. Since the
    // selector above has already run, the row appears in the same call as the click.
    if (f.use_tmux) {
        form_gap(ui, 12);
        form_row(
            ui, mode, ui_text("tmux 세션 이름"), {},
            {.kind = ControlKind::Technical, .text = &f.tmux_session, .hint = ui_text("비워 두면 호스트별 자동 이름")});
        form_gap(ui, 6);
        vorlinth_app_widgets::form_note(
            ui, ui_text("서버에 tmux가 필요합니다. 연결을 끊어도 작업은 유지되며 재접속하면 같은 세션을 엽니다."), 12,
            kestrune_ui_kit::current_palette(ui.ctx()).text_muted);
    }
    host_terminal_font_section(ui, f, fonts);
    host_terminal_theme_section(ui, f, fonts.theme_choices);
}

void advanced_tab(Ui& ui, const HostDialogInput& in) {
    NewHostForm& f = *in.form;
    host_form_advanced_section(ui, "chain", vorlinth_app_widgets::AppIcon::Link, ui_text("호스트 체인"),
                               chain_summary(f.jump_host_ids.size()), false,
                               {.left = 12, .right = 12, .top = 10, .bottom = 12},
                               [&](Ui& c) { jump_chain_editor(c, f.jump_host_ids, in.hosts, in.host); });
    form_gap(ui, 8);
    // True only when the proxy is switched on and its address holds more than whitespace. An
    // address left over from a proxy that is now off gives false, and so does a proxy switched on
    // with a blank address.
    const bool proxy_code = f.proxy_enabled && !vorlinth_domain::trim_ws(f.proxy_address).empty();
    host_form_advanced_section(ui, "proxy", vorlinth_app_widgets::AppIcon::Globe, ui_text("프록시"), proxy_summary(f),
                               proxy_code, ui_toolkit::Margin::same(12),
                               [&](Ui& c) { proxy_settings_body(c, f, in.editing); });
}

}  // namespace

// Finds the first field still to be filled, in the order the form shows them. With address and
// port filled and the user name blank it gives UserName; with all three filled and an empty
// password under a password method it gives Password. A form with nothing left to fill also falls
// back to UserName, and so do the key and agent methods, whose password is not looked at.
QuickConnectField quick_connect_start_field(const NewHostForm& form) {
    using vorlinth_domain::trim_ws;
    if (trim_ws(form.address).empty()) return QuickConnectField::Address;
    if (trim_ws(form.port).empty()) return QuickConnectField::Port;
    if (trim_ws(form.username).empty()) return QuickConnectField::UserName;
    const bool password = form.login_method == LoginMethod::Password || form.login_method == LoginMethod::AskPassword;
    // Unlike the fields above, the password is not trimmed: a single space counts as a password
    // already entered.
    if (password && form.password.empty()) return QuickConnectField::Password;
    return QuickConnectField::UserName;
}

// Edits the form in place and reports through browse, which is overwritten on every call, so the
// caller has to read it before the next one. generate_key and duplicates may be null; then the key
// result is dropped or the notice is left out.
void quick_connect_dialog_body(Ui& ui, NewHostForm& form, bool& browse, const KeyPickerInput& keys,
                               bool* generate_key, HostDuplicateReview* duplicates) {
    const FormLayout layout = vorlinth_app_widgets::login_form_layout(ui, "quick-connect-form");
    // Chosen in the form's first frame only: a field emptied later, or the
    // password row shown again by the login method, takes no keyboard.
    std::optional<QuickConnectField> start;
    if (kestrune_ui_kit::focus::was_shown(ui, layout.id.with("start-field"))) start = quick_connect_start_field(form);
    // An empty optional equals none of the fields, so once the first frame is over this gives None
    // and the two autofocus comparisons further down are false as well.
    const EndpointFocus endpoint = start == QuickConnectField::Address ? EndpointFocus::Address
                                   : start == QuickConnectField::Port  ? EndpointFocus::Port
                                                                       : EndpointFocus::None;
    endpoint_fields(ui, form, false, endpoint);
    form_gap(ui, 12);
    form_row(
        ui, layout, ui_text("사용자 이름"), {},
        {.kind = ControlKind::Technical, .text = &form.username, .autofocus = start == QuickConnectField::UserName});
    form_gap(ui, 12);
    // The false stands for editing: a quick connection has no earlier password, so the hint that
    // an empty field keeps the current one must not appear.
    const auto login = login_credential_fields(ui, layout, form, keys, false, start == QuickConnectField::Password);
    browse = login.browse;
    if (generate_key) *generate_key = login.generate_key;
    // Shown from the first frame and in the muted colour, since the same check also disables the
    // submit button. The host editor instead holds its message back until a save has been refused.
    if (const auto problem = quick_connect_form_error(form)) {
        form_gap(ui, 12);
        vorlinth_app_widgets::form_note(ui, ui_text(*problem), 13,
                                        kestrune_ui_kit::current_palette(ui.ctx()).text_muted);
    }
    if (duplicates) {
        form_gap(ui, 12);
        host_duplicates_notice(ui, *duplicates);
    }
}

// Submit uses the same check as the note in the body, so whenever it is disabled the body names
// the reason. Build the list again after the form has changed, as the enabled state is fixed here.
std::vector<DialogButton> quick_connect_buttons(const NewHostForm& form) {
    return {host_button("저장 후 접속", ButtonKind::Primary, ButtonRole::Submit, !quick_connect_form_error(form)),
            host_button("취소", ButtonKind::Secondary, ButtonRole::Trailing, true)};
}

// Asks for one secret and writes it straight into the caller's string. key_passphrase takes
// precedence over kept_on_login: with both true the label still says that nothing is stored, and
// the note about saving is left out.
void connection_password_dialog_body(Ui& ui, bool key_passphrase, std::string& secret, bool kept_on_login,
                                     std::string_view asking) {
    const FormLayout layout = vorlinth_app_widgets::fixed_stacked_layout("connection-password-input");
    // Whose secret, wrapped rather than dropped: the head's one line leaves
    // out a subtitle that does not fit.
    if (!asking.empty()) {
        vorlinth_app_widgets::form_note(ui, asking, 13, kestrune_ui_kit::current_palette(ui.ctx()).text,
                                        ui_toolkit::FontWeight::Bold);
        form_gap(ui, 10);
    }
    // A host that keeps its password keeps the one typed here once it
    // logged in: the label does not promise otherwise, the note says so.
    const std::string_view label =
        key_passphrase ? "키 암호문 (저장 안 함)" : (kept_on_login ? "비밀번호" : "비밀번호 (저장 안 함)");
    form_row(ui, layout, ui_text(label), {},
             {.kind = ControlKind::Secret,
              .text = &secret,
              .id = ui_toolkit::Id::from("connection-password-secret"),
              .show_text = ui_text("비밀번호 표시"),
              .hide_text = ui_text("비밀번호 숨기기"),
              .autofocus = true});
    if (kept_on_login && !key_passphrase) {
        form_gap(ui, 8);
        vorlinth_app_widgets::form_note(ui, ui_text("연결되면 이 비밀번호를 호스트에 저장합니다"), 12,
                                        kestrune_ui_kit::current_palette(ui.ctx()).text_muted);
    }
}

// Only a truly empty secret disables the button. Whitespace is accepted because it can be part of
// a password.
std::vector<DialogButton> connection_password_buttons(std::string_view secret) {
    return {host_button("연결", ButtonKind::Primary, ButtonRole::Submit, !secret.empty()),
            host_button("취소", ButtonKind::Secondary, ButtonRole::Trailing, true)};
}

std::pair<std::string, std::string> connection_password_texts(bool key_passphrase) {
    return {ui_text("연결"), ui_text(key_passphrase ? "키 암호문 (저장 안 함)" : "비밀번호 묻기")};
}

namespace {

// Both the reader and the writer of the page go through this key. If they built it separately and
// differed, a chosen tab would be forgotten on the next frame.
ui_toolkit::Id host_page_key(const std::optional<vorlinth_domain::Uuid>& host) {
    return host ? host_page_id.with(host->hyphenated()) : host_page_id;
}

}  // namespace

// Gives 0, the general tab, when nothing is stored yet. A stored value above the last tab is
// lowered to it, so 7 reads as 3; this keeps the result within the four tabs, although the setter
// stores whatever it is given.
std::uint8_t host_editor_page(ui_toolkit::Context& ctx, const std::optional<vorlinth_domain::Uuid>& host) {
    const auto* page = ctx.memory().get<std::uint8_t>(host_page_key(host));
    return page ? std::min<std::uint8_t>(*page, 3) : 0;
}

void set_host_editor_page(ui_toolkit::Context& ctx, std::uint8_t page, const std::optional<vorlinth_domain::Uuid>& host) {
    ctx.memory().insert<std::uint8_t>(host_page_key(host), page);
}

// Removes only the page of the not yet created host, so the next new host starts on the first tab.
// Pages kept for existing hosts stay. The result tells whether there was anything to remove.
bool clear_new_host_editor_page(ui_toolkit::Context& ctx) {
    return ctx.memory().take<std::uint8_t>(host_page_id).has_value();
}

// A flag never stored reads as false, the same as one that was cleared.
bool host_editor_attempted(ui_toolkit::Context& ctx) {
    const auto* a = ctx.memory().get<bool>(host_attempt_id);
    return a && *a;
}

void set_host_editor_attempted(ui_toolkit::Context& ctx, bool attempted) {
    ctx.memory().insert<bool>(host_attempt_id, attempted);
}

// Runs in a fixed order: read the stored page, check the form, draw the tab strip, store the page,
// then draw the one tab that is open. The tabs edit the form after the check, so a correction
// typed in this call clears the message on the next one.
HostDialogOutput new_host_dialog_body(Ui& ui, const HostDialogInput& in) {
    HostDialogOutput out;
    const FormLayout layout = vorlinth_app_widgets::full_width_stacked_layout(ui, "new-host-form");
    std::uint8_t page = host_editor_page(ui.ctx(), in.host);
    const bool attempted = host_editor_attempted(ui.ctx());
    const auto problem = quick_connect_form_error(*in.form);
    std::optional<std::uint8_t> problem_tab;
    // Without a refused save the strip gets no mark, even though the form may already have a
    // problem.
    if (problem && attempted) problem_tab = host_problem_tab(*problem);
    // A click switches the content below in this same call. The strip itself was drawn with the
    // earlier page, so its underline follows one call later.
    if (const auto chosen = host_editor_tabs(ui, page, problem_tab)) page = *chosen;
    set_host_editor_page(ui.ctx(), page, in.host);
    form_gap(ui, 20);
    switch (page) {
        case 0:
            general_tab(ui, in, layout);
            break;
        case 1: {
            const auto login = credentials_tab(ui, in, attempted);
            out.browse = login.browse;
            out.generate_key = login.generate_key;
            break;
        }
        case 2:
            terminal_tab(ui, *in.form, in.terminal_fonts);
            break;
        // Page 3 lands here. The stored page is limited to 0 to 3 and the strip returns only its
        // own indexes, so no other value arrives.
        default:
            advanced_tab(ui, in);
            break;
    }
    if (in.duplicates) {
        form_gap(ui, 12);
        host_duplicates_notice(ui, *in.duplicates);
    }
    // Taken before the problem line is drawn, so this position marks where the fields and the
    // duplicates notice end and does not move when the error appears.
    out.end = ui.available().min;
    if (problem && attempted) host_problem_line(ui, *problem);
    return out;
}

// Both save buttons stay enabled on an incomplete form, because a refused save is what turns on
// the error display and opens the right tab. Only the connection test is disabled while the form
// has a problem.
std::vector<DialogButton> host_dialog_buttons(const NewHostForm& form) {
    return {host_button("저장 후 접속", ButtonKind::Primary, ButtonRole::Submit, true),
            host_button("저장", ButtonKind::Secondary, ButtonRole::Trailing, true),
            host_button("취소", ButtonKind::Secondary, ButtonRole::Trailing, true),
            host_button("연결 테스트", ButtonKind::Ghost, ButtonRole::Leading, !quick_connect_form_error(form))};
}

// Decides whether the form may be saved; it stores nothing of the form itself. On a problem it
// moves the editor to the tab holding the field, so a problem on tab 1 found while tab 3 is open
// shows the credentials next. The host must be the one passed to the body, or the page is stored
// under another key.
bool host_dialog_try_save(ui_toolkit::Context& ctx, const NewHostForm& form,
                          const std::optional<vorlinth_domain::Uuid>& host) {
    if (const auto problem = quick_connect_form_error(form)) {
        set_host_editor_attempted(ctx, true);
        set_host_editor_page(ctx, host_problem_tab(*problem), host);
        return false;
    }
    set_host_editor_attempted(ctx, false);
    return true;
}

void host_unsaved_confirm_body(Ui& ui, std::string_view dialog_title, std::string_view display_name) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect avail = ui.available();
    auto painter = ui.painter();
    // The box has to lie behind the text, but its height is known only once the text is laid out.
    // A place in the paint order is reserved now and filled with the rectangle afterwards;
    // painting it at the end without the slot would cover the text.
    const std::size_t slot = painter.reserve();
    // Inset by 12 on the left, right and top only. The bottom inset is added to the used height
    // later: text ending at y 80 gives a box ending at 92.
    const ui_toolkit::Rect inner{{avail.min.x + 12, avail.min.y + 12}, {avail.max.x - 12, avail.max.y}};
    const ui_toolkit::Rect used = ui.child(inner, ui.make_id("host-unsaved-box"), [&](Ui& c) {
        c.set_spacing(6);
        auto title = c.layout(ui_toolkit::TextJob::simple(
            std::string(dialog_title), {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text}));
        const ui_toolkit::Rect r = c.allocate(title->size);
        c.painter().text(r.min, title);
        // The title is painted directly as text, so it is described separately for accessibility.
        c.describe(c.make_id("host-unsaved-title"), ui_toolkit::AccessRole::Label, std::string(dialog_title), r);
        // A display name that is blank after trimming adds no line, and the box shrinks to the
        // title.
        if (const auto name = vorlinth_domain::trim_ws(display_name); !name.empty())
            vorlinth_app_widgets::form_note(c, name, 13, palette.text_muted);
    });
    const ui_toolkit::Rect box{avail.min, {avail.max.x, used.max.y + 12}};
    painter.replace(
        slot, ui_toolkit::RectShape{
                  .rect = box, .radius = 6, .fill = palette.bg_inset, .stroke = {.width = 1, .color = palette.border}});
    ui.allocate(box.size());
}

// The Submit role belongs to the button that throws the edits away. The other button carries a
// fixed id because host_unsaved_modal focuses it by that id; change both together.
std::vector<DialogButton> host_unsaved_buttons() {
    return {{.label = ui_text("저장하지 않고 닫기"),
             .kind = ButtonKind::Danger,
             .role = ButtonRole::Submit,
             .enabled = true},
            {.label = ui_text("계속 편집"),
             .id = ui_toolkit::Id::from("host-unsaved-keep"),
             .kind = ButtonKind::Secondary,
             .role = ButtonRole::Trailing,
             .enabled = true}};
}

kestrune_ui_kit::dialog::DialogResponse host_unsaved_modal(Ui& ui, std::string_view dialog_title,
                                                           std::string_view display_name) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("host-unsaved-confirm");
    const std::string title = ui_text("저장하지 않은 변경 사항이 있습니다.");
    const std::string hint = ui_text("닫기 (Esc)");
    o.head = {.title = title, .close_label = hint};
    o.custom_head = [header = vorlinth_app_widgets::form_modal_header_style(palette, title, "", hint)](
                        Ui& h, ui_toolkit::Rect rect) {
        return vorlinth_app_widgets::form_modal_header(h, rect, header);
    };
    o.buttons = host_unsaved_buttons();
    o.width = 480;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    // Enter is turned off while Submit means discarding the edits, and the focus below goes to the
    // button that keeps them.
    o.enter = false;
    // Requested only when the modal first appears. Asking on every frame would pull the focus back
    // each time the user moved it.
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("host-unsaved-shown")))
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from("host-unsaved-keep"));
    return kestrune_ui_kit::dialog::open(ui, o, kestrune_ui_kit::widget_theme(palette), [&](Ui& body) {
        host_unsaved_confirm_body(body, dialog_title, display_name);
    });
}

// Resets the show or hide state of the host form's secret fields by id. The login password and the
// key passphrase ids must match those given to the rows in login_credential_fields; a renamed row
// would otherwise keep its revealed state.
void clear_host_reveal_states(ui_toolkit::Context& ctx) {
    static constexpr std::array<std::string_view, 3> ids = {"vorlinth_host_password", "vorlinth_host_proxy_password",
                                                            "vorlinth_host_key_passphrase"};
    vorlinth_app_widgets::clear_reveal_states(ctx, ids);
}

}  // namespace vorlinth_desktop::forms
