// The host editor's frame: the host dialog or quick connect, the question
// before changes are thrown away, the key-file picker and the connection
// test's status line.
#include "vorlinth_desktop/hosts/host_editor.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/forms/key_file_dialog.hpp"
#include "vorlinth_desktop/hosts/footer_limit.hpp"
#include "vorlinth_desktop/hosts/host_editor_save.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_desktop/settings/terminal_theme_choices.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sessions_error.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Ui;
using vorlinth_app_widgets::AppModal;

std::string_view host_editor_title(const DesktopApp& app) {
    if (app.host_editor.quick_connect_mode) return "빠른 연결";
    return app.editing_host ? "호스트 편집" : "새 호스트";
}

// The editor's own state around the form, as a newly shown editor has it.
void set_editor_mode(DesktopApp& app, std::optional<vorlinth_domain::Uuid> host, bool open, bool quick) {
    HostEditorState& editor = app.host_editor;
    editor.form_digest.reset();
    editor.unsaved_confirm_open = false;
    editor.refocus = false;
    editor.focus.reset();
    editor.duplicates.reset();
    editor.quick_connect_mode = quick;
    editor.quick_connect_enter_held = quick;
    editor.page_host = host;
    app.editing_host = host;
    app.host_editor_open = open;
}

void open_editor_with(DesktopApp& app, std::optional<vorlinth_domain::Uuid> host, bool quick) {
    set_editor_mode(app, host, true, quick);
}

// Cancel or dismiss: an untouched form closes at once; a changed one asks
// first, remembering where the focus was.
void request_close(DesktopApp& app, Ui& ui) {
    forms::set_host_editor_attempted(ui.ctx(), false);
    forget_host_connection_test(ui.ctx(), app.editing_host);
    HostEditorState& editor = app.host_editor;
    if (editor.form_digest && forms::close_decision(*editor.form_digest, editor.form) == forms::CloseDecision::Close) {
        close_host_editor(app, ui.ctx());
        return;
    }
    editor.focus = ui.focused();
    editor.unsaved_confirm_open = true;
}

void start_key_dialog(DesktopApp& app, Ui& ui) {
    HostEditorState& editor = app.host_editor;
    editor.key_dialog = forms::start_key_file_dialog(editor.form.key_path, ui.ctx(), editor.key_dialog_options);
}

// A chosen key file: the stored private-key credential with that file
// links the form to it; any other file is taken as it is.
void poll_key_dialog(DesktopApp& app) {
    HostEditorState& editor = app.host_editor;
    if (!editor.key_dialog) return;
    const auto answer = editor.key_dialog->poll();
    if (!answer) return;
    editor.key_dialog.reset();
    // Where no dialog can be shown, the click says why rather than nothing.
    if (answer->unavailable) app.set_status(vorlinth_app_widgets::file_dialog_unavailable_text(), true);
    if (!answer->path) return;
    std::vector<forms::KeyCredential> keys;
    for (const auto& identity : app.vault_view.identities)
        if (const auto* key = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&identity.kind.value))
            keys.push_back({identity.id, key->path});
    forms::use_chosen_key_file(editor.form, vorlinth_domain::lossy_utf8(answer->path->string()), keys);
}

