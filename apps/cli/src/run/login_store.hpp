#pragma once

#include "vorlinth_secrets/login_secret_store.hpp"

namespace vorlinth_cli {

// The credential store as the connecting commands read it: `store` as a login
// sees it (one that cannot be reached holds nothing, so the login asks or
// says nothing is stored), with one warning line on standard error the first
// time that happens.
vorlinth_secrets::LoginSecretStore console_login_store(vorlinth_secrets::SecretStore& store);

}  // namespace vorlinth_cli
