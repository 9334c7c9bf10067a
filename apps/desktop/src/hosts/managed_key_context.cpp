// The app's side of a key call: its data file, credential store and the
// known-hosts path that places the keys folder.
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"

namespace vorlinth_desktop {

ManagedKeyContext managed_key_context(DesktopApp& app) {
    auto& secrets = app.session_registry.secrets;
    if (!secrets) secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    return {.vault = app.store, .secrets = secrets, .known_hosts_path = app.known_hosts_path};
}

}  // namespace vorlinth_desktop