void paint_test_status(DesktopApp& app, Ui& ui, ui_toolkit::LayerId layer) {
    const auto slot = host_connection_test(ui.ctx(), app.editing_host);
    if (!slot) return;
    const auto rects = kestrune_ui_kit::dialog::button_rects(ui);
    if (rects.size() < 4) return;
    const ui_toolkit::Rect test = rects[3];
    const float middle = test.center().y;
    // Without a button after it on its row the status may reach as far as
    // the footer's buttons do.
    float right = test.max.x;
    for (const auto& rect : rects)
        right = std::max(right, rect.max.x);
    const float left = test.max.x + 10;
    const float end = footer_row_right_limit(rects, 3).value_or(right);
    const auto outcome = slot->get();
    if (!outcome) ui.request_repaint_after(0.2);
    if (end - left < 40) return;
    const auto status = host_test_status(outcome);
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Color colours[] = {palette.text_muted, palette.success, palette.warning, palette.danger};
    auto text =
        ui_toolkit::TextJob::simple(status.text, {.size = 12, .color = colours[static_cast<std::size_t>(status.tone)]});
    // One row, elided where the free width ends.
    text.wrap_width = end - left;
    text.max_rows = 1;
    text.wrap = false;
    auto job = ui.layout(std::move(text));
    const ui_toolkit::Rect area{{left, test.min.y}, {end, test.max.y}};
    const ui_toolkit::Vec2 at{left, middle - job->size.y / 2};
    ui.painter_on(layer, area).text(at, job);
    const ui_toolkit::Rect shown{at, {std::min(end, at.x + job->size.x), at.y + job->size.y}};
    const ui_toolkit::Id id = ui_toolkit::Id::from("host-connection-test-status");
    ui.describe(id, ui_toolkit::AccessRole::Label, status.text, shown);
    // Cut short, the status would hide its time or the key's fingerprint:
    // pointing at it shows it whole. It is painted on the dialog's layer
    // from outside the dialog, so that layer is asked about the pointer.
    if (job->elided && !app.host_editor.unsaved_confirm_open)
        kestrune_ui_kit::hover_tooltip(
            ui, ui_toolkit::Response{.id = id, .rect = shown, .hovered = ui.pointer_over(layer, shown)},
            kestrune_ui_kit::widget_theme(palette), status.text);
}

// The identities as the key picker sees them: a private key with its file;
// private keys and certificates make the keychain, the others only name a
// chosen credential.
std::vector<forms::KeyPickerIdentity> host_editor_key_identities(const DesktopApp& app) {
    std::vector<forms::KeyPickerIdentity> keys;
    for (const auto& identity : app.vault_view.identities) {
        if (const auto* key = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&identity.kind.value))
            keys.push_back({identity.id, identity.name, key->path, true});
        else
            keys.push_back({identity.id, identity.name, std::nullopt,
                            std::holds_alternative<vorlinth_domain::IdentityKind::Certificate>(identity.kind.value)});
    }
    return keys;
}

// The save behind either button once the form is complete. An edited host
// stays selected after "저장 후 접속".
void finish_save(DesktopApp& app, Ui& ui, bool connect, std::optional<vorlinth_domain::Uuid> saved) {
    const auto edited = app.editing_host;
    if (finish_host_editor_save(app, ui.ctx(), connect, saved) && connect && edited) app.selected_host = edited;
}

void host_editor_runtime_stopped(DesktopApp& app) {
    const auto stopped = vorlinth_sessions::SessionsError::of(vorlinth_sessions::SessionsError::Kind::RuntimeStopped);
    app.set_status(stopped.user_text(), true);
}

// A key file to read first is read on the runtime; anything else saves in
// this frame.
void start_save(DesktopApp& app, Ui& ui, bool connect) {
    HostEditorState& editor = app.host_editor;
    if (editor.key_read || editor.key_generation) return;
    if (!host_form_save_reads_key(app)) {
        finish_save(app, ui, connect, save_host_form(app, connect));
        return;
    }
    const auto* runtime = app.native_runtime();
    if (!runtime) {
        host_editor_runtime_stopped(app);
        return;
    }
    auto [sender, receiver] = vorlinth_sessions::oneshot<KeyFileRead>();
    auto started = runtime->spawn_blocking([sender = std::move(sender), path = editor.form.key_path,
                                            passphrase = vorlinth_ssh::SecretString(editor.form.key_passphrase)]() mutable {
        (void)sender.send(read_private_key_file(path, passphrase.view()));
    });
    if (!started) {
        app.set_status(started.error().user_text(), true);
        return;
    }
    editor.key_read.emplace(HostEditorKeyRead{.reply = std::move(receiver),
                                              .connect = connect,
                                              .form_digest = forms::host_form_fingerprint(editor.form)});
    ui.request_repaint_after(0.1);
}

// The read key file takes the save on from where it was read.
void finish_key_read(DesktopApp& app, Ui& ui) {
    HostEditorState& editor = app.host_editor;
    if (!editor.key_read) return;
    ui.request_repaint_after(0.1);
    auto received = editor.key_read->reply.try_receive();
    if (!received && received.error() == vorlinth_sessions::ReplyMissing::NotYet) return;
    const bool connect = editor.key_read->connect;
    const bool changed = editor.key_read->form_digest != forms::host_form_fingerprint(editor.form);
    editor.key_read.reset();
    if (changed) {
        start_save(app, ui, connect);
        return;
    }
    if (!received) {
        host_editor_runtime_stopped(app);
        return;
    }
    finish_save(app, ui, connect, save_host_form_with_key(app, connect, std::move(*received)));
}

