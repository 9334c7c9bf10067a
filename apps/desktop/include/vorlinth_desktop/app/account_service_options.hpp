#pragma once

#include <string_view>

#include "kestrune_ui_kit/account/account_service.hpp"

// Where the account worker reaches the account service. An installed
// program always reaches the maker's. A program run from its CMake build
// folder may be pointed at a test service instead (a fake on loopback), so
// that the flows behind an account can be tried in the built program; its
// tokens are then kept under a credential service name of their own, so a
// token of the maker's service never goes to the test one.
namespace vorlinth_desktop {

// The test service's address ("https://host:port") and the certificate
// authorities to trust for it.
inline constexpr std::string_view kTestAccountServiceVariable = "VORLINTH_TEST_ACCOUNT_SERVICE";
inline constexpr std::string_view kTestAccountCaFileVariable = "VORLINTH_TEST_ACCOUNT_CA_FILE";
// The credential service name of a test service's refresh tokens.
inline constexpr std::string_view kTestAccountCredentialService = "MIRQOS.KESTRUNE.Account.Test";

// The options for a program that is (or is not) a development build, given
// the two variables' values (null when unset). The maker's service unless
// the program is a development build and the address is an "https://" one.
kestrune_ui_kit::account::AccountServiceOptions account_service_options_for(bool development_build,
                                                                            const char* address,
                                                                            const char* ca_file);

// This program's, decided once from its place and environment.
const kestrune_ui_kit::account::AccountServiceOptions& desktop_account_service_options();

}  // namespace vorlinth_desktop
