#pragma once

#include <filesystem>
#include <memory>

#include "../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"

namespace vorlinth_desktop::testing {

// The app on a new vault at `vault` holding one host "web" of the sshd,
// which logs in with the user's key; the app's secrets live in memory.
inline std::unique_ptr<DesktopApp> app_with_sshd_key_host(const test_support::SshdServer& sshd,
                                                          const std::filesystem::path& vault) {
    auto service = vorlinth_vault_service::VaultService::open(vault);
    const auto host = service.create_host_in_default_vault("web", "127.0.0.1", sshd.port(), sshd.user(), std::nullopt);
    EXPECT_TRUE(host);
    if (host) EXPECT_TRUE(service.set_host_authentication(host->id.hyphenated(), sshd_user_key_authentication(sshd, service)));
    auto app = make_desktop_app(service);
    app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    return app;
}

}  // namespace vorlinth_desktop::testing