void save_clicked(DesktopApp& app, Ui& ui, bool connect) {
    if (!forms::host_dialog_try_save(ui.ctx(), app.host_editor.form, app.host_editor.page_host)) return;
    start_save(app, ui, connect);
}

// A key is made into the data file, one at a time.
bool can_generate_key(const DesktopApp& app) {
    return app.store.has_value() && !app.host_editor.key_generation;
}

// The generated key written and logged in with, as the click asked.
void apply_generated_key(DesktopApp& app, Ui& ui, HostEditorKeyGeneration& job,
                         const vorlinth_ssh::EncodedKeyPair& pair) {
    forms::NewHostForm& form = app.host_editor.form;
    auto made = store_generated_key(managed_key_context(app), pair, job.name, std::move(job.username),
                                    job.passphrase.view(), job.keep_passphrase);
    if (!made) {
        app.set_status(std::move(made.error()), true);
        return;
    }
    form.login_method = forms::LoginMethod::Identity;
    form.identity_id = made->identity.id;
    form.browse_key_requested = false;
    form.new_key_panel_open = false;
    form.keep_passphrase = false;
    form.key_manual_entry = false;
    if (const auto* key = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&made->identity.kind.value)) {
        form.key_path = key->path;
        form.key_identity_id = made->identity.id;
        form.login_method = forms::LoginMethod::KeyFile;
    }
    ui_toolkit::wipe_string(form.key_passphrase);
    // A passphrase that is not kept is put back for the first connection.
    if (!job.keep_passphrase) form.key_passphrase.assign(job.passphrase.view());
    form.key_made_with_passphrase.reset();
    if (!form.key_passphrase.empty() && form.key_identity_id) form.key_made_with_passphrase = form.key_identity_id;
    ui.copy_text(made->public_key);
    app.refresh_vault_view();
    app.set_status(vorlinth_i18n::translate_current("새 키를 만들고 공개 키를 클립보드로 복사했습니다."), false);
}

// The generated key taken on in the frame that finds it done.
void finish_key_generation(DesktopApp& app, Ui& ui) {
    HostEditorState& editor = app.host_editor;
    if (!editor.key_generation) return;
    ui.request_repaint_after(0.1);
    auto received = editor.key_generation->reply.try_receive();
    if (!received && received.error() == vorlinth_sessions::ReplyMissing::NotYet) return;
    HostEditorKeyGeneration job = std::move(*editor.key_generation);
    editor.key_generation.reset();
    if (!received) {
        host_editor_runtime_stopped(app);
    } else if (!*received) {
        app.set_status(std::move(received->error()), true);
    } else {
        apply_generated_key(app, ui, job, **received);
    }
}

// The theme page's built-in choices: the first follows the app and shows
// the colours the app uses now.
std::vector<vorlinth_app_widgets::ThemePrefChoice> host_editor_theme_choices(const DesktopApp& app, const Ui& ui) {
    const bool dark = theme_is_dark(static_cast<std::uint8_t>(app.theme), ui.viewport().system_theme);
    return terminal_theme_pref_label(vorlinth_i18n::translate_current("앱 기본"), app.session_registry.terminal, dark,
                                     true);
}

// The host dialog hangs from a fixed top instead of being centred: its
// pages differ in height, and a centred dialog would move its tab strip
// under the pointer with each page. A page taller than the room below
// scrolls as a centred dialog's would.
void host_dialog_hang(const Ui& ui, kestrune_ui_kit::dialog::DialogOptions& options) {
    constexpr float kHostDialogTop = 40;
    constexpr float kScreenMargin = 48;
    const ui_toolkit::Rect screen = ui.screen_rect();
    const float width = std::min(options.width, std::max(screen.width() - kScreenMargin, 200.0f));
    options.position = ui_toolkit::Vec2{std::round(screen.center().x - width / 2), screen.min.y + kHostDialogTop};
}

