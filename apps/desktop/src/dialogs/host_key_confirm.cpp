/*
 * Asks the user whether to trust an SSH server key and sends the answer to whoever is waiting for
 * it. host_key_prompt_step is the entry for each frame: it drops questions whose reply channel is
 * closed, picks one of those left, sessions before the other asker, and draws its window. A
 * HostKeyView built from the prompt carries the text to show, and its list of saved fingerprints
 * decides between the first-contact and the changed-key form. The question stays with its owner
 * until the window gives an outcome; then it is taken out and answered with true or false.
 */
#include <algorithm>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/dialog_pieces.hpp"
#include "vorlinth_desktop/dialogs/confirm_dialogs.hpp"
#include "vorlinth_desktop/sessions/connection_prompts.hpp"
#include "vorlinth_domain/endpoint_text.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Ui;

// The list is filled from the challenge's `replaces`, so one entry is enough to switch the title,
// warning, button label and button colour to the changed-key form.
bool host_key_changed(const HostKeyView& view) {
    return !view.saved_fingerprints.empty();
}

// Shows the offered fingerprint with a copy button and, for a changed key, the saved ones in muted
// text below it, so the user can compare them.
void host_key_fingerprint_box(Ui& ui, const HostKeyView& view, const kestrune_ui_kit::Palette& palette) {
    framed_box(
        ui, "host-key-fingerprint", {.fill = palette.bg_inset, .stroke = palette.border, .radius = 6}, [&](Ui& box) {
            box.set_spacing(6);
            // Taken before anything is allocated in the box, because the title and the copy button
            // are both placed from these coordinates.
            const ui_toolkit::Rect row = box.available();
            const ui_toolkit::Vec2 copy_size{box.available().width(), 34};
            box.child(ui_toolkit::Rect::from_min_size(row.min, copy_size), box.make_id("sha-row"), [&](Ui& line) {
                auto title = line.layout(ui_toolkit::TextJob::simple("SHA-256", {.size = 13, .color = palette.text}));
                // 17 is half of the 34-high row: a title 16 high starts 9 below the top and so
                // sits in the middle.
                line.painter().text({row.min.x, row.min.y + 17 - title->size.y / 2}, title);
                line.describe(line.make_id("sha"), ui_toolkit::AccessRole::Label, "SHA-256",
                              ui_toolkit::Rect::from_min_size(row.min, title->size));
                const float copy_w = 72;
                // Sets the button against the right edge: in a row from x 0 to 500 it starts at
                // 428.
                line.child(ui_toolkit::Rect::from_min_size({row.max.x - copy_w, row.min.y}, {copy_w, 34}),
                           line.make_id("copy"), [&](Ui& c) {
                               c.set_horizontal(true);
                               vorlinth_app_widgets::copy_button(c, view.fingerprint);
                           });
            });
            // Reserves the strip the row was drawn in, so that the fingerprint starts under it and
            // not on top of it.
            box.allocate(copy_size);
            kestrune_ui_kit::settings::wrapped_label(
                box, view.fingerprint, {.family = ui_toolkit::monospace_family, .size = 13, .color = palette.text});
            if (!host_key_changed(view)) return;
            box.add_space(6);
            kestrune_ui_kit::settings::wrapped_label(box, dialog_text("저장된 지문"),
                                                     {.size = 12, .color = palette.text_muted});
            for (const auto& saved : view.saved_fingerprints)
                kestrune_ui_kit::settings::wrapped_label(
                    box, saved, {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text_muted});
        });
}

}  // namespace

ui_toolkit::Id host_key_id(std::string_view name, const Uuid& session_id) {
    return salted_id(name, session_id);
}

std::string host_key_address(std::string_view host, std::uint16_t port) {
    return vorlinth_domain::address_with_port(host, port);
}

// Shared by both kinds of asker. The title is the fallback host name; a prompt that carries a
// `place` has its name worked out by connection_prompt_host instead.
HostKeyView host_key_view(const Uuid& asker_id, std::string_view title,
                          const vorlinth_sessions::session_events::HostKeyPrompt& prompt) {
    HostKeyView view{.session_id = asker_id, .host_name = std::string(title)};
    if (prompt.place) view.host_name = connection_prompt_host(prompt.host_name, prompt.place);
    const auto& challenge = prompt.challenge;
    view.address = host_key_address(challenge.host, challenge.port);
    view.algorithm = vorlinth_ssh::host_key_algorithm(challenge);
    view.fingerprint = vorlinth_ssh::host_key_fingerprint(challenge);
    view.saved_fingerprints = challenge.replaces;
    return view;
}

HostKeyView host_key_view(const vorlinth_sessions::TerminalSession& session) {
    // Without a pending question the view has just the id and the title, and its address,
    // algorithm and fingerprint stay empty. The check also guards the dereference below.
    if (!session.pending_host_key) return {.session_id = session.session_id, .host_name = session.title};
    return host_key_view(session.session_id, session.title, *session.pending_host_key);
}

