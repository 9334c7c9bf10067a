#include "vorlinth_desktop/library/library_add.hpp"

#include <cstdlib>
#include <filesystem>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/credential_dialogs.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/library/known_hosts_import.hpp"

namespace vorlinth_desktop {
namespace {

std::string user_known_hosts() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return (std::filesystem::path(home) / ".ssh" / "known_hosts").string();
}

}  // namespace

void open_import_known_hosts(DesktopApp& app) {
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
        case VaultSection::KnownHosts:
            open_known_hosts_import(app, user_known_hosts());
            break;
        default:
            break;
    }
}

}  // namespace vorlinth_desktop
