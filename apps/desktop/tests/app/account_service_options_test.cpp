// Where the account worker goes: only a program run from its build folder
// may be sent to a test service, and then its tokens live apart from the
// maker's account's.
#include "vorlinth_desktop/app/account_service_options.hpp"

#include <gtest/gtest.h>

#include "kestrune_ui_kit/account/account_file.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace {

TEST(AccountServiceOptions, OnlyADevelopmentBuildTakesAnHttpsTestServiceAndKeepsItsTokensApart) {
    const std::string maker = kestrune_ui_kit::account::AccountServiceOptions::default_base_address();
    const struct {
        const char* name;
        bool development;
        const char* address;
        const char* ca_file;
        std::string base;
        bool ca;
    } cases[] = {
        {"an installed program ignores the variables", false, "https://127.0.0.1:4443", "/tmp/ca.pem", maker, false},
        {"a development build without a test service", true, nullptr, "/tmp/ca.pem", maker, false},
        {"a development build with one", true, " https://127.0.0.1:4443 ", "/tmp/ca.pem", "https://127.0.0.1:4443",
         true},
        {"no certificate file named: the system's", true, "https://127.0.0.1:4443", "", "https://127.0.0.1:4443",
         false},
        {"plain HTTP is no test service", true, "http://127.0.0.1:8080", "/tmp/ca.pem", maker, false},
        {"a scheme alone is no address", true, "https://", nullptr, maker, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto options = account_service_options_for(c.development, c.address, c.ca_file);
        EXPECT_EQ(options.base_address, c.base);
        EXPECT_EQ(options.ca_file.has_value(), c.ca);
        const bool test_service = c.base != maker;
        // The maker's service keeps the default store; a test service's
        // tokens are under a name of their own.
        ASSERT_EQ(options.credentials != nullptr, test_service);
        if (test_service) {
            const auto* store = dynamic_cast<const vorlinth_secrets::OsSecretStore*>(options.credentials.get());
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->service(), kTestAccountCredentialService);
            EXPECT_NE(store->service(), kestrune_ui_kit::account::account_credential_service);
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