void show_host_dialog(DesktopApp& app, Ui& ui) {
    HostEditorState& editor = app.host_editor;
    std::vector<forms::NamedId> groups;
    for (const auto& group : app.vault_view.groups)
        groups.push_back({group.id, group.name});
    std::vector<forms::NamedId> hosts;
    for (const auto& host : app.vault_view.hosts)
        if (host.id != app.editing_host) hosts.push_back({host.id, host.name});
    auto buttons = forms::host_dialog_buttons(editor.form);
    if (editor.key_read || editor.key_generation) buttons[0].enabled = buttons[1].enabled = false;
    const auto keys = host_editor_key_identities(app);
    forms::HostDialogOutput out;
    std::optional<ui_toolkit::LayerId> layer;
    auto options = vorlinth_app_widgets::app_modal_options(ui, AppModal::NewHost,
                                                           vorlinth_i18n::translate_current(host_editor_title(app)),
                                                           vorlinth_i18n::translate_current("연결 정보"), buttons);
    host_dialog_hang(ui, options);
    const auto opened = kestrune_ui_kit::dialog::open(
        ui, options, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())), [&](Ui& body) {
            out = forms::new_host_dialog_body(
                body,
                {.form = &editor.form,
                 .groups = groups,
                 .hosts = hosts,
                 .editing = app.editing_host.has_value(),
                 .host = editor.page_host,
                 .keys = {.discovery = &app.local_keys, .identities = keys, .can_generate = can_generate_key(app)},
                 .terminal_fonts = {.app_family = app.session_registry.terminal.font_family,
                                    .app_size = app.session_registry.terminal.font_size,
                                    .fonts = app.intake.terminal_fonts,
                                    .theme_choices = host_editor_theme_choices(app, body)},
                 .duplicates = editor.duplicates ? &*editor.duplicates : nullptr});
            layer = body.layer();
        });
    const vorlinth_app_widgets::AppModalResponse response{.chosen = opened.chosen,
                                                          .dismissed = opened.close_requested};
    if (out.browse && !editor.key_dialog) start_key_dialog(app, ui);
    poll_key_dialog(app);
    if (out.generate_key) quick_connect_generate_key(app, ui);
    if (layer) paint_test_status(app, ui, *layer);
    switch (response.chosen.value_or(4)) {
        case 0:
            save_clicked(app, ui, true);
            return;
        case 1:
            save_clicked(app, ui, false);
            return;
        case 2:
            request_close(app, ui);
            return;
        case 3:
            if (!forms::quick_connect_form_error(editor.form)) start_host_connection_test(app, ui);
            return;
        default:
            if (response.dismissed) request_close(app, ui);
    }
}

// The Enter that submitted the target is not a second confirmation: its
// presses and repeats are taken until it is released.
void swallow_held_enter(HostEditorState& editor, Ui& ui) {
    if (!editor.quick_connect_enter_held) return;
    auto& input = ui.input();
    const auto& events = input.events();
    for (std::size_t i = 0; i < events.size() && editor.quick_connect_enter_held; ++i) {
        const auto* key = std::get_if<ui_toolkit::KeyEvent>(&events[i]);
        if (!key || key->key != ui_toolkit::Key::Enter) continue;
        if (!key->pressed) {
            editor.quick_connect_enter_held = false;
        } else if (key->modifiers == ui_toolkit::Modifiers{} && !input.is_consumed(i)) {
            input.consume(i);
        }
    }
}

void show_quick_connect(DesktopApp& app, Ui& ui) {
    HostEditorState& editor = app.host_editor;
    swallow_held_enter(editor, ui);
    auto buttons = forms::quick_connect_buttons(editor.form);
    if (editor.key_read || editor.key_generation) buttons[0].enabled = false;
    const auto keys = host_editor_key_identities(app);
    const forms::KeyPickerInput picker{
        .discovery = &app.local_keys, .identities = keys, .can_generate = can_generate_key(app)};
    bool browse = false;
    bool generate = false;
    const auto response = vorlinth_app_widgets::app_modal(
        ui, AppModal::QuickConnect, vorlinth_i18n::translate_current("빠른 연결"),
        vorlinth_i18n::translate_current("SSH 연결을 저장합니다"), buttons,
        [&](Ui& body) {
            forms::quick_connect_dialog_body(body, editor.form, browse, picker, &generate,
                                             editor.duplicates ? &*editor.duplicates : nullptr);
        });
    if (browse && !editor.key_dialog) start_key_dialog(app, ui);
    poll_key_dialog(app);
    if (generate) quick_connect_generate_key(app, ui);
    if (response.chosen == 0u) {
        if (!forms::quick_connect_form_error(editor.form)) start_save(app, ui, true);
    } else if (response.chosen == 1u || response.dismissed) {
        request_close(app, ui);
    }
}