// The order is a contract with host_key_confirm_window, which reads index 0 as trust and any other
// index as a refusal. A further button must therefore not be put before the approving one.
std::vector<kestrune_ui_kit::dialog::DialogButton> host_key_buttons(const HostKeyView& view) {
    const bool changed = host_key_changed(view);
    return {{.label = dialog_text(changed ? "새 키를 신뢰하고 연결" : "신뢰하고 연결"),
             .id = salted_id("host-key-approve", view.session_id),
             .kind = changed ? ButtonKind::Danger : ButtonKind::Primary,
             .role = ButtonRole::Submit},
            {.label = dialog_text("취소"),
             .id = salted_id("host-key-cancel", view.session_id),
             .kind = ButtonKind::Secondary,
             .role = ButtonRole::Trailing}};
}

// The upper part depends on the case: a framed warning for a changed key, a plain request to
// compare the fingerprint for a first contact. The details and the fingerprint box follow in both.
void host_key_confirm_dialog_body(Ui& ui, const HostKeyView& view) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(12);
    if (host_key_changed(view)) {
        framed_box(ui, "host-key-warning",
                   {.fill = palette.danger.faded(0.1f),
                    .stroke = palette.danger.faded(0.6f),
                    .margin_x = 12,
                    .margin_y = 10,
                    .radius = 8},
                   [&](Ui& box) { vorlinth_app_widgets::host_key_changed_warning(box, palette.text, palette.danger); });
    } else {
        kestrune_ui_kit::settings::wrapped_label(
            ui,
            dialog_text("처음 연결하는 서버입니다. 서버 관리자가 제공한 지문과 일치하는지 확인하세요. "
                        "신뢰하면 이 키를 저장하고 연결합니다."),
            {.size = 13, .color = palette.text});
    }
    vorlinth_app_widgets::host_key_details_grid(ui, {.host_name = view.host_name,
                                                     .address = view.address,
                                                     .algorithm = view.algorithm,
                                                     .label_color = palette.text_muted,
                                                     .value_color = palette.text});
    host_key_fingerprint_box(ui, view, palette);
}

HostKeyOutcome host_key_confirm_window(Ui& ui, const HostKeyView& view) {
    // Focus is requested for the cancel button, so the trusting button is not the one preselected.
    // The id must stay equal to the one given to that button in host_key_buttons.
    if (kestrune_ui_kit::focus::was_shown(ui, salted_id("host-key-shown", view.session_id)))
        kestrune_ui_kit::focus::request_pending_focus(ui, salted_id("host-key-cancel", view.session_id));
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = salted_id("host-key-confirm", view.session_id);
    o.head = {.title = dialog_text(host_key_changed(view) ? "서버 키가 바뀌었습니다" : "서버 키 확인"),
              .close_label = dialog_text("닫기 (Esc)"),
              .title_icon = kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Fingerprint)};
    o.buttons = host_key_buttons(view);
    o.width = 560;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    // Trusting a key is never the answer to a stray Enter.
    o.enter = false;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r =
        kestrune_ui_kit::dialog::open(ui, o, theme, [&](Ui& body) { host_key_confirm_dialog_body(body, view); });
    // `chosen` is an optional index, so comparing it with 0u is false when no button was pressed.
    // Cancel gives index 1 and, like closing the window, becomes Reject; with neither, the
    // question stays open for the next frame.
    if (r.chosen == 0u) return HostKeyOutcome::Trust;
    if (r.chosen || r.close_requested) return HostKeyOutcome::Reject;
    return HostKeyOutcome::Undecided;
}

// A closed reply has no one left to receive an answer. Clearing it takes its window away and lets
// the next question have its turn.
void drop_stale_host_keys(std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    for (auto& session : sessions)
        if (session.pending_host_key && session.pending_host_key->reply.is_closed()) session.pending_host_key.reset();
}

namespace {

// One frame of the window for `pending`; an answer takes the question off
// its owner and is sent once.
void ask_host_key(Ui& ui, std::optional<vorlinth_sessions::session_events::HostKeyPrompt>& pending,
                  const HostKeyView& view) {
    const HostKeyOutcome outcome = host_key_confirm_window(ui, view);
    if (outcome == HostKeyOutcome::Undecided) return;
    // Moving out of the optional's value leaves the optional itself engaged, so the reset is
    // needed; without it the next frame would find the question again and ask a second time.
    auto prompt = std::move(*pending);
    pending.reset();
    prompt.reply.send(outcome == HostKeyOutcome::Trust);
}

}  // namespace

void host_key_prompt_step(Ui& ui, std::vector<vorlinth_sessions::TerminalSession>& sessions,
                          const HostKeyAsker& other) {
    drop_stale_host_keys(sessions);
    if (other.pending && *other.pending && (*other.pending)->reply.is_closed()) other.pending->reset();
    // Runs after the stale questions are gone, so it can't pick a closed one. The first session in
    // vector order wins and the others wait for a later frame.
    const auto waiting = std::ranges::find_if(sessions, [](const auto& s) { return s.pending_host_key.has_value(); });
    if (waiting != sessions.end()) {
        ask_host_key(ui, waiting->pending_host_key, host_key_view(*waiting));
        // Leaves after one question, which keeps two of these windows from being drawn in the same
        // frame.
        return;
    }
    // Two checks are needed: the pointer itself may be null, and the optional it points to may be
    // empty.
    if (other.pending && *other.pending)
        ask_host_key(ui, *other.pending, host_key_view(other.id, other.title, **other.pending));
}

}  // namespace vorlinth_desktop::dialogs
