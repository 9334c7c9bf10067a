#pragma once

#include <optional>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_ssh/auth/login_method.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

// One hop of a connection: the host to reach (a copy of its record, with the
// effective settings the caller resolved), how the hop logs in, and the
// password of its upstream proxy's user, read from the credential store when
// the proxy has a user.
struct SshConnectOptions {
    vorlinth_domain::Host host;
    LoginMethod login;
    std::optional<SecretString> proxy_password;

    // Replaces the proxy password; the previous one is wiped.
    SshConnectOptions with_password(std::optional<SecretString> password) && {
        proxy_password = std::move(password);
        return std::move(*this);
    }
};

}  // namespace vorlinth_ssh
