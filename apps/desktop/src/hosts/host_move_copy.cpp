// Moving a stored host between groups and copying it.
#include "vorlinth_desktop/hosts/host_move_copy.hpp"

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"

namespace vorlinth_desktop {
namespace {

// Keeps the first failure of the copy's later steps; the later ones are
// dropped.
class HostCopyWarning {
public:
    template <class T>
    void note(const T& result) {
        if (!result && !text_) text_ = vorlinth_i18n::user_error_text(result.error());
    }
    std::optional<std::string> take() { return std::move(text_); }

private:
    std::optional<std::string> text_;
};

}  // namespace

void move_host_to_group(DesktopApp& app, const vorlinth_domain::Uuid& id, std::optional<vorlinth_domain::Uuid> group) {
    const auto& hosts = app.vault_view.hosts;
    const auto host = std::find_if(hosts.begin(), hosts.end(), [&](const auto& h) { return h.id == id; });
    if (host == hosts.end() || !app.store) return;
    // Also into the group it is in: the store checks the result again.
    const auto moved =
        app.store->move_host(id.hyphenated(), group, host->tags, vorlinth_vault_service::HostInheritance::of(*host));
    if (!moved) {
        app.set_status(vorlinth_i18n::user_error_text(moved.error()), true);
        return;
    }
    app.set_status(std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "호스트를 옮겼습니다.")),
                   false);
    app.refresh_vault_view();
}

std::expected<HostCopy, std::string> duplicate_host(DesktopApp& app, const vorlinth_domain::Host& source,
                                                    std::string name, std::optional<vorlinth_domain::Uuid> group) {
    const auto& vaults = app.vault_view.vaults;
    if (!app.store || vaults.empty())
        return std::unexpected(
            std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "쓸 수 있는 볼트가 없습니다")));
    auto& store = *app.store;
    // A host without a group stays in its own vault.
    const bool listed =
        std::any_of(vaults.begin(), vaults.end(), [&](const auto& vault) { return vault.id == source.vault_id; });
    const auto vault = listed ? source.vault_id : vaults.front().id;
    // The copy matches its source by design: the duplicate review is done.
    auto created =
        store.create_host(vault, std::move(name), source.address, source.port, source.username, std::nullopt, true);
    if (!created) return std::unexpected(vorlinth_i18n::user_error_text(created.error()));
    const auto id = created->id;
    const auto ref = id.hyphenated();
    HostCopyWarning warning;
    warning.note(store.move_host(ref, group, source.tags, vorlinth_vault_service::HostInheritance::of(source)));
    warning.note(store.set_host_authentication(ref, source.authentication));
    if (source.authentication.is<vorlinth_domain::HostAuthentication::Password>()) {
        auto secrets = session_runtime_context(app).secrets;
        // A password that cannot be read is not copied; the copy asks later.
        if (auto read = secrets->read_secret(vorlinth_secrets::host_password_account(source.id)); read && *read)
            warning.note(secrets->write_secret(vorlinth_secrets::host_password_account(id), (*read)->view()));
    }
    if (!source.jump_host_ids.empty()) {
        std::vector<std::string> hops;
        for (const auto& hop : source.jump_host_ids)
            hops.push_back(hop.hyphenated());
        warning.note(store.set_host_jump_chain(ref, hops));
    }
    if (source.proxy) warning.note(store.set_host_proxy(ref, source.proxy));
    warning.note(store.set_host_session_mode(ref, source.ssh_session_mode));
    warning.note(store.set_host_appearance(ref, source.appearance.icon, source.appearance.color));
    auto& terminal = app.session_registry.terminal;
    if (const auto catalog = terminal.host_theme_catalogs.find(source.id);
        catalog != terminal.host_theme_catalogs.end()) {
        terminal.host_theme_catalogs.insert_or_assign(id, catalog->second);
        app.save_prefs();
    }
    if (const auto font = terminal.host_fonts.find(source.id); font != terminal.host_fonts.end()) {
        terminal.host_fonts.insert_or_assign(id, font->second);
        app.save_prefs();
    }
    return HostCopy{.id = id, .warning = warning.take()};
}

}  // namespace vorlinth_desktop