void show_unsaved_question(DesktopApp& app, Ui& ui) {
    HostEditorState& editor = app.host_editor;
    const auto response = forms::host_unsaved_modal(ui, vorlinth_i18n::translate_current(host_editor_title(app)),
                                                    editor.form.display_name);
    if (response.chosen == 0u) {
        close_host_editor(app, ui.ctx());
    } else if (response.chosen == 1u || response.close_requested) {
        editor.unsaved_confirm_open = false;
        editor.refocus = true;
    }
}

}  // namespace

void open_quick_connect(DesktopApp& app, std::string_view target) {
    if (const auto parsed = vorlinth_app_widgets::parse_quick_target(target)) open_quick_connect(app, *parsed);
}

void open_quick_connect(DesktopApp& app, const vorlinth_app_widgets::QuickTarget& target) {
    app.host_editor.form.prefill(target);
    app.host_editor.form.group_id = app.selected_group;
    open_editor_with(app, std::nullopt, true);
}

void open_new_host_editor(DesktopApp& app) {
    app.host_editor.form.reset();
    open_editor_with(app, std::nullopt, false);
}

void open_new_host_in_group(DesktopApp& app, std::optional<vorlinth_domain::Uuid> group) {
    app.host_editor.form.group_id = group;
    open_editor_with(app, std::nullopt, false);
}

void load_host_into_editor(DesktopApp& app, const vorlinth_domain::Uuid& id) {
    // The hosts screen lists what the search finds; a session's rail may
    // ask for a host the search leaves out.
    const auto& hosts = app.vault_view.hosts;
    std::optional<vorlinth_domain::Host> stored;
    if (const auto place = app.vault_view.host_places.find(hosts, id))
        stored = hosts[*place];
    else if (app.store)
        if (auto read = app.store->find_host_by_reference(id.hyphenated())) stored = std::move(*read);
    if (!stored) return;
    const vorlinth_domain::Host& host = *stored;
    forms::NewHostForm& form = app.host_editor.form;
    // The secrets of whatever the form held are wiped before it is replaced.
    form.reset();
    const auto& fonts = app.session_registry.terminal.host_fonts;
    if (const auto font = fonts.find(host.id); font != fonts.end()) form.terminal_font = font->second;
    form.terminal_theme = static_cast<std::uint8_t>(host.terminal_theme);
    const auto& catalogs = app.session_registry.terminal.host_theme_catalogs;
    if (const auto catalog = catalogs.find(host.id); catalog != catalogs.end())
        form.terminal_theme_catalog = catalog->second;
    if (const auto* tmux = std::get_if<vorlinth_domain::SshSessionMode::Tmux>(&host.ssh_session_mode.value)) {
        form.use_tmux = true;
        form.tmux_session = tmux->session_name.value_or("");
    }
    form.display_name = host.name;
    form.address = host.address;
    form.port = std::to_string(host.port);
    form.username = host.username;
    form.jump_host_ids = host.jump_host_ids;
    if (host.proxy) {
        form.proxy_enabled = true;
        form.proxy_kind = host.proxy->kind == vorlinth_domain::ProxyKind::HttpConnect ? forms::ProxyKind::Http
                                                                                      : forms::ProxyKind::Socks5;
        form.proxy_address = host.proxy->address;
        form.proxy_port = std::to_string(host.proxy->port);
        form.proxy_username = host.proxy->username.value_or("");
    }
    for (const auto& tag : host.tags)
        form.tags += (form.tags.empty() ? "" : ", ") + tag;
    form.group_id = host.group_id;
    form.appearance_icon = static_cast<std::uint8_t>(host.appearance.icon);
    form.appearance_color = static_cast<std::uint8_t>(host.appearance.color);
    // Keyboard-interactive shows as the password method with an empty
    // password and a security key as the agent; a save that leaves the
    // method so keeps the stored login.
    using Auth = vorlinth_domain::HostAuthentication;
    if (host.authentication.is<Auth::AskPassword>()) {
        form.login_method = forms::LoginMethod::AskPassword;
    } else if (host.authentication.is<Auth::Agent>() || host.authentication.is<Auth::SecurityKey>()) {
        form.login_method = forms::LoginMethod::Agent;
    } else if (const auto* stored = host.authentication.get_if<Auth::StoredIdentity>()) {
        form.login_method = forms::LoginMethod::Identity;
        form.identity_id = stored->identity_id;
        // A key identity shows as its key file, so that the path can be
        // changed in place.
        const auto& identities = app.vault_view.identities;
        const auto identity = std::ranges::find(identities, stored->identity_id, &vorlinth_domain::Identity::id);
        if (identity != identities.end())
            if (const auto* key = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&identity->kind.value)) {
                form.login_method = forms::LoginMethod::KeyFile;
                form.key_path = key->path;
                form.key_identity_id = identity->id;
            }
    }
    open_editor_with(app, host.id, false);
}

