#include "run/login_store.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "run/runner_support.hpp"

namespace vorlinth_cli {

vorlinth_secrets::LoginSecretStore console_login_store(vorlinth_secrets::SecretStore& store) {
    return vorlinth_secrets::LoginSecretStore(store, [](const vorlinth_secrets::SecretStoreError& error) {
        fmt::print(stderr, "Warning: the OS credential store could not be reached, so no stored secret is used: {}\n",
                   printable(error.source().description));
    });
}

}  // namespace vorlinth_cli
