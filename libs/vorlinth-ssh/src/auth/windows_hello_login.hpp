#pragma once

#include <libssh/libssh.h>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vorlinth_ssh/auth/issued_certificate.hpp"
#include "vorlinth_ssh/auth/windows_hello.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh::detail {

// What ends a login early besides its own outcome.
struct LoginInterrupt {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::optional<CancellationToken> cancel;
};

using LoginStep = std::move_only_function<std::optional<std::expected<void, SshError>>(ssh_session)>;

// The login with a key of a Windows Hello store, directly or through a
// certificate issued for it (`source`). The store's calls block while the
// platform asks the user, so each runs on a worker thread of its own and the
// login waits for it only until `interrupt` fires: a cancel gives Cancelled,
// the deadline ChannelTimeout("authenticating"), and the late answer is
// dropped.
LoginStep windows_hello_step(std::string user, std::string key_name, std::shared_ptr<WindowsHelloKeys> keys,
                             std::optional<IssuedCertificateSource> source, LoginInterrupt interrupt);

}  // namespace vorlinth_ssh::detail
