#pragma once

#include <libssh/libssh.h>

#include <memory>
#include <optional>

#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_ssh::detail {

// Frees what libssh hands out, each with its own function.
struct LibsshFree {
    void operator()(ssh_key key) const { ssh_key_free(key); }
    void operator()(ssh_session session) const { ssh_free(session); }
    void operator()(ssh_event event) const { ssh_event_free(event); }
    void operator()(char* text) const { ssh_string_free_char(text); }
};
using OwnedKey = std::unique_ptr<ssh_key_struct, LibsshFree>;
using OwnedSession = std::unique_ptr<ssh_session_struct, LibsshFree>;
using OwnedEvent = std::unique_ptr<ssh_event_struct, LibsshFree>;
// A string libssh allocated (an exported Base64 key).
using OwnedText = std::unique_ptr<char, LibsshFree>;

// A libssh public key as this library's type; none when libssh cannot
// export it.
std::optional<PublicKey> public_key_of_libssh_key(ssh_key key);

}  // namespace vorlinth_ssh::detail
