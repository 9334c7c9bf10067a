#include "vorlinth_desktop/library/library_add.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/refusal_text.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_desktop/library/credential_dialogs.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/library/known_hosts_import.hpp"
#include "vorlinth_desktop/sessions/snippet_targets.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/record_removal.hpp"
#include "vorlinth_ssh/known_hosts_rewrite.hpp"

namespace vorlinth_desktop {
namespace {

std::string library_add_user_known_hosts() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return (std::filesystem::path(home) / ".ssh" / "known_hosts").string();
}

vorlinth_secrets::SecretStore& library_add_secrets(DesktopApp& app) {
    auto& secrets = app.session_registry.secrets;
    if (!secrets) secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    return *secrets;
}

// What a removed credential leaves outside the data file beyond its
// credential-store entries and managed key files (which its removal took).
// Failures are ignored: the credential is gone all the same. A Windows Hello
// key is kept on the Windows computer that made it and stays there.
void library_add_clean_up(const vorlinth_domain::Identity& removed, const kestrune_paths::AppDirs* dirs) {
    if (!removed.kind.is<vorlinth_domain::IdentityKind::VaultCertificate>()) return;
    if (dirs) {
        std::error_code ignored;
        std::filesystem::remove(dirs->file_path("certificates") / (removed.id.hyphenated() + "-cert.pub"), ignored);
    }
}

void library_add_edit(DesktopApp& app, VaultSection page, const std::string& id) {
    const auto parsed = vorlinth_domain::Uuid::parse(id);
    if (!parsed) return;
    const auto& view = app.vault_view;
    switch (page) {
        case VaultSection::Snippets:
            open_snippet_editor(app, *parsed);
            break;
        case VaultSection::PortForwarding:
            if (const auto rule = std::ranges::find(view.forward_rules, *parsed, &vorlinth_domain::ForwardRule::id);
                rule != view.forward_rules.end())
                open_forward_rule_editor(app, *rule);
            break;
        case VaultSection::Keychain:
            if (const auto found = std::ranges::find(view.identities, *parsed, &vorlinth_domain::Identity::id);
                found != view.identities.end())
                open_credential_edit(app, *found);
            break;
        default:
            break;
    }
}

}  // namespace

void start_new_library_item(DesktopApp& app) {
    switch (app.vault_section) {
        case VaultSection::Keychain:
            open_new_credential(app);
            break;
        case VaultSection::PortForwarding:
            open_new_forward_editor(app);
            break;
        case VaultSection::Snippets:
            open_new_snippet_editor(app, {}, {}, {});
            break;
        case VaultSection::KnownHosts: {
            std::string path = app.known_hosts_import ? app.known_hosts_import->path : app.known_hosts_import_path;
            if (vorlinth_domain::trim_ws(path).empty()) path = library_add_user_known_hosts();
            open_known_hosts_import(app, std::move(path));
            break;
        }
        default:
            break;
    }
}

void delete_library_item(DesktopApp& app, VaultSection page, const std::string& id,
                         const kestrune_paths::AppDirs* dirs) {
    if (!app.store) return;
    const auto service = *app.store;
    std::optional<std::string> failure;
    switch (page) {
        case VaultSection::Keychain:
            if (auto removed = vorlinth_sessions::remove_identity(service, library_add_secrets(app), id,
                                                                  managed_keys_folder(app.known_hosts_path),
                                                                  vorlinth_sessions::UnreachableStore::HoldsNothing))
                library_add_clean_up(*removed, dirs);
            else
                failure = refusal_text(removed.error());
            break;
        case VaultSection::PortForwarding:
            if (const auto rule = vorlinth_domain::Uuid::parse(id); !rule)
                failure = rule.error();
            else if (auto removed = service.delete_forward_rule(*rule); !removed)
                failure = vorlinth_i18n::user_error_text(removed.error());
            else
                forward_rules_changed(app);
            break;
        case VaultSection::Snippets:
            if (auto removed = service.delete_snippet(id); !removed)
                failure = vorlinth_i18n::user_error_text(removed.error());
            break;
        case VaultSection::KnownHosts:
            if (auto removed = vorlinth_ssh::remove_known_host_entry(app.known_hosts_path, id); !removed)
                failure = vorlinth_i18n::user_error_text(removed.error());
            break;
        default:
            return;
    }
    if (failure) {
        app.set_status(std::move(*failure), true);
        return;
    }
    app.set_status(vorlinth_i18n::translate_current("삭제했습니다"), false);
    app.refresh_vault_view();
}

void apply_library_outcome(DesktopApp& app, ui_toolkit::Ui& ui, VaultSection page,
                           const vorlinth_app_widgets::LibraryListOutcome& outcome) {
    if (outcome.armed_change) app.library_pages.armed_row = *outcome.armed_change;
    // Without a data file the request is dropped and the card stays armed.
    if (outcome.delete_request && app.store) {
        delete_library_item(app, page, *outcome.delete_request);
        app.library_pages.armed_row.reset();
    }
    if (outcome.edit_request) library_add_edit(app, page, *outcome.edit_request);
    if (outcome.send) {
        type_into_target_terminals(app, normalize_snippet_text(outcome.send->payload, outcome.send->run));
        reveal_snippet_target(app, ui);
    }
}

}  // namespace vorlinth_desktop