void quick_connect_generate_key(DesktopApp& app, Ui& ui) {
    HostEditorState& editor = app.host_editor;
    if (editor.key_generation) return;
    if (!app.store) {
        app.set_status(vorlinth_i18n::translate_current("저장소를 쓸 수 없습니다"), true);
        return;
    }
    const auto* runtime = app.native_runtime();
    if (!runtime) {
        host_editor_runtime_stopped(app);
        return;
    }
    const forms::NewHostForm& form = editor.form;
    std::string_view base = vorlinth_domain::trim_ws(form.display_name);
    if (base.empty()) base = vorlinth_domain::trim_ws(form.address);
    if (base.empty()) base = "SSH";
    std::string name = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} ({1})", std::string(base),
                                                    vorlinth_domain::Uuid::new_v4().hyphenated().substr(0, 8));
    const auto user = vorlinth_domain::trim_ws(form.username);
    auto [sender, receiver] = vorlinth_sessions::oneshot<KeyGeneration>();
    auto started = runtime->spawn_blocking(
        [sender = std::move(sender), name, passphrase = vorlinth_ssh::SecretString(form.key_passphrase)]() mutable {
            (void)sender.send(generate_managed_key({.name = name, .passphrase = passphrase.view()}));
        });
    if (!started) {
        app.set_status(started.error().user_text(), true);
        return;
    }
    editor.key_generation.emplace(HostEditorKeyGeneration{
        .reply = std::move(receiver),
        .name = std::move(name),
        .username = user.empty() ? std::nullopt : std::optional(std::string(user)),
        .passphrase = vorlinth_ssh::SecretString(form.key_passphrase),
        .keep_passphrase = form.keep_passphrase});
    ui.request_repaint_after(0.1);
}

void close_host_editor(DesktopApp& app, ui_toolkit::Context& ctx) {
    // An edited host keeps its page for the next time; a new host starts on
    // the first, and without the test of the host it was (a saved one has
    // a host of its own now, an abandoned one none).
    if (!app.host_editor.page_host) {
        forms::clear_new_host_editor_page(ctx);
        forget_host_connection_test(ctx, std::nullopt);
    }
    set_editor_mode(app, std::nullopt, false, false);
    dismiss_tracked_toast(app.toasts(), app.host_editor.failure_toast);
    app.host_editor.form.reset();
    app.host_editor.key_dialog.reset();
    app.host_editor.key_read.reset();
    app.host_editor.key_generation.reset();
    forms::set_host_editor_attempted(ctx, false);
    forms::clear_host_reveal_states(ctx);
}

void show_host_editor(DesktopApp& app, Ui& ui) {
    if (!app.host_editor_open) return;
    HostEditorState& editor = app.host_editor;
    finish_key_read(app, ui);
    finish_key_generation(app, ui);
    if (!app.host_editor_open) return;
    if (!editor.form_digest) editor.form_digest = forms::host_form_fingerprint(editor.form);
    // The look-alikes were found for what the form read then.
    if (editor.duplicates && editor.duplicates->reviewed_for != forms::host_duplicate_key(editor.form))
        editor.duplicates.reset();
    if (editor.unsaved_confirm_open) {
        show_unsaved_question(app, ui);
    } else if (!editor.quick_connect_mode) {
        show_host_dialog(app, ui);
    } else {
        show_quick_connect(app, ui);
    }
    if (editor.refocus) {
        editor.refocus = false;
        if (const auto focus = std::exchange(editor.focus, std::nullopt))
            kestrune_ui_kit::focus::request_pending_focus(ui, *focus);
    }
}

}  // namespace vorlinth_desktop
