// The host editor's saves: the form into the data file, secrets into the
// credential store or kept for the first connection.
#include <algorithm>
#include <charconv>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_domain::trim_ws;

std::uint16_t saved_port(std::string_view text) {
    text = trim_ws(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::uint16_t value = 22;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<std::string> saved_tags(std::string_view text) {
    std::vector<std::string> tags;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto tag = trim_ws(text.substr(0, comma));
        if (!tag.empty()) tags.emplace_back(tag);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return tags;
}

// A refused step: its text is the status message, as an error.
struct SaveRefusal {
    std::string text;
};

template <class T>
std::optional<SaveRefusal> refusal_of(const T& result) {
    if (result) return std::nullopt;
    return SaveRefusal{vorlinth_i18n::user_error_text(result.error())};
}

// A key file that no stored credential holds becomes one where it lies,
// named after the file; a passphrase asked to be kept goes to the
// credential store.
std::expected<vorlinth_domain::Uuid, SaveRefusal> register_key_file(DesktopApp& app, const forms::NewHostForm& form) {
    const std::filesystem::path path(std::string(trim_ws(form.key_path)));
    const std::string user(trim_ws(form.username));
    auto secrets = session_runtime_context(app).secrets;
    auto identity = register_private_key_file(app.store, *secrets, form.keep_passphrase,
                                              vorlinth_domain::lossy_utf8(path.filename().native()), form.key_path,
                                              form.key_passphrase,
                                              user.empty() ? std::nullopt : std::optional(user));
    if (!identity) return std::unexpected(SaveRefusal{std::move(identity.error())});
    return identity->id;
}

// A secret that is not stored is kept for the first connection only when
// one follows the save (`connect`).
std::optional<SaveRefusal> save_authentication(DesktopApp& app, const forms::NewHostForm& form,
                                               const vorlinth_domain::Uuid& id, bool connect) {
    auto& store = *app.store;
    const std::string ref = id.hyphenated();
    switch (form.login_method) {
        case forms::LoginMethod::Password: {
            if (!form.password.empty()) {
                auto secrets = session_runtime_context(app).secrets;
                auto written = secrets->write_secret(vorlinth_secrets::host_password_account(id), form.password);
                if (auto refused = refusal_of(written)) return refused;
            }
            return refusal_of(store.set_host_authentication(ref, HostAuthentication{HostAuthentication::Password{}}));
        }
        case forms::LoginMethod::AskPassword:
            if (connect && !form.password.empty())
                app.session_registry.one_use_passwords.insert_or_assign(id, vorlinth_ssh::SecretString(form.password));
            return refusal_of(store.set_host_authentication(ref, HostAuthentication{HostAuthentication::AskPassword{}}));
        case forms::LoginMethod::Agent: {
            auto agent = HostAuthentication::agent(vorlinth_domain::SshAgentBackend::Auto, std::nullopt);
            if (!agent) return SaveRefusal{vorlinth_i18n::user_error_text(agent.error())};
            return refusal_of(store.set_host_authentication(ref, std::move(*agent)));
        }
        case forms::LoginMethod::KeyFile:
        case forms::LoginMethod::Identity:
            break;
    }
    auto identity = form.login_method == forms::LoginMethod::KeyFile ? form.key_identity_id : form.identity_id;
    if (!identity && form.login_method == forms::LoginMethod::KeyFile) {
        auto made = register_key_file(app, form);
        if (!made) return std::move(made.error());
        identity = *made;
        // A retry after a later refusal uses this credential again.
        app.host_editor.form.key_identity_id = identity;
    }
    if (!identity) {
        return SaveRefusal{std::string(
            vorlinth_i18n::translate(vorlinth_i18n::current_language(), "자격 증명을 선택하세요"))};
    }
    if (connect && !form.keep_passphrase && !form.key_passphrase.empty())
        app.session_registry.one_use_passwords.insert_or_assign(id, vorlinth_ssh::SecretString(form.key_passphrase));
    return refusal_of(
        store.set_host_authentication(ref, HostAuthentication{HostAuthentication::StoredIdentity{*identity}}));
}

// Tags typed for the first time join the host's vault.
std::optional<SaveRefusal> register_tags(const vorlinth_vault_service::VaultService& store,
                                         const vorlinth_domain::Uuid& vault, const std::vector<std::string>& tags) {
    const auto known = store.list_tags();
    if (!known) return refusal_of(known);
    for (const auto& name : tags) {
        const bool present = std::any_of(known->begin(), known->end(), [&](const vorlinth_domain::Tag& tag) {
            return tag.vault_id == vault && tag.name == name;
        });
        if (!present)
            if (auto refused = refusal_of(store.create_tag_in_vault(vault, name))) return refused;
    }
    return std::nullopt;
}

// The badge, and the proxy with its password in the credential store.
std::optional<SaveRefusal> save_host_look_and_proxy(DesktopApp& app, const forms::NewHostForm& form,
                                                    const vorlinth_domain::Uuid& id, bool existing) {
    auto& store = *app.store;
    const std::string ref = id.hyphenated();
    const auto icon = static_cast<vorlinth_domain::HostIcon>(std::min<std::uint8_t>(form.appearance_icon, 4));
    const auto colour = static_cast<vorlinth_domain::HostColor>(std::min<std::uint8_t>(form.appearance_color, 5));
    if (auto refused = refusal_of(store.set_host_appearance(ref, icon, colour))) return refused;
    const auto address = trim_ws(form.proxy_address);
    if (!form.proxy_enabled || address.empty()) {
        if (existing) return refusal_of(store.set_host_proxy(ref, std::nullopt));
        return std::nullopt;
    }
    if (!forms::valid_port(form.proxy_port))
        return SaveRefusal{std::string(
            vorlinth_i18n::translate(vorlinth_i18n::current_language(), "포트는 1부터 65535 사이여야 합니다"))};
    const auto user = trim_ws(form.proxy_username);
    auto proxy = vorlinth_domain::ProxyConfig::create(
        form.proxy_kind == forms::ProxyKind::Http ? vorlinth_domain::ProxyKind::HttpConnect
                                                  : vorlinth_domain::ProxyKind::Socks5,
        std::string(address), saved_port(form.proxy_port),
        user.empty() ? std::nullopt : std::optional(std::string(user)));
    if (!proxy) return SaveRefusal{vorlinth_i18n::user_error_text(proxy.error())};
    if (!form.proxy_password.empty()) {
        auto secrets = session_runtime_context(app).secrets;
        auto written = secrets->write_secret(vorlinth_secrets::host_proxy_password_account(id), form.proxy_password);
        if (auto refused = refusal_of(written)) return refused;
    }
    return refusal_of(store.set_host_proxy(ref, std::move(*proxy)));
}

std::optional<SaveRefusal> save_host_settings(DesktopApp& app, const forms::NewHostForm& form,
                                              const vorlinth_domain::Host& host, bool existing, bool connect) {
    auto& store = *app.store;
    const vorlinth_domain::Uuid& id = host.id;
    const std::string ref = id.hyphenated();
    const auto tags = saved_tags(form.tags);
    if (auto refused = register_tags(store, host.vault_id, tags)) return refused;
    if (existing || !tags.empty())
        if (auto refused = refusal_of(store.move_host(ref, form.group_id, tags, {}))) return refused;
    if (auto refused = save_authentication(app, form, id, connect)) return refused;
    if (auto refused = save_host_look_and_proxy(app, form, id, existing)) return refused;
    vorlinth_domain::SshSessionMode mode{vorlinth_domain::SshSessionMode::Standard{}};
    if (form.use_tmux) {
        const auto name = trim_ws(form.tmux_session);
        mode = {vorlinth_domain::SshSessionMode::Tmux{name.empty() ? std::nullopt
                                                                   : std::optional(std::string(name))}};
    }
    if (auto refused = refusal_of(store.set_host_session_mode(ref, std::move(mode)))) return refused;
    if (existing || !form.jump_host_ids.empty()) {
        std::vector<std::string> hops;
        for (const auto& hop : form.jump_host_ids)
            hops.push_back(hop.hyphenated());
        if (auto refused = refusal_of(store.set_host_jump_chain(ref, hops))) return refused;
    }
    return std::nullopt;
}

// The host's id once every step was written; else the refusal is shown.
std::optional<vorlinth_domain::Uuid> write_host_form(DesktopApp& app, bool connect) {
    const forms::NewHostForm& form = app.host_editor.form;
    if (forms::quick_connect_form_error(form)) return std::nullopt;
    if (!app.store) {
        app.set_status(app.store_error.value_or(""), true);
        return std::nullopt;
    }
    std::string address(trim_ws(form.address));
    std::string name(trim_ws(form.display_name));
    if (name.empty()) name = address;
    std::string user(trim_ws(form.username));
    const std::uint16_t port = saved_port(form.port);
    std::optional<vorlinth_domain::Host> saved;
    const bool existing = app.editing_host.has_value();
    if (existing) {
        const auto edited =
            app.store->edit_host(app.editing_host->hyphenated(), std::move(name), std::move(address), port,
                                 std::move(user), true);
        if (!edited) {
            app.set_status(vorlinth_i18n::user_error_text(edited.error()), true);
            return std::nullopt;
        }
        saved = *edited;
    } else {
        const auto created = app.store->create_host_in_default_vault(std::move(name), std::move(address), port,
                                                                     std::move(user), form.group_id);
        if (!created) {
            app.set_status(vorlinth_i18n::user_error_text(created.error()), true);
            return std::nullopt;
        }
        saved = *created;
        // From here on a retry changes this host instead of making another.
        app.editing_host = saved->id;
    }
    const auto refused = save_host_settings(app, form, *saved, existing, connect);
    app.refresh_vault_view();
    if (refused) {
        app.set_status(refused->text, true);
        return std::nullopt;
    }
    return saved->id;
}

}  // namespace

bool save_host_editor(DesktopApp& app, ui_toolkit::Context& ctx) {
    const auto id = write_host_form(app, false);
    if (!id) return false;
    app.selected_host = id;
    close_host_editor(app, ctx);
    return true;
}

bool save_quick_connect(DesktopApp& app, ui_toolkit::Context& ctx) {
    const auto id = write_host_form(app, true);
    if (!id) return false;
    app.selected_host = id;
    close_host_editor(app, ctx);
    app.open_selected_host_requested = true;
    return true;
}

}  // namespace vorlinth_desktop
