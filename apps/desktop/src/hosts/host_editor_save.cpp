// The host editor's saves: the form into the data file in one fixed order,
// secrets into the credential store or kept for the first connection.
#include "vorlinth_desktop/hosts/host_editor_save.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/key_file_dialog.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/whole_data_validation.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_storage/background_saves.hpp"
#include "vorlinth_vault_service/host_record_change.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_domain::trim_ws;

std::string host_editor_save_text(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

std::optional<std::uint16_t> host_editor_save_port(std::string_view text) {
    if (!forms::valid_port(text)) return std::nullopt;
    text = trim_ws(text);
    if (text.front() == '+') text.remove_prefix(1);
    std::uint16_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

template <class T>
std::optional<std::string> host_editor_save_failure(const T& result) {
    if (result) return std::nullopt;
    return vorlinth_i18n::user_error_text(result.error());
}

bool host_editor_save_same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

vorlinth_domain::SshSessionMode host_editor_save_mode(const forms::NewHostForm& form) {
    if (!form.use_tmux) return {vorlinth_domain::SshSessionMode::Standard{}};
    const auto name = trim_ws(form.tmux_session);
    return {vorlinth_domain::SshSessionMode::Tmux{name.empty() ? std::nullopt : std::optional(std::string(name))}};
}

// The login that the form's method stands for; method 3 never gets here.
std::expected<HostAuthentication, std::string> host_editor_save_login(const forms::NewHostForm& form) {
    switch (form.login_method) {
        case forms::LoginMethod::Password:
            return HostAuthentication{HostAuthentication::Password{}};
        case forms::LoginMethod::AskPassword:
            return HostAuthentication{HostAuthentication::AskPassword{}};
        case forms::LoginMethod::Agent: {
            auto agent = HostAuthentication::agent(vorlinth_domain::SshAgentBackend::Auto, std::nullopt);
            if (!agent) return std::unexpected(vorlinth_i18n::user_error_text(agent.error()));
            return std::move(*agent);
        }
        case forms::LoginMethod::KeyFile:
        case forms::LoginMethod::Identity:
            break;
    }
    if (!form.identity_id) return std::unexpected(host_editor_save_text("자격 증명을 선택하세요"));
    return HostAuthentication{HostAuthentication::StoredIdentity{*form.identity_id}};
}

// Each typed tag takes the spelling of a stored one that matches it without
// regard to case; a tag nobody has yet is made. Made tags stay even when a
// later step fails.
std::expected<std::vector<std::string>, std::string> host_editor_save_tags(
    const vorlinth_vault_service::VaultService& store, std::string_view text) {
    auto known = store.list_tags();
    if (!known) return std::unexpected(vorlinth_i18n::user_error_text(known.error()));
    std::vector<std::string> names;
    while (true) {
        const auto comma = text.find(',');
        const auto piece = trim_ws(text.substr(0, comma));
        if (!piece.empty()) {
            std::string name;
            const auto stored = std::find_if(known->begin(), known->end(), [&](const vorlinth_domain::Tag& tag) {
                return host_editor_save_same_name(tag.name, piece);
            });
            if (stored != known->end()) {
                name = stored->name;
            } else {
                auto made = store.create_tag(std::string(piece));
                if (!made) return std::unexpected(vorlinth_i18n::user_error_text(made.error()));
                name = made->name;
                known->push_back(std::move(*made));
            }
            const bool listed = std::any_of(names.begin(), names.end(),
                                            [&](const std::string& n) { return host_editor_save_same_name(n, name); });
            if (!listed) names.push_back(std::move(name));
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return names;
}

// `apply_host_group_and_tags` on the record being changed.
std::optional<std::string> host_editor_save_group_and_tags(vorlinth_vault_service::HostRecordChange& record,
                                                           const std::optional<vorlinth_domain::Uuid>& group,
                                                           const std::vector<std::string>& tags) {
    const auto& host = record.host();
    if (host.group_id == group && host.tags == tags) return std::nullopt;
    return host_editor_save_failure(record.move(group, tags, vorlinth_vault_service::HostInheritance::of(host)));
}

// A theme preference the form changed becomes the host's own, no longer
// taken from its group; an unchanged one is left as stored, inheritance
// and all.
std::optional<std::string> host_editor_save_theme(vorlinth_vault_service::HostRecordChange& record,
                                                  const forms::NewHostForm& form) {
    const auto& stored = record.host();
    const auto theme = static_cast<vorlinth_domain::HostTerminalTheme>(std::min<std::uint8_t>(form.terminal_theme, 4));
    if (stored.terminal_theme == theme) return std::nullopt;
    return host_editor_save_failure(record.set_terminal_settings(
        stored.default_protocol, stored.environment, theme,
        {.protocol = stored.inherit_protocol, .environment = stored.inherit_environment, .terminal_theme = false}));
}

// Session mode, appearance, jump chain, proxy, proxy password and the
// terminal theme, stopping at the first failure.
std::optional<std::string> host_editor_save_settings(DesktopApp& app, const forms::NewHostForm& form,
                                                     vorlinth_vault_service::HostRecordChange& record) {
    const auto id = record.host().id;
    if (auto failed = host_editor_save_failure(record.set_session_mode(host_editor_save_mode(form)))) return failed;
    const auto icon = static_cast<vorlinth_domain::HostIcon>(std::min<std::uint8_t>(form.appearance_icon, 4));
    const auto colour = static_cast<vorlinth_domain::HostColor>(std::min<std::uint8_t>(form.appearance_color, 5));
    record.set_appearance(icon, colour);
    std::vector<std::string> hops;
    for (const auto& hop : form.jump_host_ids)
        hops.push_back(hop.hyphenated());
    if (auto failed = host_editor_save_failure(record.set_jump_chain(hops))) return failed;
    std::optional<vorlinth_domain::ProxyConfig> proxy;
    if (form.proxy_enabled) {
        const auto port = host_editor_save_port(form.proxy_port);
        if (!port) return host_editor_save_text("프록시 포트는 1부터 65535 사이여야 합니다");
        const auto user = trim_ws(form.proxy_username);
        auto made = vorlinth_domain::ProxyConfig::create(
            form.proxy_kind == forms::ProxyKind::Http ? vorlinth_domain::ProxyKind::HttpConnect
                                                      : vorlinth_domain::ProxyKind::Socks5,
            std::string(trim_ws(form.proxy_address)), *port,
            user.empty() ? std::nullopt : std::optional(std::string(user)));
        if (!made) return vorlinth_i18n::user_error_text(made.error());
        proxy = std::move(*made);
    }
    if (auto failed = host_editor_save_failure(record.set_proxy(std::move(proxy)))) return failed;
    if (auto failed = host_editor_save_theme(record, form)) return failed;
    if (form.proxy_enabled && !form.proxy_password.empty()) {
        auto secrets = session_runtime_context(app).secrets;
        auto written = secrets->write_secret(vorlinth_secrets::host_proxy_password_account(id), form.proxy_password);
        if (!written) return vorlinth_i18n::user_error_text(written.error());
    }
    return std::nullopt;
}

// A stored keyboard-interactive or security-key login shows as password or
// agent in the form; left so, it is kept.
bool host_editor_save_login_unchanged(DesktopApp& app, const forms::NewHostForm& form,
                                      const vorlinth_domain::Uuid& id) {
    const auto& hosts = app.vault_view.hosts;
    const auto place = app.vault_view.host_places.find(hosts, id);
    if (!place) return false;
    const auto& login = hosts[*place].authentication;
    switch (form.login_method) {
        case forms::LoginMethod::Password:
            return login.is<HostAuthentication::Password>() || login.is<HostAuthentication::KeyboardInteractive>();
        case forms::LoginMethod::Agent:
            return login.is<HostAuthentication::Agent>() || login.is<HostAuthentication::SecurityKey>();
        case forms::LoginMethod::Identity: {
            const auto* stored = login.get_if<HostAuthentication::StoredIdentity>();
            return stored && form.identity_id && stored->identity_id == *form.identity_id;
        }
        default:
            return false;
    }
}

// An edited host's login; an empty password keeps the stored one.
std::optional<std::string> host_editor_save_edited_login(DesktopApp& app, const forms::NewHostForm& form,
                                                         vorlinth_vault_service::HostRecordChange& record) {
    const auto id = record.host().id;
    if (!host_editor_save_login_unchanged(app, form, id)) {
        auto login = host_editor_save_login(form);
        if (!login) return std::move(login.error());
        if (auto failed = host_editor_save_failure(record.set_authentication(*login))) return failed;
    }
    if (form.login_method == forms::LoginMethod::Password && !form.password.empty()) {
        auto secrets = session_runtime_context(app).secrets;
        auto written = secrets->write_secret(vorlinth_secrets::host_password_account(id), form.password);
        if (!written) return vorlinth_i18n::user_error_text(written.error());
    }
    return std::nullopt;
}

// The secret typed for a login that does not store it serves the first
// connection of "save and connect" only.
void host_editor_save_keep_one_use_secret(DesktopApp& app, const forms::NewHostForm& form,
                                          const vorlinth_domain::Uuid& id) {
    if (form.login_method == forms::LoginMethod::AskPassword && !form.password.empty())
        app.session_registry.one_use_passwords.insert_or_assign(id, vorlinth_ssh::SecretString(form.password));
    if (form.login_method == forms::LoginMethod::Identity && !form.keep_passphrase && !form.key_passphrase.empty())
        app.session_registry.one_use_passwords.insert_or_assign(id, vorlinth_ssh::SecretString(form.key_passphrase));
}

// The hosts the new host may duplicate, for the editor to show; a review
// that fails shows none (the refusal's text still says why).
void host_editor_save_review(const vorlinth_vault_service::VaultService& store, const forms::NewHostForm& form,
                             const vorlinth_domain::Uuid& vault, std::optional<forms::HostDuplicateReview>& review) {
    review.reset();
    const auto port = host_editor_save_port(form.port);
    if (!port) return;
    auto candidates =
        store.review_duplicate_hosts(vault, form.display_name, form.address, *port, form.username, std::nullopt);
    if (!candidates || candidates->empty()) return;
    review = forms::HostDuplicateReview{.candidates = std::move(*candidates),
                                        .reviewed_for = forms::host_duplicate_key(form)};
}

struct HostEditorSaveOutcome {
    std::optional<vorlinth_domain::Uuid> host;
    // The host's record as the save stored it, also when a later step
    // failed: the lists take it in place of a reload.
    std::optional<vorlinth_domain::Host> stored;
    // The store's count of saves before the save's first step: the saves
    // since are its own.
    std::uint64_t saves_before = 0;
};

// The edited host's steps on its record, stopping at the first failure,
// whose text it gives; what came before it is stored.
std::optional<std::string> host_editor_save_edit_steps(DesktopApp& app, const forms::NewHostForm& form,
                                                       std::uint16_t port, const std::vector<std::string>& tags,
                                                       vorlinth_vault_service::HostRecordChange& record) {
    if (auto failed =
            host_editor_save_failure(record.set_details(form.display_name, form.address, port, form.username)))
        return failed;
    if (auto failed = host_editor_save_group_and_tags(record, form.group_id, tags)) return failed;
    if (auto failed = host_editor_save_settings(app, form, record)) return failed;
    return host_editor_save_edited_login(app, form, record);
}

// Checks the form and creates or changes the host; the host's id once it is
// saved (the editor then closes), else none with the failure shown.
HostEditorSaveOutcome host_editor_store_host(DesktopApp& app, bool connect) {
    forms::NewHostForm& form = app.host_editor.form;
    if (!app.store) return {};
    auto& store = *app.store;
    const std::uint64_t saves_before = vorlinth_storage::background_saves_queued(store.handle());
    // The field shows the address even when a later check refuses the save.
    if (trim_ws(form.display_name).empty()) form.display_name = std::string(trim_ws(form.address));
    const auto port = host_editor_save_port(form.port);
    if (!port) {
        app.set_status(host_editor_save_text("포트는 1부터 65535 사이여야 합니다"), true);
        return {};
    }
    auto tags = host_editor_save_tags(store, form.tags);
    if (!tags) {
        app.set_status(std::move(tags.error()), true);
        return {};
    }
    if (app.editing_host) {
        const auto id = *app.editing_host;
        // Every step on the one record, stored in one save.
        std::optional<std::string> failed;
        auto stored = store.change_host_record(id, [&](vorlinth_vault_service::HostRecordChange& record) {
            failed = host_editor_save_edit_steps(app, form, *port, *tags, record);
        });
        if (!stored) {
            app.set_status(vorlinth_i18n::user_error_text(stored.error()), true);
            return {};
        }
        if (failed) {
            app.set_status(std::move(*failed), true);
            return {.host = std::nullopt, .stored = std::move(*stored), .saves_before = saves_before};
        }
        if (connect) host_editor_save_keep_one_use_secret(app, form, id);
        app.set_status(host_editor_save_text("호스트를 고쳤습니다"), false);
        return {.host = id, .stored = std::move(*stored), .saves_before = saves_before};
    }
    if (app.vault_view.vaults.empty()) {
        app.set_status(host_editor_save_text("쓸 수 있는 볼트가 없습니다"), true);
        return {};
    }
    const auto vault = app.vault_view.vaults.front().id;
    auto& review = app.host_editor.duplicates;
    const bool reviewed = review && forms::duplicates_confirmed(*review, form);
    auto created =
        store.create_host(vault, form.display_name, form.address, *port, form.username, std::nullopt, reviewed);
    if (!created) {
        // The look-alikes are listed in the editor, with the choice to make
        // the host all the same (a second account on one server).
        if (created.error().kind() == vorlinth_vault_service::VaultError::Kind::DuplicateHostReviewRequired)
            host_editor_save_review(store, form, vault, review);
        app.set_status(vorlinth_i18n::user_error_text(created.error()), true);
        return {};
    }
    const auto id = created->id;
    // A host whose login cannot be written is not left behind.
    std::optional<std::string> undo;
    std::optional<std::string> late;
    auto stored = store.change_host_record(id, [&](vorlinth_vault_service::HostRecordChange& record) {
        auto login = host_editor_save_login(form);
        if (!login) {
            undo = std::move(login.error());
            return;
        }
        if (auto failed = host_editor_save_failure(record.set_authentication(*login))) {
            undo = std::move(failed);
            return;
        }
        if (form.login_method == forms::LoginMethod::Password) {
            auto secrets = session_runtime_context(app).secrets;
            auto written = secrets->write_secret(vorlinth_secrets::host_password_account(id), form.password);
            // An empty password keeps nothing secret: a credential store that
            // cannot take its entry (none on this machine, or locked) does not
            // cost the user the host, whose connection then asks.
            if (!written && !form.password.empty()) {
                undo = vorlinth_i18n::user_error_text(written.error());
                return;
            }
        }
        // From here the host exists whatever the last steps report.
        late = host_editor_save_group_and_tags(record, form.group_id, *tags);
        if (auto settings = host_editor_save_settings(app, form, record)) late = std::move(settings);
    });
    if (!stored && !undo) undo = vorlinth_i18n::user_error_text(stored.error());
    if (undo) {
        (void)store.delete_host(id.hyphenated());
        app.set_status(std::move(*undo), true);
        return {};
    }
    if (connect) host_editor_save_keep_one_use_secret(app, form, id);
    if (late)
        app.set_status(std::move(*late), true);
    else
        app.set_status(host_editor_save_text("호스트를 저장했습니다"), false);
    return {.host = id, .stored = std::move(*stored), .saves_before = saves_before};
}

enum class HostEditorSaveStart : std::uint8_t { Refused, Ready, ReadKey };

// The checks before a key file is read, the refusal's text shown; whether
// the save then first reads the form's key file.
HostEditorSaveStart host_editor_save_start(DesktopApp& app, bool show_refusal) {
    const forms::NewHostForm& form = app.host_editor.form;
    const bool key_login =
        form.login_method == forms::LoginMethod::KeyFile || form.login_method == forms::LoginMethod::Identity;
    if (key_login && form.new_key_panel_open) return HostEditorSaveStart::Refused;
    if (auto invalid = vorlinth_domain::validate_tmux_session_name(host_editor_save_mode(form)); !invalid) {
        if (show_refusal) app.set_status(vorlinth_i18n::user_error_text(invalid.error()), true);
        return HostEditorSaveStart::Refused;
    }
    if (form.login_method != forms::LoginMethod::KeyFile) return HostEditorSaveStart::Ready;
    if (trim_ws(form.address).empty() || trim_ws(form.username).empty() || !forms::valid_port(form.port))
        return HostEditorSaveStart::Refused;
    if (linked_key_identity(form, app.vault_view.identities)) return HostEditorSaveStart::Ready;
    return app.store ? HostEditorSaveStart::ReadKey : HostEditorSaveStart::Refused;
}

// The save past the checks; method 3 first turns the read key file into an
// identity, which is taken back when the host then cannot be stored.
HostEditorSaveOutcome host_editor_save_checked(DesktopApp& app, bool connect, KeyFileRead* read) {
    forms::NewHostForm& form = app.host_editor.form;
    if (form.login_method != forms::LoginMethod::KeyFile) return host_editor_store_host(app, connect);
    auto identity = linked_key_identity(form, app.vault_view.identities);
    std::optional<vorlinth_domain::Uuid> registered;
    if (!identity) {
        if (!app.store || !read) return {};
        if (!*read) {
            app.set_status(std::move(read->error()), true);
            return {};
        }
        const auto display = trim_ws(form.display_name);
        const auto name = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} ({1})",
                                                       std::string(display.empty() ? trim_ws(form.address) : display),
                                                       vorlinth_domain::Uuid::new_v4().hyphenated().substr(0, 8));
        auto secrets = session_runtime_context(app).secrets;
        auto made = register_read_key_file(app.store, *secrets, form.keep_passphrase, name, **read, form.key_passphrase,
                                           std::optional(form.username));
        if (!made) {
            app.set_status(std::move(made.error()), true);
            return {};
        }
        identity = made->id;
        registered = made->id;
    }
    form.login_method = forms::LoginMethod::Identity;
    form.identity_id = identity;
    auto outcome = host_editor_store_host(app, connect);
    // A registered identity is in no list yet: they are all read again.
    if (registered) outcome.stored.reset();
    if (!outcome.host) {
        form.login_method = forms::LoginMethod::KeyFile;
        if (registered && app.store && app.store->delete_identity(registered->hyphenated())) {
            auto secrets = session_runtime_context(app).secrets;
            (void)secrets->delete_secret(vorlinth_secrets::identity_passphrase_account(*registered));
        }
    }
    return outcome;
}

// The host's own terminal font and catalogue theme live in the preferences,
// not the data file.
std::optional<vorlinth_domain::Uuid> host_editor_save_done(DesktopApp& app, HostEditorSaveOutcome outcome) {
    // A refusal's toast replaces the editor's last one rather than piling up.
    app.status_toast_slot =
        !outcome.host && app.status_message && app.status_is_error ? &app.host_editor.failure_toast : nullptr;
    if (outcome.host) {
        const auto& form = app.host_editor.form;
        auto& fonts = app.session_registry.terminal.host_fonts;
        auto& catalogs = app.session_registry.terminal.host_theme_catalogs;
        const auto font_before =
            fonts.find(*outcome.host) == fonts.end() ? std::nullopt : std::optional(fonts.find(*outcome.host)->second);
        const auto catalog_before = catalogs.find(*outcome.host) == catalogs.end()
                                        ? std::nullopt
                                        : std::optional(catalogs.find(*outcome.host)->second);
        if (form.terminal_font)
            fonts.insert_or_assign(*outcome.host, *form.terminal_font);
        else
            fonts.erase(*outcome.host);
        if (form.terminal_theme_catalog)
            catalogs.insert_or_assign(*outcome.host, *form.terminal_theme_catalog);
        else
            catalogs.erase(*outcome.host);
        // Written at once only when they changed: most hosts have neither,
        // and each write of "ui.json" waits for the disk inside the frame.
        if (font_before != form.terminal_font || catalog_before != form.terminal_theme_catalog) app.save_prefs();
    }
    // The one record stored goes into the lists in place: a reload would
    // copy and sort every host again.
    if (outcome.stored)
        app.refresh_saved_host(*outcome.stored, outcome.saves_before);
    else
        app.refresh_vault_view();
    if (outcome.host) app.selected_host = outcome.host;
    return outcome.host;
}

}  // namespace

std::optional<vorlinth_domain::Uuid> linked_key_identity(const forms::NewHostForm& form,
                                                         const std::vector<vorlinth_domain::Identity>& identities) {
    if (!form.key_identity_id) return std::nullopt;
    // A typed passphrase is read with the file, unless the key was made here
    // with it.
    if (!form.key_passphrase.empty() && form.key_made_with_passphrase != form.key_identity_id) return std::nullopt;
    for (const auto& identity : identities) {
        if (identity.id != *form.key_identity_id) continue;
        const auto* key = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&identity.kind.value);
        if (key && key->path == forms::typed_key_path(form.key_path)) return identity.id;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> apply_host_group_and_tags(const vorlinth_vault_service::VaultService& store,
                                                     const vorlinth_domain::Host& host,
                                                     const std::optional<vorlinth_domain::Uuid>& group,
                                                     const std::vector<std::string>& tags) {
    if (host.group_id == group && host.tags == tags) return std::nullopt;
    return host_editor_save_failure(
        store.move_host(host.id.hyphenated(), group, tags, vorlinth_vault_service::HostInheritance::of(host)));
}

std::optional<vorlinth_domain::Uuid> save_host_form(DesktopApp& app, bool connect) {
    switch (host_editor_save_start(app, true)) {
        case HostEditorSaveStart::Refused:
            return host_editor_save_done(app, {});
        case HostEditorSaveStart::Ready:
            return host_editor_save_done(app, host_editor_save_checked(app, connect, nullptr));
        case HostEditorSaveStart::ReadKey:
            break;
    }
    const auto& form = app.host_editor.form;
    auto read = read_private_key_file(form.key_path, form.key_passphrase);
    return host_editor_save_done(app, host_editor_save_checked(app, connect, &read));
}

bool host_form_save_reads_key(DesktopApp& app) {
    return host_editor_save_start(app, false) == HostEditorSaveStart::ReadKey;
}

std::optional<vorlinth_domain::Uuid> save_host_form_with_key(DesktopApp& app, bool connect, KeyFileRead read) {
    if (host_editor_save_start(app, true) == HostEditorSaveStart::Refused) return host_editor_save_done(app, {});
    return host_editor_save_done(app, host_editor_save_checked(app, connect, &read));
}

bool finish_host_editor_save(DesktopApp& app, ui_toolkit::Context& ctx, bool connect,
                             std::optional<vorlinth_domain::Uuid> saved) {
    if (!saved) return false;
    close_host_editor(app, ctx);
    if (connect) app.open_selected_host_requested = true;
    return true;
}

bool save_host_editor(DesktopApp& app, ui_toolkit::Context& ctx) {
    return finish_host_editor_save(app, ctx, false, save_host_form(app, false));
}

bool save_quick_connect(DesktopApp& app, ui_toolkit::Context& ctx) {
    return finish_host_editor_save(app, ctx, true, save_host_form(app, true));
}

}  // namespace vorlinth_desktop
