#include "vorlinth_desktop/app/account_service_options.hpp"

#include <cstdlib>
#include <memory>
#include <string>

#include "kestrune_update/install_kind.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {

namespace account = kestrune_ui_kit::account;

account::AccountServiceOptions account_service_options_for(bool development_build, const char* address,
                                                           const char* ca_file) {
    account::AccountServiceOptions options;
    if (!development_build || address == nullptr) return options;
    const std::string_view base = vorlinth_domain::trim_ws(address);
    // The worker speaks HTTPS only; anything else is no test service.
    if (!base.starts_with("https://") || base.size() == std::string_view("https://").size()) return options;
    options.base_address = std::string(base);
    if (ca_file != nullptr && *ca_file != '\0') options.ca_file = std::filesystem::path(ca_file);
    options.credentials =
        std::make_shared<vorlinth_secrets::OsSecretStore>(std::string(kTestAccountCredentialService));
    return options;
}

const account::AccountServiceOptions& desktop_account_service_options() {
    static const account::AccountServiceOptions options = [] {
        const char* address = std::getenv(kTestAccountServiceVariable.data());
        // The build folder is looked for only when a test service is named.
        const bool development = address != nullptr && kestrune_update::running_from_cmake_build();
        return account_service_options_for(development, address, std::getenv(kTestAccountCaFileVariable.data()));
    }();
    return options;
}

}  // namespace vorlinth_desktop
